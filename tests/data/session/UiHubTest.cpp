// The UI hub's face: the engine's calls reach whichever hub is installed, a
// recording hub stands in for the windows while it lives, and the hub that was
// there before comes back afterwards.
#include "data/session/UiHub.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/RecordingHub.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class UiHubFace : public DataDirTest
{
};

TEST_F(UiHubFace, TheInstalledHubAnswersAndTheEarlierOneComesBack)
{
    UiHub *before = UiHub::Instance();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(UiHub::Instance(), before);
    {
        RecordingHub hub;
        EXPECT_EQ(UiHub::Instance(), &hub);
        {
            RecordingHub inner;
            EXPECT_EQ(UiHub::Instance(), &inner);
        }
        EXPECT_EQ(UiHub::Instance(), &hub);
    }
    EXPECT_EQ(UiHub::Instance(), before);
}

TEST_F(UiHubFace, TheLoadingMaskCallsReachTheInstalledHubsSignals)
{
    RecordingHub hub;
    QStringList seen;
    QObject context;
    QObject::connect(&hub, &UiHub::signal_api_start_loading, &context, [&] { seen << "start"; });
    QObject::connect(&hub, &UiHub::signal_api_close_loading, &context, [&] { seen << "close"; });
    UiHub::ApiStartLoading();
    UiHub::ApiCloseLoading();
    UiHub::ApiStartLoading();
    EXPECT_EQ(seen, (QStringList{"start", "close", "start"}));
}

TEST_F(UiHubFace, ADriversTrayNoticeReachesTheRecordingHub)
{
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
    RecordingHub hub;
    const QString folder = home.path() + "/models";
    MMSCMibSingleton<UserSetting_DataDriver>::instance()->SetModelDownloadDir(folder);
    EXPECT_TRUE(QDir(folder).exists());
    // Silent: the real hub shows no bubble for it.
    ASSERT_EQ(hub.appTrayMessages.size(), 1);
    EXPECT_EQ(hub.appTrayMessages[0].first, QStringLiteral("当前默认模型下载存放目录:") + folder + "/");
    EXPECT_TRUE(hub.appTrayMessages[0].second);
    EXPECT_TRUE(hub.notices.isEmpty());
}

} // namespace
