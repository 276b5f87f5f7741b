// The popup user menu, the menu that reports its hiding and the action that
// sends its key. The popup is placed at the offscreen cursor; the real X
// pointer drives it in tools/legacy-road.sh.
#include "support/WaitUntil.h"
#include "support/Xdotool.h"
#include "support/XvfbDisplay.h"
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/iconlabels/C_Icon_Label.h"
#include "widgets/kit/menus/C_MemuListFrom.h"
#include "widgets/kit/menus/C_QAction.h"
#include "widgets/kit/menus/C_QMenu.h"

#include <QCursor>
#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

void VoqInitResources();

namespace {

TEST(UserPopup, OpensAtTheCursorMinusTenAndHidesWhenTheMouseLeaves)
{
    VoqInitResources();
    C_MemuListFrom popup(nullptr);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_TRUE(popup.windowFlags() & Qt::FramelessWindowHint);
    const QStringList texts = {"个人资料", "联系人", "系统设置", "退出"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(popup.entry(i)->textLabel()->text(), texts.at(i));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Near the screen's far corner it is placed the same way: nothing keeps it on the screen.
    for (const QPoint cursor : {QPoint(300, 200), QPoint(screen.right() - 2, screen.bottom() - 2)}) {
        QCursor::setPos(cursor);
        ASSERT_EQ(QCursor::pos(), cursor) << "the platform keeps the cursor";
        popup.popupAtCursor();
        EXPECT_TRUE(popup.isVisible());
        EXPECT_EQ(popup.geometry(), QRect(cursor - QPoint(10, 10), QSize(100, 80)));
        // Pressing an entry does not hide it; leaving does.
        QTest::mousePress(popup.entry(3), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_TRUE(popup.isVisible());
        Leave(&popup);
        EXPECT_FALSE(popup.isVisible());
    }
    popup.popupAtCursor();
    popup.this_close();
    EXPECT_FALSE(popup.isVisible());
}

TEST(ReportingMenu, EveryHidingEmitsSignalDeleteOnce)
{
    C_QMenu menu(nullptr);
    QAction *action = menu.addAction("a");
    QSignalSpy deleted(&menu, &C_QMenu::signalDelete);
    menu.popup(QPoint(50, 50));
    ASSERT_TRUE(menu.isVisible());
    // Choosing the action with the keyboard.
    menu.setActiveAction(action);
    QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&menu, &choose);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(deleted.count(), 1);
    menu.popup(QPoint(50, 50));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&menu, &escape);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(deleted.count(), 2);
    menu.popup(QPoint(50, 50));
    menu.setMenuHidden(true);
    EXPECT_EQ(deleted.count(), 3);
    menu.setMenuHidden(true);
    EXPECT_EQ(deleted.count(), 3) << "no hiding, no signal";
    menu.popup(QPoint(50, 50));
    EXPECT_TRUE(menu.closeMenu());
    EXPECT_EQ(deleted.count(), 4);
    menu.clearMenu();
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST(KeyedAction, SendsTheKeyCurrentWhenTriggered)
{
    C_QMenu menu(nullptr);
    auto *action = new C_QAction("open", "scene:1", &menu);
    menu.addAction(action);
    std::vector<std::string> sent;
    QObject::connect(action, &C_QAction::triggered_signals, [&](std::string key) { sent.push_back(key); });
    action->trigger();
    action->setKey("scene:2");
    EXPECT_EQ(action->key(), "scene:2");
    // Chosen from the open menu with the keyboard.
    menu.popup(QPoint(40, 40));
    menu.setActiveAction(action);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&menu, &enter);
    action->setKey("scene:3");
    action->setShortcut(QKeySequence("Ctrl+K"));
    action->activate(QAction::Trigger);
    EXPECT_EQ(sent, (std::vector<std::string>{"scene:1", "scene:2", "scene:3"}));
}

// The popup on a real X display: this program runs once more there as the
// popup's owner (the child case below); the real pointer stands at
// (400, 300) when the popup opens, then moves onto an entry and out.
TEST(RealUserPopup, OpensAtTheRealPointerAndHidesWhenThePointerLeaves)
{
    if (qEnvironmentVariableIsSet("VOQ_POPUP_CHILD"))
        GTEST_SKIP() << "the child runs only the popup's side";
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is not installed (tools/setup.sh installs it)";
    XvfbDisplay display;
    if (!display.isInstalled())
        GTEST_SKIP() << display.whyNot().toStdString();
    ASSERT_TRUE(display.isRunning()) << display.whyNot().toStdString();
    // A new display starts with the pointer in its middle, (400, 300): a
    // synchronous move onto where it already stands waits for a motion that
    // never comes, so it goes to a corner first.
    RunXdotool({"mousemove", "--sync", "0", "0"});
    RunXdotool({"mousemove", "--sync", "400", "300"});
    QProcess owner;
    StartChildOnDisplay(owner, display, "VOQ_POPUP_CHILD", "RealUserPopup.ChildOpensThePopup");
    ASSERT_TRUE(owner.waitForStarted());
    const QString window = XdotoolFindWindow("^user-popup$");
    ASSERT_FALSE(window.isEmpty()) << "the popup did not show";
    // The owner places it from its own event loop: look until it has.
    const QRect placed =
        XdotoolWaitForGeometry(window, [](const QRect &at) { return at == QRect(390, 290, 100, 80); });
    EXPECT_EQ(placed, QRect(390, 290, 100, 80));
    // Onto the last entry and out of the popup.
    RunXdotool({"mousemove", "--sync", "420", "360"});
    RunXdotool({"mousemove", "--sync", "700", "500"});
    ASSERT_TRUE(owner.waitForFinished(kOtherProcessBoundMs));
    EXPECT_EQ(owner.exitCode(), 0) << "the owner saw its popup hide after the pointer left";
}

// The popup's side of the test above, run only in the child.
TEST(RealUserPopup, ChildOpensThePopup)
{
    if (!qEnvironmentVariableIsSet("VOQ_POPUP_CHILD"))
        GTEST_SKIP() << "run by RealUserPopup.OpensAtTheRealPointerAndHidesWhenThePointerLeaves";
    VoqInitResources();
    C_MemuListFrom popup(nullptr);
    popup.setWindowTitle("user-popup");
    EXPECT_EQ(QCursor::pos(), QPoint(400, 300));
    popup.popupAtCursor();
    EXPECT_EQ(popup.geometry(), QRect(390, 290, 100, 80));
    EXPECT_TRUE(WaitUntil([&] { return popup.isVisible(); }, kOtherProcessBoundMs));
    EXPECT_TRUE(WaitUntil([&] { return !popup.isVisible(); }, kOtherProcessBoundMs)) << "still shown";
}

} // namespace
