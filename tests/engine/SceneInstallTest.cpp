// A finished scene download goes from the UI hub to the scene player bridge,
// which installs the real 7z package with the 7-Zip program and reports.
#include "engine/BridgeFixture.h"

#include "app/OffThreadJob.h"
#include "app/ServerConfig.h"
#include "data/records/ItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "support/OwnScenePackage.h"
#include "support/ScenePackageBuilder.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

class SceneInstallTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BridgeTest::SetUp());
        QObject::connect(caller, &UE4_Caller::signalSceneFinishedInstall, &context,
                         [this](int id, bool ok) { ends << qMakePair(id, ok); });
        QObject::connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, &context,
                         [this](QString key, QString json) { reloads << key + "=" + json; });
        QObject::connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble, &context,
                         [this](int, QString, QString message, QString) { bubbles << message; });
    }

    // A scene record in the item cache, as the scene list leaves it.
    static void CacheScene(int id, const std::string &json)
    {
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(id);
        scene.Set_ExpandJson(json);
        MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(scene);
    }

    // A served package "scene_<id>_v1.voqvr" in the download folder, as the
    // scene's download left it; its address.
    QString DownloadedPackage(int id, bool damaged = false)
    {
        const QString name = QString("scene_%1_v1.voqvr").arg(id);
        const std::string phrase = damaged ? "another phrase" : ServerConfig::ScenePackagePassphrase();
        EXPECT_TRUE(ScenePackageBuilder::Scene(name.toStdString(), phrase).Build((root + name).toStdString()));
        const QString url = "http://127.0.0.1/static/scenes/" + name;
        CacheScene(id, QString(R"({"id":%1,"ue4Uri":"%2","source":1})").arg(id).arg(url).toStdString());
        RecordOwnScenePackage(id, name);
        return url;
    }

    QObject context;
    QList<QPair<int, bool>> ends;
    QStringList reloads;
    QStringList bubbles;
};

TEST_F(SceneInstallTest, AFinishedDownloadIsInstalledAndItsPackageRemoved)
{
    const QString good = DownloadedPackage(31);
    const QString bad = DownloadedPackage(32, true);
    emit hub->signals_ItemDownloadFinished(31, true);
    emit hub->signals_ItemDownloadFinished(32, true);
    // Both run at once, each in its own handler.
    EXPECT_TRUE(caller->IsSceneInstalling(31));
    EXPECT_TRUE(caller->IsSceneInstalling(32));
    ASSERT_TRUE(WaitUntil([&] { return ends.size() == 2; }));
    EXPECT_TRUE(ends.contains(qMakePair(31, true)));
    EXPECT_TRUE(ends.contains(qMakePair(32, false)));
    EXPECT_FALSE(caller->IsSceneInstalling(31));
    EXPECT_FALSE(caller->IsSceneInstalling(32));
    EXPECT_TRUE(caller->IsScenePackageInstalled(good));
    EXPECT_FALSE(caller->IsScenePackageInstalled(bad));
    // Installed or not, the downloaded package goes (on a pool thread), once
    // the install's end is recorded.
    EXPECT_TRUE(WaitUntil([&] { return !QFileInfo::exists(root + "scene_31_v1.voqvr"); }));
    EXPECT_TRUE(WaitUntil([&] { return !QFileInfo::exists(root + "scene_32_v1.voqvr"); }));
    EXPECT_EQ(reloads.filter("SceneLoadedListView"), (QStringList{"SceneLoadedListView=", "SceneLoadedListView="}));
    // The installed scene is a loaded one now, with the counts told; the
    // other is not.
    ASSERT_TRUE(WaitUntil([&] { return reloads.filter("UserCenterPageSceneLib/LoadNum").size() == 2; }));
    EXPECT_TRUE(MMSCMibSingleton<Cache_DataDriver>::instance()->IsSceneLoaded(31));
    EXPECT_FALSE(MMSCMibSingleton<Cache_DataDriver>::instance()->IsSceneLoaded(32));
    EXPECT_TRUE(bubbles.isEmpty());
}

// The installed package goes on a pool thread, set aside first in a folder of
// the program's own that goes with it. Files of the user's that are merely
// named like what a removal once set aside ("<name>.removing-<number>-<n>")
// stay as they are, whatever number they hold.
TEST_F(SceneInstallTest, AnInstalledPackageGoesOffTheWindowsThreadAndFilesNamedLikeLeftoversStay)
{
    const QString other = QString::number(QCoreApplication::applicationPid() + 1);
    const QStringList users{"scene_7_v1.removing-" + other + "-3.voqvr", "scene_8_v1.removing-" + other + "-4",
                            "notes.removing-draft.voqvr", "plan.removing-2024-12.txt",
                            "scene_31_v1.removing-1-1.voqvr", "scene_9_v1.voqvr"};
    QStringList before;
    for (const QString &name : users) {
        WriteBytes(root + name, "the user's " + name.toUtf8());
        before << TreeSnapshot(root + name);
    }
    DownloadedPackage(34);
    emit hub->signals_ItemDownloadFinished(34, true);
    ASSERT_TRUE(WaitUntil([&] { return ends.size() == 1; }));
    EXPECT_EQ(ends.front(), qMakePair(34, true));
    EXPECT_TRUE(WaitUntil([&] { return !QFileInfo::exists(root + "scene_34_v1.voqvr"); }));
    EXPECT_TRUE(WaitUntil(
        [&] { return QDir(root).entryList({".voqvr-removing-*"}, QDir::AllEntries | QDir::Hidden).isEmpty(); }));
    QStringList after;
    for (const QString &name : users)
        after << TreeSnapshot(root + name);
    EXPECT_EQ(after, before);
}

TEST_F(SceneInstallTest, AMissingPackageFailsWithoutMakingAFile)
{
    const QString url = "http://127.0.0.1/static/scenes/My%20Scene%2037.voqvr";
    CacheScene(37, QString(R"({"id":37,"ue4Uri":"%1","source":1})").arg(url).toStdString());
    emit hub->signals_ItemDownloadFinished(37, true);
    ASSERT_TRUE(WaitUntil([&] { return !ends.isEmpty(); }));
    EXPECT_EQ(ends, (QList<QPair<int, bool>>{qMakePair(37, false)}));
    // Looked for under its decoded name, and not made up there.
    EXPECT_FALSE(QFileInfo::exists(root + "My Scene 37.voqvr"));
    EXPECT_FALSE(QFileInfo::exists(root + "My%20Scene%2037.voqvr"));
    EXPECT_FALSE(MMSCMibSingleton<Cache_DataDriver>::instance()->IsSceneLoaded(37));
}

TEST_F(SceneInstallTest, DownloadsThatFailedOrNameNoPackageInstallNothing)
{
    DownloadedPackage(33);
    emit hub->signals_ItemDownloadFinished(33, false);
    CacheScene(34, R"({"id":34,"source":1})");
    emit hub->signals_ItemDownloadFinished(34, true);
    CacheScene(35, "not json");
    emit hub->signals_ItemDownloadFinished(35, true);
    emit hub->signals_ItemDownloadFinished(36, true);  // not cached at all
    QCoreApplication::processEvents();
    EXPECT_TRUE(ends.isEmpty());
    EXPECT_FALSE(caller->IsSceneInstalling(33));
    EXPECT_FALSE(caller->IsSceneInstalling(34));
    EXPECT_TRUE(QFileInfo::exists(root + "scene_33_v1.voqvr"));
    EXPECT_EQ(LogText().count("FAIL=UE4_Caller::Slot_SceneFinishedDownloadToInstall-3003"), 3);
}

} // namespace
