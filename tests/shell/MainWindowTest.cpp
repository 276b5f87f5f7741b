#include "shell/MainWindow.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

// The window and the hub start the store and the logs: in a data folder of
// the test's own.
using MainWindowTest = PrivateDataDirTest;
using UiDriverManagerTest = PrivateDataDirTest;

TEST_F(MainWindowTest, InitWindowBuildsAndShowsTheFramelessWindow)
{
    VoqInitResources();
    MainWindow window(nullptr, true);
    EXPECT_TRUE(window.IsStartedByAutoStart());
    EXPECT_FALSE(window.isVisible());
    window.InitWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    ASSERT_NE(window.PageHost(), nullptr);
    EXPECT_NE(window.findChild<QPushButton *>("btnClose"), nullptr);
    EXPECT_NE(window.findChild<QPushButton *>("btnMin"), nullptr);
    EXPECT_FALSE(window.findChild<QPushButton *>("btnClose")->icon().isNull());

    // A second call builds nothing more.
    const int children = window.findChildren<QWidget *>().size();
    window.InitWindow();
    EXPECT_EQ(window.findChildren<QWidget *>().size(), children);
}

TEST_F(UiDriverManagerTest, RegistryByUiId)
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    EXPECT_EQ(hub, MMSCMibSingleton<UiDriverManager>::instance());
    hub->Init();
    EXPECT_TRUE(hub->IsInited());

    QWidget first;
    auto *second = new QLabel;
    hub->RegisterUi(&first, 90003);
    EXPECT_EQ(hub->GetUi(90003), &first);
    hub->RegisterUi(second, 90003);
    EXPECT_EQ(hub->GetUi(90003), second);
    delete second;
    EXPECT_EQ(hub->GetUi(90003), nullptr);
    EXPECT_EQ(hub->GetUi(12345), nullptr);
}

} // namespace
