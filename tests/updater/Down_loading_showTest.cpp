// The reinstall's progress window and its picture progress bar, offscreen.

#include "updater/windows/Down_loading_show.h"
#include "updater/windows/PK_Schedule.h"
#include "tests/updater/UpdaterTestSupport.h"
#include "widgets/kit/buttons/My_button.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace updatertest;

namespace {

// "shown", "hidden" or, for the middle piece, its column's width.
QStringList Pieces(const PK_Schedule &bar)
{
    // isHidden() reports an explicit hide even though the bar is never shown here; isVisible()
    // would be false for each piece whatever its state.
    const auto state = [](QWidget *w) { return QString(w->isHidden() ? "hidden" : "shown"); };
    const QString middle = bar.fillMiddle()->isHidden() ? "hidden" : QString::number(bar.fillMiddleWidth());
    return {state(bar.fillLeft()), middle, state(bar.fillRight())};
}

} // namespace

TEST(PK_Schedule, EachValueLooksTheSameWhateverCameBefore)
{
    UsePictures();
    const struct
    {
        const char *label;
        QList<int> values;
        // Left, middle, right. The middle's width is value * 380 / 100 - 6 in whole numbers: 50
        // gives 190 - 6 = 184 and 2 gives 7 - 6 = 1, but 1 gives 3 - 6 = -3, so the middle and
        // right pieces are hidden and the left one stays. At 0 the left one goes too.
        QStringList pieces;
    } cases[] = {
        {"nothing set", {}, {"shown", "374", "shown"}},
        {"0 %", {0}, {"hidden", "hidden", "hidden"}},
        {"1 %", {1}, {"shown", "hidden", "hidden"}},
        {"2 %", {2}, {"shown", "1", "shown"}},
        {"100 %", {100}, {"shown", "374", "shown"}},
        {"0 %, then 50 %", {0, 50}, {"shown", "184", "shown"}},
        {"0 %, then 1 %", {0, 1}, {"shown", "hidden", "hidden"}},
        {"0 %, then 2 %", {0, 2}, {"shown", "1", "shown"}},
        {"50 %, then 1 %", {50, 1}, {"shown", "hidden", "hidden"}},
        {"100 %, then 0 %, then 100 %", {100, 0, 100}, {"shown", "374", "shown"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A new bar for each row, so what it shows comes from that row's values alone.
        PK_Schedule bar(nullptr, 380, 11);
        EXPECT_EQ(bar.size(), QSize(398, 11));
        for (int v : c.values)
            bar.SetValue(v);
        EXPECT_EQ(Pieces(bar), c.pieces);
    }
}

TEST(Down_loading_show, PercentageBackButtonTrayAndDragging)
{
    UsePictures();
    Down_loading_show window;
    EXPECT_EQ(window.size(), QSize(400, 150));
    EXPECT_EQ(window.windowTitle(), "Nimbrel更新程序");
    EXPECT_EQ(window.PercentLabel()->geometry(), QRect(320, 89, 200, 16));
    EXPECT_EQ(window.Bar()->pos(), QPoint(0, 70));
    EXPECT_EQ(window.BackButton()->geometry(), QRect(330, 0, 55, 15));
    EXPECT_FALSE(window.mask().isEmpty());

    window.SetPercent(37);
    EXPECT_EQ(window.PercentLabel()->text(), "<font color='#ffffff' style=' font-weight:600; font-size:12px; '>37%</font>");
    // 37 * 380 / 100 is 140 in whole numbers, so the middle is 134 wide.
    EXPECT_EQ(window.Bar()->fillMiddleWidth(), 37 * 380 / 100 - 6);

    // The back button hides the window; a plain click on the tray icon shows it.
    window.show();
    QTest::mouseClick(window.BackButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(window.isVisible());
    window.iconActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(window.isVisible());
    window.iconActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());

    window.move(200, 200);
    // The press fixes the pointer's offset in the window, (210, 210) - (200, 200) = (10, 10); the
    // move then puts the window at (260, -40) less that offset.
    Mouse(&window, QEvent::MouseButtonPress, QPoint(210, 210));
    Mouse(&window, QEvent::MouseMove, QPoint(260, -40));
    EXPECT_EQ(window.pos(), QPoint(250, -50));
    Mouse(&window, QEvent::MouseButtonRelease, QPoint(260, -40));
    // A drag may take the window above the screen; the release brings y back to 0 and leaves x at
    // 250.
    EXPECT_EQ(window.pos(), QPoint(250, 0));
}
