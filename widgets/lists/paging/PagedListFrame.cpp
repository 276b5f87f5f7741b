/*
 * Arranges a list, its empty-page picture and its page bar, and keeps the bar in step with the
 * list. The picture has to be set before the list is placed, since placing adds it to the grid
 * only if it exists.
 */
#include "widgets/lists/paging/PagedListFrame.h"

#include "widgets/kit/loading/Ui_ShowNoResult.h"

#include <QGridLayout>
#include <QResizeEvent>

PagedListFrame::PagedListFrame(QWidget *parent, BarPlacement placement) : QWidget(parent), m_placement(placement)
{
}

Ui_ShowNoResult *PagedListFrame::AddNoResult(bool raised)
{
    auto *picture = new Ui_ShowNoResult(this);
    UseNoResult(picture);
    m_raiseNoResult = raised;
    return picture;
}

void PagedListFrame::UseNoResult(QWidget *picture)
{
    m_noResultPicture = picture;
    m_noResultPicture->hide();
}

SelectPagesBar *PagedListFrame::AddPageBar(bool one_page)
{
    m_bar = new SelectPagesBar(300, 3, this);
    if (one_page)
        m_bar->setPageCount(1);
    return m_bar;
}

void PagedListFrame::PlaceListAt(QGridLayout *grid, QWidget *list, int row, int column)
{
    grid->addWidget(list, row, column);
    if (m_noResultPicture)
        grid->addWidget(m_noResultPicture, row, column, Qt::AlignCenter);
}

void PagedListFrame::PlaceListAboveBottomBar(QGridLayout *grid, QWidget *list)
{
    // Rows 3 and 4 get no widget here: resizeEvent puts the bar along the bottom edge, outside the
    // grid.
    grid->setRowStretch(2, 1);
    grid->setRowMinimumHeight(3, 14);
    grid->setRowMinimumHeight(4, SelectPagesBar::BarHeight);
    PlaceListAt(grid, list, 2, 0);
}

void PagedListFrame::PlaceListAboveBar(QGridLayout *grid, QWidget *list)
{
    grid->setRowStretch(2, 1);
    grid->setRowMinimumHeight(3, 35);
    grid->setColumnStretch(1, 1);
    PlaceListAt(grid, list, 2, 1);
    grid->addWidget(m_bar, 3, 1, Qt::AlignCenter);
}

void PagedListFrame::Slot_SelectBarNeedChange(int page, int pageCount)
{
    m_bar->setPageCount(pageCount);
    m_bar->setCurrentPage(page, false);
}

void PagedListFrame::slot_no_result(bool empty)
{
    // ConnectPaging connects this slot only when a picture exists; a direct caller must have set
    // one.
    m_noResultPicture->setVisible(empty);
    if (empty && m_raiseNoResult)
        m_noResultPicture->raise();
}

void PagedListFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grid moves its own bar; the other placements use m_bar, so AddPageBar must run before
    // the first resize event.
    if (m_placement == BarInGrid)
        return;
    m_bar->placeAlongBottom();
    if (m_placement == BarAlongBottomRaised)
        m_bar->raise();
}

#include "moc_PagedListFrame.cpp"
