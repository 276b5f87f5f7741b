#include "legacy/collections/album/PageCollectionsObjects_ViewTable.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/collections/album/PageCollectionsObjects_RowItem.h"
#include "legacy/collections/album/PopupWindowToMakeThumb.h"
#include "shell/UiDriverManager.h"
#include "widgets/lists/ListLoadGate.h"

PageCollectionsObjects_ViewTable::PageCollectionsObjects_ViewTable(QWidget *page, int)
    : BrowseModeSmall_ViewTable(page, 316)
{
    m_thumbHelp = new PopupWindowToMakeThumb(this);
    m_thumbHelp->hide();
    connect(MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance(),
            &Voq_UserCollections_DataDriver::signal_file_upload_list_changed, this,
            &PageCollectionsObjects_ViewTable::slot_reinit_load, Qt::QueuedConnection);
}

PageCollectionsObjects_ViewTable::~PageCollectionsObjects_ViewTable()
{
    close_loads();
}

void PageCollectionsObjects_ViewTable::Reset()
{
    m_currentPage = 1;
    clear_rows();
    start_load(0);
}

void PageCollectionsObjects_ViewTable::Slot_SelectPageChanged(int, int _page)
{
    m_currentPage = _page;
    start_load(0);
}

void PageCollectionsObjects_ViewTable::slot_reinit_load()
{
    Reset();
}

void PageCollectionsObjects_ViewTable::load_data(int)
{
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    UiDriverManager::ApiStartLoading();
    const int page = m_currentPage;
    const int album = MMSCMibSingleton<Cache_DataDriver>::instance()->GetCurrentAlbumId();
    QMap<int, ShowItemDataModel> rows;
    int pageCount = 1;
    // The request runs released: the grid may go meanwhile. On page 1 the
    // album's queued uploads come first (from key 1).
    const bool stillHere = gate->RunReleased([&] {
        MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiGetAlbumModels(album, rows, pageCount, page,
                                                                                       true, -1);
    });
    if (stillHere) {
        // A failed load still offers the upload card.
        if (page == 1) {
            ShowItemDataModel upload;
            upload.Set_Id(0);
            upload.Set_Name(QStringLiteral("上传模型"));
            rows.insert(0, upload);
        }
        bool empty = false;
        const bool newest = apply_if_newest([&] {
            QMutexLocker lock(&m_itemsMutex);
            m_pageSize = 20;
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

void PageCollectionsObjects_ViewTable::CreateRow(int key, const ShowItemDataModel &item, bool picturesRequested)
{
    auto *card = new PageCollectionsObjects_RowItem(this, m_pageType, picturesRequested);
    card->SetData(key, item);
    add_row(card);
    if (m_receiver) {
        connect(card, SIGNAL(signal_this_clicked(int,QString)), m_receiver, SLOT(slot_item_clicked(int,QString)));
        connect(card, SIGNAL(signal_remove_collection(int)), m_receiver, SLOT(slot_remove_collection(int)));
    }
}

void PageCollectionsObjects_ViewTable::slot_show_how_make_thumb()
{
    QWidget *first = nullptr;
    {
        QMutexLocker lock(&m_rowMutex);
        if (!m_rows.isEmpty())
            first = m_rows.first();
    }
    if (!first)
        return;
    const QPoint at = first->mapToGlobal(QPoint(0, 0));
    m_thumbHelp->setGeometry(at.x() + 12, at.y() + 210, 180, 50);
    m_thumbHelp->show();
}
