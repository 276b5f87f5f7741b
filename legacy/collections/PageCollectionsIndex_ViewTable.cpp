#include "legacy/collections/PageCollectionsIndex_ViewTable.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/collections/PageCollectionsIndex_RowItem.h"
#include "widgets/lists/FlowLayout.h"

PageCollectionsIndex_ViewTable::PageCollectionsIndex_ViewTable(QWidget *page, int)
    : VRSceneListViewBase_ViewTable(page)
{
}

PageCollectionsIndex_ViewTable::~PageCollectionsIndex_ViewTable()
{
    close_loads();
}

void PageCollectionsIndex_ViewTable::Reset()
{
    ReloadFromFirstPage();
}

void PageCollectionsIndex_ViewTable::LoadPageData()
{
    FetchPage();
}

void PageCollectionsIndex_ViewTable::FetchPage()
{
    int fetchedCount = 1;
    const bool stillHere = LoadPageOffTable([&fetchedCount](QMap<int, ListItemDataModel> &rows, int *count, int page) {
        const int tag = MMSCMibSingleton<Cache_DataDriver>::instance()->GetAlbumTagFilter();
        Voq_UserCollections_DataDriver *albums = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance();
        albums->ApiGetMyAlbumList(0, *count, page, -1, tag);
        // A failed request leaves the albums the driver last received.
        albums->GetAlbumMap(rows);
        fetchedCount = *count;
        return true;
    });
    if (stillHere)
        m_pageCount = fetchedCount;
}

QWidget *PageCollectionsIndex_ViewTable::MakeCard(int position, const ListItemDataModel &item)
{
    auto *card = new PageCollectionsIndex_RowItem(this);
    flow_layout()->addWidget(card);
    card->SetData(position, item);
    return card;
}
