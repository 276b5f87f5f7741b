/*
 * Fills the grid of one album with cards and ties it to the upload queue. A change in the data
 * driver's queue resets the table, CreateRow builds a card and wires its signals to m_receiver if
 * there is one, and a single hidden popup is placed over the first card on request.
 */
#include "legacy/collections/album/PageCollectionsObjects_ViewTable.h"

#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/collections/album/PageCollectionsObjects_RowItem.h"
#include "legacy/collections/album/PopupWindowToMakeThumb.h"
#include "shell/UiDriverManager.h"

PageCollectionsObjects_ViewTable::PageCollectionsObjects_ViewTable(QWidget *page, int)
    : AlbumModels_ViewTable(page, 316, true)
{
    m_thumbHelp = new PopupWindowToMakeThumb(this);
    m_thumbHelp->hide();
    // Queued, so the reset runs from the event loop and not inside the driver's emit.
    connect(MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance(),
            &Voq_UserCollections_DataDriver::signal_file_upload_list_changed, this,
            &PageCollectionsObjects_ViewTable::slot_reinit_load, Qt::QueuedConnection);
}

PageCollectionsObjects_ViewTable::~PageCollectionsObjects_ViewTable()
{
    close_loads();
}

void PageCollectionsObjects_ViewTable::slot_reinit_load()
{
    Reset();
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
        // The lock covers only the look at the row list; an empty grid leaves the popup closed.
        QMutexLocker lock(&m_rowMutex);
        if (!m_rows.isEmpty())
            first = m_rows.first();
    }
    if (!first)
        return;
    const QPoint at = first->mapToGlobal(QPoint(0, 0));
    // The popup is a window and takes screen coordinates: a card at (100, 200) puts it at (112,
    // 410).
    m_thumbHelp->setGeometry(at.x() + 12, at.y() + 210, 180, 50);
    m_thumbHelp->show();
}
