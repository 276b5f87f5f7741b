#include "legacy/collections/PageCollectionsLocalDownload_RowItem.h"

#include "widgets/kit/buttons/My_button.h"

PageCollectionsLocalDownload_RowItem::PageCollectionsLocalDownload_RowItem(BrowseModeSmall_ViewTable *table, int,
                                                                           bool picturesRequested)
    : BrowseModeSmall_RowItem(table, 31603, picturesRequested)
{
}

void PageCollectionsLocalDownload_RowItem::AfterModelFileDeleted()
{
    emit signal_remove_skp(this);
}

void PageCollectionsLocalDownload_RowItem::enterEvent(QEvent *event)
{
    BrowseModeSmall_RowItem::enterEvent(event);
    if (m_item.Get_Id() >= 0)
        m_collect->show();
}
