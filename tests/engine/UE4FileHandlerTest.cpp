// Scene package installation, the engine copy and the package clean-up, over a
// real store, real 7z packages and the real 7-Zip program in a temporary HOME.
#include "app/AppPaths.h"
#include "app/OffThreadJob.h"
#include "app/ServerConfig.h"
#include "data/records/ItemDataModel.h"
#include "data/records/TransferDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/LocalEngineCopy.h"
#include "engine/UE4FileHandler.h"
#include "engine/UE4_Caller.h"
#include "tests/engine/FolderMakesSeen.h"
#include "platform/archives/SevenZipProgram.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "data/session/StoreWriterHold.h"
#include "support/FailingSevenZip.h"
#include "support/OwnScenePackage.h"
#include "support/ScenePackageBuilder.h"
#include "support/SevenZipRunner.h"
#include "support/TestFiles.h"
#include "support/ProgramLog.h"
#include "support/WaitUntil.h"

#include "data/transfers/TransferTestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

// A bridge as the player bridges are: the handler reports to this slot.
class InstallOwner : public QObject
{
    Q_OBJECT
public:
    QList<QPair<int, bool>> reports;
public slots:
    void Slot_SceneFinishedInstall(int id, bool ok) { reports << qMakePair(id, ok); }
};

// Only keeps a broken run from hanging; no test asserts on time.
const int kRunBoundMs = 60000;

class EngineFolderTest : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        // The process-wide store follows this test's data folder.
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        AppDir = home.path() + "/program/";
        root = home.path() + "/downloads/";
        MMSCMibSingleton<UserSetting_DataDriver>::instance()->SetModelDownloadDir(root);
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        ASSERT_EQ(hub->GetModelDownloadDir(), root);
        sceneDir = root + "nbEngine/WindowsNoEditor/Nimbrel/Content/download/vray_scene/";
        trayConnection = QObject::connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble,
                                          [this](int, QString, QString message, QString) { bubbles << message; });
    }
    void TearDown() override
    {
        QObject::disconnect(trayConnection);
        SevenZipProgram::SetPath(QString());
        AppDir.clear();
        PrivateDataDirTest::TearDown();
    }

    static QDateTime TimeOf(const QString &path) { return QFileInfo(path).lastModified(); }
    static void SetTime(const QString &path, const QDateTime &time)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    UiDriverManager *hub = nullptr;
    QString root;
    QString sceneDir;
    QStringList bubbles;
    QMetaObject::Connection trayConnection;
};

// ----- Installation -----

class InstallTest : public EngineFolderTest
{
protected:
    // Installs and waits for the handler's one report.
    QList<QPair<int, bool>> Install(int sceneId, const QString &url, bool *reportedAtOnce,
                                    InstallFailure *failure = nullptr)
    {
        InstallOwner owner;
        auto *handler = new UE4FileHandler(&owner, sceneId);
        EXPECT_EQ(handler->parent(), &owner);
        if (failure)
            QObject::connect(handler, &UE4FileHandler::Signal_FinishSceneInstall, &owner,
                             [handler, failure] { *failure = handler->GetFailure(); });
        handler->InstallScenePackage(url);
        *reportedAtOnce = !owner.reports.isEmpty();
        if (owner.reports.isEmpty()) {
            QEventLoop loop;
            QTimer::singleShot(kRunBoundMs, &loop, &QEventLoop::quit);
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (!owner.reports.isEmpty())
                    loop.quit();
            });
            poll.start(10);
            loop.exec();
        }
        // A second report would arrive through the event loop now.
        QCoreApplication::processEvents();
        return owner.reports;
    }

    std::string Phrase() const { return ServerConfig::ScenePackagePassphrase(); }

    // Damages the packed data and leaves the archive's header (at its end) whole.
    static void Damage(const QString &file)
    {
        QByteArray bytes = ReadBytes(file);
        for (int i = 64; i < bytes.size() / 2; i += 97)
            bytes[i] = char(bytes[i] ^ 0x5A);
        WriteBytes(file, bytes);
    }
};

TEST_F(InstallTest, PackagesOfEveryKind)
{
    const QString http = "http://127.0.0.1/static/scenes/";
    const std::string sevenZip = SevenZipRunner::Program();
    using Cause = InstallFailure::Cause;
    const struct
    {
        const char *what;
        QString file; // name of the downloaded file and of the address
        std::function<void(const QString &downloaded)> prepare;
        bool ok;
        Cause cause;              // why it failed, as the handler says
        bool atOnce;
        QStringList sceneFolder;  // afterwards
        bool downloadedKept;
        QByteArray installed;     // the player package's content afterwards
        bool recorded = true;     // the scene's download record names the file
    } rows[] = {
        {"a player package", "scene_5.pak",
         [](const QString &f) { ASSERT_TRUE(ScenePackageBuilder::WritePak(f.toStdString(), "pak bytes")); }, true,
         Cause::None, false, {"scene_5.pak"}, false, "pak bytes"},
        {"a player package in capitals is copied, not unpacked", "scene_6.PAK",
         [](const QString &f) { ASSERT_TRUE(ScenePackageBuilder::WritePak(f.toStdString(), "PAK bytes")); }, true,
         Cause::None, false, {"scene_6.PAK"}, false, "PAK bytes"},
        {"a good archive package", "scene_7_v1.voqvr",
         [this](const QString &f) {
             std::string error;
             ASSERT_TRUE(ScenePackageBuilder::Scene("scene_7_v1.voqvr", Phrase(), "scene seven").Build(f.toStdString(), &error))
                 << error;
         },
         true, Cause::None, false, {"scene_7_v1.pak", "thumbs", "thumbs/scene_7_v1.pak.png"}, true, "scene seven"},
        {"a package with another pass phrase", "scene_8_v1.voqvr",
         [](const QString &f) {
             ASSERT_TRUE(ScenePackageBuilder::Scene("scene_8_v1.voqvr", "not the phrase").Build(f.toStdString()));
         },
         false, Cause::BrokenPackage, false, {}, true, {}},
        {"a damaged package", "scene_9_v1.voqvr",
         [this](const QString &f) {
             ASSERT_TRUE(ScenePackageBuilder::Scene("scene_9_v1.voqvr", Phrase()).Build(f.toStdString()));
             Damage(f);
         },
         false, Cause::BrokenPackage, false, {}, true, {}},
        {"a package with an entry leading out", "scene_10_v1.voqvr",
         [this](const QString &f) {
             ScenePackageBuilder builder(Phrase());
             builder.Add("scene_10_v1.pak", "pak").Add("evil.txt", "evil").Rename("evil.txt", "../../../escaped.txt");
             ASSERT_TRUE(builder.Build(f.toStdString()));
         },
         false, Cause::BrokenPackage, false, {}, true, {}},
        {"no 7-Zip program", "scene_11_v1.voqvr",
         [this](const QString &f) {
             ASSERT_TRUE(ScenePackageBuilder::Scene("scene_11_v1.voqvr", Phrase()).Build(f.toStdString()));
             SevenZipProgram::SetPath(home.path() + "/no 7-zip here/7zz");
         },
         false, Cause::Other, false, {}, true, {}},
        {"an installed package in capitals", "scene_12_v1.VOQVR",
         [this](const QString &f) {
             WriteBytes(f, "never read");
             WriteBytes(sceneDir + "scene_12_v1.pak", "installed before");
         },
         true, Cause::None, false, {"scene_12_v1.pak"}, true, "installed before"},
        {"a package that is no archive", "scene_13_v1.voqvr", [](const QString &f) { WriteBytes(f, "plain text"); },
         false, Cause::BrokenPackage, false, {}, true, {}},
        {"a disk without room for what it unpacks to", "scene_14_v1.voqvr",
         [this, sevenZip](const QString &f) {
             ASSERT_TRUE(ScenePackageBuilder::Scene("scene_14_v1.voqvr", Phrase()).Build(f.toStdString()));
             FailingSevenZip full(home.path() + "/full/7zz", QString::fromStdString(sevenZip), FailingSevenZip::kNoSpace);
             SevenZipProgram::SetPath(full.Path());
         },
         false, Cause::NoRoom, false, {}, true, {}},
        {"a scene folder it may not write", "scene_15_v1.voqvr",
         [this, sevenZip](const QString &f) {
             ASSERT_TRUE(ScenePackageBuilder::Scene("scene_15_v1.voqvr", Phrase()).Build(f.toStdString()));
             FailingSevenZip denied(home.path() + "/denied/7zz", QString::fromStdString(sevenZip), FailingSevenZip::kNoRight);
             SevenZipProgram::SetPath(denied.Path());
         },
         false, Cause::NoRight, false, {}, true, {}},
        {"a package of the address's name that no record names", "scene_16_v1.voqvr",
         [this](const QString &f) {
             ASSERT_TRUE(ScenePackageBuilder::Scene("scene_16_v1.voqvr", Phrase()).Build(f.toStdString()));
         },
         false, Cause::NoPackage, true, {}, true, {}, false},
    };
    int sceneId = 100;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(root + "nbEngine").removeRecursively();
        const QString downloaded = root + row.file;
        ASSERT_NO_FATAL_FAILURE(row.prepare(downloaded));
        const QByteArray before = ReadBytes(downloaded);
        ++sceneId;
        if (row.recorded)
            RecordOwnScenePackage(sceneId, row.file);

        bool atOnce = false;
        InstallFailure failure;
        const auto reports = Install(sceneId, http + row.file, &atOnce, &failure);
        EXPECT_EQ(reports, (QList<QPair<int, bool>>{qMakePair(sceneId, row.ok)}));
        EXPECT_EQ(failure.GetCause(), row.cause);
        EXPECT_EQ(atOnce, row.atOnce);
        if (row.ok) {
            EXPECT_EQ(TreeOf(sceneDir), row.sceneFolder);
        } else {
            EXPECT_FALSE(QFileInfo::exists(sceneDir + QString::fromStdString(ScenePackageBuilder::PakNameOf(row.file.toStdString()))));
        }
        EXPECT_EQ(QFileInfo::exists(downloaded), row.downloadedKept);
        // A file the program did not write is not even opened for writing.
        if (!row.recorded) {
            EXPECT_EQ(ReadBytes(downloaded), before);
        }
        EXPECT_EQ(IsScenePackageInstalled(http + row.file), row.ok);
        if (row.ok) {
            EXPECT_EQ(ReadBytes(sceneDir + row.sceneFolder.first()), row.installed);
        }
        QFile::remove(downloaded);
        SevenZipProgram::SetPath(QString());
    }
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/escaped.txt"));
    EXPECT_FALSE(QFileInfo::exists(root + "escaped.txt"));
}

TEST_F(InstallTest, AnUnpackedArchiveFillsTheSceneFolderOnceAndASecondInstallUnpacksNothing)
{
    const QString url = "http://127.0.0.1/static/scenes/scene_3_v2.voqvr";
    std::string error;
    ASSERT_TRUE(ScenePackageBuilder::Scene("scene_3_v2.voqvr", Phrase(), "three").Build((root + "scene_3_v2.voqvr").toStdString(), &error))
        << error;
    RecordOwnScenePackage(3, "scene_3_v2.voqvr");
    EXPECT_FALSE(IsScenePackageInstalled(url));
    bool atOnce = true;
    EXPECT_EQ(Install(3, url, &atOnce), (QList<QPair<int, bool>>{qMakePair(3, true)}));
    EXPECT_FALSE(atOnce);
    EXPECT_EQ(ReadBytes(sceneDir + "scene_3_v2.pak"), QByteArray("three"));
    // The signature was written back into the downloaded file.
    EXPECT_EQ(ReadBytes(root + "scene_3_v2.voqvr").left(6), QByteArray::fromHex("377ABCAF271C"));

    // Installed: reported once the worker has found it there (the store and
    // the disk are never waited for here), nothing copied or unpacked again.
    WriteBytes(sceneDir + "scene_3_v2.pak", "kept as it is");
    EXPECT_EQ(Install(3, url, &atOnce), (QList<QPair<int, bool>>{qMakePair(3, true)}));
    EXPECT_FALSE(atOnce);
    EXPECT_EQ(ReadBytes(sceneDir + "scene_3_v2.pak"), QByteArray("kept as it is"));
}

// The package is opened for its signature on a pool thread, held here: the
// install's start returns with the package as it was served, and the
// signature and the unpacking follow once that thread is free.
TEST_F(InstallTest, TheSignatureIsWrittenOnAPoolThread)
{
    const QString url = "http://127.0.0.1/static/scenes/scene_22_v1.voqvr";
    const QString package = root + "scene_22_v1.voqvr";
    ASSERT_TRUE(ScenePackageBuilder::Scene("scene_22_v1.voqvr", Phrase(), "twenty-two").Build(package.toStdString()));
    RecordOwnScenePackage(22, "scene_22_v1.voqvr");
    const QByteArray served = ReadBytes(package).left(6);
    ASSERT_NE(served, QByteArray::fromHex("377ABCAF271C"));
    InstallOwner owner;
    auto *handler = new UE4FileHandler(&owner, 22);
    {
        transfertest::PoolHold hold;
        handler->InstallScenePackage(url);
        transfertest::Spin(30);
        EXPECT_EQ(ReadBytes(package).left(6), served);
        EXPECT_TRUE(owner.reports.isEmpty());
    }
    ASSERT_TRUE(WaitUntil([&] { return !owner.reports.isEmpty(); }, kRunBoundMs));
    EXPECT_EQ(owner.reports, (QList<QPair<int, bool>>{qMakePair(22, true)}));
    EXPECT_EQ(ReadBytes(sceneDir + "scene_22_v1.pak"), QByteArray("twenty-two"));
}

TEST_F(InstallTest, AFailedPlayerPackageCopyKeepsTheDownloadAndFails)
{
    ASSERT_TRUE(ScenePackageBuilder::WritePak((root + "scene_4.pak").toStdString(), "four"));
    // Something that is not a file stands where the package goes.
    ASSERT_TRUE(QDir().mkpath(sceneDir + "scene_4.pak/inside"));
    bool atOnce = false;
    EXPECT_EQ(Install(4, "http://127.0.0.1/scene_4.pak", &atOnce), (QList<QPair<int, bool>>{qMakePair(4, false)}));
    EXPECT_FALSE(atOnce);
    EXPECT_EQ(ReadBytes(root + "scene_4.pak"), QByteArray("four"));
    EXPECT_FALSE(IsScenePackageInstalled("http://127.0.0.1/scene_4.pak"));
}

// The player package is moved into the scene folder by a pool thread, held
// here: the install's start returns with the package where it was, and the
// report follows once it has moved.
TEST_F(InstallTest, APlayerPackageIsMovedOnAPoolThread)
{
    const QString url = "http://127.0.0.1/static/scenes/scene_23.pak";
    ASSERT_TRUE(ScenePackageBuilder::WritePak((root + "scene_23.pak").toStdString(), "twenty-three"));
    RecordOwnScenePackage(23, "scene_23.pak");
    InstallOwner owner;
    auto *handler = new UE4FileHandler(&owner, 23);
    {
        transfertest::PoolHold hold;
        handler->InstallScenePackage(url);
        transfertest::Spin(30);
        EXPECT_EQ(ReadBytes(root + "scene_23.pak"), QByteArray("twenty-three"));
        EXPECT_FALSE(QFileInfo::exists(sceneDir + "scene_23.pak"));
        EXPECT_TRUE(owner.reports.isEmpty());
    }
    ASSERT_TRUE(WaitUntil([&] { return !owner.reports.isEmpty(); }, kRunBoundMs));
    EXPECT_EQ(owner.reports, (QList<QPair<int, bool>>{qMakePair(23, true)}));
    EXPECT_EQ(ReadBytes(sceneDir + "scene_23.pak"), QByteArray("twenty-three"));
    EXPECT_FALSE(QFileInfo::exists(root + "scene_23.pak"));
}

// Every folder an install makes (the scene folder and its levels) is made
// by a worker: the window's thread makes none, as on a slow or network disk
// each such call is a wait.
TEST_F(InstallTest, AnInstallMakesItsFoldersOffTheWindowsThread)
{
    const struct
    {
        const char *what;
        int sceneId;
        const char *file;
    } rows[] = {
        {"an archive", 24, "scene_24_v1.voqvr"},
        {"a player package", 25, "scene_25.pak"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(root + "nbEngine").removeRecursively();
        const QString file = row.file;
        if (file.endsWith(".pak")) {
            ASSERT_TRUE(ScenePackageBuilder::WritePak((root + file).toStdString(), "made"));
        } else {
            ASSERT_TRUE(ScenePackageBuilder::Scene(row.file, Phrase(), "made").Build((root + file).toStdString()));
        }
        RecordOwnScenePackage(row.sceneId, file);
        FolderMakesSeen::Arm(root);
        bool atOnce = false;
        const auto reports = Install(row.sceneId, "http://127.0.0.1/static/scenes/" + file, &atOnce);
        const FolderMakesSeen::Seen seen = FolderMakesSeen::Disarm();
        EXPECT_EQ(reports, (QList<QPair<int, bool>>{qMakePair(row.sceneId, true)}));
        EXPECT_TRUE(seen.onArmingThread.isEmpty()) << seen.onArmingThread.join(' ').toStdString();
        EXPECT_FALSE(seen.elsewhere.isEmpty()) << "the scene folder was made";
        EXPECT_TRUE(QFileInfo(sceneDir).isDir());
    }
}

TEST_F(InstallTest, AddressesThatNameNoFileAreRefused)
{
    for (const char *url : {"http://127.0.0.1/scenes/", "http://127.0.0.1/scenes/..", "http://127.0.0.1/.pak/.."}) {
        SCOPED_TRACE(url);
        bool atOnce = false;
        EXPECT_EQ(Install(7, url, &atOnce), (QList<QPair<int, bool>>{qMakePair(7, false)}));
        EXPECT_TRUE(atOnce);
        EXPECT_FALSE(IsScenePackageInstalled(url));
    }
}

TEST_F(InstallTest, AFailedUnpackLeavesNoPlayerPackageBehind)
{
    const QString package = root + "scene_21_v1.voqvr";
    ASSERT_TRUE(ScenePackageBuilder::Scene("scene_21_v1.voqvr", Phrase()).Build(package.toStdString()));
    Damage(package);
    // Left to itself, 7-Zip keeps what it wrote of the damaged package.
    QByteArray copy = ReadBytes(package);
    copy.replace(0, 6, QByteArray::fromHex("377ABCAF271C"));
    WriteBytes(home.path() + "/plain/a.7z", copy);
    SevenZipRunner::Run({"x", (home.path() + "/plain/a.7z").toStdString(), "-y", "-aoa",
                         "-o" + (home.path() + "/plain/out").toStdString(), "-p" + Phrase()});
    ASSERT_TRUE(QFileInfo(home.path() + "/plain/out/scene_21_v1.pak").isFile());

    bool atOnce = true;
    EXPECT_EQ(Install(21, "http://127.0.0.1/scene_21_v1.voqvr", &atOnce), (QList<QPair<int, bool>>{qMakePair(21, false)}));
    EXPECT_FALSE(QFileInfo::exists(sceneDir + "scene_21_v1.pak"));
    EXPECT_FALSE(IsScenePackageInstalled("http://127.0.0.1/scene_21_v1.voqvr"));
}

// ----- Engine copy -----

class EngineCopyTest : public EngineFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EngineFolderTest::SetUp());
        WriteBytes(Shipped("WindowsNoEditor/Nimbrel.exe"), "engine v2");
        QFile::setPermissions(Shipped("WindowsNoEditor/Nimbrel.exe"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        WriteBytes(Shipped("WindowsNoEditor/Nimbrel/Content/Paks/base.pak"), "base v2");
        WriteBytes(Shipped("WindowsNoEditor/zz_last.dll"), "library v2");
        shippedTime = QDateTime::fromSecsSinceEpoch(1600000000);
        SetTime(Shipped("WindowsNoEditor/Nimbrel.exe"), shippedTime);
        copy = MMSCMibSingleton<UE4_Caller>::instance()->EngineCopy();
        QObject::connect(copy, &LocalEngineCopy::Signal_CopyEnded, &context,
                         [this](bool copied, bool ok) { ends << qMakePair(copied, ok); });
    }

    QString Shipped(const QString &relative) const { return AppDir + "nbEngine/" + relative; }
    QString Installed(const QString &relative) const { return root + "nbEngine/" + relative; }
    QString InstalledExe() const { return Installed("WindowsNoEditor/Nimbrel.exe"); }

    // As a sign-in starts it, then its end: whether a copy was made, and
    // whether it got through.
    QPair<bool, bool> CopyEngine()
    {
        ends.clear();
        UpdateEngineToLocal();
        EXPECT_TRUE(WaitUntil([this] { return !ends.isEmpty(); }, kRunBoundMs));
        return ends.value(0);
    }

    QDateTime shippedTime;
    LocalEngineCopy *copy = nullptr;
    QObject context;
    QList<QPair<bool, bool>> ends;
};

TEST_F(EngineCopyTest, CopiesOnlyWhenTheExecutableIsMissingOrItsTimeDiffers)
{
    const auto program = [this](const QString &version) {
        return ScenePlayerPaths::Program(hub->GetModelDownloadDir(), ProgramDir(), version);
    };
    EXPECT_EQ(program("4.8"), InstalledExe());
    EXPECT_EQ(program(" 4.8.1 "), InstalledExe());
    EXPECT_EQ(program(""), InstalledExe());
    EXPECT_EQ(program("4.12"), AppDir + "nbEngine/WindowsNoEditor_4_12/Nimbrel.exe");

    const struct
    {
        const char *what;
        int installedOffsetSeconds; // the installed executable's time against the shipped one
        bool installedExists;
        bool shippedExists;
        bool copied;
    } rows[] = {
        {"executable missing", 0, false, true, true},
        {"same time", 0, true, true, false},
        {"installed newer", 100, true, true, true},
        {"installed older", -100, true, true, true},
        {"shipped executable missing", 0, true, false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(root + "nbEngine").removeRecursively();
        if (row.installedExists) {
            WriteBytes(InstalledExe(), "engine v1");
            SetTime(InstalledExe(), shippedTime.addSecs(row.installedOffsetSeconds));
        }
        if (!row.shippedExists)
            QFile::remove(Shipped("WindowsNoEditor/Nimbrel.exe"));
        WriteBytes(Installed("WindowsNoEditor/Nimbrel/Content/Paks/base.pak"), "base v1");

        EXPECT_EQ(CopyEngine(), qMakePair(row.copied, true));
        EXPECT_EQ(ReadBytes(Installed("WindowsNoEditor/Nimbrel/Content/Paks/base.pak")),
                  row.copied ? QByteArray("base v2") : QByteArray("base v1"));
        if (row.copied && row.shippedExists) {
            EXPECT_EQ(ReadBytes(InstalledExe()), QByteArray("engine v2"));
            EXPECT_EQ(TimeOf(InstalledExe()), shippedTime);
            EXPECT_TRUE(QFileInfo(InstalledExe()).isExecutable());
            // Current now: the next login copies nothing.
            WriteBytes(Installed("WindowsNoEditor/Nimbrel/Content/Paks/base.pak"), "changed here");
            EXPECT_EQ(CopyEngine(), qMakePair(false, true));
            EXPECT_EQ(ReadBytes(Installed("WindowsNoEditor/Nimbrel/Content/Paks/base.pak")), QByteArray("changed here"));
        }
        if (!row.shippedExists) {
            EXPECT_EQ(ReadBytes(InstalledExe()), QByteArray("engine v1")); // nothing to replace it with
            WriteBytes(Shipped("WindowsNoEditor/Nimbrel.exe"), "engine v2");
            SetTime(Shipped("WindowsNoEditor/Nimbrel.exe"), shippedTime);
        }
    }
    EXPECT_TRUE(bubbles.isEmpty());
}

TEST_F(EngineCopyTest, AFailedCopyIsQuietAndTriedAgainAtTheNextLogin)
{
    // A folder where the last file goes: the copy stops there, after the
    // executable was copied.
    ASSERT_TRUE(QDir().mkpath(Installed("WindowsNoEditor/zz_last.dll/in the way")));
    EXPECT_EQ(CopyEngine(), qMakePair(true, false));
    EXPECT_EQ(ReadBytes(InstalledExe()), QByteArray("engine v2"));
    EXPECT_NE(TimeOf(InstalledExe()), shippedTime);
    // Told in the tray quietly, so no bubble, and in the log.
    EXPECT_TRUE(bubbles.isEmpty());
    const QString failed = "UpdateEngineToLocal: copying " + AppDir + "nbEngine/ to " + root + "nbEngine/ failed";
    EXPECT_TRUE(WaitUntil([&] { return LogText().contains(failed); })) << LogText().toStdString();

    QDir(Installed("WindowsNoEditor/zz_last.dll")).removeRecursively();
    EXPECT_EQ(CopyEngine(), qMakePair(true, true));
    EXPECT_EQ(ReadBytes(Installed("WindowsNoEditor/zz_last.dll")), QByteArray("library v2"));
    EXPECT_EQ(TimeOf(InstalledExe()), shippedTime);
}

// The sign-in's call returns before the disk is asked anything: the check
// and the copy are a pool worker's, held here. Meanwhile the copy counts as
// running; it ends once the worker reports.
TEST_F(EngineCopyTest, TheCallReturnsAtOnceAndAWorkerCopies)
{
    {
        transfertest::PoolHold hold;
        UpdateEngineToLocal();
        transfertest::Spin(30);
        EXPECT_TRUE(copy->IsRunning());
        EXPECT_FALSE(QFileInfo::exists(InstalledExe()));
        EXPECT_TRUE(ends.isEmpty());
    }
    ASSERT_TRUE(WaitUntil([this] { return !ends.isEmpty(); }, kRunBoundMs));
    EXPECT_EQ(ends, (QList<QPair<bool, bool>>{qMakePair(true, true)}));
    EXPECT_FALSE(copy->IsRunning());
    EXPECT_EQ(ReadBytes(InstalledExe()), QByteArray("engine v2"));
    EXPECT_EQ(TimeOf(InstalledExe()), shippedTime);

    // What asks for the copy's end goes on once it has come, in its order;
    // with nothing running, at once.
    QStringList ran;
    QDir(root + "nbEngine").removeRecursively();
    {
        transfertest::PoolHold hold;
        ends.clear();
        UpdateEngineToLocal();
        copy->WhenReady(&context, [&] { ran << "first"; });
        copy->WhenReady(&context, [&] { ran << "second"; });
        transfertest::Spin(30);
        EXPECT_TRUE(ran.isEmpty());
    }
    ASSERT_TRUE(WaitUntil([&] { return ran.size() == 2; }, kRunBoundMs));
    EXPECT_EQ(ran, (QStringList{"first", "second"}));
    EXPECT_TRUE(QFileInfo::exists(InstalledExe()));
    copy->WhenReady(&context, [&] { ran << "at once"; });
    EXPECT_EQ(ran.last(), "at once");
}

// A copy cut short (the program ended, the machine went down) leaves the
// executable differing from the shipped one, so the next sign-in copies
// again: it gets the shipped time only once every other file is in place.
// Watched from a thread of the test while a worker copies many files after
// the executable.
TEST_F(EngineCopyTest, TheExecutableIsCurrentOnlyOnceTheWholeEngineIsThere)
{
    const int kLaterFiles = 400;
    for (int i = 0; i < kLaterFiles; ++i)
        WriteBytes(Shipped(QString("WindowsNoEditor/zz_part_%1.pak").arg(i, 4, 10, QChar('0'))), "part");
    const QString lastFile = Installed(QString("WindowsNoEditor/zz_part_%1.pak").arg(kLaterFiles - 1, 4, 10, QChar('0')));
    const QString exe = InstalledExe();
    const qint64 shipped = shippedTime.toMSecsSinceEpoch();
    std::atomic<bool> stop{false};
    std::atomic<int> currentTooEarly{0};
    std::thread watcher([&] {
        while (!stop.load()) {
            const QFileInfo installed(exe);
            if (installed.exists() && installed.lastModified().toMSecsSinceEpoch() == shipped) {
                if (!QFileInfo::exists(lastFile) || !QFileInfo::exists(Installed("WindowsNoEditor/zz_last.dll")))
                    ++currentTooEarly;
            }
        }
    });
    const QPair<bool, bool> end = CopyEngine();
    stop = true;
    watcher.join();
    EXPECT_EQ(end, qMakePair(true, true));
    EXPECT_EQ(currentTooEarly.load(), 0);
    EXPECT_EQ(TimeOf(exe), shippedTime);
    EXPECT_TRUE(QFileInfo::exists(lastFile));
}

// ----- Clean-up of downloaded packages -----

class PackageCleanUpTest : public EngineFolderTest
{
protected:
    // A scene download record of the given result (naming its package file
    // when one is given), and its scene in the item cache.
    void Download(int sceneId, int result, const QString &jsonText, const QString &packageFile = QString())
    {
        TransferDataModel record;
        record.Set_Id(sceneId);
        record.Set_RecordId(sceneId);
        record.Set_TransferType(result == 2 ? 2 : 1);
        record.Set_ResultType(result);
        if (!packageFile.isEmpty())
            record.Set_PackageFile(packageFile);
        ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->SaveTransferHistoryData(record));
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(sceneId);
        scene.Set_ExpandJson(jsonText.toStdString());
        MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(scene);
    }
    static QString Scene(const QString &uri) { return "{\"ue4Uri\": \"" + uri + "\"}"; }
    // The scene as its user's downloaded scenes list it: installed.
    static void Installed(int sceneId, const QString &uri = QString())
    {
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(sceneId);
        scene.Set_ExpandJson(Scene(uri.isEmpty() ? QString("http://h/scene_%1.voqvr").arg(sceneId) : uri).toStdString());
        ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->AddLoadedScene(scene));
    }

    // As a sign-in starts it, waited for to its end (the records' writes
    // included).
    void CleanUp()
    {
        const auto ended = std::make_shared<bool>(false);
        DeleteUnusedScenePackages([ended] { *ended = true; });
        ASSERT_TRUE(WaitUntil([ended] { return *ended; }, kRunBoundMs));
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
    }

    // The file the stored record names (-1: no such record).
    static QString StoredName(int recordId)
    {
        QList<QPair<TransferDataModel, QString>> records;
        EXPECT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetSceneDownloadRecords(records));
        for (const auto &record : records) {
            if (record.first.Get_RecordId() == recordId)
                return record.first.Get_PackageFile();
        }
        return "-1";
    }

    static TransferDataModel Newest(int sceneId)
    {
        TransferDataModel record;
        EXPECT_TRUE(MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetNewestDownload(sceneId, &record));
        return record;
    }

    // The bridge's install ends, as (scene, ok), while context lives.
    static void RecordInstalls(QObject *context, QList<QPair<int, bool>> *installs)
    {
        QObject::connect(MMSCMibSingleton<UE4_Caller>::instance(), &UE4_Caller::signalSceneFinishedInstall, context,
                         [installs](int id, bool ok) { *installs << qMakePair(id, ok); });
    }
    // A downloaded package as the stand-in serves it: a player package for a
    // ".pak" name, else a scene archive whose player package holds content.
    void WritePackage(const QString &file, const std::string &content)
    {
        if (file.endsWith(".pak")) {
            ASSERT_TRUE(ScenePackageBuilder::WritePak((root + file).toStdString(), content));
        } else {
            ASSERT_TRUE(ScenePackageBuilder::Scene(file.toStdString(), ServerConfig::ScenePackagePassphrase(), content)
                            .Build((root + file).toStdString()));
        }
    }

    // Until the removals an install's end started are over (the files set
    // aside gone with their folders), so that none is still at work when
    // the next test's store is opened.
    void Settle()
    {
        EXPECT_TRUE(WaitUntil(
            [&] {
                OffThreadJob::WaitForAll();
                const QStringList aside{".voqvr-removing-*"};
                return QDir(root).entryList(aside, QDir::AllEntries | QDir::Hidden).isEmpty()
                       && QDir(sceneDir).entryList(aside, QDir::AllEntries | QDir::Hidden).isEmpty();
            },
            kRunBoundMs));
        OffThreadJob::WaitForAll();
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
    }
};

TEST_F(PackageCleanUpTest, RemovesOnlyPackagesItsRecordsNameAndNoUnfinishedDownloadWrites)
{
    const struct
    {
        const char *what;
        int sceneId;
        int result; // -1: no record
        const char *named; // the file the record names ("": none, as records kept before names were)
        const char *onDisk;
        const char *uri;
        bool kept;
        bool installed = false;  // its user has the scene among the downloaded ones
    } rows[] = {
        {"running", 9010, 0, "", "scene_9010.voqvr", "http://h/static/scenes/scene_9010.voqvr", true},
        {"finished, naming its package, the scene installed", 9011, 2, "scene_9011.voqvr", "scene_9011.voqvr",
         "http://h/static/scenes/scene_9011.voqvr", false, true},
        {"finished, naming its package, the install never finished", 9022, 2, "scene_9022.voqvr", "scene_9022.voqvr",
         "http://h/static/scenes/scene_9022.voqvr", true},
        {"finished, its install never finished, a player package", 9023, 2, "scene_9023.pak", "scene_9023.pak",
         "http://h/static/scenes/scene_9023.pak", true},
        {"finished, naming none", 9012, 2, "", "SCENE_9012.voqvr", "http://h/static/scenes/scene_9012.voqvr", true},
        {"failed, name in other letters", 9013, 3, "", "Scene_9013.VOQVR", "http://h/static/scenes/scene_9013.voqvr", true},
        {"failed install, its package kept", 9014, 3, "scene_9014 (1).voqvr", "scene_9014 (1).voqvr",
         "http://h/static/scenes/scene_9014.voqvr", true},
        {"the user's file beside it", 0, -1, "", "scene_9014.voqvr", "", true},
        {"paused", 9015, 5, "", "scene_9015.voqvr", "http://h/static/scenes/scene_9015.voqvr", true},
        {"cancelled, naming none", 9016, 6, "", "scene_9016.voqvr", "http://h/static/scenes/scene_9016.voqvr", true},
        {"paused, address without host", 9017, 5, "", "scene_9017.voqvr", "/static/scenes/scene_9017.voqvr", true},
        {"cancelled, naming its package", 9018, 6, "scene_9018 (2).voqvr", "scene_9018 (2).voqvr",
         "http://h/static/scenes/scene_9018.voqvr", false},
        {"finished, naming a package a running download writes", 9019, 2, "shared.voqvr", "shared.voqvr",
         "http://h/static/scenes/shared.voqvr", true},
        {"running, writing it", 9020, 0, "SHARED.voqvr", "", "http://h/static/scenes/shared.voqvr", true},
        {"no record", 0, -1, "", "orphan.voqvr", "", true},
    };
    for (const auto &row : rows) {
        if (row.result >= 0) {
            ASSERT_NO_FATAL_FAILURE(Download(row.sceneId, row.result, Scene(row.uri), row.named));
        }
        if (row.installed) {
            ASSERT_NO_FATAL_FAILURE(Installed(row.sceneId, row.uri));
        }
        if (*row.onDisk)
            WriteBytes(root + row.onDisk, "package");
    }
    WriteBytes(root + "notes.txt", "not a package");
    WriteBytes(root + "sub/scene_9010.voqvr", "below the root");

    ASSERT_NO_FATAL_FAILURE(CleanUp());
    for (const auto &row : rows) {
        if (*row.onDisk) {
            EXPECT_EQ(QFileInfo::exists(root + row.onDisk), row.kept) << row.what;
        }
    }
    EXPECT_TRUE(QFileInfo::exists(root + "notes.txt"));
    EXPECT_TRUE(QFileInfo::exists(root + "sub/scene_9010.voqvr"));
    // What stayed for an install says so.
    EXPECT_TRUE(LogText().contains("scene_9022.voqvr, the finished download of scene 9022, was never installed; kept"))
        << LogText().toStdString();

    // What went is named no more: a file of that name made later stays.
    WriteBytes(root + "scene_9011.voqvr", "the user's own, made later");
    WriteBytes(root + "scene_9018 (2).voqvr", "the user's own, made later");
    ASSERT_NO_FATAL_FAILURE(CleanUp());
    EXPECT_EQ(ReadBytes(root + "scene_9011.voqvr"), "the user's own, made later");
    EXPECT_EQ(ReadBytes(root + "scene_9018 (2).voqvr"), "the user's own, made later");
}

TEST_F(PackageCleanUpTest, AnUnreadableSceneTextStopsTheCleanUp)
{
    ASSERT_NO_FATAL_FAILURE(Download(9020, 0, "{not json"));
    ASSERT_NO_FATAL_FAILURE(Download(9021, 2, Scene("http://h/scene_9021.voqvr"), "scene_9021.voqvr"));
    WriteBytes(root + "scene_9021.voqvr", "finished, would go");
    WriteBytes(root + "orphan.voqvr", "no record names it");
    ASSERT_NO_FATAL_FAILURE(CleanUp());
    EXPECT_TRUE(QFileInfo::exists(root + "scene_9021.voqvr"));
    EXPECT_TRUE(QFileInfo::exists(root + "orphan.voqvr"));

    // A scene the item cache does not hold has no text to read either.
    ASSERT_NO_FATAL_FAILURE(Download(9020, 2, Scene("http://h/scene_9020.voqvr")));
    TransferDataModel uncached;
    uncached.Set_Id(9099);
    uncached.Set_RecordId(9099);
    uncached.Set_TransferType(1);
    ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->SaveTransferHistoryData(uncached));
    ASSERT_NO_FATAL_FAILURE(CleanUp());
    EXPECT_TRUE(QFileInfo::exists(root + "scene_9021.voqvr"));
    EXPECT_TRUE(QFileInfo::exists(root + "orphan.voqvr"));
}

// The sign-in's call returns before the folder is even listed: workers list
// it, read the records and remove the package, held here; the records forget
// the package once it is gone.
TEST_F(PackageCleanUpTest, TheCallReturnsAtOnceAndTheRecordsForgetWhatWorkersRemoved)
{
    WriteBytes(root + "scene_9030.voqvr", "finished, would go");
    RecordOwnScenePackage(9030, "scene_9030.voqvr");
    ASSERT_NO_FATAL_FAILURE(Installed(9030));
    const int recordId = Newest(9030).Get_RecordId();
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
    ASSERT_EQ(StoredName(recordId), "scene_9030.voqvr");
    const auto ended = std::make_shared<bool>(false);
    {
        transfertest::PoolHold hold;
        DeleteUnusedScenePackages([ended] { *ended = true; });
        transfertest::Spin(30);
        EXPECT_FALSE(*ended);
        EXPECT_TRUE(QFileInfo::exists(root + "scene_9030.voqvr"));
        EXPECT_EQ(Newest(9030).Get_PackageFile(), "scene_9030.voqvr");
    }
    ASSERT_TRUE(WaitUntil([ended] { return *ended; }, kRunBoundMs));
    EXPECT_FALSE(QFileInfo::exists(root + "scene_9030.voqvr"));
    EXPECT_EQ(Newest(9030).Get_PackageFile(), "");
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
    EXPECT_EQ(StoredName(recordId), "");
}

// What the listing found is the file removed, and nothing else: a file put
// under its name after the listing (another file on disk), or a link that
// replaced it, stays, and the record keeps naming it.
TEST_F(PackageCleanUpTest, AFileThatReplacedTheListedOneStays)
{
    const QString outside = home.path() + "/outside/notes.txt";
    WriteBytes(outside, "the user's notes");
    const struct
    {
        const char *what;
        int sceneId;
        std::function<void(const QString &path)> replace;
        QByteArray after;  // what the path reads afterwards
    } rows[] = {
        {"another file", 9031,
         [](const QString &path) {
             QFile::remove(path);
             WriteBytes(path, "made after the listing");
         },
         "made after the listing"},
        {"a link leading out", 9032,
         [&](const QString &path) {
             QFile::remove(path);
             QFile::link(outside, path);
         },
         "the user's notes"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const QString name = QString("scene_%1.voqvr").arg(row.sceneId);
        WriteBytes(root + name, "listed");
        RecordOwnScenePackage(row.sceneId, name);
        ASSERT_NO_FATAL_FAILURE(Installed(row.sceneId));
        const auto ended = std::make_shared<bool>(false);
        {
            transfertest::PoolHold hold;
            DeleteUnusedScenePackages([ended] { *ended = true; });
            hold.Release();
            // The listing is done; what it found has not reached this thread.
            OffThreadJob::WaitForAll();
            row.replace(root + name);
        }
        ASSERT_TRUE(WaitUntil([ended] { return *ended; }, kRunBoundMs));
        EXPECT_EQ(ReadBytes(root + name), row.after);
        EXPECT_EQ(Newest(row.sceneId).Get_PackageFile(), name);
    }
    EXPECT_EQ(ReadBytes(outside), "the user's notes");
}

// Between the removal and its report a download of the same scene may take
// the freed name (a newer record of the scene): the record that named the
// removed file forgets it, the newer one keeps its own.
TEST_F(PackageCleanUpTest, ANewerDownloadThatTookTheFreedNameKeepsIt)
{
    const QString name = "scene_9040.voqvr";
    WriteBytes(root + name, "finished, would go");
    RecordOwnScenePackage(9040, name);
    ASSERT_NO_FATAL_FAILURE(Installed(9040));
    const int oldRecord = Newest(9040).Get_RecordId();
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    const auto ended = std::make_shared<bool>(false);
    DeleteUnusedScenePackages([ended] { *ended = true; });
    // Step by step until the removal is done and its report not yet taken.
    for (int i = 0; i < 20 && QFileInfo::exists(root + name); ++i) {
        transfertest::PoolHold hold;
        store->WaitForPostedJobs();
        QCoreApplication::processEvents();
        hold.Release();
        OffThreadJob::WaitForAll();
    }
    ASSERT_FALSE(QFileInfo::exists(root + name));
    ASSERT_FALSE(*ended);
    // The card's 下载 now: the name is free, and a new record takes it.
    RecordOwnScenePackage(9040, name, false);
    WriteBytes(root + name, "the new download's bytes");
    const int newRecord = Newest(9040).Get_RecordId();
    ASSERT_NE(newRecord, oldRecord);

    ASSERT_TRUE(WaitUntil([ended] { return *ended; }, kRunBoundMs));
    store->WaitForPostedJobs();
    EXPECT_EQ(Newest(9040).Get_PackageFile(), name);
    EXPECT_EQ(StoredName(newRecord), name);
    // The older record names it no more (the store keeps a scene's newest).
    EXPECT_NE(StoredName(oldRecord), name);
    EXPECT_EQ(ReadBytes(root + name), "the new download's bytes");
}

// A finished download whose install the program's end overtook: its record
// reads finished and names the package, its user has no downloaded-scene row
// of the scene, and the unpacking may have left part of a player package.
// The next sign-in's clean-up keeps the package and installs it, over what
// the cut-short unpacking left, and says so in the log; another user's such
// package stays for that user's install.
TEST_F(PackageCleanUpTest, AFinishedDownloadWhoseInstallNeverFinishedIsInstalledAtTheNextSignIn)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    QObject context;
    QList<QPair<int, bool>> installs;
    RecordInstalls(&context, &installs);
    const std::string phrase = ServerConfig::ScenePackagePassphrase();
    const struct
    {
        const char *what;
        int sceneId;
        const char *file;
        const char *leftInScene;  // what the cut-short unpacking left under the player package's name
    } rows[] = {
        {"nothing unpacked yet", 9061, "scene_9061_v1.voqvr", nullptr},
        {"a player package cut short", 9062, "scene_9062_v1.voqvr", "cut sh"},
        {"a ready player package", 9063, "scene_9063.pak", nullptr},
    };
    const auto pakOf = [](const QString &file) {
        return file.endsWith(".pak") ? file : QString::fromStdString(ScenePackageBuilder::PakNameOf(file.toStdString()));
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const QString file = row.file;
        const std::string content = std::string(row.what) + ", whole";
        ASSERT_NO_FATAL_FAILURE(WritePackage(file, content));
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(row.sceneId);
        scene.Set_ExpandJson(Scene("http://h/static/scenes/" + file).toStdString());
        MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(scene);
        RecordOwnScenePackage(row.sceneId, file);
        if (row.leftInScene)
            WriteBytes(sceneDir + pakOf(row.file), row.leftInScene);
    }
    // Another user's, as that user's session left it.
    const QString others = "scene_9064_v1.voqvr";
    ASSERT_TRUE(ScenePackageBuilder::Scene(others.toStdString(), phrase, "another user's").Build((root + others).toStdString()));
    ItemDataModel scene;
    scene.Set_Kind(1);
    scene.Set_Id(9064);
    scene.Set_ExpandJson(Scene("http://h/static/scenes/" + others).toStdString());
    MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(scene);
    TransferDataModel record;
    record.Set_Id(9064);
    record.Set_RecordId(90640);
    record.Set_TransferType(2);
    record.Set_ResultType(2);
    record.Set_PackageFile(others);
    ASSERT_TRUE(store->SaveTransferHistoryData(record, 4242));
    store->WaitForPostedJobs();

    ASSERT_NO_FATAL_FAILURE(CleanUp());
    ASSERT_TRUE(WaitUntil([&] { return installs.size() >= 3; }, kRunBoundMs));
    std::sort(installs.begin(), installs.end());
    EXPECT_EQ(installs, (QList<QPair<int, bool>>{{9061, true}, {9062, true}, {9063, true}}));
    OffThreadJob::WaitForAll();
    store->WaitForPostedJobs();
    QMap<int, ItemDataModel> loaded;
    ASSERT_TRUE(store->GetLoadedScenes(MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId(), loaded));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ReadBytes(sceneDir + pakOf(row.file)), QByteArray(row.what) + ", whole");
        EXPECT_TRUE(loaded.contains(row.sceneId));
        // Installed: the package goes once the install's end is recorded,
        // and the record names it no more.
        EXPECT_TRUE(WaitUntil([&] { return !QFileInfo::exists(root + row.file); }, kRunBoundMs));
        EXPECT_TRUE(WaitUntil([&] { return Newest(row.sceneId).Get_PackageFile().isEmpty(); }, kRunBoundMs));
    }
    EXPECT_TRUE(LogText().contains("scene_9062_v1.voqvr, the finished download of scene 9062, was never installed; "
                                   "kept and installed now"))
        << LogText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(root + others));
    EXPECT_FALSE(QFileInfo::exists(sceneDir + "scene_9064_v1.pak"));
    EXPECT_EQ(StoredName(90640), others);
}

// What a removal set aside and did not get to remove goes at the next sign-in
// by the program's own record (the store's row, whose token the folder's mark
// holds), and by nothing else: an entry merely named like one, whatever its
// mark says (or like the older ".removing-<pid>-<n>" names), stays whole, a
// link is never followed, and a record naming a file outside its folder
// removes nothing there.
TEST_F(PackageCleanUpTest, OnlyWhatTheProgramsRecordNamesAsSetAsideIsRemoved)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    const QString outside = home.path() + "/outside/";
    WriteBytes(outside + "notes.txt", "the user's notes outside");
    const auto setAside = [this](const QString &name, const QByteArray &bytes) {
        const UE4FileHandler::SetAside aside = UE4FileHandler::MakeSetAsideFolder(QDir::cleanPath(root), name);
        EXPECT_TRUE(aside.folder.startsWith(root + ".voqvr-removing-")) << aside.folder.toStdString();
        if (!bytes.isNull())
            WriteBytes(aside.folder + "/" + name, bytes);
        return QFileInfo(aside.folder).fileName();
    };
    // A folder the store records for recordName, whose mark holds the token
    // and (for the eye) markName.
    const auto recorded = [&](const QString &folder, const QString &recordName, const QString &markName) {
        const QString token = "0123456789abcdef0123456789abcdef";
        WriteBytes(root + folder + "/.voq-removing", "VOQVR: set aside for removal\n" + token.toUtf8() + "\n" + markName.toUtf8() + "\n");
        EXPECT_TRUE(store->RecordSetAside({QDir::cleanPath(root + folder), token, recordName}));
        return folder;
    };
    enum Outcome { Gone, Partly, Whole };
    const struct
    {
        const char *what;
        std::function<QString()> make;  // makes the entry; its name below root
        Outcome outcome;                 // Partly: what the record names goes, the rest stays
        QStringList stays;               // Partly: what is left below the entry
    } rows[] = {
        {"a package an earlier run set aside", [&] { return setAside("scene_5_v1.voqvr", "package"); }, Gone, {}},
        {"set aside, the package gone already", [&] { return setAside("scene_6_v1.voqvr", QByteArray()); }, Gone, {}},
        {"set aside, with a file the record does not name",
         [&] {
             const QString aside = setAside("scene_7_v1.voqvr", "package");
             WriteBytes(root + aside + "/mine.txt", "put there by the user");
             return aside;
         },
         Partly, {"mine.txt"}},
        {"set aside, a link leading out under the name the record gives",
         [&] {
             const QString aside = setAside("scene_8_v1.voqvr", QByteArray());
             QFile::link(outside + "notes.txt", root + aside + "/scene_8_v1.voqvr");
             return aside;
         },
         Partly, {"scene_8_v1.voqvr"}},
        {"recorded, a name leading out of the folder",
         [&] {
             WriteBytes(root + ".voqvr-removing-Up12Up/keep.txt", "the user's");
             return recorded(".voqvr-removing-Up12Up", "../outside-victim.txt", "scene_13_v1.voqvr");
         },
         Partly, {"keep.txt"}},
        {"recorded, an absolute name",
         [&] { return recorded(".voqvr-removing-Ab56Ab", outside + "notes.txt", "scene_14_v1.voqvr"); }, Gone, {}},
        {"recorded, its mark holding another token",
         [&] {
             const QString aside = setAside("scene_15_v1.voqvr", "package");
             WriteBytes(root + aside + "/.voq-removing", "VOQVR: set aside for removal\nffffffffffffffffffffffffffffffff\n");
             return aside;
         },
         Whole, {}},
        {"a folder the store does not know, with the program's mark and wording",
         [&] {
             WriteBytes(root + ".voqvr-removing-mine/report.txt", "the user's report");
             WriteBytes(root + ".voqvr-removing-mine/.voq-removing", "VOQVR: set aside for removal\nreport.txt\n");
             return QString(".voqvr-removing-mine");
         },
         Whole, {}},
        {"a folder of that name without a mark",
         [&] {
             WriteBytes(root + ".voqvr-removing-Ab12Cd/scene_9_v1.voqvr", "the user's package");
             return QString(".voqvr-removing-Ab12Cd");
         },
         Whole, {}},
        {"a folder whose mark is not the program's",
         [&] {
             WriteBytes(root + ".voqvr-removing-Xy34Zw/.voq-removing", "notes\nscene_10_v1.voqvr\n");
             WriteBytes(root + ".voqvr-removing-Xy34Zw/scene_10_v1.voqvr", "the user's package");
             return QString(".voqvr-removing-Xy34Zw");
         },
         Whole, {}},
        {"a recorded folder whose mark is a link to a mark",
         [&] {
             const QString aside = setAside("scene_11_v1.voqvr", "package");
             WriteBytes(outside + "mark", ReadBytes(root + aside + "/.voq-removing"));
             QFile::remove(root + aside + "/.voq-removing");
             QFile::link(outside + "mark", root + aside + "/.voq-removing");
             return aside;
         },
         Whole, {}},
        {"a link of a recorded name to a folder outside",
         [&] {
             const QString aside = setAside("scene_12_v1.voqvr", QByteArray());
             QDir(root + aside).removeRecursively();
             QFile::link(QDir::cleanPath(outside), root + aside);
             return aside;
         },
         Whole, {}},
        {"a file of that name",
         [&] {
             WriteBytes(root + ".voqvr-removing-file", "the user's file");
             return QString(".voqvr-removing-file");
         },
         Whole, {}},
        {"a file named as an older removal named what it set aside",
         [&] {
             WriteBytes(root + "plan.removing-2024-12.txt", "the user's plan");
             return QString("plan.removing-2024-12.txt");
         },
         Whole, {}},
        {"another such file",
         [&] {
             WriteBytes(root + "scene_31_v1.removing-1-1.voqvr", "the user's file");
             return QString("scene_31_v1.removing-1-1.voqvr");
         },
         Whole, {}},
    };
    WriteBytes(root + "outside-victim.txt", "the user's file beside the folders");
    QStringList made;
    QList<QStringList> before;
    for (const auto &row : rows) {
        made << row.make();
        before.append(TreeSnapshot(root + made.last()));
    }
    const QStringList outsideBefore = TreeSnapshot(outside);

    // As the sign-in starts it.
    UE4FileHandler::RemoveSetAsidePackagesOffThread(hub->GetModelDownloadDir());
    OffThreadJob::WaitForAll();
    store->WaitForPostedJobs();
    for (int i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        const QString entry = root + made[i];
        switch (rows[i].outcome) {
        case Gone:
            EXPECT_FALSE(QFileInfo::exists(entry) || QFileInfo(entry).isSymLink());
            break;
        case Partly:
            EXPECT_EQ(TreeOf(entry), rows[i].stays);
            break;
        case Whole:
            EXPECT_EQ(TreeSnapshot(entry), before[i]);
            break;
        }
    }
    EXPECT_EQ(TreeSnapshot(outside), outsideBefore);
    EXPECT_EQ(ReadBytes(root + "outside-victim.txt"), QByteArray("the user's file beside the folders"));
    EXPECT_TRUE(LogText().contains(QDir::cleanPath(root + ".voqvr-removing-mine")
                                   + " is not in the program's record of what it set aside; left as it is"))
        << LogText().toStdString();
    // Every record is done with: the next sign-in touches nothing of these.
    QList<LocalStoreDataDriver::SetAsideRow> left;
    ASSERT_TRUE(store->GetSetAsides(left));
    EXPECT_TRUE(left.isEmpty()) << left.size();

    // A package that cannot be removed yet keeps its record and its mark,
    // and goes at a later start.
    const QString stuck = root + setAside("scene_12_v1.voqvr", "package");
    {
        NoWriteRight locked(stuck);
        ASSERT_TRUE(locked.isActive());
        UE4FileHandler::RemoveSetAsidePackages(hub->GetModelDownloadDir());
    }
    EXPECT_EQ(TreeOf(stuck), (QStringList{".voq-removing", "scene_12_v1.voqvr"}));
    UE4FileHandler::RemoveSetAsidePackages(hub->GetModelDownloadDir());
    EXPECT_FALSE(QFileInfo::exists(stuck));
}

// A removal moves the file off its name first and removes only what it
// moved: a file put under the name meanwhile (a new download's) stays.
TEST_F(PackageCleanUpTest, ARemovalRemovesOnlyTheFileItSetAside)
{
    const QString path = root + "scene_16_v1.voqvr";
    WriteBytes(path, "the old package");
    const UE4FileHandler::SetAside aside = UE4FileHandler::SetAsidePackage(path);
    ASSERT_EQ(aside.outcome, UE4FileHandler::Removal::Gone);
    EXPECT_FALSE(QFileInfo::exists(path));
    WriteBytes(path, "the new download's package");
    EXPECT_TRUE(UE4FileHandler::RemoveSetAside(aside));
    EXPECT_EQ(ReadBytes(path), QByteArray("the new download's package"));
    EXPECT_FALSE(QFileInfo::exists(aside.folder));
    // Neither a link nor a folder under a name is set aside.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(home.path() + "/elsewhere.txt", path));
    EXPECT_EQ(UE4FileHandler::RemovePackage(path), UE4FileHandler::Removal::None);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

// ----- First run -----

TEST_F(EngineFolderTest, FirstRunStartsBothInstallersQuietly)
{
    const QString folder = AppDir + "ext_tools/engine/";
    const QString marks = home.path() + "/installer marks/";
    ASSERT_TRUE(QDir().mkpath(marks));
    for (const char *name : {"UE4PrereqSetup_x86", "vcredist_x86_2013"}) {
        WriteBytes(folder + name, "#!/bin/sh\necho \"$@\" > \"" + marks.toUtf8() + name + "\"\n");
        QFile::setPermissions(folder + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    CheckAndFixUE4EngineerDependency();
    // The installers run on their own; wait until both have written.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (QFileInfo::exists(marks + "UE4PrereqSetup_x86") && QFileInfo::exists(marks + "vcredist_x86_2013")
            && !ReadBytes(marks + "vcredist_x86_2013").isEmpty() && !ReadBytes(marks + "UE4PrereqSetup_x86").isEmpty())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(kRunBoundMs, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ReadBytes(marks + "UE4PrereqSetup_x86"), QByteArray("/q\n"));
    EXPECT_EQ(ReadBytes(marks + "vcredist_x86_2013"), QByteArray("/q\n"));
}

TEST_F(EngineFolderTest, FirstRunWithoutInstallersLogsThem)
{
    CheckAndFixUE4EngineerDependency();
    const auto logged = [] {
        FlushProgramLog();
        const QByteArray log = ReadBytes(UserDataDir + "LOG_TEXT/test_log.pk");
        return log.contains("UE4PrereqSetup_x86 is missing") && log.contains("vcredist_x86_2013 is missing");
    };
    EXPECT_TRUE(WaitUntil(logged, kRunBoundMs)) << ReadBytes(UserDataDir + "LOG_TEXT/test_log.pk").toStdString();
}

// The traces of the debug output, from any thread.
class DebugTraces
{
public:
    DebugTraces() { s_old = qInstallMessageHandler(&DebugTraces::Keep); }
    ~DebugTraces() { qInstallMessageHandler(s_old); }
    DebugTraces(const DebugTraces &) = delete;
    DebugTraces &operator=(const DebugTraces &) = delete;
    static QStringList Taken()
    {
        QMutexLocker lock(&s_mutex);
        return s_traces;
    }

private:
    static void Keep(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        QMutexLocker lock(&s_mutex);
        s_traces << text;
    }
    static inline QMutex s_mutex;
    static inline QStringList s_traces;
    static inline QtMessageHandler s_old = nullptr;
};

// The unpacking's verdict is traced once, from the whole run (its exit code
// and its complete output): a piece of its output says nothing of its end,
// so a successful install prints no failure, and a failed one prints one.
TEST_F(InstallTest, AnUnpacksVerdictIsTracedOnceFromTheWholeRun)
{
    DebugTraces traces;
    const auto since = [](int from, const char *text) { return DebugTraces::Taken().mid(from).count(text); };
    const char kFail[] = "Fail:解密解压失败";
    const char kSucc[] = "Succ:解密解压已完成";

    // The output as it arrives, in pieces without the success text.
    int from = DebugTraces::Taken().size();
    {
        InstallOwner owner;
        auto *handler = new UE4FileHandler(&owner, 20);
        for (const char *piece : {"\n7-Zip (z) 22.01 (x64)\n", "Extracting archive: scene_20_v1.voqvr\n--\n",
                                  "Path = scene_20_v1.voqvr\nType = 7z\n", "Everything is Ok\n"})
            handler->slot_CalledProcessLog(QString::fromLatin1(piece));
    }
    EXPECT_EQ(since(from, kFail), 0);
    EXPECT_EQ(since(from, kSucc), 0);

    const struct
    {
        const char *label;
        int sceneId;
        bool damaged;
    } rows[] = {{"a whole package", 22, false}, {"a damaged package", 23, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        const QString name = QString("scene_%1_v1.voqvr").arg(row.sceneId);
        const QString package = root + name;
        ASSERT_TRUE(ScenePackageBuilder::Scene(name.toStdString(), Phrase()).Build(package.toStdString()));
        if (row.damaged)
            Damage(package);
        RecordOwnScenePackage(row.sceneId, name);
        from = DebugTraces::Taken().size();
        bool atOnce = true;
        EXPECT_EQ(Install(row.sceneId, "http://127.0.0.1/" + name, &atOnce),
                  (QList<QPair<int, bool>>{qMakePair(row.sceneId, !row.damaged)}));
        EXPECT_EQ(since(from, kFail), row.damaged ? 1 : 0);
        EXPECT_EQ(since(from, kSucc), row.damaged ? 0 : 1);
    }
}

// The window waits not even for the installers' start: a pool thread,
// held here, starts them once it is free.
TEST_F(EngineFolderTest, FirstRunReturnsBeforeTheInstallersStart)
{
    DebugTraces traces;
    {
        transfertest::PoolHold hold;
        CheckAndFixUE4EngineerDependency();
        transfertest::Spin(30);
        EXPECT_FALSE(DebugTraces::Taken().contains("安装-dx")) << DebugTraces::Taken().join("\n").toStdString();
    }
    EXPECT_TRUE(WaitUntil([] { return DebugTraces::Taken().contains("安装-vs2013运行时"); }, kRunBoundMs));
    const QStringList taken = DebugTraces::Taken();
    EXPECT_LT(taken.indexOf("安装-dx"), taken.indexOf("安装-vs2013运行时"));
    EXPECT_GE(taken.indexOf("安装-dx"), 0);
}

TEST_F(EngineFolderTest, TrayMessagesShowUnlessQuiet)
{
    hub->ShowAppTrayMessage("quiet", true);
    EXPECT_TRUE(bubbles.isEmpty());
    QList<QStringList> shown;
    auto connection = QObject::connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble,
                                       [&shown](int type, QString title, QString message, QString other) {
                                           shown << QStringList{QString::number(type), title, message, other};
                                       });
    hub->ShowAppTrayMessage("shown");
    QObject::disconnect(connection);
    EXPECT_EQ(shown, (QList<QStringList>{{"1", "Nimbrel:", "shown", ""}}));
}


// An install is recorded under way before it makes its first file: while
// the store's writer holds that record, nothing of the package is opened or
// moved and the scene folder is not made; once the install's end is
// recorded (the downloaded scene with it), the record under way is gone,
// and the package goes after that.
TEST_F(PackageCleanUpTest, AnInstallMakesNoFileBeforeItsRecordAndForgetsItAfterItsEnd)
{
    UE4_Caller *caller = MMSCMibSingleton<UE4_Caller>::instance();
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    QObject context;
    QList<QPair<int, bool>> installs;
    RecordInstalls(&context, &installs);
    const struct
    {
        const char *what;
        int sceneId;
        const char *file;
        const char *pak;
    } rows[] = {
        {"an archive", 9071, "scene_9071_v1.voqvr", "scene_9071_v1.pak"},
        {"a player package", 9072, "scene_9072.pak", "scene_9072.pak"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(root + "nbEngine").removeRecursively();
        const QString file = row.file;
        const std::string content = std::string(row.what) + ", installed";
        ASSERT_NO_FATAL_FAILURE(WritePackage(file, content));
        Download(row.sceneId, 2, Scene("http://h/static/scenes/" + file), file);
        MMSCMibSingleton<TransferHistory_DataDriver>::instance()->LoadTransferHistory();
        const QByteArray before = ReadBytes(root + file);
        const int installed = installs.size();
        {
            StoreWriterHold hold(store);
            ASSERT_TRUE(hold.Held());
            ASSERT_TRUE(caller->InstallDownloadedPackage(row.sceneId));
            transfertest::Spin(150);
            EXPECT_TRUE(hold.StillHeld());
            EXPECT_EQ(ReadBytes(root + file), before);
            EXPECT_FALSE(QFileInfo::exists(sceneDir)) << "made before the install's record";
            EXPECT_EQ(installs.size(), installed);
        }
        ASSERT_TRUE(WaitUntil([&] { return installs.size() == installed + 1; }, kRunBoundMs));
        EXPECT_EQ(installs.last(), qMakePair(row.sceneId, true));
        EXPECT_EQ(ReadBytes(sceneDir + row.pak), QByteArray::fromStdString(content));
        EXPECT_TRUE(WaitUntil([&] { return !QFileInfo::exists(root + file); }, kRunBoundMs));
        store->WaitForPostedJobs();
        QList<LocalStoreDataDriver::InstallUnderWayRow> underWay;
        ASSERT_TRUE(store->GetInstallsUnderWay(underWay));
        EXPECT_TRUE(underWay.isEmpty());
        QMap<int, ItemDataModel> loaded;
        ASSERT_TRUE(store->GetLoadedScenes(MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId(), loaded));
        EXPECT_TRUE(loaded.contains(row.sceneId));
        Settle();
    }
}

// While the package unpacks (the 7-Zip program held here before it starts
// unpacking), the store holds the install's record under way: the scene, the
// signed-in user and the player package it makes. Its end takes it away.
TEST_F(PackageCleanUpTest, AnInstallIsRecordedUnderWayWhileItUnpacks)
{
    UE4_Caller *caller = MMSCMibSingleton<UE4_Caller>::instance();
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    const int user = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    QObject context;
    QList<QPair<int, bool>> installs;
    RecordInstalls(&context, &installs);
    const QString held = home.path() + "/held/7zz";
    ASSERT_TRUE(QDir().mkpath(home.path() + "/held"));
    WriteBytes(held + ".hold", "");
    // Says when an unpacking starts, then waits until let go (a minute at
    // most, so a broken run ends).
    WriteBytes(held, "#!/bin/sh\n"
                     "if [ \"$1\" = x ]; then\n"
                     "  : > \"$0.unpacking\"\n"
                     "  n=0\n"
                     "  while [ -e \"$0.hold\" ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n + 1)); done\n"
                     "fi\n"
                     "exec \"" + QByteArray::fromStdString(SevenZipRunner::Program()) + "\" \"$@\"\n");
    ASSERT_TRUE(QFile::setPermissions(held, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    SevenZipProgram::SetPath(held);

    const QString file = "scene_9073_v1.voqvr";
    ASSERT_NO_FATAL_FAILURE(WritePackage(file, "held, installed"));
    Download(9073, 2, Scene("http://h/static/scenes/" + file), file);
    MMSCMibSingleton<TransferHistory_DataDriver>::instance()->LoadTransferHistory();
    ASSERT_TRUE(caller->InstallDownloadedPackage(9073));
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(held + ".unpacking"); }, kRunBoundMs));
    QList<LocalStoreDataDriver::InstallUnderWayRow> underWay;
    ASSERT_TRUE(store->GetInstallsUnderWay(underWay));
    ASSERT_EQ(underWay.size(), 1);
    EXPECT_EQ(underWay.at(0).sceneId, 9073);
    EXPECT_EQ(underWay.at(0).userId, user);
    EXPECT_EQ(underWay.at(0).pak, sceneDir + "scene_9073_v1.pak");
    EXPECT_TRUE(installs.isEmpty());

    QFile::remove(held + ".hold");
    ASSERT_TRUE(WaitUntil([&] { return !installs.isEmpty(); }, kRunBoundMs));
    EXPECT_EQ(installs, (QList<QPair<int, bool>>{{9073, true}}));
    EXPECT_EQ(ReadBytes(sceneDir + "scene_9073_v1.pak"), QByteArray("held, installed"));
    store->WaitForPostedJobs();
    underWay.clear();
    ASSERT_TRUE(store->GetInstallsUnderWay(underWay));
    EXPECT_TRUE(underWay.isEmpty());
    Settle();
}

// An install the program's end cut (its record under way still there) is
// finished or undone at the next sign-in: installed again from its package
// when that is still there; a player package moved into place (one step)
// taken as it is; a cut player package whose package is gone removed, its
// record reading failed for the missing package. Another user's stays for
// that user's sign-in.
TEST_F(PackageCleanUpTest, AnInstallTheEndCutIsFinishedOrUndoneAtTheNextSignIn)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    const int user = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    QObject context;
    QList<QPair<int, bool>> installs;
    RecordInstalls(&context, &installs);
    const struct
    {
        const char *what;
        int sceneId;
        const char *file;
        const char *pak;
        bool packageKept;        // the downloaded package is still there
        QByteArray inScene;      // what the cut install left under the player package's name
        int userId;              // 0: the signed-in user
        QByteArray pakAfter;     // null: no player package afterwards
        bool loaded;
    } rows[] = {
        {"its package kept, the unpacking cut", 9081, "scene_9081_v1.voqvr", "scene_9081_v1.pak", true, "cut sh", 0,
         "scene 9081, whole", true},
        {"a player package moved into place", 9082, "scene_9082.pak", "scene_9082.pak", false, "scene 9082, whole", 0,
         "scene 9082, whole", true},
        {"its package gone, the unpacking cut", 9083, "scene_9083_v1.voqvr", "scene_9083_v1.pak", false, "cut sh", 0,
         QByteArray(), false},
        {"another user's", 9084, "scene_9084_v1.voqvr", "scene_9084_v1.pak", false, "cut sh", 4242, "cut sh", false},
    };
    for (const auto &row : rows) {
        const QString file = row.file;
        if (row.packageKept) {
            ASSERT_NO_FATAL_FAILURE(WritePackage(file, "scene " + std::to_string(row.sceneId) + ", whole"));
        }
        Download(row.sceneId, 2, Scene("http://h/static/scenes/" + file), file);
        WriteBytes(sceneDir + row.pak, row.inScene);
        ASSERT_TRUE(store->RecordInstallBegins({row.sceneId, row.userId ? row.userId : user, sceneDir + row.pak}));
    }
    MMSCMibSingleton<TransferHistory_DataDriver>::instance()->LoadTransferHistory();

    ASSERT_NO_FATAL_FAILURE(CleanUp());
    ASSERT_TRUE(WaitUntil([&] { return installs.size() >= 2; }, kRunBoundMs));
    std::sort(installs.begin(), installs.end());
    EXPECT_EQ(installs, (QList<QPair<int, bool>>{{9081, true}, {9082, true}}));
    ASSERT_TRUE(WaitUntil(
        [&] {
            QList<LocalStoreDataDriver::InstallUnderWayRow> underWay;
            return store->GetInstallsUnderWay(underWay) && underWay.size() == 1;
        },
        kRunBoundMs));
    QList<LocalStoreDataDriver::InstallUnderWayRow> underWay;
    ASSERT_TRUE(store->GetInstallsUnderWay(underWay));
    ASSERT_EQ(underWay.size(), 1);
    EXPECT_EQ(underWay.front().sceneId, 9084);
    ASSERT_TRUE(WaitUntil([&] { return !QFileInfo::exists(sceneDir + "scene_9083_v1.pak"); }, kRunBoundMs));
    OffThreadJob::WaitForAll();
    store->WaitForPostedJobs();
    QMap<int, ItemDataModel> loaded;
    ASSERT_TRUE(store->GetLoadedScenes(user, loaded));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        if (row.pakAfter.isNull())
            EXPECT_FALSE(QFileInfo::exists(sceneDir + row.pak));
        else
            EXPECT_EQ(ReadBytes(sceneDir + row.pak), row.pakAfter);
        EXPECT_EQ(loaded.contains(row.sceneId), row.loaded);
    }
    const TransferDataModel undone = Newest(9083);
    EXPECT_EQ(undone.Get_TransferType(), 1);
    EXPECT_EQ(undone.Get_ResultType(), 3);
    EXPECT_EQ(undone.Get_InstallFailure(), int(InstallFailure::NoPackage));
    EXPECT_TRUE(LogText().contains("the install of scene 9083 was cut by the program's end and its package is gone"))
        << LogText().toStdString();
    // Installed again: its package goes after the end is recorded.
    EXPECT_TRUE(WaitUntil([&] { return !QFileInfo::exists(root + "scene_9081_v1.voqvr"); }, kRunBoundMs));
    Settle();
}

// A download whose file holds every byte its record names but whose record
// was left unfinished (the program ended between its last byte and its
// record, which the sign-in reads as failed) is finished and installed at
// the next sign-in, with no request; one a byte short, and one whose install
// failed and kept its package, stay as they are.
TEST_F(PackageCleanUpTest, AWholeDownloadLeftUnfinishedIsFinishedAndInstalledAtTheNextSignIn)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    QObject context;
    QList<QPair<int, bool>> installs;
    RecordInstalls(&context, &installs);
    const struct
    {
        const char *what;
        int sceneId;
        qint64 totalAbove;  // the record's total above the file's size
        int installFailure;
        bool finished;
    } rows[] = {
        {"every byte there", 9091, 0, 0, true},
        {"a byte short", 9092, 1, 0, false},
        {"kept after an install that failed for room", 9093, 0, int(InstallFailure::NoRoom), false},
    };
    for (const auto &row : rows) {
        const QString file = QString("scene_%1_v1.voqvr").arg(row.sceneId);
        ASSERT_NO_FATAL_FAILURE(WritePackage(file, "whole"));
        const qint64 size = QFileInfo(root + file).size();
        TransferDataModel record;
        record.Set_Id(row.sceneId);
        record.Set_RecordId(row.sceneId);
        record.Set_TransferType(1);
        record.Set_ResultType(0);
        record.Set_LoadedSize(size - 640);
        record.Set_TotalSize(size + row.totalAbove);
        record.Set_PackageFile(file);
        record.Set_InstallFailure(row.installFailure);
        ASSERT_TRUE(store->SaveTransferHistoryData(record));
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(row.sceneId);
        scene.Set_ExpandJson(Scene("http://h/static/scenes/" + file).toStdString());
        MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(scene);
    }
    // The sign-in reads the records: one left running reads failed.
    MMSCMibSingleton<TransferHistory_DataDriver>::instance()->LoadTransferHistory();
    EXPECT_EQ(Newest(9091).Get_ResultType(), 3);

    ASSERT_NO_FATAL_FAILURE(CleanUp());
    ASSERT_TRUE(WaitUntil([&] { return !installs.isEmpty(); }, kRunBoundMs));
    EXPECT_EQ(installs, (QList<QPair<int, bool>>{{9091, true}}));
    EXPECT_EQ(ReadBytes(sceneDir + "scene_9091_v1.pak"), QByteArray("whole"));
    OffThreadJob::WaitForAll();
    store->WaitForPostedJobs();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const TransferDataModel record = Newest(row.sceneId);
        EXPECT_EQ(record.Get_TransferType(), row.finished ? 2 : 1);
        EXPECT_EQ(record.Get_ResultType(), row.finished ? 2 : 3);
        if (row.finished)
            EXPECT_EQ(record.Get_LoadedSize(), record.Get_TotalSize());
        else
            EXPECT_FALSE(QFileInfo::exists(sceneDir + QString("scene_%1_v1.pak").arg(row.sceneId)));
    }
    EXPECT_EQ(installs.size(), 1);
    QMap<int, ItemDataModel> loaded;
    ASSERT_TRUE(store->GetLoadedScenes(MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId(), loaded));
    EXPECT_TRUE(loaded.contains(9091));
    EXPECT_FALSE(loaded.contains(9092));
    EXPECT_TRUE(WaitUntil([&] { return !QFileInfo::exists(root + "scene_9091_v1.voqvr"); }, kRunBoundMs));
    Settle();
}

} // namespace

#include "UE4FileHandlerTest.moc"
