// The scene library's filter lists (from the room API and the client's own
// fixed lists) and the named parameters of the scene list queries.
#include "drivers/scenes/Voq_VR_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/SessionSecrets.h"

#include <utility>
#include <vector>

using namespace ThisJsonCommon;

namespace {

// Turns room API replies into JSON list texts, stores them by filter key for widgets to read
// later, and builds scene list forms from named parameters. A load runs in a fixed order: the
// attribute lists under the server's own ids, the brands, the client's fixed lists, then the
// industry brands by a second request. Lists and brand texts share one mutex and the parameters
// have another. Neither is held during a request or while JSON is parsed, and readers get copies,
// so nothing they hold points into the maps.
const char kQueryParamsOperation[] = "ApiGetSceneQueryParams";
const int kFilterTries = 3;

// The lists the client makes itself, in the order they are stored.
std::vector<std::pair<int, std::string>> FixedLists()
{
    using Entries = QList<QPair<int, QString>>;
    // Entries keep the order written here, not id order: the decoration list reads 2, 1, 3. Keys
    // 191 and 195 are absent because their lists come from the server.
    return {
        {Voq_VR_DataDriver::FilterDecoration,
         Voq_VR_DataDriver::IdNameListText(Entries{
             {2, QStringLiteral("精装场景")}, {1, QStringLiteral("硬装场景")}, {3, QStringLiteral("毛坯场景")}})},
        {Voq_VR_DataDriver::FilterPrice,
         Voq_VR_DataDriver::IdNameListText(Entries{{-1, QStringLiteral("免费")}, {1, QStringLiteral("付费")}})},
        {Voq_VR_DataDriver::FilterSaleState,
         Voq_VR_DataDriver::IdNameListText(Entries{
             {1, QStringLiteral("未上架")}, {2, QStringLiteral("审核中")}, {3, QStringLiteral("已上架")}})},
        {Voq_VR_DataDriver::FilterSpaceCount,
         Voq_VR_DataDriver::IdNameListText(Entries{{1, QStringLiteral("单空间")}, {2, QStringLiteral("多空间")}})},
    };
}

} // namespace

// Locks for one list at a time, so during a reload a reader can see a new list beside older ones.
// The mutex is not recursive: callers must not hold it.
void Voq_VR_DataDriver::StoreFilterList(int key, const std::string &text)
{
    QMutexLocker guard(&filterListsMutex);
    filterLists[key] = text;
}

// `loaded` only ends the loop. Three failed tries still go on to the industry brands, whose result
// is the one returned.
bool Voq_VR_DataDriver::ApiGetSceneQueryParams()
{
    bool loaded = false;
    for (int tries = 0; !loaded && tries < kFilterTries;) {
        const QString reply = PostRoom(ROOM_SCENE_PARAMS, QString());
        loaded = ParseSceneQueryParams(reply.toUtf8().toStdString(), kQueryParamsOperation);
        ++tries;
        // `tries` is already raised here, so a load that succeeds on its second try still logs
        // "runtime_2".
        if (tries >= 2)
            LogWarn(QString("Voq_VR_DataDriver::ApiGetSceneQueryParams()$$$runtime_%1").arg(tries));
    }
    return ApiGetSceneIndustryParams();
}

bool Voq_VR_DataDriver::ParseSceneQueryParams(const std::string &reply, const QString &operation)
{
    const QString text = QString::fromUtf8(reply.data(), int(reply.size()));
    const auto badReply = [&] { LogWarn(QString("%1:bad ret=%2").arg(operation, SessionSecrets::Masked(text))); };
    Json::Value root;
    if (!ParseObject(text, &root)) {
        badReply();
        return false;
    }
    if (!IsSuccess(root)) {
        QString errMsg;
        if (!OptString(root, "errMsg", errMsg)) {
            badReply();
            return false;
        }
        const int code = ToLenientInt(Member(root, "code"));
        // The server's text is filled in last, so a "%1" inside it is not taken for a placeholder.
        LogWarn(QString("%1:err code=%2,msg=%3").arg(operation).arg(code).arg(SessionSecrets::Masked(errMsg)));
        return false;
    }

    // From here on the load has succeeded; a value of another type stops it
    // half-way and leaves what was stored so far.
    const Json::Value &result = Member(root, "result");
    Json::Value attributes;
    // A null "result" passes the type test. Stopping here still returns true, because the reply
    // said "success", and so the caller does not ask again.
    if (!(result.isNull() || result.isObject()) || !OptArray(result, "attrbuteList", attributes)) {
        badReply();
        return true;
    }
    {
        // The block releases the lock before the loop below, where StoreFilterList takes the same
        // mutex; holding it on would deadlock.
        QMutexLocker guard(&filterListsMutex);
        sceneAttributeList = attributes;
    }
    // A repeated id keeps its last list, and an id equal to a client key, say 192, is overwritten
    // by the later steps.
    for (Json::ArrayIndex i = 0; i < attributes.size(); ++i) {
        const Json::Value &attribute = attributes[i];
        int id = 0;
        Json::Value values;
        if (!attribute.isObject() || !OptInt(attribute, "id", id) || !OptArray(attribute, "itemList", values)) {
            badReply();
            return true;
        }
        StoreFilterList(id, Styled(values));
    }

    Json::Value brands;
    if (!OptArray(result, "brandList", brands)) {
        badReply();
        return true;
    }
    // Gathered locally first, so one unreadable brand leaves both list 191 and the brand texts
    // unchanged.
    std::map<int, QString> brandTexts;
    for (Json::ArrayIndex i = 0; i < brands.size(); ++i) {
        int id = 0;
        if (!brands[i].isObject() || !OptInt(brands[i], "id", id)) {
            badReply();
            return true;
        }
        brandTexts[id] = QString::fromStdString(Styled(brands[i]));
    }
    StoreFilterList(FilterBrands, Styled(brands));
    {
        QMutexLocker guard(&filterListsMutex);
        // Merges by id: a brand missing from this reply keeps its earlier text.
        for (const auto &brand : brandTexts)
            brandJsonById[brand.first] = brand.second;
    }

    for (const auto &fixed : FixedLists())
        StoreFilterList(fixed.first, fixed.second);
    return true;
}

// Only a reply that does not parse is tried again. One that parses without an array in "result"
// returns false at once and keeps the stored list.
bool Voq_VR_DataDriver::ApiGetSceneIndustryParams()
{
    for (int tries = 0; tries < kFilterTries; ++tries) {
        Json::Value root;
        if (!Parse(PostRoom(ROOM_INDUSTRY_BRAND, QString()), &root))
            continue;
        const Json::Value &result = Member(root, "result");
        if (!result.isArray())
            return false;
        StoreFilterList(FilterIndustryBrands, Styled(result));
        return true;
    }
    return false;
}

void Voq_VR_DataDriver::GetSceneFilterJson(int key, std::string &out)
{
    QMutexLocker guard(&filterListsMutex);
    const auto found = filterLists.find(key);
    // Assigns in both cases, so an unknown key clears what the caller's string held.
    out = found == filterLists.end() ? std::string() : found->second;
}

void Voq_VR_DataDriver::SetSceneListParam(const QString &key, const QString &value)
{
    QMutexLocker guard(&sceneListParamsMutex);
    // An empty value is stored too, which takes the key out of the next form, since
    // BuildSceneListForm skips it.
    sceneListParams.insert(key, value);
}

QString Voq_VR_DataDriver::GetSceneListParam(const QString &key) const
{
    QMutexLocker guard(&sceneListParamsMutex);
    return sceneListParams.value(key);
}

QString Voq_VR_DataDriver::GetFilterItemName(int brandId)
{
    QString text;
    {
        QMutexLocker guard(&filterListsMutex);
        const auto found = brandJsonById.find(brandId);
        if (found == brandJsonById.end())
            return QString();
        // Copied out so that the parsing below runs without the lock.
        text = found->second;
    }
    Json::Value brand;
    QString name;
    if (!ParseObject(text, &brand) || !OptString(brand, "name", name))
        return QString();
    return name;
}

// With "name" = "a&b", "page" = "1" and "style" = "", the form is "name=a%26b&page=1"; without
// encoding it is "name=a&b&page=1".
QString Voq_VR_DataDriver::BuildSceneListForm(const StringMap &params, bool encodeName)
{
    QStringList pairs;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        if (it.value().isEmpty())
            continue;
        const QString value = encodeName && it.key() == "name" ? PercentEncode(it.value()) : it.value();
        pairs << QString("%1=%2").arg(it.key(), value);
    }
    return pairs.join('&');
}
