#pragma once

#include "widgets/lists/paging/SelectPagesBar.h"

#include <QWidget>

#include <type_traits>

class QGridLayout;
class QResizeEvent;
class Ui_ShowNoResult;

namespace paging_detail {
template <class List, class = void>
struct HasNoResultSignal : std::false_type {};
template <class List>
struct HasNoResultSignal<List, std::void_t<decltype(&List::signals_no_result)>> : std::true_type {};
} // namespace paging_detail

// The frame of a paged list: the list's place in the frame's grid, the
// picture over a page that came back empty, the page bar and the paging
// between bar and list. A page built on it makes its list, picture and bar in
// the order it wants them stacked, and places them with its own grid.
class PagedListFrame : public QWidget
{
    Q_OBJECT

public:
    SelectPagesBar *PageBar() const { return m_bar; }

public slots:
    // The list's page and page count on the bar, without asking for the page again.
    virtual void Slot_SelectBarNeedChange(int page, int pageCount);
    // The no-result picture shown over an empty page, hidden otherwise.
    virtual void slot_no_result(bool empty);

protected:
    // Where the bar goes when the frame changes size: where the frame's grid
    // puts it, or along the frame's bottom edge (and above the list).
    enum BarPlacement { BarInGrid, BarAlongBottom, BarAlongBottomRaised };

    PagedListFrame(QWidget *parent, BarPlacement placement);

    // The common no-result picture, hidden; raised: brought above the list when shown.
    Ui_ShowNoResult *AddNoResult(bool raised);
    // A picture of the page's own as the no-result picture, hidden.
    void UseNoResult(QWidget *picture);
    // The page bar of this frame; one_page: one page long until the list
    // tells its count (else it shows no page till then).
    SelectPagesBar *AddPageBar(bool one_page);
    // The list, and the no-result picture centred over it, in one cell of grid.
    void PlaceListAt(QGridLayout *grid, QWidget *list, int row, int column);
    // For a bar along the bottom edge: the list in row 2, column 0 of grid
    // (the row that stretches), 14 pixels and the bar's height kept under it.
    void PlaceListAboveBottomBar(QGridLayout *grid, QWidget *list);
    // For a bar in the grid: the list in row 2, column 1 (the row and the
    // column that stretch), the bar centred under it in row 3, at least 35 high.
    void PlaceListAboveBar(QGridLayout *grid, QWidget *list);

    // The bar turns the list's pages, the list sets the bar back and tells
    // when a page came back empty (when both the list can tell it and the
    // frame has a no-result picture).
    template <class List>
    void ConnectPaging(List *list)
    {
        if constexpr (paging_detail::HasNoResultSignal<List>::value) {
            if (m_noResultPicture)
                connect(list, &List::signals_no_result, this, &PagedListFrame::slot_no_result);
        }
        connect(m_bar, &SelectPagesBar::currentPageChanged, list, &List::Slot_SelectPageChanged);
        connect(list, &List::signals_SelectBarNeedChanged, this, &PagedListFrame::Slot_SelectBarNeedChange);
    }

    void resizeEvent(QResizeEvent *event) override;

private:
    const BarPlacement m_placement;
    bool m_raiseNoResult = false;
    QWidget *m_noResultPicture = nullptr;
    SelectPagesBar *m_bar = nullptr;
};
