#pragma once

#include "legacy/collections/shared/AlbumListPage.h"

class PageCollectionsIndex_ViewTable;

// "我的相册": the signed-in user's albums as a paged card grid, the
// "新建相册" card first, a delete button on each album, an all-albums button
// and a page bar. The collections host shows it for page code 31601.
class MainPageCollectionsIndex : public AlbumListPage
{
    Q_OBJECT

public:
    explicit MainPageCollectionsIndex(QWidget *host);

    // Page 1 of the albums again.
    void Reload();

    PageCollectionsIndex_ViewTable *Grid() const { return m_grid; }
    QLabel *HintLabel() const { return m_noResult; }

public slots:
    void Slot_mbtn_goto_toplist_clicked();

private:
    PageCollectionsIndex_ViewTable *m_grid = nullptr;
};
