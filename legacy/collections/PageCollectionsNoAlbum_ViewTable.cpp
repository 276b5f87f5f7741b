#include "legacy/collections/PageCollectionsNoAlbum_ViewTable.h"

#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/collections/ListPageDriver.h"
#include "legacy/collections/PageCollectionsLocalDownload_RowItem.h"
#include "legacy/collections/PageCollectionsNoAlbum_RowItem.h"
#include "shell/UiDriverManager.h"
#include "widgets/lists/ListLoadGate.h"

#include <QDebug>

PageCollectionsNoAlbum_ViewTable::PageCollectionsNoAlbum_ViewTable(QWidget *page, int)
    : BrowseModeSmall_ViewTable(page, 300)
{
}

PageCollectionsNoAlbum_ViewTable::~PageCollectionsNoAlbum_ViewTable()
{
    close_loads();
}

void PageCollectionsNoAlbum_ViewTable::SetMode(int mode)
{
    m_mode = mode;
}

void PageCollectionsNoAlbum_ViewTable::Reset()
{
    m_currentPage = 1;
    clear_rows();
    start_load(0);
}

void PageCollectionsNoAlbum_ViewTable::Slot_SelectPageChanged(int, int _page)
{
    m_currentPage = _page;
    start_load(0);
}

void PageCollectionsNoAlbum_ViewTable::LoadServerPage(QMap<int, ShowItemDataModel> &rows, int &pageCount, int page)
{
    MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiGetNoAlbumModels(rows, pageCount, page, -1);
}

void PageCollectionsNoAlbum_ViewTable::LoadLocalPage(ListPageDriver *driver, QMap<int, ShowItemDataModel> &rows,
                                                      int *first, int &pageCount, int &page)
{
    // LoadPageCount goes back to page 1, so the wanted page is set after it.
    driver->LoadPageCount();
    driver->SetCurrentPage(page);
    driver->GetPageItems(rows, first);
    pageCount = driver->GetPageCount();
    page = driver->GetCurrentPage();
    qDebug() << "current_page_id_:" << page;
}

void PageCollectionsNoAlbum_ViewTable::load_data(int)
{
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    UiDriverManager::ApiStartLoading();
    const int mode = m_mode;
    int page = m_currentPage;
    std::shared_ptr<ListPageDriver> driver;
    {
        // Two loads may run at once (quick page clicks): one driver for both.
        QMutexLocker lock(&m_driverMutex);
        if (mode == 1 && !m_driver) {
            m_driver = std::make_shared<ListPageDriver>(0);
            m_driver->SetStoreType(1);
        }
        driver = m_driver;
    }
    QMap<int, ShowItemDataModel> rows;
    int pageCount = 1;
    int first = 0;
    // The requests run released: the grid may go meanwhile.
    const bool stillHere = gate->RunReleased([&] {
        if (mode == 1)
            LoadLocalPage(driver.get(), rows, &first, pageCount, page);
        else
            LoadServerPage(rows, pageCount, page);
    });
    if (stillHere) {
        bool empty = false;
        {
            QMutexLocker lock(&m_itemsMutex);
            m_pageSize = 20;
            m_firstKey = first;
            m_items = rows;
            empty = m_items.isEmpty();
        }
        m_currentPage = page;
        emit signals_SelectBarNeedChanged(page, pageCount);
        emit signals_no_result(empty);
        set_ready();
    }
    UiDriverManager::ApiCloseLoading();
}

void PageCollectionsNoAlbum_ViewTable::CreateRow(int key, const ShowItemDataModel &item, bool picturesRequested)
{
    BrowseModeSmall_RowItem *card = nullptr;
    if (m_mode == 1) {
        auto *local = new PageCollectionsLocalDownload_RowItem(this, m_pageType, picturesRequested);
        connect(local, &PageCollectionsLocalDownload_RowItem::signal_remove_skp, this,
                &PageCollectionsNoAlbum_ViewTable::slot_remove_skp);
        card = local;
    } else {
        auto *server = new PageCollectionsNoAlbum_RowItem(this, m_pageType, picturesRequested);
        connect(server, &PageCollectionsNoAlbum_RowItem::signal_collected_succ, this,
                &PageCollectionsNoAlbum_ViewTable::slot_collected_succ);
        card = server;
    }
    AddCard(card, key, item);
}

void PageCollectionsNoAlbum_ViewTable::slot_remove_skp(QWidget *card)
{
    if (m_mode == 1 && card)
        card->hide();
}

void PageCollectionsNoAlbum_ViewTable::slot_collected_succ(QWidget *card)
{
    if (m_mode == 0 && card)
        card->hide();
}
