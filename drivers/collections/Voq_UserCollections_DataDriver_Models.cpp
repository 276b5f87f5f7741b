// The collections driver: models in albums and the REST host's model records.
#include "drivers/collections/Voq_UserCollections_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/UiHub.h"

#include <QPair>

using namespace ThisJsonCommon;

namespace {

// Kept with each collected id, because ids are stored per content type and the same number can
// occur under another type.
const int kModelContentType = 11;

Cache_DataDriver *Cache()
{
    return MMSCMibSingleton<Cache_DataDriver>::instance();
}

} // namespace

// The reply goes to the log only; the user sees just the operation's name in a tray message.
// Methods that call LogFailure directly fail without telling the user.
void Voq_UserCollections_DataDriver::ReportFailure(const QString &operation, const QString &reply)
{
    LogFailure(operation, reply);
    UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("操作失败:") + operation
                                                                      + QStringLiteral("."));
}

// Reads the records of the plain lists and of the MD5 lookup; ApiGetModelDetail takes the detailed
// form through ParseRestModelDetail.
ItemDataModel Voq_UserCollections_DataDriver::ParseRestModel(const Json::Value &model)
{
    return ItemDataModel::FromRestJson(model);
}

ItemDataModel Voq_UserCollections_DataDriver::ParseRestModelDetail(const Json::Value &model)
{
    return ItemDataModel::FromRestDetailJson(model);
}

bool Voq_UserCollections_DataDriver::ApiAddModelToAlbum(int albumId, int modelId)
{
    QString reply;
    Json::Value root;
    const QString body = QStringLiteral("album=%1&contentType=model&object_id=%2").arg(albumId).arg(modelId);
    if (!RestRequest(VerbPost, QString::fromStdString(API_ALBUM_PIC), body, false, reply, root))
        return false;
    // Reached only after the server has accepted the entry, so the local set of collected models
    // does not run ahead of it.
    Cache()->AddCollectedItemId(kModelContentType, modelId);
    return true;
}

bool Voq_UserCollections_DataDriver::ApiRemoveModelFromAlbum(int id)
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbDelete, QString::fromStdString(API_ALBUM_PIC) + QStringLiteral("/%1").arg(id), QString(),
                     false, reply, root))
        return false;
    Cache()->RemoveCollectedItemId(kModelContentType, id);
    return true;
}

bool Voq_UserCollections_DataDriver::ApiGetAlbumModels(int albumId, QMap<int, ShowItemDataModel> &rows,
                                                       int &pageCount, int page, bool withUploads, int pageSize)
{
    rows.clear();
    // Waiting uploads are shown on the first page only and take the keys 1 to uploads. They are in
    // the map before the request, so they remain there even when it fails.
    const int uploads = withUploads && page == 1 ? GetAlbumUploadTasks(albumId, rows) : 0;
    // Corrected before the request, because the same size also goes into the page count below.
    if (pageSize < 1)
        pageSize = 100;
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, QString::fromStdString(API_ALBUM_PIC_LIST) + QString::number(albumId),
                     QStringLiteral("?page=%1&page_size=%2").arg(page).arg(pageSize), false, reply, root))
        return false;
    Json::Value results;
    int count = 0;
    // Both the list and the total must be there; otherwise pageCount keeps the caller's value.
    if (!root.isObject() || !OptArray(root, "results", results) || !OptInt(root, "count", count)) {
        LogFailure(QStringLiteral("ApiGetAlbumModels"), reply);
        return false;
    }
    pageCount = PageCount(count, pageSize);
    // Kept apart from rows because ApiGetModelDetail clears the map it is given, which would drop
    // the upload rows.
    QMap<int, ShowItemDataModel> entries;
    for (Json::ArrayIndex i = 0; i < results.size(); ++i) {
        ShowItemDataModel row;
        row.Set_Id(GetInt(results[i], "object_id"));
        row.Set_Name(GetString(results[i], "title"));
        // The id of the entry in the album, as opposed to the model's own id set above;
        // ApiGetModelDetail carries it over into the detailed row.
        row.Set_AlbumEntryId(GetInt(results[i], "id"));
        // Server rows follow the uploads without a gap: with 2 uploads and 3 results the keys are
        // 3, 4 and 5.
        entries.insert(uploads + int(i) + 1, row);
    }
    // An empty page makes this call return false without a request. Its result is not looked at,
    // so an empty album still counts as a successful read.
    ApiGetModelDetail(entries);  // a failed read leaves no server rows
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        rows.insert(it.key(), it.value());
    return true;
}

bool Voq_UserCollections_DataDriver::ApiGetNoAlbumModels(QMap<int, ShowItemDataModel> &rows, int &pageCount, int page,
                                                         int pageSize)
{
    rows.clear();
    if (pageSize < 1)
        pageSize = 100;
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, QString::fromStdString(API_MODEL_NOALBUM_LIST),
                     QStringLiteral("?page=%1&page_size=%2").arg(page).arg(pageSize), false, reply, root))
        return false;
    Json::Value results;
    int count = 0;
    if (!root.isObject() || !OptArray(root, "results", results) || !OptInt(root, "count", count)) {
        LogFailure(QStringLiteral("ApiGetNoAlbumModels"), reply);
        return false;
    }
    pageCount = PageCount(count, pageSize);
    for (Json::ArrayIndex i = 0; i < results.size(); ++i) {
        const ItemDataModel item = ParseRestModel(results[i]);
        Cache()->CacheItem(item);
        // Keys start at 0 here, while ApiGetAlbumModels starts at 1. The list record is enough for
        // the row, so no detail request follows.
        rows.insert(int(i), ShowItemDataModel::FromItemDataModel(item));
    }
    return true;
}

bool Voq_UserCollections_DataDriver::ApiGetAlbumUserList()
{
    QString reply;
    Json::Value root;
    // On failure the method returns before the cache is touched, and the earlier set stays in use.
    if (!RestRequest(VerbGet, QString::fromStdString(API_ALBUM_PIC_USER_LIST), QString(), true, reply, root)
        || !root.isArray())
        return false;
    // Keyed by content type and object id together, so equal ids of different types both stay,
    // while the same model in two albums takes one entry.
    QMap<QPair<int, int>, int> collected;
    for (const Json::Value &entry : root) {
        const int objectId = GetInt(entry, "object_id");
        collected.insert(qMakePair(GetInt(entry, "content_type"), objectId), objectId);
    }
    // Replaces the whole set; ApiAddModelToAlbum and ApiRemoveModelFromAlbum then keep it current
    // one id at a time.
    Cache()->SetCollectedItemIds(collected);
    return true;
}

// The map is input and output: it comes in with rows that need only their ids, and goes out with
// detailed rows under the same keys. Models the server does not return are missing afterwards.
bool Voq_UserCollections_DataDriver::ApiGetModelDetail(QMap<int, ShowItemDataModel> &rows)
{
    // Without ids there is nothing to ask for, so no request goes out and no failure is reported.
    if (rows.isEmpty())
        return false;
    QStringList ids;
    // If keys 3 and 5 both hold model 42, its details go under key 5 and key 3 stays out of the
    // result.
    QMap<int, int> keyOfId;  // a later row of the same model wins
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
        ids << QString::number(it.value().Get_Id());
        keyOfId.insert(it.value().Get_Id(), it.key());
    }
    // Copied before the clearing, since the album entry ids are still needed once the reply is
    // there.
    const QMap<int, ShowItemDataModel> before = rows;
    rows.clear();
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, QString::fromStdString(API_MODEL_LIST_DETAIL) + ids.join(QLatin1Char(',')), QString(),
                     false, reply, root)
        || !root.isArray()) {
        ReportFailure(QStringLiteral("ApiGetModelDetail"), reply);
        return false;
    }
    for (const Json::Value &model : root) {
        const ItemDataModel item = ParseRestModelDetail(model);
        auto key = keyOfId.constFind(item.Get_Id());
        if (key == keyOfId.constEnd())
            continue;  // a model nobody asked for has no place
        Cache()->CacheItem(item);
        ShowItemDataModel row = ShowItemDataModel::FromItemDataModel(item);
        // The detail record describes the model and not its place in an album, so the entry id is
        // taken from the row that came in.
        row.Set_AlbumEntryId(before.value(key.value()).Get_AlbumEntryId());
        rows.insert(key.value(), row);
    }
    return true;
}

// Asks for all the files in one request. The map is added to, not cleared, and a file the server
// does not know is simply absent, so callers look in the map instead of at the result.
bool Voq_UserCollections_DataDriver::ApiGetModelDetailListByMd5(QStringList md5s,
                                                                QMap<QString, ShowItemDataModel> &known)
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, QString::fromStdString(API_MODEL_LIST_BY_MD5) + md5s.join(QLatin1Char(',')), QString(),
                     false, reply, root)
        || !root.isArray()) {
        ReportFailure(QStringLiteral("ApiGetModelDetailListByMd5"), reply);
        return false;
    }
    // Keyed by the server's own MD5 text. The lookup in the map is exact, so letter case has to
    // agree with the hash computed on this side.
    for (const Json::Value &model : root)
        known.insert(GetString(model, "md5"), ShowItemDataModel::FromItemDataModel(ParseRestModel(model)));
    return true;
}

bool Voq_UserCollections_DataDriver::ApiDeleteModelOnRemoteServer(int modelId)
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbDelete, QString::fromStdString(API_MODEL) + QString::number(modelId), QString(), false, reply,
                     root)) {
        // Logged only, without a tray message; what to tell the user is left to the caller.
        LogFailure(QStringLiteral("ApiDeleteModelOnRemoteServer"), reply);
        return false;
    }
    return true;
}

// The map is written only after a usable reply. When false comes back it holds what the caller put
// there, which is not an answer about the permissions.
bool Voq_UserCollections_DataDriver::ApiCheckModelDownload(int modelId, int cloudIdentityTag,
                                                           QMap<QString, bool> &permissions)
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, QString::fromStdString(API_MODEL_DCHECK) + QString::number(modelId),
                     QStringLiteral("&cloudIdentityTag=%1").arg(cloudIdentityTag), true, reply, root)
        || !root.isObject())
        return false;
    // Booleans, or numbers as 0 and 1.
    permissions[QStringLiteral("max")] = GetInt(root, "max") != 0;
    permissions[QStringLiteral("skp")] = GetInt(root, "skp") != 0;
    return true;
}
