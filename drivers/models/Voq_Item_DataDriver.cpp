// The model library driver: start-up hooks and the model queries with their
// strict reply reading. Categories, attributes and the download check are in
// Voq_Item_DataDriver_Categories.cpp.
#include "drivers/models/Voq_Item_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "data/net/ThisJsonCommon.h"
#include "data/records/ItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "drivers/models/ModelQueryDataModel.h"
#include "data/records/ItemQueryDataModel.h"
#include "data/session/UiHub.h"
#include "data/session/SessionSecrets.h"

#include <QMetaType>

using namespace ThisJsonCommon;

namespace {

// A text field of the query, percent-encoded: the server decodes it, and a
// typed "&" or "=" stays part of the value.
QString Encoded(const QString &text)
{
    return DataDriver::PercentEncode(text);
}

// The price may be a fraction, so 12.5 passes, as does null. The separate boolean test refuses
// true even where the JSON library counts booleans as numeric.
bool IsNumberOrNull(const Json::Value &v)
{
    return v.isNull() || (v.isNumeric() && !v.isBool());
}

// Every member ParseItem reads, with its type; false when one has another.
bool HasWellTypedMembers(const Json::Value &model)
{
    static const char *const ints[] = {"id", "categoryId", "status", "type", "sortIndex", "isDeleted",
                                       "isFree", "isPublic", "userId", "createUserId"};
    static const char *const texts[] = {"name", "thumb200", "thumb", "content", "skpModel", "cloudModel",
                                        "maxModel", "ue4Model", "userName", "createUserName", "createDate",
                                        "modifiedDate"};
    // Scratch targets for the type checks: the values are dropped, and ParseItem reads the model
    // again once its types are known. A member newly read there needs its key in one of these
    // lists.
    int number = 0;
    QString text;
    for (const char *key : ints) {
        if (!OptInt(model, key, number))
            return false;
    }
    for (const char *key : texts) {
        if (!OptString(model, key, text))
            return false;
    }
    if (!IsNumberOrNull(Member(model, "price")))
        return false;
    bool isGoods = false;
    if (!OptBool(model, "isGoods", isGoods))
        return false;
    // The goods list is checked only for a model marked as goods; for others its content cannot
    // cause a refusal.
    if (!isGoods)
        return true;
    Json::Value goods;
    if (!OptArray(model, "goods", goods))
        return false;
    for (Json::ArrayIndex i = 0; i < goods.size(); ++i) {
        // The object test comes first because Member looks inside the element. The id is tested
        // directly, so a null or text id refuses the whole model.
        if (!goods[i].isObject() || !Member(goods[i], "id").isInt() || !OptString(goods[i], "url", text))
            return false;
    }
    return true;
}

} // namespace

Voq_Item_DataDriver::Voq_Item_DataDriver()
{
    Init();
}

void Voq_Item_DataDriver::ConnectUiSignals()
{
    // A queued signal stores a copy of its arguments, for which Qt needs the type registered by
    // name; without it the finish signal could not be delivered.
    qRegisterMetaType<StringMap>("StringMap");
    UiHub *hub = UiHub::Instance();
    // Queued, so the slot runs in the hub's own thread even when a query runs in another. Unique,
    // so a repeated call adds no second connection. The cast is needed because combining the two
    // flags yields an int.
    connect(this, &Voq_Item_DataDriver::signal_api_start_loading, hub, &UiHub::Slot_api_start_loading,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(this, &Voq_Item_DataDriver::signal_api_finish_loading, hub, &UiHub::Slot_api_finish_loading,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

void Voq_Item_DataDriver::Init()
{
}

// Each field is appended with a leading "&" and only when it holds a usable value. A query with
// just the name "a&b", category 5 and isFree 0 grows to "&name=a%26b&categoryId=5&isFree=0", and
// the first "&" is cut at the end.
QString Voq_Item_DataDriver::BuildQuery(const ModelQueryDataModel &query)
{
    QString text;
    if (!query.Get_Name().isEmpty())
        text += QStringLiteral("&name=%1").arg(Encoded(query.Get_Name()));
    if (query.Get_UserId() > 0)
        text += QStringLiteral("&userId=%1").arg(query.Get_UserId());
    if (query.Get_CategoryId() > 0)
        text += QStringLiteral("&categoryId=%1").arg(query.Get_CategoryId());
    if (query.Get_CategoryType() > 0)
        text += QStringLiteral("&categorytype=%1").arg(query.Get_CategoryType());
    if (!query.Get_Attributes().isEmpty())
        text += QStringLiteral("&attributes=%1").arg(Encoded(query.Get_Attributes()));
    if (!query.Get_SortKey().isEmpty())
        text += QStringLiteral("&sortKey=%1").arg(Encoded(query.Get_SortKey()));
    // Here and for the cloud type 0 is a real choice and is sent; only a negative value means no
    // filter. The ids and the paging fields are left out at 0 as well.
    if (query.Get_IsFree() >= 0)
        text += QStringLiteral("&isFree=%1").arg(query.Get_IsFree());
    if (query.Get_CloudType() >= 0)
        text += QStringLiteral("&cloudType=%1").arg(query.Get_CloudType());
    if (query.Get_Type() > 0)
        text += QStringLiteral("&type=%1").arg(query.Get_Type());
    if (query.Get_PageSize() > 0)
        text += QStringLiteral("&pageSize=%1").arg(query.Get_PageSize());
    if (query.Get_CurrentPage() > 0)
        text += QStringLiteral("&currentPage=%1").arg(query.Get_CurrentPage());
    if (!text.isEmpty())
        text.remove(0, 1);
    return text;
}

bool Voq_Item_DataDriver::ParseItem(const Json::Value &model, ItemDataModel &item)
{
    // Types are checked before anything is converted, and a refused model leaves item untouched.
    if (!model.isObject() || !HasWellTypedMembers(model))
        return false;
    item = ItemDataModel::FromApiJson(model);
    // A model with a UE4 package is not offered as a SketchUp file, nor is
    // one whose file address is the bare static host.
    const QString host = QString::fromStdString(HOST_STATIC);
    // The addresses are compared as they came in the reply, before the host is replaced below.
    if (!item.Get_Ue4Model().isEmpty() || item.Get_SkpModel() == host)
        item.Set_SkpModel(QString());
    // Pictures and packages on the static host live under its upload folder.
    const QString upload = QString::fromStdString(URL_STATIC_UPLOAD);
    QString thumb = item.Get_Thumb();
    QString ue4 = item.Get_Ue4Model();
    // An empty search text would match at every position, and replace would then put the upload
    // address between all the letters.
    if (!host.isEmpty()) {
        thumb.replace(host, upload, Qt::CaseSensitive);
        ue4.replace(host, upload, Qt::CaseSensitive);
    }
    item.Set_Thumb(thumb);
    item.Set_Ue4Model(ue4);
    // The small picture takes the corrected address of the large one, so the reply's own
    // "thumb200" is checked for its type but not kept.
    item.Set_Thumb200(thumb);
    return true;
}

// There are three outcomes: a malformed reply gives false with code -1, a refusal gives false with
// the server's code and message, and a good page gives true. Neither map is cleared here, so
// callers should pass empty ones: a map still holding 140 rows keeps rows 20 to 139 after a reply
// with 20.
bool Voq_Item_DataDriver::ParseReply(const QString &reply, QMap<int, ShowItemDataModel> &models, StringMap &info,
                                     const QString &operation)
{
    // Returns false so that each check can log, set the code and leave in one statement. The reply
    // is masked because it goes to the log.
    const auto badReply = [&] {
        LogWarn(QStringLiteral("%1:bad ret=%2").arg(operation, SessionSecrets::Masked(reply)));
        info.insert("code", QString::number(-1));
        return false;
    };
    Json::Value root;
    if (!ParseObject(reply, &root))
        return badReply();
    int code = 0;
    bool success = false;
    if (!OptInt(root, "code", code) || !OptBool(root, "success", success))
        return badReply();
    // The data is not looked at for a refusal, so a refusal with odd data still hands its code and
    // message to the caller.
    if (!success) {
        QString errMsg;
        if (!OptString(root, "errMsg", errMsg))
            return badReply();
        info.insert("code", QString::number(code));
        info.insert("errMsg", errMsg);
        LogWarn(QStringLiteral("%1:err code=%2,msg=%3").arg(operation).arg(code).arg(SessionSecrets::Masked(errMsg)));
        return false;
    }
    int totalItem = 0;
    Json::Value data;
    if (!OptInt(root, "totalItem", totalItem) || !OptArray(root, "data", data))
        return badReply();
    // The whole page is read before anything is kept.
    QList<ItemDataModel> items;
    // One bad model drops the page: if the last of 140 fails, neither the cache nor the caller's
    // map has received any of the other 139.
    for (Json::ArrayIndex i = 0; i < data.size(); ++i) {
        ItemDataModel item;
        if (!ParseItem(data[i], item))
            return badReply();
        items.append(item);
    }
    info.insert("code", QString::number(code));
    info.insert("totalItem", QString::number(totalItem));
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    // Keys are positions because a QMap is walked in key order: models with ids 90, 12 and 40 get
    // keys 0, 1 and 2 and keep the server's order, which their ids as keys would lose. The full
    // record goes to the cache, the caller gets the row made from it.
    for (int i = 0; i < items.size(); ++i) {
        cache->CacheItem(items.at(i));
        models.insert(i, ShowItemDataModel::FromItemDataModel(items.at(i)));
    }
    return true;
}

// The transport's outcome is not examined here; whatever text comes back is judged by ParseReply,
// and text that is not a JSON object ends as code -1.
bool Voq_Item_DataDriver::QueryModels(const std::string &path, const QString &query,
                                      QMap<int, ShowItemDataModel> &models, StringMap &info, const QString &operation)
{
    const QString reply = GetApi(QString::fromStdString(path), query);
    return ParseReply(reply, models, info, operation);
}

// With chained arg calls an encoded name could be damaged: "a=b" becomes "a%3Db", and its "%3"
// would be filled with the page number along with the real placeholder, giving "a2Db" for page 2.
bool Voq_Item_DataDriver::ApiGetModelByName(const QString &name, QMap<int, ShowItemDataModel> &models,
                                            StringMap &info, int page)
{
    // One pass over the placeholders: an encoded text holds "%" signs of its own.
    const QString query = QStringLiteral("name=%1&pageSize=%2&currentPage=%3")
                              .arg(Encoded(name), QString::number(kPageSize), QString::number(page));
    return QueryModels(LAPI_MODEL_BY_NAME, query, models, info, QStringLiteral("ApiGetModelByName"));
}

bool Voq_Item_DataDriver::ApiGetModelByCtgId(int categoryId, QMap<int, ShowItemDataModel> &models, StringMap &info,
                                             int page)
{
    // Only numbers are filled in, so chained calls do no harm here: category 12, page 2 gives
    // "categoryId=12&pageSize=140&currentPage=2".
    const QString query =
        QStringLiteral("categoryId=%1&pageSize=%2&currentPage=%3").arg(categoryId).arg(kPageSize).arg(page);
    return QueryModels(LAPI_MODEL_BY_CATEGORY_ID, query, models, info, QStringLiteral("ApiGetModelByCtgId"));
}

bool Voq_Item_DataDriver::ApiGetModelByAttrId(int attributeId, QMap<int, ShowItemDataModel> &models,
                                              StringMap &info, int page)
{
    const QString query =
        QStringLiteral("attributeId=%1&pageSize=%2&currentPage=%3").arg(attributeId).arg(kPageSize).arg(page);
    return QueryModels(LAPI_MODEL_BY_ATTRIBUTE_ID, query, models, info, QStringLiteral("ApiGetModelByAttrId"));
}

bool Voq_Item_DataDriver::ApiGetModelByAttrValue(int categoryId, const QString &ppath,
                                                 QMap<int, ShowItemDataModel> &models, StringMap &info, int page)
{
    // The path is encoded text, so this is one arg call again; that form takes strings only, hence
    // the numbers are converted first.
    const QString query =
        QStringLiteral("categoryId=%1&ppath=%2&pageSize=%3&currentPage=%4")
            .arg(QString::number(categoryId), Encoded(ppath), QString::number(kPageSize), QString::number(page));
    return QueryModels(LAPI_MODEL_BY_ATTRIBUTE_VALUE, query, models, info, QStringLiteral("ApiGetModelByAttrValue"));
}

// Paging comes from the query object alone. BuildQuery leaves out a page size or page number that
// is not above 0, so the caller has to set both to get a definite page.
bool Voq_Item_DataDriver::ApiGetModelByQuery(const ModelQueryDataModel &query, QMap<int, ShowItemDataModel> &models,
                                             StringMap &info)
{
    return QueryModels(LAPI_MODEL_BY_QUERY, BuildQuery(query), models, info, QStringLiteral("ApiGetModelByQuery"));
}

bool Voq_Item_DataDriver::ApiGetMyModel(int classifyId, QMap<int, ShowItemDataModel> &models, StringMap &info,
                                        int page)
{
    // User id and token are read from the session at each call, so a change of account takes
    // effect with the next request.
    Login2_DataDriver *session = MMSCMibSingleton<Login2_DataDriver>::instance();
    QString body = QStringLiteral("userId=%1&from=2&token=%2&pageSize=%3&currentPage=%4")
                       .arg(QString::number(session->GetUserId()), session->GetToken(), QString::number(kPageSize),
                            QString::number(page));
    if (classifyId > 0)
        body += QStringLiteral("&classifyId=%1").arg(classifyId);
    // This listing is posted to the legacy host with the token in the body, unlike the other
    // queries, which go through GetApi. The reply has the same form and shares their parser.
    const QString reply = PostUrl(QString::fromStdString(LAPI_MY_MODEL), body, HOST_LEGACY_API);
    return ParseReply(reply, models, info, QStringLiteral("ApiGetMyModel"));
}

// Picks the request for the kind of list and brackets it with the loading signals. Both branches
// run on to the finish signal; an early return added between them would leave a start without its
// finish.
bool Voq_Item_DataDriver::ApiGetModels(const ItemQueryDataModel &query, QMap<int, ShowItemDataModel> &models,
                                       StringMap &info, int page)
{
    emit signal_api_start_loading();
    bool ok = false;
    if (query.Get_Kind() == ItemQueryDataModel::KindMyModels) {
        // The free and cloud type filters of the query are not passed on for the user's own
        // models; its category id serves as the classify id.
        ok = ApiGetMyModel(query.Get_CategoryId(), models, info, page);
    } else {
        ModelQueryDataModel request;
        // A search by name sets neither category nor attributes, so those fields of the list's
        // query have no effect on it.
        if (query.Get_Kind() == ItemQueryDataModel::KindSearchByName) {
            request.Set_Name(query.Get_Keyword());
        } else {
            request.Set_CategoryId(query.Get_CategoryId());
            request.Set_Attributes(query.Get_Attributes());
        }
        request.Set_IsFree(query.Get_IsFree());
        request.Set_CloudType(query.Get_CloudType());
        request.Set_PageSize(kPageSize);
        request.Set_CurrentPage(page);
        ok = ApiGetModelByQuery(request, models, info);
    }
    // Sent for failures too. By now info holds the code, so the receiver can tell a refusal or a
    // malformed reply from a loaded page.
    emit signal_api_finish_loading(info);
    return ok;
}

#include "moc_Voq_Item_DataDriver.cpp"
