// The image progress bar: which fill pieces and text each value shows, the
// middle's width, and a track width of 0 refused.
#include "widgets/kit/controls/C_Schedule.h"

#include <QLabel>

#include <gtest/gtest.h>

// Declared outside the unnamed namespace, because inside it this would name a separate internal
// function that has no definition to link to.
void VoqInitResources();

namespace {

// On the default track of 100 the middle is the value less 6, so 7 gives 1 and 99 gives 93; from 0
// to 6 it stays hidden at width 0. The left piece shows from 0, the right one from 4. A value
// beyond the track counts as the track's end: 250 gives 100% and 94.
TEST(ImageProgressBar, EachValueShowsItsPiecesAndPercentage)
{
    VoqInitResources();
    struct Case {
        int value;
        QString text;
        bool left, middle, right;
        int middleWidth;  // -1: left as it was
    };
    const Case cases[] = {
        {-1, "0%", false, false, false, -1}, {0, "0%", true, false, false, 0},  {3, "3%", true, false, false, 0},
        {4, "4%", true, false, true, 0},     {5, "5%", true, false, true, 0},   {6, "6%", true, false, true, 0},
        {7, "7%", true, true, true, 1},      {99, "99%", true, true, true, 93}, {100, "100%", true, true, true, 94},
        {250, "100%", true, true, true, 94},
    };
    for (const Case &c : cases) {
        C_Schedule bar;
        // isVisible() is false for every child of a hidden window, so the pieces can be checked
        // only once the bar is shown.
        bar.show();
        EXPECT_EQ(bar.size(), QSize(154, 11));
        EXPECT_EQ(bar.percentLabel()->text(), "%");
        // Starting from 0 instead, a value that leaves the middle alone could not be told from one
        // that sets it to 0.
        bar.setValue(50);  // a middle width of 44 before the case's value
        bar.setValue(c.value);
        EXPECT_EQ(bar.percentLabel()->text(), c.text) << c.value;
        EXPECT_EQ(bar.fillLeft()->isVisible(), c.left) << c.value;
        EXPECT_EQ(bar.fillMiddle()->isVisible(), c.middle) << c.value;
        EXPECT_EQ(bar.fillRight()->isVisible(), c.right) << c.value;
        EXPECT_EQ(bar.fillMiddleWidth(), c.middleWidth < 0 ? 44 : c.middleWidth) << c.value;
    }
}

TEST(ImageProgressBar, ATrackWidthOfZeroIsRefusedAndOthersResizeTheBar)
{
    VoqInitResources();
    C_Schedule bar;
    EXPECT_FALSE(bar.setTrackWidth(0));
    EXPECT_EQ(bar.trackWidth(), 100);
    EXPECT_EQ(bar.width(), 154);
    bar.setValue(50);  // would divide by 0 had the width been taken
    EXPECT_EQ(bar.percentLabel()->text(), "50%");
    EXPECT_FALSE(bar.setTrackWidth(-20));
    ASSERT_TRUE(bar.setTrackWidth(200));
    EXPECT_EQ(bar.width(), 254);
    // The text is the share of the track, 100 / 200 = 50%, while the middle counts pixels, 100 - 6
    // = 94.
    bar.setValue(100);
    EXPECT_EQ(bar.percentLabel()->text(), "50%");
    EXPECT_EQ(bar.fillMiddleWidth(), 94);
    bar.setValue(200);
    EXPECT_EQ(bar.percentLabel()->text(), "100%");
    EXPECT_EQ(bar.fillMiddleWidth(), 194) << "a full fill reaches the new track";
    bar.setText("done");
    EXPECT_EQ(bar.percentLabel()->text(), "done");
}

TEST(ImageProgressBar, ItsPicturesAreTheUpdatersBarDrawings)
{
    VoqInitResources();
    for (const char *piece : {"bg_left", "bg_mid", "bg_right", "fbg_left", "fbg_mid", "fbg_right"}) {
        const QImage mine(QString(":/images/sys_jindu_%1.png").arg(piece));
        // Two null images compare equal, so without this check a missing pair would pass.
        ASSERT_FALSE(mine.isNull()) << piece;
        EXPECT_EQ(mine, QImage(QString(":/images/jindu/sys_jindu_%1.png").arg(piece))) << piece;
    }
}

} // namespace
