#pragma once

#include "data/net/DataCache.h"
#include "data/net/DataDriver.h"
#include "data/records/ItemDataModel.h"
#include "data/records/ListItemDataModel.h"
#include "app/MMSCMibSingleton.h"

#include <QMap>
#include <QObject>
#include <QStringList>

#include <json/value.h>

#include <string>

// VR scenes and rooms on the room API, the material centre and the user's
// material groups and plans. Only the scene operations that the signed-in
// runtime needs are here yet: the scene records by id (checked at login), the
// public scene library page by page (login window) and the scene download
// report (task code 301).
class Voq_VR_DataDriver : public QObject, public DataDriver, public MMSCMibSingleton<Voq_VR_DataDriver>, public DataCache
{
    Q_OBJECT

public:
    Voq_VR_DataDriver();

    // Does nothing: replies are read by each operation.
    void OnReply(const QString &request, const QString &reply) override;

    // Posts "idList=<ids joined by ','>" to "room/sceneList" once and hands
    // the reply text out; true when it says "success", after every scene of
    // its "result" went into Cache_DataDriver. An empty list sends nothing.
    bool ApiGetScenesByIds(const QStringList &ids, std::string *reply);
    // One page of the scene library: posts "loginId" (the account id, 0 when
    // nobody is signed in), "pageSize" and "currentPage" (when above 0) to
    // "room/sceneList", again up to 3 posts in all while the reply is empty.
    // On "success" the rows are the page's scenes at keys 1..n (each also
    // cached) and *pageCount is "pagination"."totalPage"; otherwise both are
    // left as they were. Synchronous; list pages call it on their load thread.
    bool ApiGetSceneAllList(QMap<int, ListItemDataModel> &rows, int *pageCount, int page, int pageSize);
    // Posts "id=<id>&userId=<account id>" to "room/sceneDownload"; the flag is
    // not sent. True when the reply says "success".
    bool ApiSceneDownload(const QString &id, const QString &flag);
    // A room scene element as an item record (kind 1, "id", "name", "pic",
    // "classifyId", "price", the element's JSON text).
    static void ParseSceneItem(const Json::Value &element, ItemDataModel &item);
};
