#pragma once

#include "data/records/CategoryDataModel.h"
#include "data/net/DataCache.h"
#include "data/net/DataDriver.h"
#include "app/MMSCMibSingleton.h"
#include "data/net/StringMap.h"

#include <QMap>
#include <QObject>

#include <json/value.h>

// Queries of the model library on the legacy API host. Only what start-up
// and the task queue call is here yet: the connection of its loading signals
// to the UI hub, the empty stop hook and the user's own model categories.
class Voq_Item_DataDriver : public QObject, public DataDriver, public MMSCMibSingleton<Voq_Item_DataDriver>, public DataCache
{
    Q_OBJECT

public:
    Voq_Item_DataDriver();

    // Connects the loading signals to the UI hub (queued). Called once by the
    // task queue's Init.
    void ConnectUiSignals();
    // Nothing to reset; the task queue calls it when it stops the drivers.
    void Init();

    // POST "model/getModelClassify": the user's own model categories into
    // the map (by id). True when the reply says "success".
    bool ApiGetMyModelClassify(QMap<int, CategoryDataModel> &categories);
    // Every element ("id", "name", "parentId") and, depth first, its
    // "subCategoryList" into the map by id.
    static void ParseCategoryTree(const Json::Value &list, QMap<int, CategoryDataModel> &categories);

signals:
    void signal_api_start_loading();
    void signal_api_finish_loading(StringMap _args);
};
