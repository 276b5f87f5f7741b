#pragma once

#include "app/MMSCMibSingleton.h"
#include "data/net/DataCache.h"
#include "data/net/DataDriver.h"
#include "data/net/StringMap.h"
#include "data/records/CategoryDataModel.h"
#include "data/records/ItemDataModel.h"
#include "data/records/ListItemDataModel.h"
#include "data/records/MenuItemDataModel.h"
#include "data/records/TagItemDataModel.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QStringList>

#include <json/value.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// The one driver behind the VR scene library, the user's scenes, shares and
// published rooms, the paid-scene check, the user's custom projects on the
// sibling tool's server, and the material centre. Pages never speak HTTP:
// they set named parameters here, call the synchronous operations (on the GUI
// thread or a list's load thread) and read the results from the maps they
// pass in, from the driver's caches and from its blackboard.
//
// Server families and their replies:
// - room API (form posts, no token; the user is a form field): "success",
//   "code", "result", "pagination"."totalPage", "errMsg";
// - legacy API host: the paid-scene list ("success", "result") and the room
//   picture upload ("isSuccess", "files");
// - the sibling tool's server (signed forms): "success", "errMsg", "data";
// - the REST host (token header; the material centre, the user's material
//   groups and uploads): a reply is good when its status is 200 or 201 and
//   its text is JSON; uploads read the reply's "status" (200, 201, 0: done).
// "success" and "code" are read leniently (ThisJsonCommon::ToLenientBool,
// ToLenientInt); every other member an operation reads must have its type,
// or the operation fails as a whole and leaves the caller's map and the
// caches as they were. Nothing of a reply ever throws.
//
// Blackboard (the DataCache base): pages leave values here for the driver and
// for each other; a missing text reads as empty. Groups and keys in use:
//   "ApiGetSceneQueryParams"   "CurrentCityId"      chosen city id (UI hub)
//   "ApiGetSceneIndustryParams" "CurrentIndustryId" chosen industry id
//   "ApiGetMySceneList"        "on_sale_status"     id of filter list 193 -> "status"
//                              "current_pro_id"     custom project filter ("0"/"": all)
//                              "current_ids"        ticked rows (pages only)
//   "ApiGetMyStandardSceneList" "on_sale_status", "style_id", "current_ids"
//   "ApiGetShareMeSceneList"   "on_sale_status", "current_ids" (pages only)
//   "ApiGetShareMeSceneList_shareId"           <scene id> -> share id
//   "ApiGetShareMeSceneList_shareCreatedIName" <scene id> -> name of the sharer
//   "ApiGetMyCustomProjectList" (JSON)        <plan id> -> plan object
//   "tag/api/list" (JSON)      "all" -> the tag list; <tag id> -> that tag
//   "SceneMatDownload" (JSON): scene material lists of the player operations.
// The blackboard survives a logout.
class Voq_VR_DataDriver : public QObject, public DataDriver, public MMSCMibSingleton<Voq_VR_DataDriver>, public DataCache
{
    Q_OBJECT

public:
    // The blackboard groups of the scene lists of the project pages.
    static constexpr char kMySceneGroup[] = "ApiGetMySceneList";
    static constexpr char kMyStandardGroup[] = "ApiGetMyStandardSceneList";
    static constexpr char kShareMeGroup[] = "ApiGetShareMeSceneList";
    // The shared scenes' share ids, by scene id.
    static constexpr char kShareIdGroup[] = "ApiGetShareMeSceneList_shareId";

    // Keys of the filter lists the client makes itself.
    enum FilterKey {
        FilterDecoration = 190,
        FilterBrands = 191,
        FilterPrice = 192,
        FilterSaleState = 193,
        FilterSpaceCount = 194,
        FilterIndustryBrands = 195,
        // The material centre's lists.
        FilterMaterialStyles = 200,
        FilterMaterialCategories = 202,
        FilterMaterialFinishes = 203,
        FilterOwnBrandSpaces = 204,
    };
    // Rows a page of the locally paged lists (custom scenes, unpublished plans).
    static const int kLocalPageSize = 8;

    Voq_VR_DataDriver();
    ~Voq_VR_DataDriver() override;

    // Does nothing: replies are read by each operation.
    void OnReply(const QString &request, const QString &reply) override;

    // ---- core ----
    // Logout: forgets the brand texts, brand tags, custom numbers and the
    // material category tree (whose nodes pages may still point into, so it is
    // kept aside, not freed). Parameters, filter lists, custom projects and the blackboard
    // stay for the next session.
    void ResetUserData();
    // Connects the two loading signals to the UI hub's loading slots (queued).
    void ConnectUiSignals();

    // ---- scene filters and list parameters ----
    // Loads the attribute, brand and fixed lists ("room/sceneParams", up to 3
    // tries), then the industry brands; returns the industry-brand result.
    bool ApiGetSceneQueryParams();
    // One "room/sceneParams" reply (UTF-8 JSON text) into the lists; true when
    // it says "success". `operation` names the caller in the log lines.
    bool ParseSceneQueryParams(const std::string &reply, const QString &operation);
    // List 195 from "room/industryBrand" (up to 3 tries while nothing parses).
    bool ApiGetSceneIndustryParams();
    // The list text of a filter key (a JSON array of {"id", "name"}), empty
    // when the key has none.
    void GetSceneFilterJson(int key, std::string &out);
    void SetSceneListParam(const QString &key, const QString &value);
    // The value written last; empty when none.
    QString GetSceneListParam(const QString &key) const;
    // "name" of a brand of the last filter load; empty when unknown.
    QString GetFilterItemName(int brandId);
    // A scene list form: keys in ascending order, empty values left out, pairs
    // "key=value" joined by "&"; only "name" is percent-encoded, and only when
    // encodeName is set.
    static QString BuildSceneListForm(const StringMap &params, bool encodeName = true);

    // ---- scene lists, detail and download report ----
    // Library page (loginId 0 when signed out). Rows keyed from 1.
    bool ApiGetSceneAllList(QMap<int, ListItemDataModel> &rows, int *pageCount, int page, int pageSize);
    // The user's custom scenes, filtered by the chosen project's plans and
    // paged here, 8 a page (the server is asked for up to 1000 rows of the
    // first page, so no "currentPage" is sent). Rows keyed by list position.
    bool ApiGetMySceneList(QMap<int, ListItemDataModel> &rows, int *pageCount, int page, int pageSize);
    // The user's standard scenes; no page count is written.
    bool ApiGetMyStandardSceneList(QMap<int, ListItemDataModel> &rows, int *pageCount, int page, int pageSize);
    // Scenes shared with the user; their share ids and sharers go to the blackboard.
    bool ApiGetShareMeSceneList(QMap<int, ListItemDataModel> &rows, int *pageCount, int page, int pageSize);
    // Every custom scene of the user as one JSON array (nothing encoded).
    bool ApiGetMyScenesForPlans(Json::Value &out);
    // Posts "idList=<ids joined by ','>" to "room/sceneList" once and hands
    // the reply text out; true when it says "success", after every scene of
    // its "result" went into Cache_DataDriver. An empty list sends nothing.
    bool ApiGetScenesByIds(const QStringList &ids, std::string *reply);
    // "data" of "room/sceneDetail", under the UI hub's loading mask.
    bool ApiGetSceneDetail(qint64 id, Json::Value &out);
    // Posts "id=<id>&userId=<account id>" to "room/sceneDownload"; the flag is
    // not sent. True when the reply says "success".
    bool ApiSceneDownload(const QString &id, const QString &flag);
    // A room scene element as an item record (kind 1, "id", "name", "pic",
    // "classifyId", "price", the element's JSON text).
    static void ParseSceneItem(const Json::Value &element, ItemDataModel &item);
    // Local paging, 8 a page: the page count of all rows and, in `rows`, the
    // rows of `page` under their 0-based positions in `all`.
    static void PageRowsLocally(const QList<ListItemDataModel> &all, QMap<int, ListItemDataModel> &rows,
                                int *pageCount, int page);

    // ---- the sibling tool's server ----
    // The tool's server address with a final "/" (empty stays empty).
    QString GetCustomProjectServer();
    // One page of the user's custom projects; refills the project cache.
    bool ApiGetMyCustomProjectList(QMap<int, ListItemDataModel> &rows, int *pageCount, int page, int pageSize);
    bool ApiDeleteCustomProject(int projectId, int planId);
    bool GetCustomProjectJson(int projectId, Json::Value &out);
    QList<int> GetCustomProjectPlanIds(int projectId);
    // The plan with the project's package ("ue4FileAddr", "ue4Length").
    bool GetCustomPlanFiles(int projectId, int planId, Json::Value &out);
    // The project's plans that no scene on sale or under review was made
    // from, 8 a page.
    void GetCustomProjectPlanRows(int projectId, QMap<int, ListItemDataModel> &rows, int *pageCount, int page);
    // Materials by id ("3,7"; duplicates sent once) into the material cache.
    bool ApiGetMaterialsByIds(const QString &ids);
    bool GetMaterialJson(const QString &materialId, Json::Value &out);
    // The head of every signed form: "timestamp=<yyyy-MM-dd hh:mm:ss>&uid=<uid>
    // &sign=<md5 of timestamp + uid + tag>", nothing encoded.
    static QString SignedFormHead(const QDateTime &now, int uid, const QString &tag);

    // ---- rooms, shares and paid scenes ----
    // Uploads one picture to the legacy host and returns the reply text;
    // empty when the file cannot be read or no reply came in time.
    QString ApiUploadFileToVoq(const QString &filePath);
    // The upload body of one file, byte for byte (boundary "AaB03x").
    static QByteArray BuildUploadBody(const QString &fileName, const QByteArray &content);
    // Uploads the pictures of args["addImgs"] ("cover|extra|..."; an empty
    // part or "del" is no new picture) and saves the room. No cover, no save.
    bool ApiRoomSave(StringMap form, const StringMap &args);
    bool ApiSoldOut(int roomId);
    // Each id once, in list order; the result of the last one.
    bool ApiSoldOutList(const QStringList &roomIds);
    // A refusal shows the server's "errMsg" as the material notice.
    bool ApiAddRoomShare(const QString &roomIds, const QString &userName);
    bool ApiDeleteRoomShare(const QString &shareIds);
    bool ApiGetScenesNeedPay(const QList<int> &sceneIds);
    // The need-pay flag of one scene, asked again on every call; a scene the
    // server said nothing about must be paid for.
    bool IsSceneNeedPay(int sceneId, bool *needPay);

    // ---- material centre: filters and tags ----
    // Loads the material styles (200), categories (202, the name table and the
    // category tree), the fixed finish list (203) and, for a brand account, the
    // own-brand spaces (204). True when one of the three requests succeeded.
    bool ApiGetMaterialFilters();
    // The material tags into the blackboard group "tag/api/list": "all" and
    // one entry per tag id.
    bool ApiGetTagList();
    // Fetches the tag icons that are not on disk yet into TagIconFolder(), in
    // the background (a pool thread looks for them on disk); true when any
    // tag has an icon address to look for.
    bool DownloadTagIcons();
    // Builds the category tree from the category list (the argument is not
    // used); the root belongs to the driver.
    MenuItemDataModel *BuildMaterialCategoryMenu(int unused);
    void AddMaterialCategoryChildren(MenuItemDataModel *node, int parentId, int unused);
    // The root of the category tree; null before the first filter load and
    // after a logout.
    MenuItemDataModel *GetMatCtgRoot();
    // Name of the parent of the first category of that name; "" when unknown.
    QString GetParentCategoryName(const QString &name);
    // Names and ids of a stored filter list, with a blank first entry (the
    // empty choice) and "其他" moved last.
    void GetFilterNames(QMap<QString, int> *nameToId, QStringList *names, int key);
    // "HeadImage/tags/" in the user data folder, and the local file of a tag
    // icon below it ("" when the address would lead outside that folder).
    static QString TagIconFolder();
    static QString TagIconPath(const QString &picUrl);
    // A one-line filter list: [{"id": 1, "name": "x"}, {"id": 2, ...}].
    static std::string IdNameListText(const QList<QPair<int, QString>> &entries);

    // ---- material centre: lists, detail, collecting, brands ----
    void SetMaterialCenterParam(const QString &key, const QString &value);
    void SetBrandMaterialParam(const QString &key, const QString &value);
    // One page of the material centre (10 a page) or of the brand page (12 a
    // page); rows keyed by position from 1, each with "isCollected".
    bool ApiGetMaterialCenterList(QMap<int, ListItemDataModel> *out, int *pageCount, int page);
    bool ApiGetS_MaterialCenterList(QMap<int, ListItemDataModel> *out, int *pageCount, int page);
    // A material's fields as the detail popups show them (names for ids, the
    // size text in "mat_size").
    bool ApiGetMaterialDetail(int materialId, QMap<QString, QString> *out);
    bool ApiCollectMaterial(int groupId, int materialId);
    bool ApiUncollectMaterial(int materialId);
    bool ApiGetMaterialCategoryBrands(int categoryId, QList<int> *out);
    // The brands of the chosen category ("ctg" of the material-centre
    // parameters), asked once a session; each tag holds the brand's JSON text.
    // False when the request for them failed (the category then stays
    // without brands).
    bool GetMaterialCategoryBrands(QList<TagItemDataModel> *out);
    bool ApiGetBrandCustomNumber(int numberId);
    // The custom-number record, fetched under the loading mask when unknown.
    bool GetBrandCustomNumber(int numberId, Json::Value *out);
    // "?k=v&..." of the non-empty entries in key order, values percent-encoded.
    static QString BuildMaterialQuery(const StringMap &params);

    // ---- the user's material groups ----
    bool ApiGetMyMaterialGroups();
    // Page 1 holds 7 groups, every later page 8; rows keep their positions.
    void GetMyMaterialGroupPage(QMap<int, ListItemDataModel> *out, int *pageCount, int page);
    // Names in reply order, "默认分组" first.
    void GetMyMaterialGroupNames(QMap<QString, int> *nameToId, QStringList *names);
    bool ApiCreateGroup(const QString &name, int *newGroupId);
    bool ApiModifyGroup(int groupId, const QString &name);
    bool ApiDeleteGroup(int groupId);
    void SetUserMaterialParam(const QString &key, const QString &value);
    // One page (10) of a group's materials, each with "from_coll".
    bool ApiGetMaterialListByGroupId(int groupId, QMap<int, ListItemDataModel> *out, int *pageCount, int page);

    // ---- material uploads and edits ----
    // The upload form's arguments ("mat_group", "mat_name", ..., "mat_path").
    bool ApiUploadMatToGroup(const StringMap &args);
    // As the upload, for the material "mat_id"; the picture only when "mat_path" is set.
    bool ApiUpdateMaterial(const StringMap &args);
    bool ApiEditMaterial(int groupId, int materialId, const QString &name);
    bool ApiDeleteMaterial(int groupId, int materialId);
    // A scene configuration file; `address` receives the stored file's "url".
    bool ApiUploadSceneCFile(const QString &path, QString *address);
    // The multipart fields of an upload or update, by the form's arguments.
    static StringMap MaterialUploadFields(const StringMap &args);

signals:
    // Declared for the loading mask; this driver does not emit them.
    void signal_api_start_loading();
    void signal_api_finish_loading(StringMap _qmap_info);
    // The user's materials changed (material operations).
    void signal_user_mat_changed(int group_id);

private:
    // Fetches the icons (id, address) not found on disk.
    void FetchTagIcons(const QList<QPair<int, QString>> &icons);
    // "success" of a reply, read leniently.
    static bool IsSuccess(const Json::Value &root);
    // A room API post; lists repeat it up to 3 times while nothing comes back.
    QString PostRoom(const std::string &path, const QString &form);
    QString PostRoomList(const std::string &path, const QString &form, const char *logName);
    // A share post; a refusal's "errMsg" is shown as the material notice.
    bool PostShare(const std::string &path, const QString &form);
    // A sibling-tool server post of the signed head and `fields`.
    QString PostSigned(const std::string &path, const QString &fields);
    // What one scene list query brought: its "result", the rows, their item
    // records and the page count.
    struct SceneListReply
    {
        Json::Value result;
        QList<ListItemDataModel> rows;
        QList<ItemDataModel> items;
        int totalPage = 0;
    };
    // Posts the list parameters with `extra` (retrying empty replies); true
    // when the reply says "success" and its rows (and, when asked, its page
    // count) could be read.
    bool QuerySceneList(const std::string &path, const StringMap &extra, const char *logName, bool readsPages,
                        SceneListReply *out);
    // The scene rows of a "result" array, and their item records; false when
    // a member the rows need has another type.
    static bool ReadSceneRows(const Json::Value &result, QList<ListItemDataModel> *rows,
                              QList<ItemDataModel> *items);
    static void CacheItems(const QList<ItemDataModel> &items);
    // A list row: id, name and the element as styled JSON text.
    static ListItemDataModel StyledRow(int id, const QString &name, const Json::Value &element);
    // The scene list parameters with the fields of one query added.
    StringMap ListParams(const StringMap &extra) const;
    // The blackboard's sale state as the server's "status" ("" when none).
    QString SaleStatusParam(const QString &group);
    static int CurrentUserId();
    void StoreFilterList(int key, const std::string &text);

    // Material centre requests on the REST host with the session token: true
    // when the status is 200 or 201 and the text is JSON (parsed into `root`).
    bool GetRestJson(const std::string &path, const QString &query, bool formatJson, Json::Value *root,
                     QString *reply = nullptr);
    bool SendRestForm(int method, const QString &path, const QString &body, Json::Value *root, QString *reply);
    // One multipart request through its own uploader, waited for in a local
    // event loop. False when it could not start.
    bool SendMultipart(const QString &path, const StringMap &fields, const StringMap &files, bool patch,
                       QByteArray *reply, int *httpStatus);
    bool ApiGetMaterialList(const char *operation, const std::string &path, const StringMap &params, int pageSize,
                            QMap<int, ListItemDataModel> *out, int *pageCount, int page);
    bool SetCollected(int materialId, bool collected, const Json::Value &reply);
    bool SendMaterialUpload(const char *operation, const StringMap &args, bool update);
    QString MaterialIdName(const std::map<int, QString> &table, int id);
    static void Notify(const QString &key, const QString &json);
    // Pages of `pageSize` for `count` rows (a last, partly filled page counts).
    static int MaterialPageCount(int count, int pageSize);
    static QString Token();

    std::map<int, std::string> filterLists;
    // Guards filterLists, brandJsonById and sceneAttributeList: the login
    // thread loads them while filter widgets read them on the GUI thread.
    QMutex filterListsMutex;
    // Pages write the parameters on the GUI thread while a list's load
    // thread reads them.
    mutable QMutex sceneListParamsMutex;
    StringMap sceneListParams;
    Json::Value sceneAttributeList;
    std::map<int, bool> needPayByScene;
    // Material centre (filled by the material operations).
    // Guards the name tables, the category list and the tree pointer: the
    // login thread loads them while detail popups read them. Recursive: the
    // tree is built by public operations that also run inside the load.
    QRecursiveMutex materialNamesMutex;
    std::map<int, QString> materialStyleNames;
    std::map<int, QString> materialFinishNames;
    std::map<int, QString> materialCategoryNames;
    QList<CategoryDataModel> materialCategories;
    MenuItemDataModel *materialCategoryMenu = nullptr;
    // Trees of earlier sessions: pages may still point into them, so they
    // stay until the driver goes.
    std::vector<std::unique_ptr<MenuItemDataModel>> retiredCategoryMenus;
    // Pages write the parameter maps on the GUI thread while list loads copy
    // them on their threads: each map has its lock beside it.
    StringMap MaterialCenterParams() const;
    StringMap BrandMaterialParams() const;
    mutable QMutex materialCenterParamsMutex;
    StringMap materialCenterParams;
    std::map<int, QString> brandJsonById;
    std::map<int, QList<TagItemDataModel>> brandTagsByCategory;
    // The brand filter fills brandTagsByCategory on its load thread; logout
    // clears it on the GUI thread.
    QMutex brandTagsMutex;
    mutable QMutex brandMaterialParamsMutex;
    StringMap brandMaterialParams;
    std::map<int, Json::Value> brandCustomNumbers;
    QMap<int, ListItemDataModel> materialGroups;
    QMutex materialGroupsMutex;
    QMutex userMaterialParamsMutex;
    StringMap userMaterialParams;
    // The sibling tool's server.
    QMap<int, ListItemDataModel> customProjects;
    QMutex customProjectsMutex;
    QMap<QString, ListItemDataModel> toolMaterials;
};
