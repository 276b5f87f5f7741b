#pragma once

#include "widgets/lists/FatherTable_H_FastReload.h"

#include <QMutex>

// The strip of the third-level category bar: an item for the page's current
// second-level category and one per child, 20 pixels of width per character
// of the children's names (780 at least). Wider than 780, it asks the bar for
// its move buttons.
class HorizontalBar_ViewTable : public FatherTable_H_FastReload
{
    Q_OBJECT

public:
    enum { VisibleWidth = 780, PixelsPerChar = 20 };

    // The further value is kept and not read.
    HorizontalBar_ViewTable(QWidget *container, int pageId, int furtherValue);
    ~HorizontalBar_ViewTable() override;

    // Load thread: nothing to fetch, only the build is asked for.
    void load_data(int arg) override;
    // GUI thread: the items of the hub's current node of the page.
    void build_rows() override;

signals:
    void signal_is_show_move_button(bool show);

private:
    int m_furtherValue = 0;
    int m_pageId = 0;
    QMutex m_childrenMutex;
};
