/*
 * Builds a fixed strip of page items once and afterwards only renumbers, hides and marks them.
 * setPageCount and setCurrentPage change the stored state and call rebuild, which works out the
 * numbers to show from the group size, the count and the current page. Clicks come back through
 * slot_currentPageChanged, which turns them into a wanted page and emits it, leaving the stored
 * page as it is.
 */
#include "widgets/lists/paging/SelectPagesBar.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/lists/paging/SelectPagesBar_Item.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVariant>

#include <algorithm>

SelectPagesBar::SelectPagesBar(int type, int groupSize, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_parent(parent)
{
    setMinimumHeight(BarHeight);
    // Must come before buildBar, which makes 3 * m_groupSize items; rebuild indexes m_items by the
    // same value.
    setGroupSize(groupSize);
    buildBar();
}

void SelectPagesBar::placeAlongBottom()
{
    if (!parentWidget())
        return;
    const QSize page = parentWidget()->size();
    setGeometry(12, page.height() - BarHeight, page.width() - 50, BarHeight);
}

void SelectPagesBar::setGroupSize(int n)
{
    m_groupSize = std::max(n, 3);
    // An odd size gives the middle group a centre, with equally many neighbours on both sides: 4
    // becomes 5, and 1 becomes 3.
    if (m_groupSize % 2 == 0)
        ++m_groupSize;
}

QHBoxLayout *SelectPagesBar::groupLayout()
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    return layout;
}

void SelectPagesBar::buildBar()
{
    m_previous = new SelectPagesBar_Item(this);
    // The slot ignores the 1 and 2 given to previous and next, and counts from m_currentPage
    // instead.
    m_previous->setPage(1, SelectPagesBar_Item::Previous);
    m_next = new SelectPagesBar_Item(this);
    m_next->setPage(2, SelectPagesBar_Item::Next);
    m_leftEllipsis = new SelectPagesBar_Item(this);
    m_leftEllipsis->setPage(3, SelectPagesBar_Item::Ellipsis);
    m_rightEllipsis = new SelectPagesBar_Item(this);
    m_rightEllipsis->setPage(3, SelectPagesBar_Item::Ellipsis);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    // Only the outer columns stretch, which keeps the bar centred. Columns 3 and 5 hold a 5 pixel
    // gap between groups while their ellipsis is hidden.
    for (int column = 0; column <= 8; ++column)
        m_grid->setColumnStretch(column, column == 0 || column == 8 ? 1 : 0);
    m_grid->setColumnMinimumWidth(1, 28);
    m_grid->setColumnMinimumWidth(3, 5);
    m_grid->setColumnMinimumWidth(5, 5);
    m_grid->setColumnMinimumWidth(7, 28);
    m_first = groupLayout();
    m_middle = groupLayout();
    m_last = groupLayout();
    m_grid->addWidget(m_previous, 0, 1);
    m_grid->addLayout(m_first, 0, 2);
    m_grid->addWidget(m_leftEllipsis, 0, 3);
    m_grid->addLayout(m_middle, 0, 4);
    m_grid->addWidget(m_rightEllipsis, 0, 5);
    m_grid->addLayout(m_last, 0, 6);
    m_grid->addWidget(m_next, 0, 7);

    for (int i = 0; i < 3 * m_groupSize; ++i) {
        auto *item = new SelectPagesBar_Item(this);
        item->setPage(i + 1, SelectPagesBar_Item::Numbered);
        item->setProperty("page", "true");
        m_items.append(item);
        QHBoxLayout *group = i < m_groupSize ? m_first : i < 2 * m_groupSize ? m_middle : m_last;
        group->addWidget(item);
        connect(item, &SelectPagesBar_Item::signal_this_clicked, this, &SelectPagesBar::slot_currentPageChanged);
    }
    for (SelectPagesBar_Item *item : {m_previous, m_next})
        connect(item, &SelectPagesBar_Item::signal_this_clicked, this, &SelectPagesBar::slot_currentPageChanged);
}

void SelectPagesBar::setPageCount(int n)
{
    n = std::max(n, 1);
    if (n == m_pageCount)
        return;
    m_pageCount = n;
    m_currentPage = 1;
    rebuild();
}

void SelectPagesBar::setCurrentPage(int page, bool notify)
{
    // m_pageCount is 0 until a count is set; the inner max keeps the upper bound at 1 until then.
    page = std::min(std::max(page, 1), std::max(m_pageCount, 1));
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    rebuild();
    if (notify)
        emit currentPageChanged(m_type, page);
}

void SelectPagesBar::rebuild()
{
    const int g = m_groupSize;
    const int c = m_pageCount;
    const int a = m_currentPage;
    m_leftEllipsis->hide();
    m_rightEllipsis->hide();
    const auto mark = [a](SelectPagesBar_Item *item) {
        const bool current = item->page() == a;
        item->setProperty("currentPage", current ? "true" : "false");
        item->setCurrent(current);
    };
    if (c <= 3 * g) {
        for (int i = 0; i < m_items.size(); ++i) {
            SelectPagesBar_Item *item = m_items.at(i);
            item->setPage(i + 1, SelectPagesBar_Item::Numbered);
            item->setVisible(i < c);
            mark(item);
        }
        return;
    }
    // start is the first number of the middle group. With g = 3 and c = 20, pages 1 to 5 give 4 5
    // 6, pages 16 to 20 give 15 16 17, and page 10 gives 9 10 11 with both ellipses.
    int start = 0;
    if (a >= 1 && a <= g + g / 2 + 1) {
        start = g + 1;
        m_rightEllipsis->show();
    } else if (a >= c - g - g / 2 && a <= c) {
        start = c - 2 * g + 1;
        m_leftEllipsis->show();
    } else {
        start = a - g / 2;
        m_leftEllipsis->show();
        m_rightEllipsis->show();
    }
    for (int j = 0; j < g; ++j) {
        m_items.at(j)->setPage(j + 1, SelectPagesBar_Item::Numbered);
        m_items.at(g + j)->setPage(start + j, SelectPagesBar_Item::Numbered);
        // Filled from the right end: for g = 3 and c = 20, index 8 gets 20, index 7 gets 19 and
        // index 6 gets 18.
        m_items.at(3 * g - 1 - j)->setPage(c - j, SelectPagesBar_Item::Numbered);
    }
    // An earlier, smaller count may have hidden some items.
    for (SelectPagesBar_Item *item : m_items) {
        item->show();
        mark(item);
    }
}

void SelectPagesBar::slot_currentPageChanged(int kind, int page)
{
    int target = page;
    if (kind == SelectPagesBar_Item::Previous) {
        if (m_currentPage <= 1)
            return;
        target = m_currentPage - 1;
    } else if (kind == SelectPagesBar_Item::Next) {
        if (m_currentPage >= m_pageCount)
            return;
        target = m_currentPage + 1;
    }
    emit currentPageChanged(m_type, target);
}

#include "moc_SelectPagesBar.cpp"
