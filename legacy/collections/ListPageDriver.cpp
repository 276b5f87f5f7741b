#include "legacy/collections/ListPageDriver.h"

#include "data/records/MenuItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "drivers/models/Voq_Item_DataDriver.h"

#include <QMutexLocker>

#include <algorithm>
#include <list>

namespace {

const char kCategoryTitle[] = "分类";

int PagesFor(int total)
{
    if (total <= 0)
        return 0;
    return total / ListPageDriver::PageSize + (total % ListPageDriver::PageSize ? 1 : 0);
}

} // namespace

ListPageDriver::ListPageDriver(int type)
{
    Reset();
    m_type = type;
    m_query.Set_Kind(type);
    m_pageCount = 0;
    m_currentPage = 0;
}

ListPageDriver::~ListPageDriver()
{
    delete m_root;
    for (MenuItemDataModel *menu : m_menus)
        delete menu;
}

// ----- Paging -----------------------------------------------------------------

int ListPageDriver::LoadPageCount()
{
    ItemQueryDataModel query;
    {
        QMutexLocker lock(&m_queryMutex);
        m_query.Set_CloudType(MMSCMibSingleton<Cache_DataDriver>::instance()->GetModelType());
        if (m_query.Get_LoadedFilter() != 1 && m_type == 0)
            m_query.Set_CategoryId(MMSCMibSingleton<Voq_Item_DataDriver>::instance()->GetRandomCategoryId());
        query = m_query;
    }
    QMutexLocker lock(&m_itemsMutex);
    m_items.clear();
    int total = 0;
    if (query.Get_LoadedFilter() == 1) {
        MMSCMibSingleton<SkItem_DataDriver>::instance()->SearchLocalCatalogue(query, m_items);
        total = m_items.size();
    } else {
        total = FetchServerPage(query, m_items, 1);
    }
    m_pageCount = PagesFor(total);
    m_currentPage = 1;
    return total;
}

int ListPageDriver::FetchServerPage(const ItemQueryDataModel &query, QMap<int, ShowItemDataModel> &out, int page)
{
    StringMap summary;
    MMSCMibSingleton<Voq_Item_DataDriver>::instance()->ApiGetModels(query, out, summary, page);
    return summary.value(QStringLiteral("totalItem"), QStringLiteral("0")).toInt();
}

void ListPageDriver::GetPageItems(QMap<int, ShowItemDataModel> &out, int *firstPosition)
{
    const ItemQueryDataModel query = GetQuery();
    const int page = m_currentPage;
    QMutexLocker lock(&m_itemsMutex);
    out.clear();
    if (query.Get_LoadedFilter() == 1) {
        if (m_items.size() <= PageSize) {
            out = m_items;
            return;
        }
        const int first = (page - 1) * PageSize;
        const int end = std::min(m_items.size(), page * PageSize);
        for (int position = first; position < end; ++position)
            out.insert(position, m_items.value(position));
        if (firstPosition)
            *firstPosition = first;
        return;
    }
    if (page == 1) {
        out = m_items;
        return;
    }
    FetchServerPage(query, out, page);
}

bool ListPageDriver::GetItem(int position, ShowItemDataModel *out)
{
    if (position < 0 || !out)
        return false;
    QMutexLocker lock(&m_itemsMutex);
    auto it = m_items.constFind(position);
    if (it == m_items.constEnd())
        return false;
    *out = it.value();
    return true;
}

int ListPageDriver::GetPageCount() const
{
    return m_pageCount;
}

void ListPageDriver::SetCurrentPage(int page)
{
    m_currentPage = page;
}

int ListPageDriver::GetCurrentPage() const
{
    return m_currentPage;
}

// ----- Query and filters ------------------------------------------------------

void ListPageDriver::Reset()
{
    m_unread = -1;
    {
        QMutexLocker lock(&m_treeMutex);
        m_root = nullptr;
        m_current = nullptr;
    }
    QMutexLocker lock(&m_queryMutex);
    m_query.ClearFilters();
    std::fill(std::begin(m_menus), std::end(m_menus), nullptr);
    m_pageCount = 0;
    m_currentPage = 0;
}

void ListPageDriver::SetStoreType(int type)
{
    // Always the tree before the query: LeaveCategory holds them so.
    QMutexLocker tree(&m_treeMutex);
    QMutexLocker lock(&m_queryMutex);
    m_query.ClearFilters();
    SyncCategoryFilter();
    m_current = m_root;
    m_query.Set_LoadedFilter(type == 1 ? 1 : 0);
}

void ListPageDriver::SetHasLink(int value)
{
    QMutexLocker lock(&m_queryMutex);
    m_query.Set_GoodsFilter(value > 1 ? 1 : 0);
}

void ListPageDriver::SetIsFree(int value)
{
    QMutexLocker lock(&m_queryMutex);
    m_query.Set_IsFree(value);
}

void ListPageDriver::SetCloudType(int value)
{
    QMutexLocker lock(&m_queryMutex);
    m_query.Set_CloudType(value);
}

void ListPageDriver::SetKeyword(const QString &keyword)
{
    QMutexLocker lock(&m_queryMutex);
    m_query.Set_Keyword(keyword);
}

void ListPageDriver::ResetFilters()
{
    QMutexLocker tree(&m_treeMutex);
    QMutexLocker lock(&m_queryMutex);
    m_query.Set_CategoryId(0);
    m_query.Set_ThirdCategoryId(0);
    m_query.Set_SpaceId(0);
    m_query.Set_StyleId(0);
    m_query.Set_ColorId(0);
    m_query.Set_TypeFilter(0);
    m_query.Set_GoodsFilter(0);
    m_query.Set_IsFree(-1);
    m_query.Set_CloudType(-1);
    m_query.Set_Attributes(QString());
    SyncCategoryFilter();
    m_current = m_root;
}

void ListPageDriver::BuildFilterString(int valueId, int attributeId)
{
    if (attributeId == 0)
        return;
    QMutexLocker lock(&m_queryMutex);
    m_chosenValues.insert(attributeId, valueId);
    QString text;
    for (auto it = m_chosenValues.constBegin(); it != m_chosenValues.constEnd(); ++it) {
        if (it.value() != 0)
            text += QStringLiteral("%1:%2;").arg(it.key()).arg(it.value());
    }
    if (text.size() > 3)
        text.chop(1);
    m_query.Set_Attributes(text);
}

ItemQueryDataModel ListPageDriver::GetQuery() const
{
    QMutexLocker lock(&m_queryMutex);
    return m_query;
}

// ----- Categories and menus ---------------------------------------------------

void ListPageDriver::LoadCategoryTree()
{
    MenuItemDataModel *root = MMSCMibSingleton<SkItem_DataDriver>::instance()->BuildCategoryMenu(m_type);
    {
        QMutexLocker lock(&m_treeMutex);
        // The sub-categories point into the old tree: emptied before it goes.
        {
            QMutexLocker sub(&m_subCategoriesMutex);
            m_subCategories.clear();
        }
        delete m_root;
        m_root = root;
        m_current = root;
        FillSubCategories();
    }
    SyncCategoryFilter();
}

void ListPageDriver::FillSubCategories()
{
    QMutexLocker lock(&m_treeMutex);
    if (!m_current)
        return;
    std::list<MenuItemDataModel *> children;
    m_current->GetChildren(children);
    QMap<int, MenuItemDataModel *> numbered;
    int key = 0;
    for (MenuItemDataModel *child : children)
        numbered.insert(key++, child);
    QMutexLocker sub(&m_subCategoriesMutex);
    m_subCategories = numbered;
}

void ListPageDriver::SyncCategoryFilter()
{
    QMutexLocker tree(&m_treeMutex);
    if (!m_root)
        return;
    QMutexLocker lock(&m_queryMutex);
    m_query.Set_CategoryId(m_root->GetId());
}

void ListPageDriver::GetSubCategories(QMap<int, MenuItemDataModel *> &out)
{
    QMutexLocker sub(&m_subCategoriesMutex);
    out = m_subCategories;
}

void ListPageDriver::SetCategoryNode(QObject *, MenuItemDataModel *node)
{
    if (!node)
        return;
    {
        QMutexLocker lock(&m_queryMutex);
        m_query.Set_CategoryId(node->GetId());
        m_query.Set_ThirdCategoryId(0);
    }
    QMutexLocker tree(&m_treeMutex);
    m_current = node;
}

void ListPageDriver::SetThirdLevelNode(QObject *, MenuItemDataModel *node)
{
    if (!node)
        return;
    QMutexLocker lock(&m_queryMutex);
    m_query.Set_ThirdCategoryId(node->Get_Level() == 3 ? node->GetId() : 0);
}

bool ListPageDriver::EnterCategory(int key, MenuItemDataModel *node, QString *title, bool *hasParent)
{
    if (!node)
        return false;
    {
        QMutexLocker lock(&m_queryMutex);
        m_query.Set_CategoryId(node->GetId());
    }
    MenuItemDataModel *entry = nullptr;
    {
        QMutexLocker sub(&m_subCategoriesMutex);
        entry = m_subCategories.value(key, nullptr);
    }
    if (!entry || !entry->HasChildren())
        return false;
    QMutexLocker tree(&m_treeMutex);
    m_current = entry;
    FillSubCategories();
    if (key < 0)
        return true;
    if (title)
        *title = QString::fromUtf8(kCategoryTitle);
    if (hasParent)
        *hasParent = m_current->Get_Parent() != nullptr;
    return true;
}

MenuItemDataModel *ListPageDriver::LeaveCategory(QString *title, bool *hasParent, bool *changed)
{
    MenuItemDataModel *first = nullptr;
    {
        QMutexLocker sub(&m_subCategoriesMutex);
        first = m_subCategories.value(0, nullptr);
    }
    QMutexLocker tree(&m_treeMutex);
    if (!m_current)
        return first;
    {
        QMutexLocker lock(&m_queryMutex);
        m_query.Set_CategoryId(m_current->GetId());
    }
    MenuItemDataModel *parent = m_current->Get_Parent();
    if (!parent)
        return first;
    m_current = parent;
    FillSubCategories();
    if (title)
        *title = QString::fromUtf8(kCategoryTitle);
    if (hasParent)
        *hasParent = parent->Get_Parent() != nullptr;
    if (changed)
        *changed = true;
    return first;
}

MenuItemDataModel *ListPageDriver::GetCurrentNode()
{
    QMutexLocker tree(&m_treeMutex);
    return m_current;
}

MenuItemDataModel *ListPageDriver::GetRoot()
{
    QMutexLocker tree(&m_treeMutex);
    return m_root;
}

void ListPageDriver::LoadFilterMenus()
{
    SkItem_DataDriver *models = MMSCMibSingleton<SkItem_DataDriver>::instance();
    MenuItemDataModel *fresh[4] = {models->BuildSpaceMenu(), models->BuildStyleMenu(), models->BuildColorMenu(),
                                   models->BuildSubCategoryMenu()};
    QMutexLocker lock(&m_queryMutex);
    for (int i = 0; i < 4; ++i) {
        delete m_menus[i];
        m_menus[i] = fresh[i];
    }
}

MenuItemDataModel *ListPageDriver::GetFilterMenu(int which) const
{
    if (which < 0 || which > 3)
        return nullptr;
    QMutexLocker lock(&m_queryMutex);
    return m_menus[which];
}

void ListPageDriver::LoadAttributes(QMap<int, AttributeDataModel> &out)
{
    const int categoryId = GetQuery().Get_CategoryId();
    QMap<int, AttributeDataModel> attributes;
    MMSCMibSingleton<Voq_Item_DataDriver>::instance()->ApiGetAllAttribute(attributes, categoryId);
    QMutexLocker lock(&m_queryMutex);
    m_attributes = attributes;
    m_chosenValues.clear();
    int n = 1;
    for (auto it = m_attributes.constBegin(); it != m_attributes.constEnd(); ++it) {
        out.insert(n++, it.value());
        m_chosenValues.insert(it.key(), 0);
    }
}

AttributeDataModel ListPageDriver::GetAttribute(int attributeId) const
{
    QMutexLocker lock(&m_queryMutex);
    return m_attributes.value(attributeId);
}
