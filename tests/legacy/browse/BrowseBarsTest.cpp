// The old title strip, the avatar menu and the bottom bar with its download
// notice: how the notice counts, what the hub's calls reach, the avatar
// menu's states and the title strip's double click on a real main window.
#include "legacy/bars/BottomBar.h"
#include "legacy/bars/MainMiddleTop.h"
#include "legacy/bars/MyLoadingShow.h"
#include "legacy/bars/Ui_RollMessageDisplay.h"
#include "legacy/bars/UserAvatarMenu.h"
#include "login/LoginScreen.h"
#include "platform/WorkArea.h"
#include "shell/MainWindow.h"
#include "shell/SignedInHubTest.h"
#include "shell/TopBar.h"
#include "widgets/kit/buttons/MyButtonStyleHint.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/C_System_Menu.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Checks the bars by driving their slots and signals directly and then reading labels, visibility
// and geometry. The notice is first tested alone, fed from tables of starts and finishes. The
// other tests run on a signed-in hub, where a widget is looked up by its UI id, so a call on the
// hub must show up in the bar under test. The fixture loads the resources after the base set-up
// and clears the bottom bar's entry in the hub before the base tear-down. The main window tests
// pin the work area first and restore it on leaving.
void VoqInitResources();

namespace {

// A start writes the text without dots, a finish that leaves something running writes it with
// dots, and a finish that leaves nothing hides the notice and keeps the old text. So +1, +2, -2,
// -1 ends hidden, still reading "1个模型文件正在下载中...". A finish drops every entry of its id: +5, +5, -5
// counts 0.
TEST(MyLoadingShowTest, CountsTheModelFilesBeingDownloaded)
{
    // Each row: a sequence of starts (+id) and finishes (-id) from a fresh
    // notice, then what it shows.
    const struct
    {
        const char *name;
        QList<int> steps;
        bool shown;
        // Compared for hidden notices too, which keep their last text.
        QString text;
        int count;
    } rows[] = {
        {"fresh", {}, false, "模型文件下载中...", 0},
        {"one start", {+1}, true, "1个模型文件正在下载中", 1},
        {"two starts", {+1, +2}, true, "2个模型文件正在下载中", 2},
        {"two starts, one finish", {+1, +2, -1}, true, "1个模型文件正在下载中...", 1},
        {"the same id twice, one finish", {+5, +5, -5}, false, "2个模型文件正在下载中", 0},
        {"a finish of an unknown id", {+1, -9}, true, "1个模型文件正在下载中...", 1},
        {"a finish on an empty list", {-3}, false, "模型文件下载中...", 0},
        {"all finished", {+1, +2, -2, -1}, false, "1个模型文件正在下载中...", 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QWidget owner;
        auto *notice = new MyLoadingShow(&owner);
        // Showing the owner also shows children that were not explicitly hidden, so the fresh row
        // proves that the notice starts hidden by itself.
        owner.show();
        for (int step : row.steps) {
            // The sign carries the direction, so ids in the table must be above zero.
            if (step > 0)
                notice->slot_show_load(step);
            else
                notice->slot_done_load(-step);
        }
        EXPECT_EQ(notice->isVisible(), row.shown);
        EXPECT_EQ(notice->Text(), row.text);
        EXPECT_EQ(notice->Count(), row.count);
    }
}

class BrowseBarsTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
    }
    void TearDown() override
    {
        // The bar was a local of the test body and is gone by now, so the hub must not keep its
        // pointer.
        hub->RegisterUi(nullptr, UiDriverManager::UiBottomBar);
        SignedInHubTest::TearDown();
    }
};

TEST_F(BrowseBarsTest, TheHubReachesTheBottomBarByItsId)
{
    BottomBar bar(0);
    bar.resize(800, 30);
    bar.show();
    // Nothing here registers the bar by hand; it has entered itself under its id.
    ASSERT_EQ(hub->GetUi(UiDriverManager::UiBottomBar), &bar);
    EXPECT_EQ(bar.height(), 30);
    MyLoadingShow *notice = bar.LoadingShow();
    EXPECT_FALSE(notice->isVisible());

    // A catalogue page's download request and the model download itself both
    // start the notice's count.
    hub->Slot_DownloadSkpFile(303, 701);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->Text(), "1个模型文件正在下载中");
    bar.StartDownloadSkpFile(702);
    EXPECT_EQ(notice->Text(), "2个模型文件正在下载中");
    // The hub's notice of a finished file counts down.
    emit hub->signals_ItemDownloadFinished(701, true);
    EXPECT_EQ(notice->Text(), "1个模型文件正在下载中...");
    bar.FinishDownloadSkpFile(702);
    EXPECT_FALSE(notice->isVisible());

    // Fresh rolling messages start the rolling line.
    EXPECT_EQ(bar.RollDisplay()->TimerId(), 0);
    hub->Slot_roll_msgs_box_show();
    EXPECT_NE(bar.RollDisplay()->TimerId(), 0);
    hub->slot_relogin_set("demo");  // answered (empty) and not refused
}

TEST_F(BrowseBarsTest, TheAvatarMenuOpensOnlyForASignedInName)
{
    QWidget window;
    window.resize(300, 100);
    auto *menu = new UserAvatarMenu(&window);
    menu->move(40, 30);
    window.show();
    EXPECT_EQ(menu->NameLabel()->text(), "未登录");
    EXPECT_FALSE(menu->DropDownButton()->isClickable());

    menu->SetUserName(std::string("demo"), std::string());
    EXPECT_EQ(menu->NameLabel()->text(), "demo");
    ASSERT_TRUE(menu->DropDownButton()->isClickable());
    menu->slot_clicked_btn_drop_down();
    ASSERT_TRUE(menu->DropDownMenu()->isVisible());
    // The menu sits at (40, 30) in the window, so the drop-down opens at (110, 48) from the
    // window's corner, expressed in global coordinates.
    EXPECT_EQ(menu->DropDownMenu()->geometry().topLeft(), menu->mapToGlobal(QPoint(0, 0)) + QPoint(70, 18));
    EXPECT_EQ(menu->DropDownMenu()->size(), QSize(40, 20));

    QList<int> logouts;
    QObject::connect(menu, &UserAvatarMenu::signal_click_logout, [&](int which) { logouts << which; });
    emit menu->DropDownMenu()->signal_menu_button_click(1);
    EXPECT_EQ(logouts, QList<int>({1}));
    EXPECT_FALSE(menu->DropDownMenu()->isVisible());
    // After a logout the label differs from the "未登录" of a fresh menu.
    EXPECT_EQ(menu->NameLabel()->text(), "用户名");
    EXPECT_FALSE(menu->DropDownButton()->isClickable());
}

TEST_F(BrowseBarsTest, AModelDownloadLightsTheUserCentreDot)
{
    WorkArea::SetForTests(QRect(0, 0, 1366, 728));
    // A shared_ptr built with a deleter runs it even for a null pointer, so the work area is reset
    // on an early return too. Declared before the window, it runs after the window is destroyed.
    std::shared_ptr<void> restore(nullptr, [](void *) { WorkArea::SetForTests(QRect()); });
    MainWindow window(nullptr, false);
    window.InitWindow();
    window.BuildContent();
    TopBar *bar = window.topBar();
    ASSERT_EQ(hub->GetUi(UiDriverManager::UiTopBar), bar);
    // The window is never shown, so isVisible() would be false either way; isVisibleTo() asks
    // about the dot's own state.
    EXPECT_FALSE(bar->userCenterTab()->hintWidget()->isVisibleTo(bar));
    hub->Slot_DownloadSkpFile(301, 701, QString::fromStdString(server->origin()) + "/static/models/701.skp", 1);
    EXPECT_TRUE(bar->userCenterTab()->hintWidget()->isVisibleTo(bar));
    delete hub->GetLoginScreen();
}

TEST_F(BrowseBarsTest, ADoubleClickOnTheTitleStripTogglesTheMainWindowOnce)
{
    WorkArea::SetForTests(QRect(0, 0, 1366, 728));
    std::shared_ptr<void> restore(nullptr, [](void *) { WorkArea::SetForTests(QRect()); });
    MainWindow window(nullptr, false);
    window.InitWindow();
    window.show();
    const QRect normal = window.geometry();
    auto *strip = new MainMiddleTop(&window);
    strip->setGeometry(0, 40, 600, 30);
    strip->show();
    EXPECT_EQ(strip->height(), 30);
    EXPECT_EQ(strip->Title(), "客厅");
    strip->SetTitle(QString());
    EXPECT_EQ(strip->Title(), "");
    EXPECT_EQ(strip->height(), 30);

    int doubles = 0;
    QObject::connect(strip, &MainMiddleTop::signal_main_middle_top_double_clicked, [&] { ++doubles; });
    const QPoint at(100, 15);
    // A double click comes as press, release, double click, release.
    const auto doubleClick = [&] {
        QTest::mouseClick(strip, Qt::LeftButton, {}, at);
        QTest::mouseDClick(strip, Qt::LeftButton, {}, at);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, at);
    };
    doubleClick();
    EXPECT_EQ(doubles, 1);
    // Maximised: the work area.
    EXPECT_EQ(window.geometry(), QRect(0, 0, 1366, 728));
    // Rules out a window that already filled the work area, where the check above would prove
    // nothing.
    EXPECT_NE(window.geometry(), normal);
    doubleClick();
    EXPECT_EQ(doubles, 2);
    EXPECT_NE(window.geometry(), QRect(0, 0, 1366, 728));
    // Only the size must come back; the position is left open.
    EXPECT_EQ(window.geometry().size(), normal.size());
    delete hub->GetLoginScreen();
}

} // namespace
