#include "widgets/lists/FlowLayout.h"

#include <QProxyStyle>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A style that answers -1 for every layout spacing.
class NoSpacingStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_LayoutHorizontalSpacing || metric == PM_LayoutVerticalSpacing)
            return -1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    int layoutSpacing(QSizePolicy::ControlType, QSizePolicy::ControlType, Qt::Orientation, const QStyleOption *,
                      const QWidget *) const override
    {
        return -1;
    }
};

// A parent with a flow layout and items of given sizes, laid out into a
// rectangle of the given width.
struct Flow
{
    Flow(int margin, int h, int v) : layout(new FlowLayout(&parent, margin, h, v)) {}

    QWidget *add(int w, int h)
    {
        auto *item = new QWidget(&parent);
        item->setFixedSize(w, h);
        layout->addWidget(item);
        return item;
    }
    void place(int width) { layout->setGeometry(QRect(0, 0, width, 1000)); }

    QWidget parent;
    FlowLayout *layout;
};

TEST(FlowLayout, EmptyLayoutIsItsMargins)
{
    Flow zero(0, 4, 4);
    Flow margins(5, 4, 4);
    for (int width : {0, 50, 800}) {
        EXPECT_EQ(zero.layout->heightForWidth(width), 0);
        EXPECT_EQ(margins.layout->heightForWidth(width), 10);
    }
    EXPECT_EQ(zero.layout->minimumSize(), QSize(0, 0));
    EXPECT_EQ(margins.layout->minimumSize(), QSize(10, 10));
    EXPECT_TRUE(zero.layout->hasHeightForWidth());
    EXPECT_EQ(zero.layout->expandingDirections(), Qt::Orientations());
}

TEST(FlowLayout, ItemsWrapAtTheRightEdgeBelowTheTallestOfTheLine)
{
    Flow flow(0, 5, 7);
    QWidget *a = flow.add(50, 10);
    QWidget *b = flow.add(50, 30);
    QWidget *c = flow.add(50, 20);
    flow.place(110);
    EXPECT_EQ(a->geometry(), QRect(0, 0, 50, 10));
    EXPECT_EQ(b->geometry(), QRect(55, 0, 50, 30));
    EXPECT_EQ(c->geometry(), QRect(0, 37, 50, 20)) << "below the tallest item plus the vertical gap";
    EXPECT_EQ(flow.layout->heightForWidth(110), 57);
    EXPECT_EQ(flow.layout->minimumSize(), QSize(50, 30));
    EXPECT_EQ(flow.layout->sizeHint(), flow.layout->minimumSize());
}

TEST(FlowLayout, AnItemWiderThanTheLineStandsAloneWithoutAnEmptyLine)
{
    Flow flow(0, 5, 5);
    QWidget *wide = flow.add(300, 20);
    QWidget *next = flow.add(40, 20);
    flow.place(100);
    EXPECT_EQ(wide->geometry(), QRect(0, 0, 300, 20)) << "the first item of a line is never wrapped";
    EXPECT_EQ(next->geometry(), QRect(0, 25, 40, 20));
    EXPECT_EQ(flow.layout->heightForWidth(100), 45);
}

TEST(FlowLayout, SpacingsFromAStyleAnsweringMinusOneOverlapByOnePixel)
{
    NoSpacingStyle style;  // outlives the widgets that use it
    Flow flow(0, -1, -1);
    flow.parent.setStyle(&style);
    std::vector<QWidget *> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(flow.add(10, 10));
        items.back()->setStyle(&style);
    }
    EXPECT_EQ(flow.layout->horizontalSpacing(), -1);
    EXPECT_EQ(flow.layout->verticalSpacing(), -1);
    flow.place(20);
    EXPECT_EQ(items[0]->pos(), QPoint(0, 0));
    EXPECT_EQ(items[1]->pos(), QPoint(9, 0));
    EXPECT_EQ(items[2]->pos(), QPoint(0, 9));
    // Without a parent there is nothing to ask: -1.
    FlowLayout loose(0, -1, -1);
    EXPECT_EQ(loose.horizontalSpacing(), -1);
}

TEST(FlowLayout, IndexesOutsideTheItemsGiveNothing)
{
    Flow flow(0, 5, 5);
    flow.add(10, 10);
    flow.add(10, 10);
    const int count = flow.layout->count();
    for (int index : {-1, count}) {
        EXPECT_EQ(flow.layout->itemAt(index), nullptr);
        EXPECT_EQ(flow.layout->takeAt(index), nullptr);
    }
    EXPECT_EQ(flow.layout->count(), 2);
    QLayoutItem *taken = flow.layout->takeAt(0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(flow.layout->count(), 1);
    delete taken;
}

} // namespace
