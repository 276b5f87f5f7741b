#include "legacy/collections/shared/AlbumModels_ViewTable.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/lists/ListLoadGate.h"

AlbumModels_ViewTable::AlbumModels_ViewTable(QWidget *page, int pageType, bool ownAlbum)
    : BrowseModeSmall_ViewTable(page, pageType)
    , m_ownAlbum(ownAlbum)
{
}

AlbumModels_ViewTable::~AlbumModels_ViewTable()
{
    close_loads();
}

void AlbumModels_ViewTable::Reset()
{
    m_currentPage = 1;
    clear_rows();
    start_load(0);
}

void AlbumModels_ViewTable::Slot_SelectPageChanged(int, int _page)
{
    m_currentPage = _page;
    start_load(0);
}

void AlbumModels_ViewTable::load_data(int)
{
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    UiDriverManager::ApiStartLoading();
    const int page = m_currentPage;
    const bool own = m_ownAlbum;
    const int album = MMSCMibSingleton<Cache_DataDriver>::instance()->GetCurrentAlbumId();
    QMap<int, ShowItemDataModel> rows;
    int pageCount = 1;
    // The request runs released: the grid may go meanwhile. On an own
    // album's page 1 the album's queued uploads come first (from key 1).
    const bool stillHere = gate->RunReleased([&] {
        MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiGetAlbumModels(album, rows, pageCount, page,
                                                                                       own, -1);
    });
    if (stillHere) {
        // A failed load still offers the upload card.
        if (own && page == 1) {
            ShowItemDataModel upload;
            upload.Set_Id(0);
            upload.Set_Name(QStringLiteral("上传模型"));
            rows.insert(0, upload);
        }
        bool empty = false;
        const bool newest = apply_if_newest([&] {
            QMutexLocker lock(&m_itemsMutex);
            // Every load starts the shown limit again at 20: kept from a
            // smaller album, it would show only that many cards of the next.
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
