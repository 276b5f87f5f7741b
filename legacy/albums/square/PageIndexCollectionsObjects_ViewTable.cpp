#include "legacy/albums/square/PageIndexCollectionsObjects_ViewTable.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/lists/ListLoadGate.h"

PageIndexCollectionsObjects_ViewTable::PageIndexCollectionsObjects_ViewTable(QWidget *page)
    : BrowseModeSmall_ViewTable(page, 300)
{
}

PageIndexCollectionsObjects_ViewTable::~PageIndexCollectionsObjects_ViewTable()
{
    close_loads();
}

void PageIndexCollectionsObjects_ViewTable::Reset()
{
    m_currentPage = 1;
    clear_rows();
    start_load(0);
}

void PageIndexCollectionsObjects_ViewTable::Slot_SelectPageChanged(int, int _page)
{
    m_currentPage = _page;
    start_load(0);
}

void PageIndexCollectionsObjects_ViewTable::load_data(int)
{
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    UiDriverManager::ApiStartLoading();
    const int page = m_currentPage;
    const int album = MMSCMibSingleton<Cache_DataDriver>::instance()->GetCurrentAlbumId();
    QMap<int, ShowItemDataModel> rows;
    int pageCount = 1;
    // The request runs released: the grid may go meanwhile.
    const bool stillHere = gate->RunReleased([&] {
        MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiGetAlbumModels(album, rows, pageCount, page,
                                                                                       false, -1);
    });
    if (stillHere) {
        bool empty = false;
        const bool newest = apply_if_newest([&] {
            QMutexLocker lock(&m_itemsMutex);
            m_items = rows;
            empty = m_items.isEmpty();
        });
        if (newest) {
            emit signals_SelectBarNeedChanged(page, pageCount);
            emit signals_no_result(empty);
            set_ready();
        }
    }
    UiDriverManager::ApiCloseLoading();
}
