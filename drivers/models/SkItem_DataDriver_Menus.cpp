// The catalogue driver's filters, local search and menu trees, built from
// copies of its tables taken under their mutexes.
#include "drivers/models/SkItem_DataDriver.h"

#include "app/FileLogger.h"
#include "data/records/MenuItemDataModel.h"
#include "data/records/ItemQueryDataModel.h"
#include "store/LocalStoreDataDriver.h"

#include <list>

namespace {

const int kMyModelsType = 13;
// These values go into each node's type. 1 to 3 are also local top category types in
// BuildCategoryMenu, so a node's type alone does not tell which tree it came from.
enum { MenuSpaces = 1, MenuColors = 2, MenuStyles = 3, MenuSubCategories = 100 };

// Sets only the link up to the parent. The caller must still pass the node to AddChild, or the
// parent will not list it.
MenuItemDataModel *NewNode(int type, int id, const QString &name, int level, MenuItemDataModel *parent)
{
    auto *node = new MenuItemDataModel();
    node->Set_Type(type);
    node->Set_Id(id);
    node->Set_Name(name);
    node->Set_Level(level);
    node->Set_Parent(parent);
    return node;
}

} // namespace

void SkItem_DataDriver::FillFilterCtgSonList(ItemQueryDataModel &query)
{
    if (query.Get_CategoryId() < 1)
        return;
    // The descendants are worked out on a copy, so the table's mutex is not held meanwhile and a
    // refresh from another thread cannot change the map under the walk.
    const QMap<int, CategoryDataModel> categories =
        query.Get_Kind() == ItemQueryDataModel::KindTextures ? m_skinCategories.Copy() : m_modelCategories.Copy();
    query.FillDescendantCategoryIds(categories);
}

// For models this does not depend on m_modelCategories, so it can be used before that table has
// been filled. Textures still come from the table in memory.
void SkItem_DataDriver::FillFilterCtgSonList_2(ItemQueryDataModel &query)
{
    if (query.Get_CategoryId() < 1)
        return;
    MMSCMibSingleton<FileLogger>::instance()->Log(QStringLiteral(" SkItem_DataDriver::FillFilterCtgSonList_2 run!"), 0);
    if (query.Get_Kind() == ItemQueryDataModel::KindTextures) {
        query.FillDescendantCategoryIds(m_skinCategories.Copy());
        return;
    }
    std::list<int> ids;
    LocalStoreDataDriver::instance()->GetChildCategoryIds(query.Get_CategoryId(), ids);
    query.Set_DescendantCategoryIds(QList<int>(ids.begin(), ids.end()));
}

// The descendant ids are written into the caller's query before the search gets it, so the query
// comes back changed. Since the result is always true, only rows tells whether something was
// found.
bool SkItem_DataDriver::SearchLocalCatalogue(ItemQueryDataModel &query, QMap<int, ShowItemDataModel> &rows)
{
    rows.clear();
    FillFilterCtgSonList(query);
    if (query.Get_Kind() == ItemQueryDataModel::KindTextures)
        LocalStoreDataDriver::instance()->SearchCatalog(query, rows);
    else
        LocalStoreDataDriver::instance()->SearchLoadedModels(query, rows);
    return true;
}

bool SkItem_DataDriver::GetGoodsUrl(int modelId, QString &url)
{
    return LocalStoreDataDriver::instance()->GetModelGoodUrl(modelId, url);
}

bool SkItem_DataDriver::SetSkpLoaded(int modelId, bool loaded)
{
    return LocalStoreDataDriver::instance()->SetModelSkpLoadedFlag(modelId, loaded);
}

// Works depth first and scans the whole map once for each node, adding children in ascending id
// order. path holds the ids from the first-level node down to this one. If 10 has parent 11 and 11
// has parent 10, a start at 10 adds 11 below it, then meets 10 again in path {10, 11} and leaves
// it out.
void SkItem_DataDriver::AppendSubtree(MenuItemDataModel *node, const QMap<int, CategoryDataModel> &categories,
                                      QList<int> &path)
{
    for (auto it = categories.constBegin(); it != categories.constEnd(); ++it) {
        if (it.value().Get_ParentId() != node->GetId())
            continue;
        if (path.contains(it.key())) {
            // The server's tree must not loop; one that does would never end.
            LogWarn(QStringLiteral("SkItem_DataDriver::BuildCategoryMenu: category %1 is its own ancestor; left out")
                        .arg(it.key()));
            continue;
        }
        MenuItemDataModel *child = NewNode(node->GetType(), it.key(), it.value().Get_Name(), node->Get_Level() + 1, node);
        // Added for the descent and taken off right after it, so that path again lists only the
        // ancestors of the next sibling.
        path.append(it.key());
        AppendSubtree(child, categories, path);
        path.removeLast();
        node->AddChild(child);
    }
}

// For the user's own categories the first level is those with parent 0. For a local top category
// it is the children of the linked server ids: with {601}, category 601 gets no node itself and
// those with parent 601 become level 1. Without links the root is returned childless.
MenuItemDataModel *SkItem_DataDriver::BuildCategoryMenu(int type)
{
    MenuItemDataModel *root = NewNode(-1, -1, QString(), 0, nullptr);
    if (type == kMyModelsType) {
        const QMap<int, CategoryDataModel> categories = m_myModelCategories.Copy();
        for (auto it = categories.constBegin(); it != categories.constEnd(); ++it) {
            if (it.value().Get_ParentId() != 0)
                continue;
            MenuItemDataModel *child = NewNode(type, it.key(), it.value().Get_Name(), root->Get_Level() + 1, root);
            // Starts with the first-level node itself, so a chain leading back to it is caught as
            // well.
            QList<int> path{it.key()};
            AppendSubtree(child, categories, path);
            root->AddChild(child);
        }
        return root;
    }
    QSet<int> ids;
    GetRelatedCategoryIds(type, ids);
    // The root can carry just one id. With several linked ids it is whichever the set yields
    // first, an order QSet does not define, while the children of all of them are still added.
    if (!ids.isEmpty())
        root->Set_Id(*ids.constBegin());
    const QMap<int, CategoryDataModel> categories = m_modelCategories.Copy();
    for (auto it = categories.constBegin(); it != categories.constEnd(); ++it) {
        if (!ids.contains(it.value().Get_ParentId()))
            continue;
        MenuItemDataModel *child = NewNode(type, it.key(), it.value().Get_Name(), 1, root);
        QList<int> path{it.key()};
        AppendSubtree(child, categories, path);
        root->AddChild(child);
    }
    return root;
}

// The root has the id -1 and the same type as its entries, which follow at level 1 in ascending id
// order. An empty table gives the root alone.
MenuItemDataModel *SkItem_DataDriver::BuildFlatMenu(int type, const QString &rootName,
                                                    const QMap<int, IdNameRecord> &table)
{
    MenuItemDataModel *root = NewNode(type, -1, rootName, 0, nullptr);
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        root->AddChild(NewNode(type, it.key(), it.value().Get_Name(), 1, root));
    return root;
}

MenuItemDataModel *SkItem_DataDriver::BuildSpaceMenu()
{
    // The temporary copy lives until BuildFlatMenu returns, so its reference parameter stays valid
    // throughout.
    return BuildFlatMenu(MenuSpaces, QString::fromUtf8("所有空间"), m_spaces.Copy());
}

MenuItemDataModel *SkItem_DataDriver::BuildStyleMenu()
{
    return BuildFlatMenu(MenuStyles, QString::fromUtf8("所有风格"), m_styles.Copy());
}

MenuItemDataModel *SkItem_DataDriver::BuildColorMenu()
{
    return BuildFlatMenu(MenuColors, QString::fromUtf8("所有颜色"), m_colors.Copy());
}

// LoadFilterTables does not fill this table. Until LoadBuiltInCategories or SetBuiltInCategories
// has run, the menu is only its root.
MenuItemDataModel *SkItem_DataDriver::BuildSubCategoryMenu()
{
    return BuildFlatMenu(MenuSubCategories, QString::fromUtf8("所有小类"), m_builtIn.Copy());
}
