// The resizable table head: handle drags against the 80-pixel floor, widths
// set by index, a second setColumns and clearColumns, and the head whose
// boxes take no mouse input. MouseAtX events go straight to the handle.
#include "widgets/kit/tables/C_Box_Change.h"
#include "widgets/kit/tables/C_PKTableHead.h"
#include "widgets/kit/tables/C_PKTableHead_Unchange.h"
#include "widgets/kit/tables/c_Move_Box.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

void MouseAtX(QWidget *w, QEvent::Type type, int globalX)
{
    QMouseEvent e(type, QPointF(1, 5), QPointF(globalX, 5), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses the handle at x = 500, moves through each global x, releases.
void Drag(QWidget *handle, const QList<int> &moves)
{
    MouseAtX(handle, QEvent::MouseButtonPress, 500);
    for (int x : moves)
        MouseAtX(handle, QEvent::MouseMove, x);
    MouseAtX(handle, QEvent::MouseButtonRelease, moves.isEmpty() ? 500 : moves.last());
}

TEST(TableHead, HandleDragsNeverNarrowTheBoxBelowEighty)
{
    VoqInitResources();
    struct Case {
        const char *what;
        int start;
        QList<int> moves;  // global x after the press at 500
        int width;
        QList<int> reported;
    };
    const Case cases[] = {
        {"30 left of 100", 100, {470}, 80, {80}},
        {"further left stays", 100, {470, 440}, 80, {80, 80}},
        {"right then left in steps", 100, {520, 510}, 110, {120, 110}},
        {"back from the floor", 100, {450, 480}, 110, {80, 110}},
        {"no move", 100, {}, 100, {}},
    };
    for (const Case &c : cases) {
        C_Box_Change box(3, 0);
        box.setWidth(c.start);
        QSignalSpy widths(&box, &C_Box_Change::signalchangewidth);
        Drag(box.handle(), c.moves);
        EXPECT_EQ(box.width(), c.width) << c.what;
        QList<int> reported;
        for (int i = 0; i < widths.count(); ++i) {
            EXPECT_EQ(widths.at(i).value(0).toInt(), 3) << c.what << ": the column's index";
            reported << widths.at(i).value(1).toInt();
        }
        EXPECT_EQ(reported, c.reported) << c.what;
        EXPECT_FALSE(box.handle()->isDragging()) << c.what;
    }
    // A move without a press changes nothing.
    C_Box_Change box(0, 1);
    box.setWidth(100);
    MouseAtX(box.handle(), QEvent::MouseMove, 900);
    EXPECT_EQ(box.width(), 100);
}

TEST(TableHead, ColumnWidthsByIndexKeepTheFloorAndIgnoreIndicesPastTheEnd)
{
    VoqInitResources();
    C_PKTableHead empty(0);
    empty.setColumnWidth(0, 200);  // no columns: nothing happens
    EXPECT_TRUE(empty.columns().isEmpty());

    C_PKTableHead head(0);
    head.setColumns({"名称", "大小", "时间"});
    ASSERT_EQ(head.columns().size(), 3);
    for (QWidget *w : head.columns())
        EXPECT_EQ(w->width(), 120);
    struct Case {
        unsigned index;
        int width;
        int shown;  // the box's width afterwards (-1: nothing changes)
    };
    for (const Case c : {Case{1, 50, 80}, Case{1, 79, 80}, Case{1, 80, 80}, Case{2, 300, 300}, Case{3, 200, -1},
                         Case{unsigned(-1), 200, -1}}) {
        QList<int> before;
        for (QWidget *w : head.columns())
            before << w->width();
        head.setColumnWidth(c.index, c.width);
        for (int i = 0; i < head.columns().size(); ++i) {
            const int expected = (c.shown >= 0 && unsigned(i) == c.index) ? c.shown : before.at(i);
            EXPECT_EQ(head.columns().at(i)->width(), expected) << c.index << " " << c.width;
        }
    }
}

TEST(TableHead, ASecondSetColumnsAppendsAndClearKeepsTheNames)
{
    VoqInitResources();
    C_PKTableHead head(1);
    head.setColumns({"a", "b"});
    head.setColumns({"c"});
    ASSERT_EQ(head.columns().size(), 3);
    auto *third = qobject_cast<C_Box_Change *>(head.columns().at(2));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->id(), 0) << "indices count again from 0";
    EXPECT_EQ(third->nameLabel()->text(), "c");
    EXPECT_EQ(head.names(), QStringList({"c"}));
    // The filler stays the row's last item.
    auto *row = head.layout();
    EXPECT_NE(row->itemAt(row->count() - 1)->widget(), nullptr);
    EXPECT_EQ(qobject_cast<C_Box_Change *>(row->itemAt(row->count() - 1)->widget()), nullptr);
    QPointer<QWidget> first = head.columns().at(0);
    head.clearColumns();
    EXPECT_TRUE(head.columns().isEmpty());
    EXPECT_TRUE(first.isNull()) << "the boxes are deleted";
    EXPECT_EQ(head.names(), QStringList({"c"}));
    head.setColumnWidth(0, 200);
    EXPECT_FALSE(head.flag());
    head.setFlag(true);
    EXPECT_TRUE(head.flag());
}

TEST(TableHead, TheUnchangeableHeadIgnoresItsHandles)
{
    VoqInitResources();
    C_PKTableHead_Unchange head(0);
    head.setColumns({"a", "b"});
    ASSERT_EQ(head.columns().size(), 2);
    auto *box = qobject_cast<C_Box_Change *>(head.columns().at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->nameLabel()->text(), "a");
    head.show();
    EXPECT_FALSE(box->handle()->isEnabled());
    QSignalSpy widths(box, &C_Box_Change::signalchangewidth);
    Drag(box->handle(), {560});
    EXPECT_EQ(widths.count(), 0);
    EXPECT_EQ(box->width(), 120);
    head.setColumnWidth(0, 150);
    EXPECT_EQ(box->width(), 150);
}

} // namespace
