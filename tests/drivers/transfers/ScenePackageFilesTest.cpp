// Which scene package files in the download folder are the program's own:
// the name a download writes beside files of the user's, the file a scene's
// record names for its install and removal, and a kept package of a failed
// install. A real store and real files in a temporary HOME.
#include "data/records/TransferDataModel.h"
#include "drivers/transfers/ScenePackageFiles.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "engine/UE4_Caller.h"
#include "data/records/InstallFailure.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/QStringPrinter.h"
#include "support/RecordingHub.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

const char kAddress[] = "http://h/static/scenes/scene_4_large.voqvr";

class ScenePackageFilesTest : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
        // The records of this test's store only.
        history->LoadTransferHistory();
        hub = std::make_unique<RecordingHub>();
        root = home.path() + "/downloads/";
        hub->modelDownloadDir = root;
        ASSERT_TRUE(QDir().mkpath(root));
    }
    void TearDown() override
    {
        hub.reset();
        PrivateDataDirTest::TearDown();
    }

    // A download record of the scene with a transfer and result type, naming
    // the file ("": none, as records kept before names were).
    void Record(int sceneId, int transferType, int result, const QString &file, qint64 total = 0,
                int installFailure = 0)
    {
        history->AddSceneDownloadRecord(sceneId, 0, file);
        TransferDataModel record;
        ASSERT_TRUE(history->GetNewestDownload(sceneId, &record));
        record.Set_TransferType(transferType);
        record.Set_ResultType(result);
        record.Set_TotalSize(total);
        record.Set_LoadedSize(total);
        record.Set_InstallFailure(installFailure);
        history->UpdateTransferRecord(record.Get_RecordId(), record);
    }

    TransferHistory_DataDriver *history = nullptr;
    std::unique_ptr<RecordingHub> hub;
    QString root;
};

TEST_F(ScenePackageFilesTest, ANewDownloadNeverTakesTheNameOfAFileThatIsNotItsOwn)
{
    const struct
    {
        const char *what;
        std::function<void(int scene)> before;  // scene: the id of the row's scene
        QString url;
        QString name;  // what the download writes
        bool resumes;
    } rows[] = {
        {"an empty folder", [](int) {}, kAddress, "scene_4_large.voqvr", false},
        {"a file of the user's under the address's name", [this](int) { WriteBytes(root + "scene_4_large.voqvr", "mine"); },
         kAddress, "scene_4_large (1).voqvr", false},
        {"that name and a folder of the next taken",
         [this](int) {
             WriteBytes(root + "scene_4_large.voqvr", "mine");
             QDir().mkpath(root + "scene_4_large (1).voqvr");
         },
         kAddress, "scene_4_large (2).voqvr", false},
        {"a link to nothing under the name",
         [this](int) { QFile::link(root + "gone", root + "scene_4_large.voqvr"); }, kAddress, "scene_4_large (1).voqvr",
         false},
        {"a link of the user's leading out of the folder under the name",
         [this](int) {
             WriteBytes(home.path() + "/outside/notes.txt", "the user's notes");
             QFile::link(home.path() + "/outside/notes.txt", root + "scene_4_large.voqvr");
         },
         kAddress, "scene_4_large (1).voqvr", false},
        {"links leading out under the name and the first number, a folder under the second",
         [this](int) {
             WriteBytes(home.path() + "/outside/notes.txt", "the user's notes");
             QFile::link(home.path() + "/outside/notes.txt", root + "scene_4_large.voqvr");
             QFile::link(home.path() + "/outside", root + "scene_4_large (1).voqvr");
             QDir().mkpath(root + "scene_4_large (2).voqvr");
         },
         kAddress, "scene_4_large (3).voqvr", false},
        {"its own unfinished download's file replaced by a link leading out",
         [this](int scene) {
             WriteBytes(home.path() + "/outside/notes.txt", "the user's notes");
             QFile::link(home.path() + "/outside/notes.txt", root + "scene_4_large.voqvr");
             Record(scene, 1, 3, "scene_4_large.voqvr");
         },
         kAddress, "scene_4_large (1).voqvr", false},
        {"a name another scene's unfinished download holds, its file not there yet",
         [this](int scene) {
             WriteBytes(root + "scene_4_large.voqvr", "mine");
             Record(scene + 1000, 1, 0, "scene_4_large (1).voqvr");
         },
         kAddress, "scene_4_large (2).voqvr", false},
        {"its own unfinished download goes on in the file its record names",
         [this](int scene) {
             WriteBytes(root + "scene_4_large.voqvr", "mine");
             WriteBytes(root + "scene_4_large (3).voqvr", "part");
             Record(scene, 1, 3, "scene_4_large (3).voqvr");
         },
         kAddress, "scene_4_large (3).voqvr", true},
        {"a record kept before names were goes on in the address's name",
         [this](int scene) {
             WriteBytes(root + "scene_4_large.voqvr", "part");
             Record(scene, 1, 5, QString());
         },
         kAddress, "scene_4_large.voqvr", true},
        {"its own record's file is gone: a free name again",
         [this](int scene) {
             WriteBytes(root + "scene_4_large.voqvr", "mine");
             Record(scene, 1, 3, "scene_4_large (2).voqvr");
         },
         kAddress, "scene_4_large (1).voqvr", false},
        {"its own record names no file any more (the program removed it)",
         [this](int scene) {
             WriteBytes(root + "scene_4_large.voqvr", "mine");
             Record(scene, 1, 3, "scene_4_large (1).voqvr");
             TransferDataModel record;
             history->GetNewestDownload(scene, &record);
             record.Set_PackageFile(QString());
             history->UpdateTransferRecord(record.Get_RecordId(), record);
         },
         kAddress, "scene_4_large (1).voqvr", false},
        {"a finished record's name is no claim on the file",
         [this](int scene) {
             WriteBytes(root + "scene_4_large.voqvr", "mine");
             Record(scene, 2, 2, "scene_4_large.voqvr");
         },
         kAddress, "scene_4_large (1).voqvr", false},
        {"a record of the scene's older package is not taken up",
         [this](int scene) {
             WriteBytes(root + "scene_4_v1.voqvr", "part of the old one");
             Record(scene, 1, 3, "scene_4_v1.voqvr");
         },
         kAddress, "scene_4_large.voqvr", false},
        {"a name without suffix", [this](int) { WriteBytes(root + "scene_4", "mine"); }, "http://h/static/scenes/scene_4",
         "scene_4 (1)", false},
        {"an address that names no plain file", [](int) {}, "http://h/static/scenes/", "", false},
    };
    int scene = 100;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        ++scene;
        row.before(scene);
        const QStringList before = TreeSnapshot(root) + TreeSnapshot(home.path() + "/outside");
        bool resumes = !row.resumes;
        EXPECT_EQ(ScenePackageFiles::NameForDownload(scene, row.url, &resumes), row.name);
        EXPECT_EQ(resumes, row.resumes);
        // Choosing a name changes nothing of the user's, nor what a link points to.
        EXPECT_EQ(TreeSnapshot(root) + TreeSnapshot(home.path() + "/outside"), before);
        if (!row.name.isEmpty()) {
            EXPECT_TRUE(ScenePackageFiles::IsNameOf(row.name, row.url));
        }
        // The row's records hold no name for the next one.
        for (int id : {scene, scene + 1000}) {
            TransferDataModel record;
            if (history->GetNewestDownload(id, &record))
                history->SetTransferResult(record.Get_RecordId(), 6);
        }
    }
    EXPECT_FALSE(ScenePackageFiles::IsNameOf("scene_4_large (x).voqvr", kAddress));
    EXPECT_FALSE(ScenePackageFiles::IsNameOf("scene_4_large (0).voqvr", kAddress));
    EXPECT_FALSE(ScenePackageFiles::IsNameOf("other (1).voqvr", kAddress));
}

TEST_F(ScenePackageFilesTest, OnlyAFileItsRecordNamesIsTheScenesOwn)
{
    const struct
    {
        const char *what;
        int transferType;
        int result;
        QString named;
        QString own;   // OwnPath, below the folder ("": none)
        qint64 total;  // the record's
        int failure;
        bool kept;     // KeptPackage finds it
    } rows[] = {
        {"running, naming its file", 1, 0, "scene_4_large (1).voqvr", "scene_4_large (1).voqvr", 0, 0, false},
        {"finished, naming its file (installing)", 2, 2, "scene_4_large (1).voqvr", "scene_4_large (1).voqvr", 0, 0,
         false},
        {"finished before names were kept", 2, 2, "", "", 0, 0, false},
        {"failed before names were kept", 1, 3, "", "scene_4_large.voqvr", 0, 0, false},
        {"removed before it finished, before names were kept", 1, 6, "", "scene_4_large.voqvr", 0, 0, false},
        {"install failed for room, the package whole", 1, 3, "scene_4_large (1).voqvr", "scene_4_large (1).voqvr", 7,
         InstallFailure::NoRoom, true},
        {"install failed for room, the package cut short", 1, 3, "scene_4_large (1).voqvr", "scene_4_large (1).voqvr",
         8, InstallFailure::NoRoom, false},
        {"install failed for a broken package", 1, 3, "scene_4_large (1).voqvr", "scene_4_large (1).voqvr", 7,
         InstallFailure::BrokenPackage, false},
        {"a name that leads out of the folder", 1, 3, "../scene_4_large.voqvr", "", 7, InstallFailure::NoRoom, false},
        {"failed, naming no file any more", 1, 3, "-", "", 7, InstallFailure::NoRoom, false},
        // The kept package replaced by a link of the user's: never followed.
        {"install failed for room, a link leading out under its name", 1, 3, "scene_4_large (2).voqvr", "", 7,
         InstallFailure::NoRoom, false},
        {"install failed for room, a link to a whole package beside it under its name", 1, 3,
         "scene_4_large (3).voqvr", "scene_4_large (3).voqvr", 7, InstallFailure::NoRoom, false},
    };
    WriteBytes(root + "scene_4_large.voqvr", "mine");
    WriteBytes(root + "scene_4_large (1).voqvr", "package");  // 7 bytes
    WriteBytes(home.path() + "/elsewhere.voqvr", "package");
    QFile::link(home.path() + "/elsewhere.voqvr", root + "scene_4_large (2).voqvr");
    QFile::link(root + "scene_4_large (1).voqvr", root + "scene_4_large (3).voqvr");
    int scene = 200;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ++scene;
        Record(scene, row.transferType, row.result, row.named == "-" ? QString() : row.named, row.total, row.failure);
        if (row.named == "-") {
            TransferDataModel record;
            history->GetNewestDownload(scene, &record);
            record.Set_PackageFile(QString());  // the program removed it
            history->UpdateTransferRecord(record.Get_RecordId(), record);
        }
        EXPECT_EQ(ScenePackageFiles::OwnPath(scene, kAddress), row.own.isEmpty() ? QString() : root + row.own);
        EXPECT_EQ(ScenePackageFiles::KeptPackage(scene, kAddress), row.kept ? root + row.own : QString());
    }
    // No record at all: no file of the folder is the scene's.
    EXPECT_EQ(ScenePackageFiles::OwnPath(299, kAddress), QString());
}

// The record's package file and install outcome are stored in the row's own
// expand_json; a row from before they were (NULL there) reads as none.
TEST_F(ScenePackageFilesTest, TheRecordsOwnFieldsAreStoredAndOlderRowsReadAsNone)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    TransferDataModel record;
    record.Set_RecordId(31);
    record.Set_Id(31);
    record.Set_TransferType(1);
    record.Set_ResultType(3);
    record.Set_PackageFile("海边客厅 (1).voqvr");
    record.Set_InstallFailure(InstallFailure::NoRight);
    ASSERT_TRUE(store->SaveTransferHistoryData(record, 0));
    TransferDataModel older;
    older.Set_RecordId(32);
    older.Set_Id(32);
    older.Set_TransferType(1);
    older.Set_ResultType(5);
    ASSERT_TRUE(store->SaveTransferHistoryData(older, 0));
    ASSERT_TRUE(history->LoadTransferHistory());
    TransferDataModel read;
    ASSERT_TRUE(history->GetTransferRecord(31, &read));
    EXPECT_EQ(read.Get_PackageFile(), "海边客厅 (1).voqvr");
    EXPECT_EQ(read.Get_InstallFailure(), int(InstallFailure::NoRight));
    ASSERT_TRUE(history->GetTransferRecord(32, &read));
    EXPECT_EQ(read.Get_PackageFile(), "");
    EXPECT_EQ(read.Get_InstallFailure(), 0);

    // A list's older copy of the record does not take the driver's fields away.
    TransferDataModel listCopy = older;
    listCopy.Set_LoadedSize(10);
    history->SetSceneInstallOutcome(32, InstallFailure::NoRoom, true);
    history->SetDownloadRecordAndSave(32, listCopy);
    ASSERT_TRUE(history->GetTransferRecord(32, &read));
    EXPECT_EQ(read.Get_InstallFailure(), int(InstallFailure::NoRoom));
    EXPECT_EQ(read.Get_LoadedSize(), 10);
}


// In a program without the windows, the old files of a scene whose package
// the server replaced go the one way a delete's go: both moved off their
// names by a worker first (an install of the player package's name waiting
// meanwhile), only the downloaded package the scene's record names, the
// record forgetting it, and the user's file of the package's first name left.
TEST_F(ScenePackageFilesTest, AReplacedPackageGoesByItsRecordWithoutTheWindows)
{
    hub->sceneDirInEngine = ScenePlayerPaths::SceneFolder(root);
    const QString pak = ScenePlayerPaths::InstalledPackage(root, kAddress);
    ASSERT_FALSE(pak.isEmpty());
    WriteBytes(pak, "the old player package");
    WriteBytes(root + "scene_4_large.voqvr", "the user's package");
    WriteBytes(root + "scene_4_large (1).voqvr", "the old package");
    Record(4, 1, 3, "scene_4_large (1).voqvr");
    ASSERT_EQ(UiHub::Instance(), hub.get());

    UiHub::Instance()->RemoveScenePackageFiles(4, kAddress);
    // An install of the player package's name waits until it is off its name.
    EXPECT_TRUE(MMSCMibSingleton<UE4_Caller>::instance()->IsPakBeingRemoved(pak));
    ASSERT_TRUE(WaitUntil([&] {
        TransferDataModel record;
        return history->GetNewestDownload(4, &record) && record.Get_PackageFile().isEmpty();
    }));
    EXPECT_FALSE(MMSCMibSingleton<UE4_Caller>::instance()->IsPakBeingRemoved(pak));
    EXPECT_FALSE(QFileInfo::exists(pak));
    EXPECT_FALSE(QFileInfo::exists(root + "scene_4_large (1).voqvr"));
    EXPECT_EQ(ReadBytes(root + "scene_4_large.voqvr"), QByteArray("the user's package"));
    EXPECT_TRUE(WaitUntil([&] {
        return QDir(root).entryList({".voqvr-removing-*"}, QDir::AllEntries | QDir::Hidden).isEmpty()
               && QDir(hub->sceneDirInEngine).entryList({".voqvr-removing-*"}, QDir::AllEntries | QDir::Hidden).isEmpty();
    }));
}

} // namespace
