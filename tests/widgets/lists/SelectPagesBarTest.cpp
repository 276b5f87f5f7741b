/*
 * Checks a paging bar from the outside: how a page count and a current page turn into numbered
 * items and ellipses, and how clicks come back out. The page count goes in before the page,
 * because a page is clamped to the count and a changed count falls back to page 1. A click only
 * emits a signal with the bar's id and the wanted page; the highlight stays until setCurrentPage
 * is called. Two helpers read the bar through isVisibleTo, which answers for the items without the
 * bar being shown.
 */
#include "widgets/lists/paging/SelectPagesBar.h"
#include "widgets/lists/paging/SelectPagesBar_Item.h"
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/My_button.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMap>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The bar as a person reads it: ‹ 1 2 [3] … 9 10 ›.
QString Render(const SelectPagesBar &bar)
{
    QStringList parts{"‹"};
    const QList<SelectPagesBar_Item *> items = bar.numberedItems();
    const int g = bar.groupSize();
    // The items come as three groups of g, so an ellipsis can only stand before index g or 2g.
    // With g = 3, page 6 of 20 gives 1 2 3, then 5 6 7, then 18 19 20, with both ellipses between
    // them.
    for (int i = 0; i < items.size(); ++i) {
        if (i == g && bar.leftEllipsis()->isVisibleTo(&bar))
            parts << "…";
        if (i == 2 * g && bar.rightEllipsis()->isVisibleTo(&bar))
            parts << "…";
        const SelectPagesBar_Item *item = items.at(i);
        if (!item->isVisibleTo(&bar))
            continue;
        const QString page = QString::number(item->page());
        parts << (item->isCurrent() ? "[" + page + "]" : page);
    }
    // Both arrows are written unconditionally, so this text proves nothing about them;
    // WorkedExamples checks their visibility separately.
    parts << "›";
    return parts.join(' ');
}

// Hidden items are passed over whatever page number they hold, and the result is null when no
// visible item has the page. The click tests pass the result straight to mouseClick, so they must
// ask for a page that is on view.
SelectPagesBar_Item *ItemShowing(const SelectPagesBar &bar, int page)
{
    for (SelectPagesBar_Item *item : bar.numberedItems()) {
        if (item->isVisibleTo(&bar) && item->page() == page)
            return item;
    }
    return nullptr;
}

// With group 3, up to 9 pages fill the nine items without a gap. From 10 on, the middle group is 4
// 5 6 up to page 5, then centres on the current page until it meets the last group: page 16 of 20
// gives 15 16 17 directly before 18, so the right ellipsis goes.
TEST(SelectPagesBar, WorkedExamples)
{
    struct Case
    {
        int group;
        int pages;
        int current;
        const char *shown;
    } cases[] = {
        {3, 1, 1, "‹ [1] ›"},
        {3, 5, 3, "‹ 1 2 [3] 4 5 ›"},
        {3, 9, 9, "‹ 1 2 3 4 5 6 7 8 [9] ›"},
        {3, 10, 1, "‹ [1] 2 3 4 5 6 … 8 9 10 ›"},
        {3, 10, 5, "‹ 1 2 3 4 [5] 6 … 8 9 10 ›"},
        {3, 10, 6, "‹ 1 2 3 … 5 [6] 7 8 9 10 ›"},
        {3, 11, 6, "‹ 1 2 3 … 5 [6] 7 … 9 10 11 ›"},
        {3, 11, 7, "‹ 1 2 3 … 6 [7] 8 9 10 11 ›"},
        {3, 20, 5, "‹ 1 2 3 4 [5] 6 … 18 19 20 ›"},
        {3, 20, 6, "‹ 1 2 3 … 5 [6] 7 … 18 19 20 ›"},
        {3, 20, 15, "‹ 1 2 3 … 14 [15] 16 … 18 19 20 ›"},
        {3, 20, 16, "‹ 1 2 3 … 15 [16] 17 18 19 20 ›"},
        {3, 20, 20, "‹ 1 2 3 … 15 16 17 18 19 [20] ›"},
        {5, 30, 8, "‹ 1 2 3 4 5 6 7 [8] 9 10 … 26 27 28 29 30 ›"},
        {5, 30, 9, "‹ 1 2 3 4 5 … 7 8 [9] 10 11 … 26 27 28 29 30 ›"},
        {5, 30, 23, "‹ 1 2 3 4 5 … 21 22 [23] 24 25 26 27 28 29 30 ›"},
    };
    for (const Case &c : cases) {
        SelectPagesBar bar(300, c.group, nullptr);
        bar.setPageCount(c.pages);
        bar.setCurrentPage(c.current, false);
        EXPECT_EQ(Render(bar), QString::fromUtf8(c.shown)) << c.pages << " pages, current " << c.current;
        EXPECT_TRUE(bar.previousItem()->isVisibleTo(&bar));
        EXPECT_TRUE(bar.nextItem()->isVisibleTo(&bar));
        for (SelectPagesBar_Item *item : bar.numberedItems()) {
            // The properties are compared as text, so the expected values are the words "true" and
            // "false".
            EXPECT_EQ(item->property("page").toString(), "true");
            EXPECT_EQ(item->property("currentPage").toString(), item->page() == c.current ? "true" : "false");
        }
    }
}

TEST(SelectPagesBar, CountAndPageAreClamped)
{
    SelectPagesBar bar(300, 3, nullptr);
    QSignalSpy changed(&bar, &SelectPagesBar::currentPageChanged);
    for (int count : {0, -4}) {
        bar.setPageCount(count);
        EXPECT_EQ(bar.pageCount(), 1);
    }
    bar.setPageCount(9);
    bar.setCurrentPage(4, false);
    bar.setPageCount(9);
    EXPECT_EQ(bar.currentPage(), 4) << "the same count keeps the page";
    bar.setPageCount(8);
    EXPECT_EQ(bar.currentPage(), 1) << "another count starts at page 1";
    // The count is 8 here, so 99 lands on 8, while 0 and -3 land on 1. The pair for page 5 has to
    // stay last: the checks after the loop set 5 again and expect it in the last signal.
    struct
    {
        int asked;
        int got;
    } pages[] = {{0, 1}, {-3, 1}, {99, 8}, {5, 5}};
    for (const auto &p : pages) {
        bar.setCurrentPage(p.asked, true);
        EXPECT_EQ(bar.currentPage(), p.got) << p.asked;
    }
    const int emitted = changed.count();
    bar.setCurrentPage(5, true);
    EXPECT_EQ(changed.count(), emitted) << "the same page again emits nothing";
    EXPECT_EQ(changed.last().at(0).toInt(), 300);
    EXPECT_EQ(changed.last().at(1).toInt(), 5);

    // A group size of 4 becomes 5, which makes 3 x 5 = 15 items, and a size of 1 becomes 3.
    SelectPagesBar four(300, 4, nullptr);
    EXPECT_EQ(four.groupSize(), 5);
    EXPECT_EQ(four.numberedItems().size(), 15);
    SelectPagesBar one(300, 1, nullptr);
    EXPECT_EQ(one.groupSize(), 3);
}

TEST(SelectPagesBar, ClicksAskForAPageAndLeaveTheHighlightToTheOwner)
{
    SelectPagesBar bar(300, 3, nullptr);
    bar.setPageCount(10);
    bar.setCurrentPage(5, false);
    QSignalSpy changed(&bar, &SelectPagesBar::currentPageChanged);

    EXPECT_EQ(ItemShowing(bar, 7), nullptr) << "page 7 is behind the ellipsis";
    QTest::mouseClick(ItemShowing(bar, 8), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last(), (QList<QVariant>{300, 8}));
    EXPECT_EQ(bar.currentPage(), 5);
    EXPECT_TRUE(ItemShowing(bar, 5)->isCurrent());

    QTest::mouseClick(ItemShowing(bar, 5), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(changed.count(), 1) << "the current page does not click";
    // The arrows count from the current page, still 5, and not from the page 8 asked for before:
    // they ask for 4 and 6.
    bar.previousItem()->pictureButton()->emitClicked();
    EXPECT_EQ(changed.last(), (QList<QVariant>{300, 4}));
    bar.nextItem()->pictureButton()->emitClicked();
    EXPECT_EQ(changed.last(), (QList<QVariant>{300, 6}));
    EXPECT_EQ(changed.count(), 3);

    // The owner sets the arrived page: only then does the highlight move.
    bar.setCurrentPage(8, false);
    EXPECT_TRUE(ItemShowing(bar, 8)->isCurrent());
    // Passing false moves the page silently, so an owner answering a click does not set off
    // another request.
    EXPECT_EQ(changed.count(), 3);

    // On a single page neither arrow has a page to go to and the only number is the current one,
    // so all three clicks stay silent.
    SelectPagesBar single(300, 3, nullptr);
    single.setPageCount(1);
    QSignalSpy none(&single, &SelectPagesBar::currentPageChanged);
    single.previousItem()->pictureButton()->emitClicked();
    single.nextItem()->pictureButton()->emitClicked();
    QTest::mouseClick(ItemShowing(single, 1), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(none.count(), 0);
}

// The older pages place their bars 30 pixels high: the bar keeps its items'
// 35, and along the bottom of its page it ends with the page; every item,
// the current page's plate included, lies whole inside it.
TEST(SelectPagesBar, ABarHoldsItsItemsWhole)
{
    QWidget page;
    page.resize(800, 640);
    // The page owns the bar as its Qt parent. Page 6 of 20 shows all nine numbers and both
    // ellipses, so no numbered item is skipped below.
    auto *bar = new SelectPagesBar(300, 3, &page);
    bar->setPageCount(20);
    bar->setCurrentPage(6, false);
    // Both placements end at the page's bottom edge, 605 + 35 = 640. They run in order on the same
    // bar, and the width going from 765 to 750 shows that the second one took effect.
    const struct
    {
        const char *how;
        std::function<void()> place;
        QRect expected;
    } rows[] = {
        {"at the older pages' 30 pixels", [&] { bar->setGeometry(12, 605, 765, 30); }, QRect(12, 605, 765, 35)},
        {"along the bottom", [&] { bar->placeAlongBottom(); }, QRect(12, 605, 750, 35)},
    };
    page.show();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.how);
        row.place();
        // Posted events run first, so the geometries are read after any layout work the placement
        // has queued.
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->geometry(), row.expected);
        QList<SelectPagesBar_Item *> items = bar->numberedItems();
        items << bar->previousItem() << bar->nextItem();
        for (SelectPagesBar_Item *item : items) {
            if (item->isVisibleTo(bar)) {
                EXPECT_TRUE(bar->rect().contains(item->geometry())) << item->page();
            }
        }
    }
}

} // namespace

namespace {

// Counts the style changes of the items' text and background labels.
class StyleChanges : public QObject
{
public:
    // Keyed by label; a label that was never restyled has no entry and reads as 0.
    QMap<QObject *, int> count;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count[watched];
        // Returning false lets the event go on to the label, so counting does not disturb the
        // styling.
        return false;
    }
};

} // namespace

// A page change restyles the items whose look changed (the old and the new
// current page), not the whole bar: each restyle is a style sheet set again.
TEST(SelectPagesBar, APageChangeRestylesOnlyTheItemsWhoseLookChanged)
{
    SelectPagesBar bar(300, 3, nullptr);
    // Nine pages fit the nine items exactly, so each item keeps its number and a page change moves
    // nothing but the highlight.
    bar.setPageCount(9);
    StyleChanges changes;
    for (SelectPagesBar_Item *item : bar.numberedItems()) {
        item->textLabel()->installEventFilter(&changes);
        item->backgroundLabel()->installEventFilter(&changes);
    }
    // Each case starts from the page the one before left, the first from page 1, so their order
    // matters: 1 to 4 restyles both, 4 again restyles none, 4 to 9 restyles 4 and 9.
    struct Case
    {
        int page;
        QList<int> restyled;  // the pages whose labels changed style
    } cases[] = {
        {4, {1, 4}},
        {4, {}},
        {9, {4, 9}},
        {2, {2, 9}},
    };
    for (const Case &c : cases) {
        changes.count.clear();
        bar.setCurrentPage(c.page, false);
        for (SelectPagesBar_Item *item : bar.numberedItems()) {
            const bool expected = c.restyled.contains(item->page());
            // Only whether a label was restyled counts, since one change of look may send several
            // style events.
            EXPECT_EQ(changes.count.value(item->textLabel()) > 0, expected) << "page " << c.page << ", item " << item->page();
            EXPECT_EQ(changes.count.value(item->backgroundLabel()) > 0, expected)
                << "page " << c.page << ", item " << item->page();
            EXPECT_EQ(item->isCurrent(), item->page() == c.page);
        }
    }
}
