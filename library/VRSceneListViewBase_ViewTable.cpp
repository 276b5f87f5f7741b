/*
 * Loads a card grid one page at a time and rebuilds it from the stored result. Choosing a page
 * sets the current page and starts a load; LoadPageInThread calls the virtual LoadPageData, and
 * asks for a reload that ends in BuildRows. The page's items cross between the two halves under
 * the page mutex. The load gate tells a finished load whether the view is still there.
 */
#include "library/VRSceneListViewBase_ViewTable.h"

#include "shell/UiDriverManager.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListLoadGate.h"

VRSceneListViewBase_ViewTable::VRSceneListViewBase_ViewTable(QWidget *owner, int)
    : Father_Table_Flow_FastReload(owner, 3)
    , m_owner(owner)
{
}

VRSceneListViewBase_ViewTable::~VRSceneListViewBase_ViewTable()
{
    close_loads();
}

void VRSceneListViewBase_ViewTable::ReloadFromFirstPage()
{
    m_currentPage = 1;
    start_load(0);
}

void VRSceneListViewBase_ViewTable::Slot_SelectPageChanged(int, int page)
{
    m_currentPage = page;
    start_load(0);
}

void VRSceneListViewBase_ViewTable::slot_collide_bottom()
{
}

QMap<int, ListItemDataModel> VRSceneListViewBase_ViewTable::PageItems()
{
    QMutexLocker lock(&m_pageMutex);
    return m_items;
}

void VRSceneListViewBase_ViewTable::load_data(int arg)
{
    LoadPageInThread(arg);
}

void VRSceneListViewBase_ViewTable::build_rows()
{
    BuildRows();
}

void VRSceneListViewBase_ViewTable::LoadPageInThread(int)
{
    // Held by the load from here; LoadPageData may release it for its request.
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    UiDriverManager::ApiStartLoading();
    LoadPageData();
    // Every start is matched by a close, also when the view went meanwhile.
    UiDriverManager::ApiCloseLoading();
    // The gate is a shared pointer held locally, so it can be asked even after the view has gone;
    // no member may be touched before this check.
    if (gate->IsOpen())
        request_reload();
}

bool VRSceneListViewBase_ViewTable::LoadPageOffTable(const PageFetch &fetch)
{
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    // Copied before the gate is released, since the user may pick another page while the request
    // runs; the signal below then names the page really fetched.
    const int page = m_currentPage;
    QMap<int, ListItemDataModel> rows;
    int pageCount = 1;
    bool fetched = false;
    // False means the view must not be touched any more, so nothing is stored or emitted.
    if (!gate->RunReleased([&] { fetched = fetch(rows, &pageCount, page); }))
        return false;
    // A failed fetch leaves the earlier items in place; the page bar is still told.
    if (fetched) {
        QMutexLocker lock(&m_pageMutex);
        m_items = rows;
    }
    emit signals_SelectBarNeedChanged(page, pageCount);
    return true;
}

void VRSceneListViewBase_ViewTable::LoadPageData()
{
    emit signals_SelectBarNeedChanged(m_currentPage, 1);
}

void VRSceneListViewBase_ViewTable::BuildRows()
{
    clear_rows();
    bool empty = false;
    {
        // The lock covers just the look at the items and is dropped before the signal, so a slot
        // that calls PageItems() cannot block on it.
        QMutexLocker lock(&m_pageMutex);
        empty = m_items.isEmpty();
    }
    if (empty) {
        emit signals_no_result(true);
        flow_layout()->addWidget(m_filler);
    }
}
