#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class SelectPagesBar_Item;

// The page selector under a paged card grid: previous, up to three groups of
// g page numbers with ellipses between them, next. A click does not move the
// highlight: the bar emits currentPageChanged(type, wanted page), the owner
// loads that page and sets the count and the current page back when the page
// has arrived (setCurrentPage with notify false).
class SelectPagesBar : public QWidget
{
    Q_OBJECT

public:
    // The bar is as high as its items, never less: a geometry asking for
    // less (the older pages place it 30 high) gets this height.
    enum { BarHeight = 35 };

    SelectPagesBar(int type, int groupSize, QWidget *parent);

    // Along the parent's bottom edge: 12 pixels in from the left, 50 short
    // of the right edge, BarHeight high.
    void placeAlongBottom();

    // g = the larger of n and 3, made odd by adding one. Used once, before the
    // items exist.
    void setGroupSize(int n);
    // n raised to 1; a different count makes page 1 current. Emits nothing.
    void setPageCount(int n);
    // page clamped to 1 .. page count; a change rebuilds and, with notify,
    // emits currentPageChanged.
    void setCurrentPage(int page, bool notify);
    int groupSize() const { return m_groupSize; }
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }

    // The items, for the owner's look and for tests.
    SelectPagesBar_Item *previousItem() const { return m_previous; }
    SelectPagesBar_Item *nextItem() const { return m_next; }
    SelectPagesBar_Item *leftEllipsis() const { return m_leftEllipsis; }
    SelectPagesBar_Item *rightEllipsis() const { return m_rightEllipsis; }
    QList<SelectPagesBar_Item *> numberedItems() const { return m_items; }

signals:
    void currentPageChanged(int type, int page);

public slots:
    void slot_currentPageChanged(int kind, int page);

private:
    void buildBar();
    void rebuild();
    QHBoxLayout *groupLayout();

    int m_type = 0;
    QWidget *m_parent = nullptr;
    QGridLayout *m_grid = nullptr;
    QHBoxLayout *m_first = nullptr;
    QHBoxLayout *m_middle = nullptr;
    QHBoxLayout *m_last = nullptr;
    SelectPagesBar_Item *m_previous = nullptr;
    SelectPagesBar_Item *m_next = nullptr;
    SelectPagesBar_Item *m_leftEllipsis = nullptr;
    SelectPagesBar_Item *m_rightEllipsis = nullptr;
    int m_groupSize = 3;
    int m_pageCount = 0;
    int m_currentPage = 1;
    QList<SelectPagesBar_Item *> m_items;
};
