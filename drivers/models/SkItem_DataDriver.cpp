// The catalogue driver: construction, the stop request and the
// classification tables with their in-memory copies.
#include "drivers/models/SkItem_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login_DataDriver.h"
#include "data/transfers/loops/ModelPicLoopDownloader.h"
#include "data/transfers/loops/SkpFileLoopDownloader2.h"
#include "data/transfers/loops/TexturePicLoopDownloader.h"
#include "data/transfers/pictures/MyPicAdministrator.h"
#include "drivers/models/Voq_Item_DataDriver.h"
#include "store/LocalStoreDataDriver.h"

#include <QStringList>

using namespace ThisJsonCommon;

namespace {

// Kinds of LocalStoreDataDriver::SaveCategoryList.
enum { KindSpace = 1, KindColor = 2, KindStyle = 3, KindTextureCategory = 5 };

// Each id becomes a key of the table built by LoadBuiltInCategories, so ids must stay distinct: a
// repeated one would replace the earlier entry. The text must also remain a valid JSON array, or
// that method returns false and leaves the table as it was.
const char kBuiltInCategories[] =
    u8"[{\"id\": 1, \"name\": \"门窗\", \"typeid\": 1}, {\"id\": 2, \"name\": \"固定家具\", \"typeid\": 2},"
    u8" {\"id\": 3, \"name\": \"吊顶\", \"typeid\": 3}, {\"id\": 4, \"name\": \"地面\", \"typeid\": 4},"
    u8" {\"id\": 5, \"name\": \"造型墙\", \"typeid\": 5}, {\"id\": 6, \"name\": \"移动家具\", \"typeid\": 6},"
    u8" {\"id\": 7, \"name\": \"陈设饰品\", \"typeid\": 7}]";

// "id" and "name" of a table element; false when either is malformed.
bool ReadIdName(const Json::Value &element, int &id, QString &name)
{
    // The object test comes first so that the member readers are not handed a number or string. A
    // bad name can leave id already written, so callers use the two values only on true.
    return element.isObject() && OptInt(element, "id", id) && OptString(element, "name", name);
}

} // namespace

// Creating the driver already starts the download workers and reaches for UiHub and the
// TransferHistory_DataDriver singleton, so the first use of this singleton has those side effects.
SkItem_DataDriver::SkItem_DataDriver()
{
    SetupDownloaders();
}

// Defined here, where the downloader headers are included: the unique_ptr members need complete
// types to delete, and the class header only forward-declares them.
SkItem_DataDriver::~SkItem_DataDriver() = default;

// The flag stays set until ClearStopRequest, so a loop started in between would see the old
// request. The table downloads below do not look at it.
void SkItem_DataDriver::RequestStop()
{
    m_stopRequested.store(true);
}

void SkItem_DataDriver::ClearStopRequest()
{
    m_stopRequested.store(false);
}

// The result tells only whether the body parsed as JSON. The HTTP status is handed back
// separately, for the caller to test.
bool SkItem_DataDriver::GetCatalogueJson(const std::string &path, const QString &query, Json::Value &out, int &status)
{
    status = 0;
    // The token is read anew for each request, so a later login takes effect without rebuilding
    // anything here.
    const QString token = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
    // Pages run to a few MB: parsed from the reply's bytes as they came.
    return ParseUtf8(GetBytes(QString::fromStdString(path), query, token, &status, true), &out);
}

// The list is taken whole or not at all. With three elements of which the second is malformed, the
// loop ends at i = 1, the one entry already read is cleared, the store is not written and the
// table becomes empty. If an id occurs twice, the later element wins.
bool SkItem_DataDriver::FetchIdNameTable(const std::string &path, int kind, LockedTable<int, IdNameRecord> &table)
{
    // A failed or malformed list leaves the table empty; the store keeps its copy.
    QMap<int, IdNameRecord> read;
    Json::Value list;
    int status = 0;
    bool ok = GetCatalogueJson(path, QString(), list, status) && IsHttpOk(status) && list.isArray();
    // Testing ok first also skips the loop after a failed request, when list need not be an array.
    for (Json::ArrayIndex i = 0; ok && i < list.size(); ++i) {
        int id = 0;
        QString name;
        ok = ReadIdName(list[i], id, name);
        if (ok)
            read.insert(id, IdNameRecord(id, name));
        else
            LogWarn(QStringLiteral("SkItem_DataDriver: malformed element in %1; the list is refused")
                        .arg(QString::fromStdString(path)));
    }
    if (ok)
        LocalStoreDataDriver::instance()->SaveCategoryList(list, kind);
    else
        read.clear();
    // The table's mutex is held only for this swap. Readers keep getting the previous table while
    // the request and the parsing run.
    table.Replace(read);
    return ok;
}

// The kind chooses the list in the store and the last argument the table in memory. The two must
// belong together, because LoadFilterTables later refills the same tables from the store.
bool SkItem_DataDriver::ApiGetRoomTypes()
{
    return FetchIdNameTable(API_ROOMTYPE_LIST, KindSpace, m_spaces);
}

bool SkItem_DataDriver::ApiGetColors()
{
    return FetchIdNameTable(API_COLOR_LIST, KindColor, m_colors);
}

bool SkItem_DataDriver::ApiGetStyles()
{
    return FetchIdNameTable(API_SK_STYLE_LIST, KindStyle, m_styles);
}

// Works like FetchIdNameTable, all or nothing, but also keeps each parent id, which
// FillFilterCtgSonList needs to find the descendants of a texture category.
bool SkItem_DataDriver::ApiGetSkinCategories()
{
    QMap<int, CategoryDataModel> table;
    Json::Value list;
    int status = 0;
    bool ok = GetCatalogueJson(API_SKIN_LIST, QString(), list, status) && IsHttpOk(status) && list.isArray();
    for (Json::ArrayIndex i = 0; ok && i < list.size(); ++i) {
        int id = 0;
        int parent = 0;
        QString name;
        ok = ReadIdName(list[i], id, name) && OptInt(list[i], "parent", parent);
        if (!ok) {
            LogWarn(QStringLiteral("SkItem_DataDriver::ApiGetSkinCategories: malformed element; the list is refused"));
            break;
        }
        CategoryDataModel category;
        category.Set_Id(id);
        category.Set_Name(name);
        category.Set_ParentId(parent);
        table.insert(id, category);
    }
    if (ok)
        LocalStoreDataDriver::instance()->SaveCategoryList(list, KindTextureCategory);
    else
        table.clear();
    SetSkinCategories(table);
    return ok;
}

// Whatever the request left in the map is installed, also when it reports failure. A category 601
// whose parent is 597 adds its name with the set {601}; of two such categories with the same name,
// the higher id stays, since the map is walked in ascending order.
bool SkItem_DataDriver::ApiGetCategoryTables()
{
    QMap<int, CategoryDataModel> categories;
    const bool ok = MMSCMibSingleton<Voq_Item_DataDriver>::instance()->ClientApiGetAllCategory(categories);
    SetModelCategories(categories);
    QMap<QString, QSet<int>> links;
    for (const CategoryDataModel &category : qAsConst(categories)) {
        if (category.Get_ParentId() == kTopCategoryParent)
            links.insert(category.Get_Name(), QSet<int>{category.Get_Id()});
    }
    // ApiGetCategoryRelations and LoadFilterTables replace this same link table, so the last of
    // them to run decides what GetRelatedCategoryIds finds.
    SetCategoryLinks(links);
    return ok;
}

bool SkItem_DataDriver::ApiGetCategoryRelations()
{
    QMap<QString, QSet<int>> links;
    Json::Value relations;
    int status = 0;
    bool ok = GetCatalogueJson(API_MODEL_CTG_REL, QString(), relations, status) && relations.isObject();
    if (ok) {
        for (const std::string &member : relations.getMemberNames()) {
            const Json::Value &value = relations[member];
            if (!value.isString()) {
                LogWarn(QStringLiteral("SkItem_DataDriver::ApiGetCategoryRelations: malformed member; refused"));
                ok = false;
                break;
            }
            // A set drops repeats: "12,15,,x" becomes {12, 15, 0}, and an empty string becomes
            // {0}.
            QSet<int> ids;
            // Empty and non-numeric parts count as 0, as the server's lists have them.
            for (const QString &part : QString::fromStdString(value.asString()).split(QLatin1Char(',')))
                ids.insert(part.toInt());
            links.insert(QString::fromStdString(member), ids);
        }
    }
    if (ok)
        LocalStoreDataDriver::instance()->SaveModelCategoryRel(relations);
    else
        links.clear();
    SetCategoryLinks(links);
    return ok;
}

// Both requests run one after the other, but the result is that of the user's own categories
// alone.
bool SkItem_DataDriver::LoadCategoryTables()
{
    ApiGetCategoryTables();
    return RefreshMyModelClassify();
}

bool SkItem_DataDriver::LoadBuiltInCategories()
{
    Json::Value list;
    if (!Parse(std::string(kBuiltInCategories), &list) || !list.isArray())
        return false;
    QMap<int, IdNameRecord> table;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const int id = GetInt(list[i], "id");
        table.insert(id, IdNameRecord(id, GetString(list[i], "name")));
    }
    SetBuiltInCategories(table);
    return true;
}

// The fixed entry is added after the request, so it is there whatever the reply held and replaces
// any entry that came with the id -1.
bool SkItem_DataDriver::RefreshMyModelClassify()
{
    QMap<int, CategoryDataModel> categories;
    const bool ok = MMSCMibSingleton<Voq_Item_DataDriver>::instance()->ApiGetMyModelClassify(categories);
    CategoryDataModel all;
    all.Set_Id(kAllMyModelsId);
    all.Set_Name(QString::fromUtf8("我的所有模型"));
    // Parent 0 makes the entry a first-level node in BuildCategoryMenu(13), and its key -1 sorts
    // it before the categories with positive ids.
    all.Set_ParentId(0);
    categories.insert(kAllMyModelsId, all);
    SetMyModelCategories(categories);
    return ok;
}

// Every map starts out empty, so a list the store cannot supply empties its table too. The
// built-in, texture and own-model categories are not touched here.
void SkItem_DataDriver::LoadFilterTables()
{
    LocalStoreDataDriver *store = LocalStoreDataDriver::instance();
    QMap<int, IdNameRecord> spaces;
    store->GetSpaces(spaces);
    SetSpaces(spaces);
    QMap<int, IdNameRecord> colors;
    store->GetColors(colors);
    SetColors(colors);
    QMap<int, IdNameRecord> styles;
    store->GetStyles(styles);
    SetStyles(styles);
    QMap<int, CategoryDataModel> categories;
    store->GetModelCategories(categories);
    SetModelCategories(categories);
    QMap<QString, QSet<int>> links;
    store->GetModelCategoryRels(links);
    SetCategoryLinks(links);
}

// The lookup takes two steps, from the local id to its name in the store, then from the name to
// the linked server ids.
void SkItem_DataDriver::GetRelatedCategoryIds(int topCategoryId, QSet<int> &ids)
{
    const QString name = LocalStoreDataDriver::instance()->GetTopCategoryName(topCategoryId);
    if (name.isEmpty())
        return;
    QSet<int> linked;
    // When the name has no link, linked stays empty and the caller's set is emptied, unlike the
    // case of a missing name above.
    m_categoryLinks.Find(name, linked);
    ids = linked;
}
