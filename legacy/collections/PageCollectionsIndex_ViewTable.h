#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"

// The album grid of the user's own albums, one page at a time with the
// "新建相册" card first on page 1; the album grids of the public album pages
// derive from it and replace FetchPage. The page bar pages it, not scrolling.
class PageCollectionsIndex_ViewTable : public VRSceneListViewBase_ViewTable
{
    Q_OBJECT

public:
    // page receives the cards' clicks and deletions (by slot name).
    PageCollectionsIndex_ViewTable(QWidget *page, int unused = 0);
    ~PageCollectionsIndex_ViewTable() override;

    // Page 1, then a load.
    void Reset();
    int PageCount() const { return m_pageCount; }

protected:
    // Worker thread: the data step of the load. This grid's: the signed-in
    // user's albums of the current page, with the album tag filter.
    virtual void FetchPage();
    void LoadPageData() override;
    QWidget *MakeCard(int position, const ListItemDataModel &item) override;

    std::atomic<int> m_pageCount{0};
};
