// The model library driver: the category trees, the attributes of a
// category, the second-level ids, the user lookups and the check before a
// model download.
#include "drivers/models/Voq_Item_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "store/LocalStoreDataDriver.h"
#include "data/session/SessionSecrets.h"

#include <QDateTime>

using namespace ThisJsonCommon;

namespace {

// The legacy envelope of a list: {"success": true, "data": [...]}. False with
// malformed set when the reply is not such an object (or a member has the
// wrong type); false with malformed clear when the server said no.
bool ReadListEnvelope(const QString &reply, Json::Value &data, bool &malformed)
{
    // Set before the first check, so that each early return reports the reply as malformed. It is
    // cleared once the object, "success" and "data" have all been read, and from there a false
    // result is the server's own refusal. A caller that tells the two apart has to look at
    // malformed as well as at the result.
    malformed = true;
    Json::Value root;
    bool success = false;
    if (!ParseObject(reply, &root) || !OptBool(root, "success", success) || !OptArray(root, "data", data))
        return false;
    malformed = false;
    return success;
}

// "id" (above 0), "name" and the parent member of a category element.
bool ReadCategory(const Json::Value &element, const char *parentKey, CategoryDataModel &category)
{
    int id = 0;
    int parent = 0;
    QString name;
    // An id left at its start value of 0 fails the id < 1 test, as a negative one does, so 0 stays
    // free to mean "no parent". The parent's key is passed in because the nested trees call it
    // "parentId" and the flat client list "parent". The model is written after the last check, so
    // a refused element leaves it as it was.
    if (!element.isObject() || !OptInt(element, "id", id) || id < 1 || !OptString(element, "name", name)
        || !OptInt(element, parentKey, parent))
        return false;
    category.Set_Id(id);
    category.Set_Name(name);
    category.Set_ParentId(parent);
    return true;
}

// A category tree reply into `read`; a refusal logs "<operation> error 1:",
// anything malformed "<operation> error 0:" (as a reply that is not JSON).
bool ReadTreeReply(const QString &reply, QMap<int, CategoryDataModel> &read, const QString &operation)
{
    Json::Value data;
    bool malformed = false;
    const bool success = ReadListEnvelope(reply, data, malformed);
    // The list is parsed only after a success, so a plain refusal gets past this test and is
    // logged with code 1 below. A failed parse can leave part of the tree in read, which is why
    // the callers hand in a map of their own and drop it on false.
    if (malformed || (success && !Voq_Item_DataDriver::ParseCategoryTree(data, read))) {
        LogWarn(operation + " error 0:" + SessionSecrets::Masked(reply));
        return false;
    }
    if (!success) {
        LogWarn(operation + " error 1:" + SessionSecrets::Masked(reply));
        return false;
    }
    return true;
}

} // namespace

// Flattens the nested tree, depth first, into one map by id. The levels are linked by each
// element's own parent id, not by its place in the tree: {id 1, parentId 0} holding {id 5,
// parentId 1} becomes the keys 1 and 5. A bad element at any depth fails the whole list and leaves
// the earlier entries in the map. A repeated id replaces the entry read before it.
bool Voq_Item_DataDriver::ParseCategoryTree(const Json::Value &list, QMap<int, CategoryDataModel> &categories)
{
    if (!list.isArray())
        return false;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        CategoryDataModel category;
        Json::Value children;
        if (!ReadCategory(list[i], "parentId", category) || !OptArray(list[i], "subCategoryList", children))
            return false;
        categories.insert(category.Get_Id(), category);
        // The recursion refuses anything but an array, and an empty array ends the branch with
        // true.
        if (!ParseCategoryTree(children, categories))
            return false;
    }
    return true;
}

// A bad attribute or a bad value inside one fails the whole list, while attributes finished before
// it stay in the map, so the caller passes a scratch map. Unlike categories, the ids have no lower
// limit here.
bool Voq_Item_DataDriver::ParseAttributeList(const Json::Value &list, QMap<int, AttributeDataModel> &attributes)
{
    if (!list.isArray())
        return false;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value &element = list[i];
        int id = 0;
        QString name;
        Json::Value values;
        if (!element.isObject() || !OptInt(element, "id", id) || !OptString(element, "name", name)
            || !OptArray(element, "list", values))
            return false;
        AttributeDataModel attribute;
        attribute.Set_Id(id);
        attribute.Set_Name(name);
        for (Json::ArrayIndex j = 0; j < values.size(); ++j) {
            int valueId = 0;
            int attributeId = 0;
            QString valueName;
            if (!values[j].isObject() || !OptInt(values[j], "id", valueId) || !OptString(values[j], "name", valueName)
                || !OptInt(values[j], "attributeId", attributeId))
                return false;
            AttributeValueDataModel value;
            value.Set_Id(valueId);
            value.Set_Name(valueName);
            value.Set_AttributeId(attributeId);
            attribute.AddValue(value);
        }
        // Inserted after its values were added, because the map keeps a copy. A repeated id
        // replaces the earlier attribute together with its values.
        attributes.insert(id, attribute);
    }
    return true;
}

// Picks the direct children of the roots by parent id alone. With 1 (parent 0), 5 (parent 1) and 9
// (parent 5), only 5 is appended: 1 is a root and the parent of 9 is not one.
void Voq_Item_DataDriver::CollectSecondLevelCategoryIds(const QMap<int, CategoryDataModel> &categories)
{
    for (auto root = categories.constBegin(); root != categories.constEnd(); ++root) {
        if (root.value().Get_ParentId() != 0)
            continue;
        for (auto child = categories.constBegin(); child != categories.constEnd(); ++child) {
            if (child.value().Get_ParentId() == root.key())
                m_secondLevelCategoryIds.append(child.key());
        }
    }
}

int Voq_Item_DataDriver::GetRandomCategoryId()
{
    const int count = m_secondLevelCategoryIds.size();
    // The 0 cannot be mistaken for a category, since ReadCategory accepts ids from 1 up. A single
    // stored id gives 0 as well.
    if (count < 2)
        return 0;
    // The bound is an index, not a count: five ids give at most 4, the last valid position. In a
    // longer list kRandomCategoryLimit confines the choice to the front.
    const int range = qMin(count - 1, kRandomCategoryLimit);
    return m_secondLevelCategoryIds.at(ThisStringCommon::RandomInRange(range, 0));
}

bool Voq_Item_DataDriver::ApiGetAllCategory(QMap<int, CategoryDataModel> &categories, int rootId)
{
    const QString reply =
        GetApi(QString::fromStdString(LAPI_ALL_CATEGORY), QStringLiteral("id=%1").arg(rootId));
    // Read into a local map first, so a refused or malformed reply leaves the caller's categories
    // untouched. On success the entries are merged: the same id is replaced, others already there
    // remain. The second-level ids and the local store then work from the merged map.
    QMap<int, CategoryDataModel> read;
    if (!ReadTreeReply(reply, read, QStringLiteral("ApiGetAllCategory")))
        return false;
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        categories.insert(it.key(), it.value());
    CollectSecondLevelCategoryIds(categories);
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->SaveModelCategories(categories);
    return true;
}

// Uses the same reply format and merge as ApiGetAllCategory, but the user's own tree goes to the
// caller alone: it is not saved in the local store and adds nothing to the ids GetRandomCategoryId
// draws from.
bool Voq_Item_DataDriver::ApiGetMyModelClassify(QMap<int, CategoryDataModel> &categories)
{
    Login2_DataDriver *session = MMSCMibSingleton<Login2_DataDriver>::instance();
    // The two-argument arg fills both places in one pass, so a "%1" inside the token would not be
    // taken for a placeholder.
    const QString body =
        QStringLiteral("userId=%1&from=2&token=%2").arg(QString::number(session->GetUserId()), session->GetToken());
    const QString reply = PostUrl(QString::fromStdString(LAPI_MODEL_CLASSIFY), body, HOST_LEGACY_API);
    QMap<int, CategoryDataModel> read;
    if (!ReadTreeReply(reply, read, QStringLiteral("ApiGetMyModelClassify")))
        return false;
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        categories.insert(it.key(), it.value());
    return true;
}

// Answers from the session cache when it holds the category and sends no request then. Otherwise a
// refusal and a malformed reply both end in false, without a log line and with attributes
// unchanged.
bool Voq_Item_DataDriver::ApiGetAllAttribute(QMap<int, AttributeDataModel> &attributes, int categoryId)
{
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    QMap<int, AttributeDataModel> cached;
    if (cache->GetCategoryAttributes(categoryId, &cached)) {
        for (auto it = cached.constBegin(); it != cached.constEnd(); ++it)
            attributes.insert(it.key(), it.value());
        return true;
    }
    const QString reply =
        GetApi(QString::fromStdString(LAPI_ALL_ATTRIBUTE), QStringLiteral("id=%1").arg(categoryId));
    Json::Value data;
    bool malformed = false;
    QMap<int, AttributeDataModel> read;
    if (!ReadListEnvelope(reply, data, malformed) || !ParseAttributeList(data, read))
        return false;
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        attributes.insert(it.key(), it.value());
    // An empty result is not cached, so a later call can ask the server again.
    if (!attributes.isEmpty())
        cache->SetCategoryAttributes(categoryId, attributes);
    return true;
}

bool Voq_Item_DataDriver::ApiGetUserById(int id)
{
    GetApi(QString::fromStdString(LAPI_USER_BY_ID), QStringLiteral("id=%1").arg(id));
    return false;
}

bool Voq_Item_DataDriver::ApiGetSubUsers(int userId)
{
    GetApi(QString::fromStdString(LAPI_JSON_SUB_USERS), QStringLiteral("userId=%1").arg(userId));
    return false;
}

// Asks the server whether the model may be downloaded. For model 12 and user 34 the hashed text
// starts "mid:12-uid:34-uname:", followed by the name, "-f:" and the tag. The name is joined with
// + after the numbers are filled in, so a percent sign in it cannot disturb them.
bool Voq_Item_DataDriver::ApiModelDownload(int modelId, QString &errMsg, QString &amount)
{
    Login2_DataDriver *session = MMSCMibSingleton<Login2_DataDriver>::instance();
    const int userId = session->GetUserId();
    // The tag is a shared secret: it goes into the hash, never into a line.
    const QString token = ThisStringCommon::Md5HexOfUtf8(
        QStringLiteral("mid:%1-uid:%2-uname:").arg(modelId).arg(userId) + session->GetName() + QStringLiteral("-f:")
        + QString::fromStdString(ServerConfig::ModelDownloadTag()));
    // Local time as 17 digits, year first and milliseconds last. It travels beside the token and
    // is not part of the hash.
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    const QString query = QStringLiteral("modelId=%1&userId=%2&token=%3&from=%4&time=%5")
                              .arg(QString::number(modelId), QString::number(userId), token, QStringLiteral("2"), time);
    const QString reply = GetApi(QString::fromStdString(LAPI_MODEL_DOWNLOAD), query);
    Json::Value root;
    bool success = false;
    QString message;
    if (!ParseObject(reply, &root) || !OptBool(root, "success", success) || !OptString(root, "errMsg", message))
        return false;
    // Checked before either output is written, so a malformed reply changes neither errMsg nor
    // amount. A null amount keeps the caller's text. errMsg is also filled when "success" is
    // false, which lets the caller show the server's reason.
    const Json::Value &value = Member(root, "amount");
    if (value.isArray() || value.isObject())
        return false;
    errMsg = message;
    if (!value.isNull())
        amount = ToText(value);
    return success;
}

// The newer counterpart of ApiGetAllCategory: the reply is a bare flat array, so the HTTP status
// takes the place of the "success" flag. It saves to the same local store but does not collect
// second-level ids. An empty array counts as success.
bool Voq_Item_DataDriver::ClientApiGetAllCategory(QMap<int, CategoryDataModel> &categories)
{
    int status = 0;
    const QString token = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
    const QString reply = Get(QString::fromStdString(API_MODEL_CATEGORY_LIST), QString(), token, &status);
    Json::Value list;
    QMap<int, CategoryDataModel> read;
    bool ok = IsHttpOk(status) && Parse(reply, &list) && list.isArray();
    // Testing ok first stops at the first bad element and keeps the loop off a reply that is not
    // an array.
    for (Json::ArrayIndex i = 0; ok && i < list.size(); ++i) {
        CategoryDataModel category;
        ok = ReadCategory(list[i], "parent", category);
        if (ok)
            read.insert(category.Get_Id(), category);
    }
    if (!ok) {
        LogWarn("ClientApiGetAllCategory error 0:" + SessionSecrets::Masked(reply));
        return false;
    }
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        categories.insert(it.key(), it.value());
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->SaveModelCategories(categories);
    return true;
}
