// Every place that unpacks into, or deletes from, the model download folder,
// each with a folder and a file of the user's beside it under the names that
// place uses: the 3ds Max zip and .3vq archives (unpacked, opened, downloaded
// again, deleted), a UE4 package imported and deleted, refused UE4 packages,
// the SketchUp and texture files' deletes, a scene package installed and
// deleted, a scene downloaded and installed beside a package of the user's
// under its name, the clean-up of unused scene packages, and the folder's move. The
// user's files and folders stay byte for byte (names, bytes, modes, times),
// and what an archive's entries of modes 04777, 06777 and 01777 (files and
// folders) become carries the user's umask and no set-id, sticky or
// world-writable bit. Real zips, real 7z archives and the real 7-Zip program.
#include "app/ServerConfig.h"
#include "app/OffThreadJob.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisZipCommon.h"
#include "app/helpers/UnpackFolders.h"
#include "data/records/ItemDataModel.h"
#include "store/LocalStoreDataDriver.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "engine/UE4FileHandler.h"
#include "engine/UE4_Caller.h"
#include "legacy/browse/BrowseModeSmall_RowItem.h"
#include "legacy/browse/BrowseModeSmall_ViewTable.h"
#include "legacy/download/PopupDetailAndDownload.h"
#include "legacy/download/UiDownloadItem.h"
#include "legacy/download/UiDownloadItem_UE4.h"
#include "shell/SignedInHubTest.h"
#include "support/OwnScenePackage.h"
#include "support/QStringPrinter.h"
#include "support/ScenePackageBuilder.h"
#include "support/SevenZipRunner.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>

void VoqInitResources();

namespace {

// The umask for a stretch of a test; the old one comes back at its end.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }
    UmaskScope(const UmaskScope &) = delete;
    UmaskScope &operator=(const UmaskScope &) = delete;

private:
    mode_t m_old;
};

// Entries whose stored modes no file of the user's should get.
struct HostileEntry
{
    const char *path;  // ending in "/" for a folder
    mode_t mode;
};

const HostileEntry kModelEntries[] = {
    {"sub/", 04777},
    {"maps/", 06777},
    {"notes/", 01777},
    {"voq-gallery-chair.max", 04777},
    {"maps/oak.jpg", 06777},
    {"notes/readme.txt", 01777},
    {"sub/x.bin", 0777},
};

const HostileEntry kUe4Entries[] = {
    {"pkg/", 06777},
    {"pkg/desc.txt", 0644},
    {"pkg/ChairMesh.uasset", 04777},
    {"pkg/ChairIcon.uasset", 06777},
    {"pkg/combo_files/", 01777},
    {"pkg/combo_files/Extra.uasset", 01777},
};

const char kUe4Desc[] = R"([{"type":2,"class_flag":0,"mesh":{"file":"/ChairMesh.ChairMesh","icon":"/ChairIcon.ChairIcon"},)"
                        R"("material":{"mat_data":[]},"mat":[],"tex":[]}])";

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

// Writes the entries below folder with their modes; files hold content
// (main: the one entry that holds mainBytes instead).
void WriteEntries(const QString &folder, const HostileEntry *entries, size_t count, const QString &main = QString(),
                  const QByteArray &mainBytes = QByteArray())
{
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    for (size_t i = 0; i < count; ++i) {
        const QString path = folder + "/" + entries[i].path;
        if (path.endsWith('/'))
            ASSERT_TRUE(QDir().mkpath(path));
        else
            WriteBytes(path, entries[i].path == main ? mainBytes : QByteArray("entry ") + entries[i].path);
    }
    // Files first, then folders from the deepest: a folder's mode never
    // keeps its own entries from being written.
    for (size_t i = count; i-- > 0;)
        ASSERT_EQ(::chmod(Native(folder + "/" + entries[i].path).constData(), entries[i].mode), 0) << entries[i].path;
}

QStringList PathsOf(const HostileEntry *entries, size_t count, const QString &below = QString())
{
    QStringList paths;
    for (size_t i = 0; i < count; ++i) {
        QString path = QString::fromUtf8(entries[i].path);
        if (path.endsWith('/'))
            path.chop(1);
        paths << (below.isEmpty() ? path : below + "/" + path);
    }
    return paths;
}

// The entries below folder whose mode is no ordinary one under the mask:
// set-id, sticky or world-writable, a bit the mask takes away, or not
// readable and writable (a folder also enterable) by the user.
QStringList UnordinaryModes(const QString &folder, const QStringList &paths, mode_t mask)
{
    QStringList bad;
    for (const QString &path : paths) {
        struct stat st;
        if (::lstat(Native(folder + "/" + path).constData(), &st) != 0) {
            bad << path + " missing";
            continue;
        }
        const mode_t mode = st.st_mode & 07777;
        const mode_t own = S_ISDIR(st.st_mode) ? S_IRWXU : (S_IRUSR | S_IWUSR);
        if ((mode & (S_ISUID | S_ISGID | S_ISVTX | S_IWOTH)) || (mode & mask) || (mode & own) != own)
            bad << QString("%1 %2").arg(path).arg(mode, 0, 8);
    }
    return bad;
}

// A 7z archive of the folder's content; served: its first six bytes
// overwritten as the platform serves scene packages.
void Pack7z(const QString &folder, const QString &archive, const std::string &phrase, bool served)
{
    QFile::remove(archive);
    QDir().mkpath(QFileInfo(archive).absolutePath());
    std::vector<std::string> arguments{"a", "-t7z", "-y"};
    if (!phrase.empty())
        arguments.push_back("-p");
    arguments.push_back(archive.toStdString());
    arguments.push_back("--");
    for (const QString &top : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        arguments.push_back(top.toStdString());
    std::string output;
    ASSERT_EQ(SevenZipRunner::Run(arguments, folder.toStdString(), &output, phrase.empty() ? "" : phrase + "\n"), 0)
        << output;
    if (served) {
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(ScenePackageBuilder::kServedHead, sizeof ScenePackageBuilder::kServedHead);
    }
}

// A zip of the folder's content.
void PackZip(const QString &folder, const QString &archive)
{
    QDir().mkpath(QFileInfo(archive).absolutePath());
    ASSERT_NE(ThisZipCommon().ZipCompress(Utf8ToWide(folder.toUtf8().toStdString()).c_str(),
                                          Utf8ToWide(archive.toUtf8().toStdString()).c_str(), false),
              0);
}

// A zip with one entry whose name leads out of any folder.
void PackEscapingZip(const QString &archive)
{
    int error = 0;
    zip_t *zip = zip_open(Native(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    static const char bytes[] = "escape";
    zip_source_t *source = zip_source_buffer(zip, bytes, sizeof bytes - 1, 0);
    ASSERT_GE(zip_file_add(zip, "../../escape.uasset", source, ZIP_FL_ENC_RAW), 0);
    ASSERT_EQ(zip_close(zip), 0);
}

class DownloadFolderUserFiles : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        content = home.path() + "/Proj/Content";
        QDir().mkpath(content);
        WriteBytes(UiDownloadItem_UE4::ProjectSettingsFile(), "cont_path=" + content.toUtf8() + "/\n");
        // The import's datagram goes to a listener of this test's own.
        ASSERT_TRUE(listener.bind(QHostAddress(QHostAddress::LocalHost), 0));
        previousPort = ServerConfig::Ue4ProjectPort();
        ServerConfig::SetUe4ProjectPort(listener.localPort());
        bubbles = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble);
        sceneDir = root + "nbEngine/WindowsNoEditor/Nimbrel/Content/download/vray_scene/";
    }
    void TearDown() override
    {
        bubbles.reset();
        ServerConfig::SetUe4ProjectPort(previousPort);
        hub->RegisterUi(nullptr, UiDriverManager::UiDetailPopup);
        SignedInHubTest::TearDown();
    }

    QString Static(const QString &path) const { return QString::fromStdString(server->origin()) + "/static/" + path; }
    QString LastBubble() const { return bubbles->count() ? bubbles->last().at(2).toString() : QString(); }

    // A folder of the user's: files named as the archives' entries are, and notes.
    static void PutUsersFolder(const QString &folder)
    {
        WriteBytes(folder + "/voq-gallery-chair.max", "the user's own chair");
        WriteBytes(folder + "/maps/oak.jpg", "the user's own oak");
        WriteBytes(folder + "/pkg/desc.txt", "the user's own description");
        WriteBytes(folder + "/pkg/ChairMesh.uasset", "the user's own mesh");
        WriteBytes(folder + "/my-notes.txt", "the user's notes");
    }

    // The 3ds Max archive at archive (zip or .3vq by its suffix) holding the
    // model's entries, its .max file with the bytes given.
    void PackModel(const QString &archive, const QByteArray &maxBytes)
    {
        const QString staging = home.path() + "/staging/model";
        ASSERT_NO_FATAL_FAILURE(WriteEntries(staging, kModelEntries, std::size(kModelEntries), "voq-gallery-chair.max",
                                             maxBytes));
        if (archive.endsWith(".3vq"))
            ASSERT_NO_FATAL_FAILURE(Pack7z(staging, archive, ServerConfig::ModelArchivePassword(), false));
        else
            ASSERT_NO_FATAL_FAILURE(PackZip(staging, archive));
    }

    // The popup told that the 3ds Max file of the item arrived; back once
    // the unpacking ended.
    static void Unpack(PopupDetailAndDownload &popup, int id)
    {
        int ends = 0;
        const QMetaObject::Connection c = QObject::connect(
            &popup, &PopupDetailAndDownload::signal_unzip_status_changed, [&](int, bool done) { ends += done; });
        popup.OnModelFileDownloaded(id, 2);
        EXPECT_TRUE(WaitUntil([&] { return ends == 1; }, 60000));
        QObject::disconnect(c);
    }

    // A 3ds Max archive through the popup and its tile: unpacked, opened,
    // downloaded again (under another umask) and deleted.
    void MaxArchive(int id, const QString &name)
    {
        ShowItemDataModel item;
        item.Set_Id(id);
        item.Set_Name("餐椅");
        item.Set_MaxFile(Static("models/" + name));
        item.Set_MaxLoaded(1);
        const QString archive = hub->GetModelDownloadPathFromUrl(item.Get_MaxFile());
        ASSERT_EQ(archive, root + name);
        ASSERT_NO_FATAL_FAILURE(PackModel(archive, "the server's chair"));
        PopupDetailAndDownload popup(nullptr);
        popup.resize(900, 860);
        popup.ShowItem(item);
        {
            UmaskScope mask(0);
            Unpack(popup, id);
        }
        UiDownloadItem tile(nullptr, 2);
        tile.SetData(id, item);
        // The tile opens and drags the model where the program unpacked it.
        const QString model = tile.UsablePath();
        EXPECT_EQ(QFileInfo(model).fileName(), "voq-gallery-chair.max");
        EXPECT_EQ(ReadBytes(model), "the server's chair");
        const QString folder = QFileInfo(model).absolutePath();
        EXPECT_TRUE(UnpackFolders::IsMarked(folder, UnpackFolders::Model)) << folder.toStdString();
        EXPECT_EQ(UnordinaryModes(folder, PathsOf(kModelEntries, std::size(kModelEntries)), 0), QStringList());
        // Downloaded again: the program's folder is replaced, and only it.
        ASSERT_NO_FATAL_FAILURE(PackModel(archive, "the server's second chair"));
        {
            UmaskScope mask(027);
            Unpack(popup, id);
        }
        const QString again = tile.UsablePath();
        EXPECT_EQ(ReadBytes(again), "the server's second chair");
        EXPECT_EQ(UnpackFolders::Own(archive, UnpackFolders::Model), QStringList{QFileInfo(again).absolutePath()});
        EXPECT_EQ(UnordinaryModes(QFileInfo(again).absolutePath(), PathsOf(kModelEntries, std::size(kModelEntries)), 027),
                  QStringList());
        // The tile's delete takes the archive and the program's folder.
        tile.slot_delete_skp_clicked();
        EXPECT_FALSE(QFileInfo::exists(archive));
        EXPECT_TRUE(UnpackFolders::Own(archive, UnpackFolders::Model).isEmpty());
        EXPECT_EQ(tile.UsablePath(), archive);
    }

    // A UE4 package imported into the project under umask 0, then its
    // download deleted through its tile.
    void Ue4Package(int id)
    {
        const QString archive = root + QString::number(id) + ".zip";
        const QString staging = home.path() + "/staging/ue4";
        ASSERT_NO_FATAL_FAILURE(WriteEntries(staging, kUe4Entries, std::size(kUe4Entries), "pkg/desc.txt", kUe4Desc));
        ASSERT_NO_FATAL_FAILURE(PackZip(staging, archive));
        {
            UmaskScope mask(0);
            UiDownloadItem_UE4::ImportIntoProject(id, archive);
        }
        EXPECT_EQ(LastBubble(), QString::fromUtf8("成功导入到虚拟空间,类型2"));
        const QString dest = content + QString("/voq_downloads/2/%1").arg(id);
        EXPECT_EQ(ReadBytes(dest + "/ChairMesh.uasset"), "entry pkg/ChairMesh.uasset");
        EXPECT_EQ(UnordinaryModes(dest, {"ChairMesh.uasset", "ChairIcon.uasset", "Extra.uasset", "desc.txt"}, 0),
                  QStringList());
        DeleteUe4(id, archive);
    }

    void DeleteUe4(int id, const QString &archive)
    {
        UiDownloadItem_UE4 tile(nullptr);
        ShowItemDataModel item;
        item.Set_Id(id);
        item.Set_Ue4File(Static("models/" + QFileInfo(archive).fileName()));
        item.Set_Ue4Loaded(1);
        tile.SetData(id, item);
        tile.slot_delete_skp_clicked();
        EXPECT_FALSE(QFileInfo::exists(archive));
        EXPECT_TRUE(UnpackFolders::Own(archive, UnpackFolders::Import).isEmpty());
    }

    // A package the import cannot unpack: the tray says so, with the reason.
    void RefusedUe4Package(int id, const std::function<void(const QString &)> &pack, const QString &reason)
    {
        const QString archive = root + QString::number(id) + ".zip";
        ASSERT_NO_FATAL_FAILURE(pack(archive));
        bubbles = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble);
        UiDownloadItem_UE4::ImportIntoProject(id, archive);
        const QString last = LastBubble();
        EXPECT_TRUE(last.startsWith(QString::fromUtf8("模型包无法解压,导入到虚拟空间失败:"))) << last.toStdString();
        EXPECT_TRUE(last.contains(reason)) << last.toStdString();
        EXPECT_EQ(bubbles->last().at(1).toString(), QString::fromUtf8("Quorvan云设计_我的收藏:"));
        EXPECT_TRUE(UnpackFolders::Own(archive, UnpackFolders::Import).isEmpty());
        DeleteUe4(id, archive);
    }

    // A model file deleted through a browse card of the page.
    void CardDelete(int pageType, const QString &name)
    {
        QWidget owner;
        auto *grid = new BrowseModeSmall_ViewTable(&owner, pageType);
        ShowItemDataModel item;
        item.Set_Id(8002);
        item.Set_Name("木纹");
        item.Set_SkpFile(Static("models/" + name));
        item.Set_SkpLoaded(1);
        const QString path = hub->GetModelDownloadPathFromUrl(item.Get_SkpFile());
        WriteBytes(path, "the server's file");
        BrowseModeSmall_RowItem card(grid, pageType, false);
        card.SetItemData(0, item);
        card.slot_delete_skp_clicked();
        EXPECT_FALSE(QFileInfo::exists(path));
    }

    // A served scene package holding its player package and the model's
    // entries, installed under umask 0, then deleted as the user centre does.
    void ScenePackage(const QString &name)
    {
        const QString url = "http://127.0.0.1/static/scenes/" + name + ".voqvr";
        const QString package = root + name + ".voqvr";
        const QString staging = home.path() + "/staging/scene";
        ASSERT_NO_FATAL_FAILURE(WriteEntries(staging, kModelEntries, std::size(kModelEntries)));
        WriteBytes(staging + "/" + name + ".pak", "the scene's player package");
        ASSERT_NO_FATAL_FAILURE(Pack7z(staging, package, ServerConfig::ScenePackagePassphrase(), true));
        RecordOwnScenePackage(7, name + ".voqvr");
        {
            UmaskScope mask(0);
            UE4FileHandler handler(nullptr, 7);
            QSignalSpy ends(&handler, &UE4FileHandler::Signal_FinishSceneInstall);
            handler.InstallScenePackage(url);
            ASSERT_TRUE(WaitUntil([&] { return ends.count() > 0; }, 60000));
            EXPECT_TRUE(ends.last().at(1).toBool());
        }
        EXPECT_EQ(ReadBytes(sceneDir + name + ".pak"), "the scene's player package");
        EXPECT_EQ(UnordinaryModes(sceneDir, PathsOf(kModelEntries, std::size(kModelEntries)) << name + ".pak", 0),
                  QStringList());
        hub->DeleteLoadedSceneFile(7, url);
        // The store's writer says whether another scene names the package,
        // then the files go on a worker; each answer comes back through the
        // event loop.
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
        QCoreApplication::processEvents();
        OffThreadJob::WaitForAll();
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFileInfo::exists(package));
        EXPECT_FALSE(QFileInfo::exists(sceneDir + name + ".pak"));
    }

    // A demo scene downloaded from the stand-in and installed by the player
    // bridge while a file of the user's holds its package's name: the
    // download writes "name (1).voqvr", the install unpacks that, and only
    // that goes afterwards.
    void SceneBesideUsersPackage(int id)
    {
        const QString url = QString::fromStdString(server->origin()) + QString("/static/scenes/scene_%1_v1.voqvr").arg(id);
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(id);
        scene.Set_ExpandJson(QString(R"({"id":%1,"ue4Uri":"%2","source":1})").arg(id).arg(url).toStdString());
        MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(scene);
        hub->ChangeSkpDownloaderSavePath();
        UE4_Caller *bridge = MMSCMibSingleton<UE4_Caller>::instance();
        bridge->ResetState();
        QObject context;
        QString written;
        QList<bool> installs;
        QObject::connect(hub, &UiDriverManager::signals_ItemDownloadFinished, &context, [&](int sceneId, bool) {
            if (sceneId == id)
                written = RecordOf(id).Get_PackageFile();
        });
        QObject::connect(bridge, &UE4_Caller::signalSceneFinishedInstall, &context, [&](int sceneId, bool ok) {
            if (sceneId == id)
                installs << ok;
        });
        hub->Slot_DownloadSceneFile(id, url);
        ASSERT_TRUE(WaitUntil([&] { return !installs.isEmpty(); }, 60000));
        MMSCMibSingleton<SkItem_DataDriver>::instance()->SetSkpLoopRunning(false);
        EXPECT_EQ(installs, QList<bool>{true});
        EXPECT_EQ(written, QString("scene_%1_v1 (1).voqvr").arg(id));
        EXPECT_EQ(server->sim().requestsTo(QString("/static/scenes/scene_%1_v1.voqvr").arg(id).toStdString()).front().header("Range"),
                  "");
        EXPECT_TRUE(IsScenePackageInstalled(url));
        EXPECT_TRUE(MMSCMibSingleton<Cache_DataDriver>::instance()->IsSceneLoaded(id));
        // The package goes once the store has the install's end, through the
        // worker that moves it aside.
        EXPECT_TRUE(WaitUntil([&] { return !QFileInfo::exists(root + written); }));
    }

    QString content;
    QString sceneDir;
    QUdpSocket listener;
    int previousPort = 10011;
    std::unique_ptr<QSignalSpy> bubbles;
};

TEST_F(DownloadFolderUserFiles, EveryPlaceLeavesTheUsersFilesAsTheyWere)
{
    const bool sevenZip = !SevenZipRunner::Program().empty();
    const QString newStore = home.path() + "/new store/";
    // Outside the download folder, where the user's links lead.
    const QString notes = home.path() + "/outside/notes.txt";
    const struct
    {
        const char *what;
        QStringList userFolders;  // absolute
        QStringList userFiles;    // absolute
        bool needs7z;
        std::function<void()> act;
        QStringList userLinks = {};  // absolute: links to the user's notes outside the folder
    } places[] = {
        {"a 3ds Max zip", {root + "701"}, {root + "voq-gallery-chair.max", root + "701.unpack-Ab12Cd"}, false,
         [&] { MaxArchive(701, "701.zip"); }},
        {"a 3ds Max zip of a dotted name", {root + "702.v2.zip.files"}, {root + "702.v2.zip.files.unpack-Ab12Cd"},
         false, [&] { MaxArchive(702, "702.v2.zip"); }},
        {"a 3ds Max .3vq archive", {root + "704.3vq.files"}, {root + "voq-gallery-chair.max"}, true,
         [&] { MaxArchive(704, "704.3vq"); }},
        {"a UE4 package imported", {root + "8101"}, {root + "8101.import-Ab12Cd", root + "ChairMesh.uasset"}, false,
         [&] { Ue4Package(8101); }},
        {"a UE4 package that is no zip", {root + "8102"}, {root + "8102.import-Ab12Cd"}, false,
         [&] {
             RefusedUe4Package(8102, [](const QString &a) { WriteBytes(a, "this is no zip archive"); }, "zip");
         }},
        {"a UE4 package with an entry leading out", {root + "8103"}, {root + "escape.uasset"}, false,
         [&] { RefusedUe4Package(8103, PackEscapingZip, "../../escape.uasset"); }},
        {"a SketchUp file deleted by its tile", {root + "8001", root + "8001.skp.files"}, {root + "8001.max"}, false,
         [&] {
             ShowItemDataModel item;
             item.Set_Id(8001);
             item.Set_SkpFile(Static("models/8001.skp"));
             item.Set_SkpLoaded(1);
             WriteBytes(root + "8001.skp", "the server's sofa");
             UiDownloadItem tile(nullptr, 1);
             tile.SetData(8001, item);
             tile.slot_delete_skp_clicked();
             EXPECT_FALSE(QFileInfo::exists(root + "8001.skp"));
         }},
        {"a SketchUp file deleted by its browse card", {root + "8002"}, {root + "8002.max"}, false,
         [&] { CardDelete(301, "8002.skp"); }},
        {"a texture deleted by its browse card", {root + "8003"}, {root + "8003.png"}, false,
         [&] { CardDelete(302, "8003.jpg"); }},
        {"a scene package installed and deleted", {root + "scene_7_v1"}, {root + "scene_7_v1.pak"}, true,
         [&] { ScenePackage("scene_7_v1"); }},
        {"a scene package left from an earlier run", {root + "scene_9_v1"},
         {root + "scene_9_v1.pak", root + "scene_9_v1.voqvr"}, false,
         [&] {
             WriteBytes(root + "scene_9_v1 (1).voqvr", "a package no download waits for");
             RecordOwnScenePackage(9, "scene_9_v1 (1).voqvr");
             // Installed: the finished download's package is no longer needed.
             ItemDataModel scene;
             scene.Set_Kind(1);
             scene.Set_Id(9);
             scene.Set_ExpandJson("{\"ue4Uri\": \"http://h/scene_9_v1.voqvr\"}");
             ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->AddLoadedScene(scene));
             bool ended = false;
             DeleteUnusedScenePackages([&ended] { ended = true; });
             ASSERT_TRUE(WaitUntil([&ended] { return ended; }));
             EXPECT_FALSE(QFileInfo::exists(root + "scene_9_v1 (1).voqvr"));
         }},
        {"a scene downloaded and installed beside the user's package of its name", {root + "scene_4_v1"},
         {root + "scene_4_v1.voqvr", root + "scene_4_v1.pak"}, true, [&] { SceneBesideUsersPackage(4); }},
        {"a scene downloaded and installed beside the user's link (leading out) under its package's name", {},
         {notes}, true, [&] { SceneBesideUsersPackage(1); }, {root + "scene_1_v1.voqvr"}},
        {"files of the user's named like what a removal once set aside, through a download, an install and the "
         "package's removal",
         {},
         {root + "scene_3_v1.voqvr", root + "plan.removing-2024-12.txt", root + "scene_31_v1.removing-1-1.voqvr",
          root + "scene_3_v1.removing-" + QString::number(QCoreApplication::applicationPid() + 1) + "-3.voqvr"},
         true, [&] { SceneBesideUsersPackage(3); }},
        {"the download folder moved", {root + "705", newStore + "705"}, {newStore + "voq-gallery-chair.max"}, false,
         [&] {
             ShowItemDataModel item;
             item.Set_Id(705);
             item.Set_MaxFile(Static("models/705.zip"));
             const QString archive = root + "705.zip";
             ASSERT_NO_FATAL_FAILURE(PackModel(archive, "the server's chair"));
             PopupDetailAndDownload popup(nullptr);
             popup.ShowItem(item);
             Unpack(popup, 705);
             const QString unpacked = UnpackFolders::Current(archive, UnpackFolders::Model);
             ASSERT_FALSE(unpacked.isEmpty());
             ASSERT_TRUE(MMSCMibSingleton<UserSetting_DataDriver>::instance()->MoveModelDownloadDir(newStore, root));
             // The model arrived in a folder of the program's own beside the
             // user's folder of its name, and left the old folder.
             const QString moved = UnpackFolders::Current(newStore + "705.zip", UnpackFolders::Model);
             EXPECT_TRUE(moved.startsWith(newStore + "705.unpack-")) << moved.toStdString();
             EXPECT_EQ(ReadBytes(moved + "/voq-gallery-chair.max"), "the server's chair");
             EXPECT_FALSE(QFileInfo::exists(archive));
             EXPECT_FALSE(QFileInfo::exists(unpacked));
         }},
    };
    for (const auto &place : places) {
        SCOPED_TRACE(place.what);
        if (place.needs7z && !sevenZip) {
            std::printf("skipped without 7zz: %s\n", place.what);
            continue;
        }
        QDir(root).removeRecursively();
        QDir(newStore).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root));
        for (const QString &folder : place.userFolders)
            PutUsersFolder(folder);
        for (const QString &file : place.userFiles)
            WriteBytes(file, "the user's file " + QFileInfo(file).fileName().toUtf8());
        for (const QString &link : place.userLinks)
            ASSERT_TRUE(QFile::link(notes, link)) << link.toStdString();
        QStringList before;
        for (const QString &path : place.userFolders + place.userFiles + place.userLinks)
            before << TreeSnapshot(path);
        place.act();
        QStringList after;
        for (const QString &path : place.userFolders + place.userFiles + place.userLinks)
            after << TreeSnapshot(path);
        EXPECT_EQ(after, before);
    }
    QDir(newStore).removeRecursively();
}

} // namespace
