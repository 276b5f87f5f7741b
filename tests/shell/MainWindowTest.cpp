#include "login/LoginScreen.h"
#include "shell/MainMiddle.h"
#include "shell/MainWindow.h"
#include "shell/TopBar.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"
#include "store/LocalStoreDataDriver.h"
#include "support/QuitRequest.h"
#include "widgets/kit/buttons/MyButtonStyleHint.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

UiDriverManager *Hub()
{
    return MMSCMibSingleton<UiDriverManager>::instance();
}

// The hub creates the login window without parent and keeps it; a test that
// makes one ends it.
void DropLoginWindow()
{
    delete Hub()->GetLoginScreen();
}

class MainWindowTest : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        VoqInitResources();
        // The process-wide store follows this test's data folder.
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        DropLoginWindow();
    }
    void TearDown() override
    {
        DropLoginWindow();
        PrivateDataDirTest::TearDown();
    }

    // The login window's panel loads its banner and public scenes from here.
    SimServer server;
};

TEST_F(MainWindowTest, InitWindowBuildsHiddenAndOpensTheLoginWindow)
{
    MainWindow window(nullptr, false);
    EXPECT_EQ(Hub()->GetMainWindow(), &window);
    EXPECT_FALSE(window.IsAutoStart());
    EXPECT_TRUE(window.InitWindow());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(1130, 760));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(window.windowTitle(), "Nimbrel");
    EXPECT_EQ(window.GetRestoreRect().size(), QSize(1130, 760));
    EXPECT_EQ(Hub()->GetUi(UiDriverManager::UiTopBar), window.topBar());
    EXPECT_EQ(Hub()->GetUi(UiDriverManager::UiMainMiddle), window.pageHost());
    LoginScreen *login = Hub()->GetLoginScreen();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->windowTitle(), QString::fromUtf8("登录"));
    // A second call builds nothing more.
    const int children = window.findChildren<QWidget *>().size();
    window.InitWindow();
    EXPECT_EQ(window.findChildren<QWidget *>().size(), children);
}

TEST_F(MainWindowTest, StartedAtLogOnKeepsTheLoginWindowHidden)
{
    MainWindow window(nullptr, true);
    window.InitWindow();
    ASSERT_NE(Hub()->GetLoginScreen(), nullptr);
    EXPECT_FALSE(Hub()->GetLoginScreen()->isVisible());
}

TEST_F(MainWindowTest, ForwardedWindowCommands)
{
    MainWindow window(nullptr, false);
    window.InitWindow();
    window.show();
    // Dragging by the overlay through the hub; a top above the screen comes back to 0.
    const QPoint start = window.pos();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(start + QPoint(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(start + QPoint(60, -400)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    Hub()->MainWindowMousePress(&press);
    Hub()->MainWindowMouseMove(&move);
    EXPECT_EQ(window.pos(), start + QPoint(50, -410));
    Hub()->MainWindowMouseRelease(&move);
    EXPECT_EQ(window.pos(), QPoint(start.x() + 50, 0));
    // Maximised, a drag does not move the window.
    window.switch_normal_max_size();
    const QPoint maxPos = window.pos();
    Hub()->MainWindowMousePress(&press);
    Hub()->MainWindowMouseMove(&move);
    EXPECT_EQ(window.pos(), maxPos);
    window.switch_normal_max_size();

    Hub()->WindowCloseHide();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(TakeQuitRequest());
    window.show();
    Hub()->Qclose();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(TakeQuitRequest());
    EXPECT_FALSE(TakeQuitRequest());
}

TEST_F(MainWindowTest, TopBarTabsSelectOneAndTheDotFollowsTheUserCentreTab)
{
    MainWindow window(nullptr, false);
    window.InitWindow();
    TopBar *bar = window.topBar();
    EXPECT_FALSE(bar->userCenterTab()->hintWidget()->isVisibleTo(bar));
    bar->Slot_set_tab_hint_on(320, true);
    EXPECT_FALSE(bar->userCenterTab()->hintWidget()->isVisibleTo(bar));
    bar->Slot_set_tab_hint_on(321, true);
    EXPECT_TRUE(bar->userCenterTab()->hintWidget()->isVisibleTo(bar));
    bar->Slot_AvatarClicked();  // selects 321, the dot stays
    EXPECT_TRUE(bar->userCenterTab()->hintWidget()->isVisibleTo(bar));
    EXPECT_EQ(Hub()->GetCurrentPageId(), 321);
    bar->slot_btn_tab_clicked(321);  // a click on the tab hides it
    EXPECT_FALSE(bar->userCenterTab()->hintWidget()->isVisibleTo(bar));
    bar->slot_btn_tab_clicked(319);
    for (int key : {319, 320, 321}) {
        EXPECT_EQ(bar->tab(key)->state(), key == 319 ? 2 : 1) << key;
        EXPECT_EQ(bar->tab(key)->isClickable(), key != 319) << key;
    }
    bar->SetTabSelected(999);
    for (int key : {319, 320, 321})
        EXPECT_TRUE(bar->tab(key)->isClickable()) << key;
}

} // namespace
