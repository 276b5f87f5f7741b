#pragma once

#include "legacy/browse/BrowseModeSmall_ViewTable.h"

#include <atomic>

class PopupWindowToMakeThumb;

// The model grid of one of the user's own albums (the current album of the
// cache), a page at a time. Page 1 starts with the upload card (id 0) and the
// album's queued uploads; the grid reloads whenever the upload queue changes.
class PageCollectionsObjects_ViewTable : public BrowseModeSmall_ViewTable
{
    Q_OBJECT

public:
    PageCollectionsObjects_ViewTable(QWidget *page, int unused = 0);
    ~PageCollectionsObjects_ViewTable() override;

    // Page 1, the cards cleared, a load.
    void Reset();
    int CurrentPage() const { return m_currentPage; }
    PopupWindowToMakeThumb *ThumbHelp() const { return m_thumbHelp; }

    void load_data(int arg) override;

public slots:
    void Slot_SelectPageChanged(int _type, int _page);
    void slot_show_how_make_thumb();
    void slot_reinit_load();

protected:
    void CreateRow(int key, const ShowItemDataModel &item, bool picturesRequested) override;

private:
    PopupWindowToMakeThumb *m_thumbHelp = nullptr;
    std::atomic<int> m_currentPage{1};
};
