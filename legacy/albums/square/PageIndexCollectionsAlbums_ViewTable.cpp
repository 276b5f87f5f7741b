#include "legacy/albums/square/PageIndexCollectionsAlbums_ViewTable.h"

#include "data/records/TagItemDataModel.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/albums/square/PageIndexCollectionsAlbum_RowItem.h"
#include "widgets/lists/FlowLayout.h"

PageIndexCollectionsAlbums_ViewTable::PageIndexCollectionsAlbums_ViewTable(QWidget *albumList)
    : PublicAlbums_ViewTable(albumList)
{
}

PageIndexCollectionsAlbums_ViewTable::~PageIndexCollectionsAlbums_ViewTable()
{
    close_loads();
}

void PageIndexCollectionsAlbums_ViewTable::FetchPage()
{
    const int creator = m_creator;
    int fetchedCount = 1;
    const bool stillHere = LoadPageOffTable([creator, &fetchedCount](QMap<int, ListItemDataModel> &rows, int *count,
                                                                     int page) {
        Voq_UserCollections_DataDriver *albums = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance();
        // The square's tag strip shows the platform's hot tags; nothing else
        // asks for them, so the first load does while the driver has none.
        QList<TagItemDataModel> hot;
        albums->GetTagNameList(hot);
        if (hot.isEmpty())
            albums->ApiGetHotTags();
        bool ok = false;
        if (creator != 0) {
            ok = albums->ApiGetMyAlbumList(creator, *count, page, -1, 0);
            if (ok)
                albums->GetAlbumMap(rows);
        } else {
            ok = albums->ApiGetTopAlbumList(rows, *count, page);
        }
        // A failed request shows an empty page (the no-result label), never
        // the albums the driver kept from another list.
        if (!ok)
            rows.clear();
        fetchedCount = *count;
        return true;
    });
    if (stillHere)
        m_pageCount = fetchedCount;
}

QWidget *PageIndexCollectionsAlbums_ViewTable::MakeCard(int position, const ListItemDataModel &item)
{
    auto *card = new PageIndexCollectionsAlbum_RowItem(this);
    flow_layout()->addWidget(card);
    card->SetData(position, item);
    return card;
}
