// What a user reading the general log (test_log.pk) learns of a session: who
// signed in and out, which scene was downloaded and which one opened, and
// never a secret of the session.
#include "data/records/ItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "shell/SignedInHubTest.h"
#include "support/QStringPrinter.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace {

class ActivityLog : public SignedInHubTest
{
protected:
    void TearDown() override
    {
        MMSCMibSingleton<SkItem_DataDriver>::instance()->SetSkpLoopRunning(false);
        SignedInHubTest::TearDown();
    }

    // The scene as the library caches it, with its name; its package address
    // on the stand-in's static host.
    QString CacheScene(int id, const QString &name)
    {
        const QString url =
            QString("%1/static/scenes/scene_%2_v1.voqvr").arg(QString::fromStdString(server->origin())).arg(id);
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(id);
        scene.Set_Name(name);
        scene.Set_ExpandJson(QString(R"({"id":%1,"ue4Uri":"%2","source":1})").arg(id).arg(url).toStdString());
        MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(scene);
        return url;
    }
};

TEST_F(ActivityLog, SignInDownloadOpeningAndLogOutEachLeaveALineWithoutASecret)
{
    // The fixture signed "demo" in on both services.
    const QString name = l2->GetName();
    const QStringList secrets = {"demo123", l2->GetToken(), l1->GetToken()};
    for (const QString &secret : secrets)
        ASSERT_FALSE(secret.isEmpty());
    QString log = LogText();
    EXPECT_TRUE(log.contains(QString("Login2_DataDriver::DoLogin:demo accepted by the account service (user %1)")
                                 .arg(l2->GetUserId())))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QString("Login_DataDriver::DoLogin:%1 signed in to the platform").arg(name)))
        << log.toStdString();

    hub->ChangeSkpDownloaderSavePath();
    int ends = 0;
    QObject context;
    QObject::connect(hub, &UiDriverManager::signals_ItemDownloadFinished, &context, [&](int, bool) { ++ends; });
    hub->Slot_DownloadSceneFile(1, CacheScene(1, QStringLiteral("现代客厅")));
    ASSERT_TRUE(WaitUntil([&] { return ends == 1; }));
    log = LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("UiDriverManager::StartSceneDownload:scene 1 现代客厅 starts (file scene_1_v1.voqvr)")))
        << log.toStdString();

    // Asked for, whether or not the player then starts (here the package is
    // not installed).
    hub->Slot_OpenScene(2, CacheScene(2, QStringLiteral("北欧卧室")));
    EXPECT_TRUE(LogText().contains(QStringLiteral("UiDriverManager::Slot_OpenScene:scene 2 北欧卧室")));

    hub->Logout(1);
    log = LogText();
    EXPECT_TRUE(log.contains("UiDriverManager::Logout:demo signs out (mode 1)")) << log.toStdString();
    for (const QString &secret : secrets)
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

} // namespace
