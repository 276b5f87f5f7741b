#pragma once

#include "legacy/browse/BrowseModeSmall_RowItem.h"

// A card of the not-in-album page's local catalogue: removing its local model
// file hides it.
class PageCollectionsLocalDownload_RowItem : public BrowseModeSmall_RowItem
{
    Q_OBJECT

public:
    PageCollectionsLocalDownload_RowItem(BrowseModeSmall_ViewTable *table, int pageType, bool picturesRequested);

signals:
    void signal_remove_skp(QWidget *card);

protected:
    void AfterModelFileDeleted() override;
    void enterEvent(QEvent *event) override;
};
