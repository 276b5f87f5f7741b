#include "shell/MainWindow.h"
#include "shell/UiDriverManager.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

TEST(UiDriverManager, RegistryByUiId)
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
