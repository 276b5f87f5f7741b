#include "drivers/scenes/Voq_VR_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/net/ThisJsonCommon.h"

Voq_VR_DataDriver::Voq_VR_DataDriver() = default;

void Voq_VR_DataDriver::OnReply(const QString &, const QString &)
{
}

void Voq_VR_DataDriver::ParseSceneItem(const Json::Value &element, ItemDataModel &item)
{
    item = ItemDataModel::FromRoomJson(element);
}

bool Voq_VR_DataDriver::ApiGetScenesByIds(const QStringList &ids, std::string *reply)
{
    if (ids.isEmpty())
        return false;
    const QString text = PostUrl(QString::fromStdString(ROOM_SCENE_LIST), "idList=" + ids.join(','), URL_ROOM_API);
    if (reply)
        *reply = text.toStdString();
    Json::Value root;
    if (!ThisJsonCommon::ParseObject(text, &root) || !ThisJsonCommon::GetBool(root, "success"))
        return false;
    const Json::Value &result = ThisJsonCommon::Member(root, "result");
    if (result.isArray()) {
        Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
        for (Json::ArrayIndex i = 0; i < result.size(); ++i) {
            if (!result[i].isObject())
                continue;
            ItemDataModel item;
            ParseSceneItem(result[i], item);
            cache->CacheItem(item);
        }
    }
    return true;
}

bool Voq_VR_DataDriver::ApiSceneDownload(const QString &id, const QString &)
{
    const int userId = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    const QString body = QString("id=%1&userId=%2").arg(id).arg(userId);
    const QString text = PostUrl(QString::fromStdString(ROOM_SCENE_DOWNLOAD), body, URL_ROOM_API);
    Json::Value root;
    return ThisJsonCommon::ParseObject(text, &root) && ThisJsonCommon::GetBool(root, "success");
}

bool Voq_VR_DataDriver::ApiGetSceneAllList(QMap<int, ListItemDataModel> &rows, int *pageCount, int page, int pageSize)
{
    const int userId = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    QString body = QString("loginId=%1&pageSize=%2").arg(qMax(userId, 0)).arg(pageSize);
    if (page > 0)
        body += QString("&currentPage=%1").arg(page);
    QString text;
    for (int posts = 1; posts <= 3 && text.isEmpty(); ++posts) {
        text = PostUrl(QString::fromStdString(ROOM_SCENE_LIST), body, URL_ROOM_API);
        if (posts >= 2)
            LogWarn(QString("Voq_VR_DataDriver::ApiGetSceneAllList()$$$runtime_%1").arg(posts));
    }
    Json::Value root;
    if (!ThisJsonCommon::ParseObject(text, &root) || !ThisJsonCommon::GetBool(root, "success"))
        return false;
    rows.clear();
    const Json::Value &result = ThisJsonCommon::Member(root, "result");
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    int key = 1;
    for (Json::ArrayIndex i = 0; result.isArray() && i < result.size(); ++i) {
        if (!result[i].isObject())
            continue;
        ItemDataModel item;
        ParseSceneItem(result[i], item);
        ListItemDataModel row;
        row.Set_Id(item.Get_Id());
        row.Set_Name(item.Get_Name());
        row.SetJson(ThisJsonCommon::Styled(result[i]));
        row.SetValue(result[i]);
        rows.insert(key++, row);
        cache->CacheItem(item);
    }
    if (pageCount)
        *pageCount = ThisJsonCommon::GetInt(ThisJsonCommon::Member(root, "pagination"), "totalPage");
    return true;
}
