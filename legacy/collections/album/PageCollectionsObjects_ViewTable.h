#pragma once

#include "legacy/collections/shared/AlbumModels_ViewTable.h"

class PopupWindowToMakeThumb;

// The model grid of one of the user's own albums (the current album of the
// cache), a page at a time. Page 1 starts with the upload card (id 0) and the
// album's queued uploads; the grid reloads whenever the upload queue changes.
class PageCollectionsObjects_ViewTable : public AlbumModels_ViewTable
{
    Q_OBJECT

public:
    PageCollectionsObjects_ViewTable(QWidget *page, int unused = 0);
    ~PageCollectionsObjects_ViewTable() override;

    PopupWindowToMakeThumb *ThumbHelp() const { return m_thumbHelp; }

public slots:
    void slot_show_how_make_thumb();
    void slot_reinit_load();

protected:
    void CreateRow(int key, const ShowItemDataModel &item, bool picturesRequested) override;

private:
    PopupWindowToMakeThumb *m_thumbHelp = nullptr;
};
