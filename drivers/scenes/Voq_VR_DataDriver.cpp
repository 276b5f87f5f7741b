#include "drivers/scenes/Voq_VR_DataDriver.h"

#include "app/ApiPaths.h"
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
