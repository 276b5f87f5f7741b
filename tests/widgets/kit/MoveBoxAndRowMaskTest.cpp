// The square selection box moved and resized against its area by mouse
// events with the screen positions the window system would give, and the
// row busy mask's size and circle frames tick by tick.
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/loading/SyncFolder_ViewTable_ItemRow_Mask.h"
#include "widgets/kit/pictures/PK_MoveBox.h"

#include <QSignalSpy>
#include <QTimerEvent>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

class MoveBoxTest : public ::testing::Test
{
protected:
    // Google Test builds a fresh fixture for each test, so each one starts with a shown 400 x 400
    // area and a 100 px box at its origin. The area is the box's parent and deletes it, which is
    // why the raw pointer is never freed here.
    void SetUp() override
    {
        VoqInitResources();
        area.resize(400, 400);
        box = new PK_MoveBox(&area);
        box->setGeometry(0, 0, 100, 100);
        area.show();
    }

    // A press at a point inside the box, then moves and a release; the
    // screen is offset from the area by (1000, 1000).
    void Drag(const QPoint &inside, const QList<QPoint> &moves)
    {
        const QPoint screen(1000, 1000);
        Send(QEvent::MouseButtonPress, inside, screen + box->pos() + inside);
        // The local point stays at the pressed one for the whole drag, so the change in screen
        // position alone tells the box how far to go.
        for (const QPoint &to : moves)
            Send(QEvent::MouseMove, inside, screen + to);
        Send(QEvent::MouseButtonRelease, inside, screen + moves.value(moves.size() - 1));
    }
    void Send(QEvent::Type type, const QPoint &local, const QPoint &global)
    {
        // As in real Qt events, a move names no button of its own but reports the left one as
        // held, while a release names the left button and reports none held.
        QMouseEvent e(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &e);
    }
    QPoint Handle() const { return box->handle()->geometry().center(); }

    QWidget area;
    PK_MoveBox *box = nullptr;
};

TEST_F(MoveBoxTest, MovesStopAtTheAreasEdges)
{
    QSignalSpy overs(box, &PK_MoveBox::overmove);
    struct Case {
        QPoint to;  // where the pressed point is dragged, in area coordinates
        QPoint ends;
    };
    // The cases share one box, so each drag starts where the last one ended. The wanted corner is
    // the target less the pressed point (50, 50), then bounded to 0..300, since 400 - 100 = 300.
    // For example, (150, 60) gives (100, 10), and (1000, -3) gives (950, -53), which becomes (300,
    // 0).
    const Case cases[] = {
        {QPoint(-500, -500), QPoint(0, 0)},
        {QPoint(1000, 1000), QPoint(300, 300)},
        {QPoint(150, 60), QPoint(100, 10)},
        {QPoint(1000, -3), QPoint(300, 0)},
    };
    for (const Case &c : cases) {
        Drag(QPoint(50, 50), {c.to});
        EXPECT_EQ(box->pos(), c.ends);
        EXPECT_EQ(box->boxRect(), QRect(c.ends, QSize(100, 100)));
        EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);
    }
    EXPECT_EQ(overs.count(), 4);
}

TEST_F(MoveBoxTest, ResizesStaySquareAtLeastTenAndInsideTheArea)
{
    QSignalSpy overs(box, &PK_MoveBox::overmove);
    ASSERT_EQ(box->handle()->geometry(), QRect(93, 93, 6, 6)) << "the corner inside the 1 px border";
    struct Case {
        QSize to;  // the size the handle is dragged to
        int side;
    };
    // The shorter dragged side becomes the square's side, at least 10 and at most the area's 400:
    // 150 x 80 gives 80, 5 x 50 gives 5 and so 10, 500 x 450 gives 450 and so 400.
    const Case cases[] = {{QSize(150, 80), 80}, {QSize(5, 50), 10}, {QSize(500, 450), 400}};
    for (const Case &c : cases) {
        const QPoint handle = Handle();
        // At 100 px the handle's centre is (95, 95), so the grip is (-5, -5). Dragging to (145,
        // 75) then changes the size by (50, -20), to 150 x 80. Both are worked out again on each
        // pass because the handle moves with the corner.
        const QPoint grip = handle - QPoint(box->width(), box->height());  // the press's offset from the corner
        Drag(handle, {QPoint(c.to.width(), c.to.height()) + grip});
        EXPECT_EQ(box->size(), QSize(c.side, c.side)) << c.to.width() << "x" << c.to.height();
        EXPECT_EQ(box->boxRect().size(), QSize(c.side, c.side));
    }
    EXPECT_EQ(overs.count(), 3);
}

TEST_F(MoveBoxTest, ABoxKeptAtTheRightCannotGrowPastTheArea)
{
    box->setFixedSize(50, 50);
    box->setBoxSize(50, 50);
    Drag(QPoint(25, 25), {QPoint(1000, 25)});
    ASSERT_EQ(box->pos(), QPoint(350, 0));
    const QPoint handle = Handle();
    // This asks for 200 x 200, but a box at x = 350 has only 50 px left before the edge at 400.
    Drag(handle, {QPoint(350, 0) + handle + QPoint(150, 150)});
    EXPECT_EQ(box->size(), QSize(50, 50));
}

TEST_F(MoveBoxTest, AFirstResizeIsBoundedAsIfTheBoxStoodAtTheOrigin)
{
    box->move(300, 300);  // the creator's place; nothing was moved yet
    const QPoint handle = Handle();
    Drag(handle, {QPoint(300, 300) + handle + QPoint(50, 50)});
    EXPECT_EQ(box->size(), QSize(150, 150));
    EXPECT_EQ(box->pos(), QPoint(300, 300));
    EXPECT_EQ(box->boxRect(), QRect(0, 0, 150, 150));
}

TEST_F(MoveBoxTest, APressOnTheOuterLineNeitherMovesNorResizesButItsReleaseReports)
{
    QSignalSpy overs(box, &PK_MoveBox::overmove);
    // One point on each side; 99 is the last pixel of a 100 px box.
    for (const QPoint &line : {QPoint(0, 50), QPoint(50, 0), QPoint(99, 50), QPoint(50, 99)}) {
        Drag(line, {QPoint(200, 200)});
        EXPECT_EQ(box->geometry(), QRect(0, 0, 100, 100));
    }
    EXPECT_EQ(overs.count(), 4);
}

TEST(RowBusyMask, CoversTheRowAndStepsItsCircleOneFrameATick)
{
    VoqInitResources();
    QWidget row;
    row.resize(500, 40);
    SyncFolder_ViewTable_ItemRow_Mask mask(&row);
    EXPECT_EQ(mask.circle(), nullptr) << "built only by setupUi";
    mask.setupUi();
    EXPECT_EQ(mask.size(), QSize(500, 40));
    EXPECT_EQ(mask.palette().brush(QPalette::Window).color(), QColor(0, 0, 0, 150));
    ASSERT_NE(mask.circle(), nullptr);
    EXPECT_EQ(mask.circle()->frameCount(), 5);
    EXPECT_FALSE(mask.circle()->isClickable());
    mask.showMask();
    EXPECT_TRUE(mask.isVisible());
    EXPECT_EQ(mask.circle()->geometry().center(), mask.rect().center());

    QList<int> frames;
    for (int tick = 0; tick < 11; ++tick) {
        // The event is sent directly and no event loop runs in between, so the frames depend on
        // the eleven sends and not on real time: two full rounds of five and one more step.
        QTimerEvent event(0);
        QApplication::sendEvent(&mask, &event);
        frames << mask.circle()->state();
    }
    EXPECT_EQ(frames, QList<int>({1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1}));
}

} // namespace
