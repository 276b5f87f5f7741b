/*
 * Fetches pages of albums for one filter and turns each record into a card. The setters replace
 * the filter under a mutex and report a change; the caller then starts the load. FetchPage works
 * on a copy, so a filter changed meanwhile affects the next fetch, not the running one.
 */
#include "legacy/albums/top/TopPageIndexCollectionsAlbums_ViewTable.h"

#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/albums/top/TopPageIndexCollectionsAlbum_RowItem.h"
#include "widgets/lists/FlowLayout.h"

TopPageIndexCollectionsAlbums_ViewTable::TopPageIndexCollectionsAlbums_ViewTable(QWidget *albumList)
    : PublicAlbums_ViewTable(albumList)
{
}

TopPageIndexCollectionsAlbums_ViewTable::~TopPageIndexCollectionsAlbums_ViewTable()
{
    // Has to happen in this destructor: a load still running could call FetchPage and use
    // m_filters and its mutex, which are gone once the destructor is done.
    close_loads();
}

bool TopPageIndexCollectionsAlbums_ViewTable::SetKeyword(QString keyword)
{
    QMutexLocker lock(&m_filtersMutex);
    if (m_filters.value(QStringLiteral("keywords")) == keyword)
        return false;
    // Clearing drops the other kind of filter: from tag=7, the keyword "cat" leaves only
    // keywords=cat, and choosing tag 7 again then counts as a change.
    m_filters.clear();
    m_filters.insert(QStringLiteral("keywords"), keyword);
    return true;
}

bool TopPageIndexCollectionsAlbums_ViewTable::SetTag(int tagId)
{
    const QString tag = QString::number(tagId);
    QMutexLocker lock(&m_filtersMutex);
    if (m_filters.value(QStringLiteral("tag")) == tag)
        return false;
    m_filters.clear();
    m_filters.insert(QStringLiteral("tag"), tag);
    return true;
}

StringMap TopPageIndexCollectionsAlbums_ViewTable::Filters()
{
    QMutexLocker lock(&m_filtersMutex);
    return m_filters;
}

void TopPageIndexCollectionsAlbums_ViewTable::FetchPage()
{
    // This load's own copy: typing goes on while it runs.
    const StringMap filters = Filters();
    int fetchedCount = 1;
    // fetchedCount is captured by reference, so the lambda must not be kept or run after this call
    // returns. m_pageCount is written only on true.
    const bool stillHere = LoadPageOffTable([filters, &fetchedCount](QMap<int, ListItemDataModel> &rows, int *count,
                                                                     int page) {
        // Asked also without a filter. A failed search shows an empty page.
        if (!MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiGetMoreAlbumList(filters, rows, *count,
                                                                                              page))
            rows.clear();
        fetchedCount = *count;
        return true;
    });
    if (stillHere)
        m_pageCount = fetchedCount;
}

QWidget *TopPageIndexCollectionsAlbums_ViewTable::MakeCard(int position, const ListItemDataModel &item)
{
    auto *card = new TopPageIndexCollectionsAlbum_RowItem(this);
    flow_layout()->addWidget(card);
    card->SetData(position, item);
    return card;
}
