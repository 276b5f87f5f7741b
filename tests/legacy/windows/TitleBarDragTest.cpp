// A drag on the title bar of the user news box or of the user settings window
// (which the upload tool windows share) moves its window with the pointer,
// and a window let go with its top above the screen comes back to the top edge.
#include "legacy/windows/WindowUserNewsBox_Head.h"
#include "legacy/windows/WindowUserSetting_Head.h"
#include "support/MouseDrag.h"
#include "widgets/kit/windows/MoveWidget_Base.h"

#include <QPoint>

#include <gtest/gtest.h>

#include <functional>

void VoqInitResources();

namespace {

// A frameless window with the slots the bars' buttons are connected to.
class TitleBarDragWindow : public MoveWidget_Base
{
    Q_OBJECT
public:
    TitleBarDragWindow() : MoveWidget_Base(nullptr) { setWindowFlags(Qt::FramelessWindowHint); }
public slots:
    void slot_btn_window_minimize_clicked() {}
    void slot_btn_window_close_clicked() {}
};

} // namespace

TEST(LegacyTitleBars, ADragOnTheBarMovesItsWindow)
{
    VoqInitResources();
    const std::function<QWidget *(MoveWidget_Base *)> newsBox = [](MoveWidget_Base *window) {
        return new WindowUserNewsBox_Head(window);
    };
    const std::function<QWidget *(MoveWidget_Base *)> settings = [](MoveWidget_Base *window) {
        return new WindowUserSetting_Head(window);
    };
    const struct
    {
        const char *name;
        std::function<QWidget *(MoveWidget_Base *)> makeBar;
        QPoint to;
        QPoint ends;
    } cases[] = {
        {"news box, down and right", newsBox, QPoint(160, 210), QPoint(150, 200)},
        {"news box, above the top", newsBox, QPoint(160, -30), QPoint(150, 0)},
        {"settings, down and right", settings, QPoint(160, 210), QPoint(150, 200)},
        {"settings, above the top", settings, QPoint(160, -30), QPoint(150, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TitleBarDragWindow window;
        QWidget *bar = c.makeBar(&window);
        window.move(100, 100);
        window.show();
        // Pressed 10 px into the window: let go at y = -30 its top is at -40.
        MouseDrag(bar, QPoint(110, 110), c.to);
        EXPECT_EQ(window.pos(), c.ends);
        EXPECT_FALSE(window.isDragging());
    }
}

#include "TitleBarDragTest.moc"
