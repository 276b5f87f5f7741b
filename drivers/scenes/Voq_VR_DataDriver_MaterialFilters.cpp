// The material centre's vocabulary: styles, categories (list, names and
// tree), finishes, own-brand spaces, and the material tags with their icons.
// Loaded once after each login; the pages only read what is kept here.
#include "drivers/scenes/Voq_VR_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login_DataDriver.h"
#include "data/session/SessionSecrets.h"
#include "data/transfers/loops/UtilityOneTimeLoopDownloader.h"
#include "data/transfers/paths/TransferPaths.h"

#include <QFileInfo>

#include <vector>

using namespace ThisJsonCommon;

namespace {

// Fetches the material filter lists and keeps them in two forms: JSON text for each filter key,
// and lists, name maps and a category tree guarded by materialNamesMutex. ApiGetMaterialFilters
// fills both; GetFilterNames, GetParentCategoryName and GetMatCtgRoot then answer without a
// request of their own. Tags take a separate path: ApiGetTagList has to store them before
// DownloadTagIcons finds anything to do. That method checks the disk in a pool thread and passes
// the icons not found there to FetchTagIcons.
const char kTagGroup[] = "tag/api/list";
const char kOtherStyle[] = "其他";

// {id, name} elements of a style list; false when an element has another shape.
bool ReadIdNames(const Json::Value &list, std::map<int, QString> *names)
{
    if (!list.isArray())
        return false;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        int id = 0;
        QString name;
        // On a bad element the map keeps what was read before it, so a caller must discard it when
        // the result is false. An id that occurs twice keeps its last name.
        if (!list[i].isObject() || !OptInt(list[i], "id", id) || !OptString(list[i], "name", name))
            return false;
        (*names)[id] = name;
    }
    return true;
}

// Appends the categories in the order of the list, which later decides the order of siblings in
// the tree. As with ReadIdNames, false can leave a partly filled result, so callers pass a local
// list and copy it only on success.
bool ReadCategories(const Json::Value &list, QList<CategoryDataModel> *categories)
{
    if (!list.isArray())
        return false;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value &element = list[i];
        int id = 0;
        int parent = 0;
        int types = 0;
        QString name;
        if (!element.isObject() || !OptInt(element, "id", id) || !OptString(element, "name", name)
            || !OptInt(element, "parent", parent) || !OptInt(element, "types", types))
            return false;
        CategoryDataModel category;
        category.Set_Id(id);
        category.Set_Name(name);
        category.Set_ParentId(parent);
        category.Set_Type(types);
        categories->append(category);
    }
    return true;
}

// Whether a node with this id is the node itself or one of its ancestors (the
// root's id 0 included): such a category would nest inside itself for ever.
bool IdOnPath(const MenuItemDataModel *node, int id)
{
    for (; node; node = node->Get_Parent()) {
        if (node->GetId() == id)
            return true;
    }
    return false;
}

} // namespace

bool Voq_VR_DataDriver::ApiGetMaterialFilters()
{
    // Becomes true as soon as one of the server's lists is stored, so true does not mean that they
    // all arrived. A list that fails leaves its earlier contents in place and does not stop the
    // ones after it.
    bool result = false;

    // Logs and returns false, so that it can end the conditions below: a reply of the wrong shape
    // is logged and its block skipped. A request that failed never gets this far.
    const auto refused = [](const std::string &path) {
        LogWarn(QString("Voq_VR_DataDriver::ApiGetMaterialFilters:%1 of another shape").arg(QString::fromStdString(path)));
        return false;
    };
    Json::Value styles;
    std::map<int, QString> styleNames;
    if (GetRestJson(API_MAT_STYLE_LIST, QString(), false, &styles)
        && (ReadIdNames(styles, &styleNames) || refused(API_MAT_STYLE_LIST))) {
        result = true;
        StoreFilterList(FilterMaterialStyles, Styled(styles));
        // Taken only after the request and the parsing, and released at the end of this block, so
        // readers of the names do not wait for the network.
        QMutexLocker guard(&materialNamesMutex);
        materialStyleNames = styleNames;
    }

    Json::Value categories;
    QList<CategoryDataModel> categoryList;
    if (GetRestJson(API_CATEGORY_LIST_V2, QString(), false, &categories)
        && (ReadCategories(categories, &categoryList) || refused(API_CATEGORY_LIST_V2))) {
        result = true;
        StoreFilterList(FilterMaterialCategories, Styled(categories));
        QMutexLocker guard(&materialNamesMutex);
        materialCategories = categoryList;
        // Cleared first, so that categories gone from the new list do not keep their names.
        materialCategoryNames.clear();
        for (const CategoryDataModel &category : categoryList)
            materialCategoryNames[category.Get_Id()] = category.Get_Name();
    }

    {
        // Built once a session, from whatever list the loads left (a bare
        // root when there is none).
        QMutexLocker guard(&materialNamesMutex);
        // BuildMaterialCategoryMenu locks materialNamesMutex again while it is held here, and so
        // does every level of the recursion below it. The mutex therefore has to be recursive;
        // with a plain one this call would deadlock.
        if (!materialCategoryMenu)
            materialCategoryMenu = BuildMaterialCategoryMenu(0);
    }

    // The finishes are fixed here and not fetched, so they are stored even when every request
    // fails, and they do not affect the result.
    const QList<QPair<int, QString>> finishes = {
        {1, QStringLiteral("高亮")}, {2, QStringLiteral("哑光")}, {3, QStringLiteral("普通")}};
    StoreFilterList(FilterMaterialFinishes, IdNameListText(finishes));
    {
        QMutexLocker guard(&materialNamesMutex);
        materialFinishNames.clear();
        for (const auto &finish : finishes)
            materialFinishNames[finish.first] = finish.second;
    }

    if (MMSCMibSingleton<Login_DataDriver>::instance()->IsBrandAccount()) {
        Json::Value spaces;
        // Only the outer array is checked here; the elements are stored as they came, and a reader
        // has to check their fields itself.
        if (GetRestJson(API_BRAND_SPACES, QString(), false, &spaces)
            && (spaces.isArray() || refused(API_BRAND_SPACES))) {
            result = true;
            StoreFilterList(FilterOwnBrandSpaces, Styled(spaces));
        }
    }
    return result;
}

// Starts the tree at an artificial root with id 0, because top-level categories carry parent 0.
// With the rows (id 5, parent 0) and (id 9, parent 5), 5 becomes a child of the root at level 1
// and 9 a child of 5 at level 2. A category whose parent is not in the list is never reached and
// so does not appear.
MenuItemDataModel *Voq_VR_DataDriver::BuildMaterialCategoryMenu(int unused)
{
    QMutexLocker guard(&materialNamesMutex);
    auto *root = new MenuItemDataModel;
    root->Set_Type(-1);
    root->Set_Id(0);
    root->Set_Level(0);
    AddMaterialCategoryChildren(root, 0, unused);
    return root;
}

// Scans the whole list once for each node and recurses into every match, so the rows may come in
// any order, a child before its parent included.
void Voq_VR_DataDriver::AddMaterialCategoryChildren(MenuItemDataModel *node, int parentId, int unused)
{
    QMutexLocker guard(&materialNamesMutex);
    for (const CategoryDataModel &category : materialCategories) {
        if (category.Get_ParentId() != parentId)
            continue;
        // Without this check the recursion might not end. Given the rows (id 7, parent 0) and (id
        // 7, parent 7), the first is added under the root; below it the second is found, but 7 is
        // already on the path, so it is skipped.
        if (IdOnPath(node, category.Get_Id())) {
            LogWarn(QString("Voq_VR_DataDriver::AddMaterialCategoryChildren:category %1 nests in itself, skipped")
                        .arg(category.Get_Id()));
            continue;
        }
        auto *child = new MenuItemDataModel;
        child->Set_Type(category.Get_Type());
        child->Set_Id(category.Get_Id());
        child->Set_Name(category.Get_Name());
        child->Set_Level(node->Get_Level() + 1);
        // Parent and level must be set before the recursive call: IdOnPath climbs through the
        // parents, and the grandchildren take their level from this node.
        child->Set_Parent(node);
        AddMaterialCategoryChildren(child, category.Get_Id(), unused);
        node->AddChild(child);
    }
}

// The lock covers reading the pointer, not the tree behind it. Callers share one tree, which stays
// owned by the driver, so they must not delete it.
MenuItemDataModel *Voq_VR_DataDriver::GetMatCtgRoot()
{
    QMutexLocker guard(&materialNamesMutex);
    return materialCategoryMenu;
}

// Works in two passes: name to parent id, then parent id to name. If several categories share the
// name, the first in the list decides. A top-level category has parent 0, which normally matches
// no row, so the result is empty, as it is for an unknown name.
QString Voq_VR_DataDriver::GetParentCategoryName(const QString &name)
{
    QMutexLocker guard(&materialNamesMutex);
    int parent = -1;
    for (const CategoryDataModel &category : materialCategories) {
        if (category.Get_Name() == name) {
            parent = category.Get_ParentId();
            break;
        }
    }
    for (const CategoryDataModel &category : materialCategories) {
        if (category.Get_Id() == parent)
            return category.Get_Name();
    }
    return QString();
}

void Voq_VR_DataDriver::GetFilterNames(QMap<QString, int> *nameToId, QStringList *names, int key)
{
    if (!nameToId || !names)
        return;
    std::string text;
    GetSceneFilterJson(key, text);
    Json::Value list;
    // Entries are collected here first, so that a bad element halfway through does not leave the
    // caller's containers half replaced.
    std::vector<std::pair<int, QString>> entries;
    bool readable = Parse(text, &list) && list.isArray();
    for (Json::ArrayIndex i = 0; readable && i < list.size(); ++i) {
        int id = 0;
        QString name;
        readable = list[i].isObject() && OptInt(list[i], "id", id) && OptString(list[i], "name", name);
        entries.emplace_back(id, name);
    }
    if (readable) {
        nameToId->clear();
        names->clear();
        for (const auto &entry : entries) {
            // Two entries with the same name both appear in the list, but the map keeps only the
            // later id.
            nameToId->insert(entry.second, entry.first);
            names->append(entry.second);
        }
    }
    // The blank first entry has no id in the map, so a caller has to handle it before looking up
    // an id.
    names->prepend(QStringLiteral(" "));
    // Puts the entry named by kOtherStyle last. For A, other, B the list with its blank is " ", A,
    // other, B; index 2 moves to index 3 and gives " ", A, B, other.
    const int other = names->indexOf(QString::fromUtf8(kOtherStyle));
    if (other >= 0)
        names->move(other, names->size() - 1);
}

bool Voq_VR_DataDriver::ApiGetTagList()
{
    Json::Value tags;
    if (!GetRestJson(API_TAG_LIST, QString(), false, &tags) || !tags.isArray())
        return false;
    // The first pass checks every tag before anything is stored, so one bad element leaves the
    // earlier tags untouched. The ids are kept for the second pass, which stores each tag under
    // its own id beside the full list.
    std::vector<int> ids;
    for (Json::ArrayIndex i = 0; i < tags.size(); ++i) {
        int id = 0;
        QString pic;
        if (!tags[i].isObject() || !OptInt(tags[i], "id", id) || !OptString(tags[i], "pic", pic)) {
            LogWarn(QStringLiteral("操作失败:ApiGetTagList.") + SessionSecrets::Masked(QString::fromStdString(Compact(tags[i]))));
            return false;
        }
        ids.push_back(id);
    }
    SetJson(kTagGroup, "all", tags);
    for (Json::ArrayIndex i = 0; i < tags.size(); ++i)
        SetJson(kTagGroup, QString::number(ids[i]), tags[i]);
    return true;
}

QString Voq_VR_DataDriver::TagIconFolder()
{
    // Joined as plain text, so headImageDir has to end with a separator.
    return UserConfig().headImageDir + "tags/";
}

// Returns an empty path when the address would lead out of the tag folder; DownloadTagIcons takes
// that as a refusal.
QString Voq_VR_DataDriver::TagIconPath(const QString &picUrl)
{
    // Judged on the text: the disk's half is the downloader's, which writes it.
    return TransferPaths::JoinInsideAsText(TagIconFolder(), ThisUrlCommon::ToRelativePath(picUrl));
}

// True means that there were icons to check, not that any was downloaded: the disk check and the
// fetch follow later.
bool Voq_VR_DataDriver::DownloadTagIcons()
{
    Json::Value tags = GetJson(kTagGroup, "all");
    // JsonCpp allows a numeric index only on an array or null, so anything else is replaced by an
    // empty array before the loop.
    if (!tags.isArray())
        tags = Json::Value(Json::arrayValue);
    QList<QPair<int, QString>> icons;
    QStringList files;
    for (Json::ArrayIndex i = 0; i < tags.size(); ++i) {
        int id = 0;
        QString pic;
        if (!tags[i].isObject() || !OptInt(tags[i], "id", id) || !OptString(tags[i], "pic", pic) || pic.isEmpty())
            continue;
        const QString file = TagIconPath(pic);
        if (file.isEmpty()) {
            // The address would put the icon outside the tag folder.
            LogWarn(QString("Voq_VR_DataDriver::DownloadTagIcons:refused %1").arg(SessionSecrets::Masked(pic)));
            continue;
        }
        // Both lists grow together: the answers from the disk are matched to the icons by index
        // alone.
        icons.append({id, pic});
        files.append(file);
    }
    if (icons.isEmpty())
        return false;
    // Which icons are on disk already, a pool thread finds out; the rest are fetched.
    OffThreadJob::Run(
        this,
        [files] {
            QList<bool> there;
            for (const QString &file : files)
                there.append(QFileInfo(file).isFile());
            return there;
        },
        [this, icons](const QList<bool> &there) {
            QList<QPair<int, QString>> missing;
            for (int i = 0; i < icons.size() && i < there.size(); ++i) {
                if (!there.at(i))
                    missing.append(icons.at(i));
            }
            FetchTagIcons(missing);
        });
    return true;
}

void Voq_VR_DataDriver::FetchTagIcons(const QList<QPair<int, QString>> &icons)
{
    if (icons.isEmpty())
        return;
    const QString avatars = UserConfig().headImageDir;
    auto *downloader = new UtilityOneTimeLoopDownloader(avatars + "tmp/", TagIconFolder(), true);
    downloader->SetPicturesOnly(true);
    bool queued = false;
    // AddUrl has to stand on the left of the "||". The other way round, the first icon queued
    // would short-circuit the rest and they would never be added.
    for (const auto &icon : icons)
        queued = downloader->AddUrl(icon.first, icon.second, false) || queued;
    // With nothing queued the loop is never started, so the downloader is disposed of here.
    if (!queued) {
        downloader->StopLoop();
        downloader->deleteLater();
        return;
    }
    downloader->StartLoop();
    downloader->Wake();
}
