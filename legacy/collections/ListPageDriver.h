#pragma once

#include "data/records/AttributeDataModel.h"
#include "data/records/ShowItemDataModel.h"
#include "data/records/ItemQueryDataModel.h"

#include <QMap>
#include <QMutex>
#include <QRecursiveMutex>
#include <QString>

#include <atomic>

class MenuItemDataModel;
class QObject;

// The data side of one older model-library page: its query, the category
// tree and filter menus of the local catalogue, the attribute filters of the
// chosen category and the result items, paged 140 at a time from the server's
// model library or from the local catalogue of downloaded models.
//
// Paging runs on list worker threads while filter slots run on the GUI
// thread: the items, the sub-categories and the tree each have their mutex,
// and the query, the filter menus and the attribute maps share one more, so
// a page load works on a copy of the query taken whole. The driver owns its
// category tree and filter menus: they go with it, so a page must not keep a
// node past its driver.
class ListPageDriver
{
public:
    enum { PageSize = 140 };

    explicit ListPageDriver(int type);
    ~ListPageDriver();
    ListPageDriver(const ListPageDriver &) = delete;
    ListPageDriver &operator=(const ListPageDriver &) = delete;

    // ----- Paging -----
    // Loads the first page (server) or the whole result (local catalogue);
    // the page count follows and the current page becomes 1. The total.
    int LoadPageCount();
    // The current page's items; *firstPosition gets the page's first position
    // when the local result spans more than one page.
    void GetPageItems(QMap<int, ShowItemDataModel> &out, int *firstPosition);
    bool GetItem(int position, ShowItemDataModel *out);
    int GetPageCount() const;
    void SetCurrentPage(int page);
    int GetCurrentPage() const;

    // ----- Query and filters -----
    void Reset();
    void SetStoreType(int type);
    void SetHasLink(int value);
    void SetIsFree(int value);
    void SetCloudType(int value);
    void SetKeyword(const QString &keyword);
    void ResetFilters();
    void BuildFilterString(int valueId, int attributeId);
    // A copy of the query as it stands.
    ItemQueryDataModel GetQuery() const;
    int GetType() const { return m_type; }

    // ----- Categories and menus -----
    void LoadCategoryTree();
    void GetSubCategories(QMap<int, MenuItemDataModel *> &out);
    void SetCategoryNode(QObject *ignored, MenuItemDataModel *node);
    void SetThirdLevelNode(QObject *ignored, MenuItemDataModel *node);
    bool EnterCategory(int key, MenuItemDataModel *node, QString *title, bool *hasParent);
    MenuItemDataModel *LeaveCategory(QString *title, bool *hasParent, bool *changed);
    MenuItemDataModel *GetCurrentNode();
    MenuItemDataModel *GetRoot();
    void LoadFilterMenus();
    // The four filter menus: 0 spaces, 1 styles, 2 colours, 3 sub-categories.
    MenuItemDataModel *GetFilterMenu(int which) const;
    void LoadAttributes(QMap<int, AttributeDataModel> &out);
    AttributeDataModel GetAttribute(int attributeId) const;

private:
    void FillSubCategories();
    void SyncCategoryFilter();
    // Under the items' mutex: the server's page into out.
    int FetchServerPage(const ItemQueryDataModel &query, QMap<int, ShowItemDataModel> &out, int page);

    int m_type = 0;
    QMap<int, ShowItemDataModel> m_items;
    QMutex m_itemsMutex;
    int m_unread = -1;
    QMap<int, MenuItemDataModel *> m_subCategories;
    QMutex m_subCategoriesMutex;
    MenuItemDataModel *m_root = nullptr;
    MenuItemDataModel *m_current = nullptr;
    QRecursiveMutex m_treeMutex;
    // The query, the filter menus and the attribute maps.
    mutable QRecursiveMutex m_queryMutex;
    ItemQueryDataModel m_query;
    MenuItemDataModel *m_menus[4] = {nullptr, nullptr, nullptr, nullptr};
    QMap<int, AttributeDataModel> m_attributes;
    QMap<int, int> m_chosenValues;
    std::atomic<int> m_pageCount{0};
    std::atomic<int> m_currentPage{0};
};
