#pragma once

#include "app/MMSCMibSingleton.h"
#include "data/net/DataDriver.h"
#include "data/net/StringMap.h"
#include "data/records/AttributeDataModel.h"
#include "data/records/CategoryDataModel.h"
#include "data/records/ShowItemDataModel.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <json/value.h>

class ItemDataModel;
class ItemQueryDataModel;
class ModelQueryDataModel;

// The platform's model library on the legacy API host: model searches and
// listings (by name, category, attribute, attribute value, a combined query,
// the user's own models), the category tree with its attributes, the user's
// own model categories, the check before a model download, and the REST host's
// category list. Every operation is synchronous: one request through the
// transport, the reply parsed, the caller's maps filled, a bool returned.
//
// Model replies are read strictly: a reply whose envelope or any model has a
// member of the wrong type is refused as a whole, as a reply that is not JSON
// ("code" -1 in the info map), so no half-read page reaches a caller. Parsed
// models are kept in Cache_DataDriver and handed out as ShowItemDataModel
// rows keyed by their position in the reply, from 0.
//
// On the running paths only the start-up hooks are called; the queries serve
// the legacy library pages and the catalogue driver's category refreshes.
class Voq_Item_DataDriver : public QObject, public DataDriver, public MMSCMibSingleton<Voq_Item_DataDriver>
{
    Q_OBJECT

public:
    // Every model page is asked for with this many models.
    static constexpr int kPageSize = 140;
    // GetRandomCategoryId draws from at most this many of the collected ids.
    static constexpr int kRandomCategoryLimit = 268;

    Voq_Item_DataDriver();

    // Connects the loading signals to the UI hub (queued). Called once by the
    // task queue's Init.
    void ConnectUiSignals();
    // Nothing to reset; the task queue calls it when it stops the drivers.
    void Init();

    // ----- Model queries (models keyed by position from 0; info gets
    // "code", and "totalItem" on success or "errMsg" on a refusal) -----
    bool ApiGetModelByName(const QString &name, QMap<int, ShowItemDataModel> &models, StringMap &info, int page);
    bool ApiGetModelByCtgId(int categoryId, QMap<int, ShowItemDataModel> &models, StringMap &info, int page);
    bool ApiGetModelByAttrId(int attributeId, QMap<int, ShowItemDataModel> &models, StringMap &info, int page);
    bool ApiGetModelByAttrValue(int categoryId, const QString &ppath, QMap<int, ShowItemDataModel> &models,
                                StringMap &info, int page);
    bool ApiGetModelByQuery(const ModelQueryDataModel &query, QMap<int, ShowItemDataModel> &models, StringMap &info);
    // The signed-in user's models; "&classifyId=" only for a classify id above 0.
    bool ApiGetMyModel(int classifyId, QMap<int, ShowItemDataModel> &models, StringMap &info, int page);
    // A legacy list page's query: kind 13 the user's models (of the query's
    // category), kind 11 a search by the keyword, any other kind the
    // category with its attributes. Emits the loading signals around it.
    bool ApiGetModels(const ItemQueryDataModel &query, QMap<int, ShowItemDataModel> &models, StringMap &info,
                      int page);

    // ----- Categories, attributes, users -----
    // The category tree below rootId into the map; on success the second-level
    // ids are collected and the map is stored in the local store.
    bool ApiGetAllCategory(QMap<int, CategoryDataModel> &categories, int rootId);
    // The user's own model categories into the map (by id).
    bool ApiGetMyModelClassify(QMap<int, CategoryDataModel> &categories);
    // The attributes of a category; answered from Cache_DataDriver without a
    // request when it holds them, and kept there once fetched.
    bool ApiGetAllAttribute(QMap<int, AttributeDataModel> &attributes, int categoryId);
    // Asked, not read: always false.
    bool ApiGetUserById(int id);
    bool ApiGetSubUsers(int userId);
    // The check before a model download, with a token hashed from the model,
    // the user, the account's nick and the client's download tag. errMsg and
    // amount ("amount" of the reply, when it has one) are left as they were
    // for a reply that is not a well-formed JSON object.
    bool ApiModelDownload(int modelId, QString &errMsg, QString &amount);
    // The REST host's category list ("id", "name", "parent") into the map,
    // then into the local store.
    bool ClientApiGetAllCategory(QMap<int, CategoryDataModel> &categories);

    // One of the first min(n - 1, 268) collected second-level ids (never the
    // last one); 0 with fewer than two ids, as there is nothing to draw from.
    int GetRandomCategoryId();
    QList<int> GetSecondLevelCategoryIds() const { return m_secondLevelCategoryIds; }

    // "name=...&categoryId=...&..." of the query's fields that are sent.
    // Texts are percent-encoded, so a typed name cannot add fields.
    static QString BuildQuery(const ModelQueryDataModel &query);
    // A model reply into the caller's map and info; false (and nothing in the
    // map) for a refusal or a reply that is not well formed.
    bool ParseReply(const QString &reply, QMap<int, ShowItemDataModel> &models, StringMap &info,
                    const QString &operation);
    // One model element (kind 1) with the address fix-up of the UE4 package
    // and the static-file host. False when a member has the wrong type.
    static bool ParseItem(const Json::Value &model, ItemDataModel &item);
    // Every element ("id", "name", "parentId") and, depth first, its
    // "subCategoryList" into the map by id. False, with the map as far as it
    // got, when an element or a member is malformed (ids must be above 0).
    static bool ParseCategoryTree(const Json::Value &list, QMap<int, CategoryDataModel> &categories);
    // Attributes ("id", "name", "list" of values with "id", "name",
    // "attributeId") into the map by attribute id. False when malformed.
    static bool ParseAttributeList(const Json::Value &list, QMap<int, AttributeDataModel> &attributes);
    // Appends, root by root in ascending id order, the ids of the roots'
    // children in ascending id order.
    void CollectSecondLevelCategoryIds(const QMap<int, CategoryDataModel> &categories);

signals:
    void signal_api_start_loading();
    void signal_api_finish_loading(StringMap _args);

private:
    bool QueryModels(const std::string &path, const QString &query, QMap<int, ShowItemDataModel> &models,
                     StringMap &info, const QString &operation);

    QList<int> m_secondLevelCategoryIds;
};
