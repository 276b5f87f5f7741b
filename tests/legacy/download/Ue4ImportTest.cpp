// The import of a downloaded UE4 package into the local project: real zips
// in the download folder, the project's settings file below Documents, a UDP
// listener on a free loopback port; files, tray texts and datagram bytes.
#include "legacy/download/UiDownloadItem_UE4.h"

#include "app/ServerConfig.h"
#include "app/helpers/ThisZipCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "shell/SignedInHubTest.h"
#include "support/HostileJson.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QUdpSocket>

#include <json/json.h>

#include <functional>
#include <memory>

namespace {

// One entry of a mesh package, shared by the tests that need an ordinary import. A reference such
// as "/ChairMesh.ChairMesh" is met by ChairMesh.uasset in the zip and lands in the package's own
// folder. "/Materials/M_Wood" is met by a flat M_Wood.uasset, but lands at that path directly
// below Content.
const char *kImportMeshDesc =
    R"([{"type":2,"class_flag":0,"mesh":{"file":"/ChairMesh.ChairMesh","icon":"/ChairIcon.ChairIcon"},)"
    R"("material":{"mat_data":[]},"mat":[{"file":"/Materials/M_Wood"}],"tex":[{"file":"/Textures/T_Wood_D"}]}])";

// Gives each test a small project below home. The settings file leads the import to Content, a
// bound UDP socket takes the place of the running project, and a signal spy records the tray
// texts. Tests build a zip with Package, import it, then read files, LastBubble and Datagrams.
class Ue4Import : public SignedInHubTest
{
protected:
    // The base SetUp has to run first, since home and hub are used straight after it. The macro
    // leaves this function if the base failed fatally.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        content = home.path() + "/Proj/Content";
        QDir().mkpath(content);
        // The settings name the Binaries/Win32 folder, not Content. The import derives the content
        // path from it, so home/Proj/Binaries/Win32/ has to lead to home/Proj/Content/, the folder
        // created just above.
        WriteSettings("cont_path=" + home.path().toUtf8() + "/Proj/Binaries/Win32/\n");
        // Port 0 lets the system pick a free port, so localPort() has its value only after the
        // bind. That is why the configured port is set afterwards.
        ASSERT_TRUE(listener.bind(QHostAddress(QHostAddress::LocalHost), 0));
        // The port is reached through static calls and outlives the fixture, so the old value is
        // kept for TearDown to put back.
        previousPort = ServerConfig::Ue4ProjectPort();
        ServerConfig::SetUe4ProjectPort(listener.localPort());
        bubbles = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble);
    }
    void TearDown() override
    {
        // The spy is connected to hub, so it is dropped before the base class takes its own parts
        // down.
        bubbles.reset();
        ServerConfig::SetUe4ProjectPort(previousPort);
        SignedInHubTest::TearDown();
    }

    // Replaces the whole settings file, so a test can call it repeatedly with new contents. A
    // failed ASSERT here leaves this helper alone: the calling test is marked as failed but runs
    // on.
    void WriteSettings(const QByteArray &bytes)
    {
        const QString path = UiDownloadItem_UE4::ProjectSettingsFile();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A package zip in the download folder: a folder "pkg" with desc.txt
    // (none for an empty description) and the assets.
    QString Package(const QString &name, const QByteArray &desc, const QStringList &assets)
    {
        const QString staging = home.path() + "/staging/pkg/";
        // The staging folder is emptied for each package. Otherwise assets of the previous one
        // would be zipped again, and a case about a missing asset would find it.
        QDir(home.path() + "/staging").removeRecursively();
        QDir().mkpath(staging);
        // Writes one staged file. Each asset holds "asset " plus its own file name, so a test can
        // tell a copy that came from the package from a file of the user's.
        auto put = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        if (!desc.isEmpty())
            put(staging + "desc.txt", desc);
        for (const QString &asset : assets)
            put(staging + asset, "asset " + asset.toUtf8());
        // root is joined to the name without a separator, so it has to end in one. The same holds
        // wherever the tests write root + name.
        QDir().mkpath(QFileInfo(root + name).absolutePath());
        const QString archive = root + name;
        // A result of 0 counts as failure. EXPECT is used because ASSERT cannot stand in a
        // function that returns a value. The zip is written whatever suffix the name has.
        EXPECT_NE(ThisZipCommon().ZipCompress(QString(home.path() + "/staging/pkg").toStdWString().c_str(), archive.toStdWString().c_str(), true), 0);
        return archive;
    }

    // Collects datagrams until 300 ms pass without a new one, so an empty result costs that wait.
    // Reading consumes them: a second call reports what came after the first, which lets a test
    // check two imports in turn.
    QList<QByteArray> Datagrams()
    {
        QList<QByteArray> out;
        while (listener.waitForReadyRead(300)) {
            while (listener.hasPendingDatagrams()) {
                // The buffer takes the size of the waiting datagram, because readDatagram drops
                // whatever does not fit.
                QByteArray bytes(int(listener.pendingDatagramSize()), '\0');
                listener.readDatagram(bytes.data(), bytes.size());
                out << bytes;
            }
        }
        return out;
    }

    // Argument 2 of the tray signal is the text, argument 1 the title. With no signal yet the
    // result is an empty string, which avoids calling last() on an empty list.
    QString LastBubble() const { return bubbles->count() ? bubbles->last().at(2).toString() : QString(); }

    // Has no trailing slash, so paths below it are joined with one.
    QString content;
    QUdpSocket listener;
    // TearDown runs even when SetUp stopped early. This initial value is what it would then set,
    // if the configured port had not been read yet.
    int previousPort = 10011;
    std::unique_ptr<QSignalSpy> bubbles;
};

TEST_F(Ue4Import, AMeshPackageLandsInTheProjectAndIsAnnouncedOnce)
{
    const QString archive = Package("123.zip", kImportMeshDesc,
                                    {"ChairMesh.uasset", "ChairIcon.uasset", "M_Wood.uasset", "T_Wood_D.uasset"});
    // Called directly, the import has done its work when it returns, so files and tray texts are
    // checked without waiting.
    UiDownloadItem_UE4::ImportIntoProject(123, archive);
    // The folder is built from the description's type and the id passed to the import: type 2 and
    // id 123 give voq_downloads/2/123/.
    const QString dest = content + "/voq_downloads/2/123/";
    for (const QString &file : {dest + "ChairMesh.uasset", dest + "ChairIcon.uasset", dest + "desc.txt",
                                content + "/Materials/M_Wood.uasset", content + "/Textures/T_Wood_D.uasset"})
        EXPECT_TRUE(QFileInfo(file).isFile()) << qPrintable(file);
    // The project's desc.txt is a rewritten description, not a copy: kImportMeshDesc has no "id"
    // member. The searched texts include the spaces around the colon, so writing the JSON more
    // compactly would fail here.
    QFile desc(dest + "desc.txt");
    ASSERT_TRUE(desc.open(QIODevice::ReadOnly));
    const QByteArray text = desc.readAll();
    EXPECT_TRUE(text.contains("\"id\" : 123")) << text.constData();
    EXPECT_TRUE(text.contains("\"id\" : 1231")) << text.constData();
    const QList<QByteArray> datagrams = Datagrams();
    ASSERT_EQ(datagrams.size(), 1);
    // Compared byte for byte, so member order, spacing and the place of class_flag after the
    // closing brace all count. The path of desc_file is relative to Content.
    EXPECT_EQ(datagrams.first(), QByteArray(R"([{"desc_file":"voq_downloads/2/123/desc.txt","type":2},"class_flag":0])"));
    EXPECT_EQ(LastBubble(), QString::fromUtf8("成功导入到虚拟空间,类型2"));
    EXPECT_EQ(bubbles->last().at(1).toString(), QString::fromUtf8("Quorvan云设计_我的收藏:"));
    // The unpacked package is gone again.
    EXPECT_FALSE(QFileInfo::exists(root + "123/pkg"));

    // The same id and type again: the import finds the model in the project, says so in the tray
    // and sends nothing. The first datagram was already read above, so the empty list speaks for
    // this second call.
    UiDownloadItem_UE4::ImportIntoProject(123, archive);
    EXPECT_EQ(LastBubble(), QString::fromUtf8("该模型已经在虚拟空间存在了，不再重复导入。"));
    EXPECT_TRUE(Datagrams().isEmpty());
}

TEST_F(Ue4Import, FailuresAndEdgesEndAsTheyShould)
{
    // From home/Proj/Content the first tex path climbs two levels and would end as
    // home/Evil.uasset; the second names a drive. Both assets are in the package, so their absence
    // afterwards comes from the path. The import leaves such elements out and still reports
    // success.
    const QString escape = QString::fromUtf8(
        R"([{"type":1,"mesh":{"file":"/M.M"},"mat":[],"tex":[{"file":"/../../Evil"},{"file":"C:/Win/Evil2"}]}])");
    const struct Case
    {
        const char *what;
        // The suffix decides whether the import goes on. Package writes a real zip for "a.rar"
        // too, yet that import stops after its first tray text, while "B.ZIP" is accepted in upper
        // case.
        QString name;
        QByteArray desc;
        QStringList assets;
        const char *bubble;    // the last tray text
        // Counted apart from the tray text, because the two can disagree: with assets missing, the
        // import ends in the data-error text but has still copied the mesh and sent one datagram.
        int datagrams;
        QStringList present;   // below Content
        QStringList absent;    // below the test's home
    } cases[] = {
        {"not a zip", "a.rar", kImportMeshDesc, {"ChairMesh.uasset"}, "正在导入到虚拟空间,请稍等。", 0, {}, {}},
        {"upper-case suffix",
         "B.ZIP",
         kImportMeshDesc,
         {"ChairMesh.uasset", "ChairIcon.uasset", "M_Wood.uasset", "T_Wood_D.uasset"},
         "成功导入到虚拟空间,类型2",
         1,
         {"voq_downloads/2/77/ChairMesh.uasset"},
         {}},
        {"description not JSON", "c.zip", "not json", {}, "模型数据错误,导入到虚拟空间失败,请核查", 0, {}, {}},
        {"an asset missing from the package",
         "d.zip",
         kImportMeshDesc,
         {"ChairMesh.uasset", "ChairIcon.uasset"},
         "模型数据错误,导入到虚拟空间失败,请核查",
         1,
         {"voq_downloads/2/77/ChairMesh.uasset"},
         {}},
        {"elements leaving Content",
         "e.zip",
         escape.toUtf8(),
         {"M.uasset", "Evil.uasset", "Evil2.uasset"},
         "成功导入到虚拟空间,类型1",
         1,
         {"voq_downloads/1/77/M.uasset"},
         {"Evil.uasset", "Proj/Evil.uasset"}},
        {"material package",
         "f.zip",
         R"([{"type":5,"class_flag":1,"material":{"file":"/Mat.Mat","icon":""}}])",
         {"Mat.uasset"},
         "成功导入到虚拟空间,类型5",
         1,
         {"voq_materials/5/77/Mat.uasset", "voq_materials/5/77/desc.txt"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every row imports under id 77, and several are of type 2. Without a fresh Content,
        // "d.zip" would meet the voq_downloads/2/77 folder left by "B.ZIP", and files of an
        // earlier row could satisfy a later check.
        QDir(content).removeRecursively();
        QDir().mkpath(content);
        const QString archive = Package(c.name, c.desc, c.assets);
        // A new spy per row, so LastBubble cannot return a text from the row before.
        bubbles = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble);
        UiDownloadItem_UE4::ImportIntoProject(77, archive);
        EXPECT_EQ(LastBubble(), QString::fromUtf8(c.bubble));
        EXPECT_EQ(Datagrams().size(), c.datagrams);
        for (const QString &file : c.present)
            EXPECT_TRUE(QFileInfo(content + "/" + file).isFile()) << qPrintable(file);
        for (const QString &file : c.absent)
            EXPECT_FALSE(QFileInfo::exists(home.path() + "/" + file)) << qPrintable(file);
    }
}

TEST_F(Ue4Import, TheContentPathComesFromTheSettingsFileEvenWithAByteOrderMark)
{
    // "/p/Proj/Binaries/Win32/" becomes "/p/Proj/Content/", with the trailing slash kept. The
    // second row adds a byte order mark, a CRLF line end and a further key, none of which may
    // reach the path. Its literal is split after \xBF because the "c" of cont_path would otherwise
    // be read as another hex digit. Without the key the result is empty.
    const struct
    {
        QByteArray settings;
        QString expected;
    } cases[] = {
        {"cont_path=/p/Proj/Binaries/Win32/\n", "/p/Proj/Content/"},
        {"\xEF\xBB\xBF" "cont_path=/q/P2/Binaries/Win32/\r\nother=1\n", "/q/P2/Content/"},
        {"[x]\nnothing=1\n", ""},
    };
    for (const auto &c : cases) {
        WriteSettings(c.settings);
        EXPECT_EQ(UiDownloadItem_UE4::ReadContentPath(UiDownloadItem_UE4::ProjectSettingsFile()), c.expected);
    }
    // A missing settings file gives an empty path too, the same as a file without the key.
    QFile::remove(UiDownloadItem_UE4::ProjectSettingsFile());
    EXPECT_EQ(UiDownloadItem_UE4::ReadContentPath(UiDownloadItem_UE4::ProjectSettingsFile()), QString());
    // Without a project nothing is imported into the working folder.
    const QString archive = Package("g.zip", kImportMeshDesc, {"ChairMesh.uasset"});
    UiDownloadItem_UE4::ImportIntoProject(9, archive);
    // With an empty content path the target would shrink to this relative path, which resolves
    // against the working folder of the test process.
    EXPECT_FALSE(QFileInfo::exists("voq_downloads/2/9"));
    EXPECT_TRUE(Datagrams().isEmpty());
}

// The download folder is one the user may choose, and the package's name
// comes from the server: a folder of the user's under that name, and one
// named like an import's own folder, stay byte for byte through a good
// import, refused ones, a hostile one and the deletion of the download.
// What a refused package leaves lies in a folder the import made, which the
// next import of the archive and the deletion take away.
TEST_F(Ue4Import, AUsersFolderOfThePackagesNameStaysAsItWas)
{
    const QStringList userFolders = {root + "8101", root + "8102", root + "8103", root + "8102.import-Ab12Cd"};
    for (const QString &folder : userFolders) {
        // pkg/desc.txt and pkg/ChairMesh.uasset have the names a package's own files get when
        // unpacked. An import unpacking into root + "8101" would overwrite them and change the
        // snapshot.
        WriteBytes(folder + "/notes.txt", "the user's notes in " + folder.toUtf8());
        WriteBytes(folder + "/pkg/desc.txt", "the user's own description");
        WriteBytes(folder + "/pkg/ChairMesh.uasset", "the user's own asset");
    }
    QStringList before;
    for (const QString &folder : userFolders)
        before << TreeSnapshot(folder);
    // Takes the snapshots in the same folder order as before, so one list comparison covers all
    // four folders.
    auto userFiles = [&] {
        QStringList now;
        for (const QString &folder : userFolders)
            now << TreeSnapshot(folder);
        return now;
    };
    // The folders of the program's own that imports of the archive left (the
    // user's folder of that look is not one).
    auto importFolders = [&](const QString &name) {
        // Takes the archive's name without its suffix: "8102" matches "8102.import-*". The results
        // are bare folder names, so callers put root in front. Hidden folders are counted as well.
        QStringList folders = QDir(root).entryList({name + ".import-*"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        folders.removeAll("8102.import-Ab12Cd");
        return folders;
    };
    const QString dataError = QString::fromUtf8("模型数据错误,导入到虚拟空间失败,请核查");
    // Both tex paths climb out of Content towards a folder named 8103. The package carries
    // notes.uasset and x.uasset, so neither element is skipped for want of a file.
    const QString escaping =
        QStringLiteral(R"([{"type":2,"mesh":{"file":"/ChairMesh.ChairMesh"},"mat":[],)"
                       R"("tex":[{"file":"/../../../downloads/8103/notes"},{"file":"/../../../downloads/8103/pkg/x"}]}])");
    const struct
    {
        const char *what;
        QString name;
        QByteArray desc;  // empty: no desc.txt in the package
        const char *bubble;
        // Stays at 1 for the second run of "8102.zip" instead of growing to 2, since each import
        // removes what the previous one of that archive left. The rows therefore depend on their
        // order.
        int leftBehind;   // folders of the import's own left beside the archive
    } rows[] = {
        {"a good package", "8101.zip", kImportMeshDesc, "成功导入到虚拟空间,类型2", 0},
        {"a package without a description", "8102.zip", "", "正在导入到虚拟空间,请稍等。", 1},
        {"the same package again", "8102.zip", "", "正在导入到虚拟空间,请稍等。", 1},
        {"a description of another type", "8102.zip", R"([{"type":2,"mesh":{"file":"/A.A"},"material":"x"}])",
         "模型数据错误,导入到虚拟空间失败,请核查", 1},
        {"a package that names the user's folder", "8103.zip", escaping.toUtf8(), "成功导入到虚拟空间,类型2", 0},
    };
    // Raised before each import, so the five rows run as ids 501 to 505. The check on
    // voq_downloads/2/505 after the loop relies on this: a row added or moved changes that number.
    int id = 500;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(content).removeRecursively();
        QDir().mkpath(content);
        // Taken before the import, so the folders found afterwards can be told from those of an
        // earlier run by name.
        const QStringList earlier = importFolders(QFileInfo(row.name).completeBaseName());
        const QStringList assets{"ChairMesh.uasset", "ChairIcon.uasset", "M_Wood.uasset",
                                 "T_Wood_D.uasset",  "x.uasset",         "notes.uasset"};
        const QString archive = Package(row.name, row.desc, assets);
        bubbles = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble);
        UiDownloadItem_UE4::ImportIntoProject(++id, archive);
        EXPECT_EQ(LastBubble(), QString::fromUtf8(row.bubble));
        EXPECT_EQ(userFiles(), before);
        const QStringList left = importFolders(QFileInfo(row.name).completeBaseName());
        EXPECT_EQ(left.size(), row.leftBehind) << left.join(' ').toStdString();
        for (const QString &folder : left) {
            EXPECT_FALSE(earlier.contains(folder)) << folder.toStdString();  // the earlier import's is gone
            // A folder the import made holds this file. The user's 8102.import-Ab12Cd was created
            // above without one, and has to outlast the deletions below.
            EXPECT_TRUE(QFileInfo(root + folder + "/.voq-import").isFile());
        }
    }
    // Content is emptied before each row, so the files of the last one remain. Its mesh arrives
    // although its tex elements are refused.
    EXPECT_EQ(ReadBytes(content + "/voq_downloads/2/505/ChairMesh.uasset"), "asset ChairMesh.uasset");
    EXPECT_FALSE(QFileInfo::exists(content + "/8103"));

    // Deleting a download takes the package and what its imports left.
    for (const QString name : {"8101.zip", "8102.zip", "8103.zip"}) {
        UiDownloadItem_UE4 tile(nullptr);
        ShowItemDataModel item;
        item.Set_Id(8101);
        // The item id is 8101 for all three names, so the archive and the import folders to delete
        // have to be found from the file name in this address, not from the id.
        item.Set_Ue4File("http://h/static/m/" + name);
        item.Set_Ue4Loaded(1);
        tile.SetData(8101, item);
        tile.slot_delete_skp_clicked();
        EXPECT_FALSE(QFileInfo::exists(root + name)) << qPrintable(name);
        EXPECT_TRUE(importFolders(QFileInfo(name).completeBaseName()).isEmpty()) << qPrintable(name);
    }
    EXPECT_EQ(userFiles(), before);
    EXPECT_TRUE(QFileInfo(root + "8102.import-Ab12Cd/notes.txt").isFile());
}

// ----- Hostile descriptions -----------------------------------------------------

// A mesh package's description with every member the import reads.
Json::Value FullMeshDescription()
{
    Json::Value doc;
    // The result of Parse is not looked at here. The import of good.zip at the end of the next
    // test shows that this text is read and accepted.
    ThisJsonCommon::Parse(std::string(R"([{"type":2,"class_flag":0,
        "mesh":{"file":"/ChairMesh.ChairMesh","icon":"/ChairIcon.ChairIcon"},
        "material":{"mat_data":[{"mat_icon":"/MI.MI","path_list":[{"mat_path":"/MP.MP"}]}]},
        "descript":"/D.D","mat":[{"file":"/Materials/M_Wood"}],"tex":[{"file":"/Textures/T_Wood_D"}]}])"),
                          &doc);
    return doc;
}

// Descriptions no import may take: the hostile texts every reader meets, and
// the description with a value of another type at each member the import
// reads. Each goes through the import's own thread and ends with the
// data-error tray message: no datagram, nothing written into the project, the
// user's files there as they were, and this process still running.
TEST_F(Ue4Import, HostileDescriptionsEndInTheTrayMessageAndTouchNothing)
{
    const QString dataError = QString::fromUtf8("模型数据错误,导入到虚拟空间失败,请核查");
    WriteBytes(content + "/Mine/Own.uasset", "the user's own asset");
    // This is where a type 2 import under id 77 would write its mesh, so a refusal that came too
    // late would show as a changed snapshot. The good import at the end uses id 78 and stays clear
    // of it.
    WriteBytes(content + "/voq_downloads/2/77/ChairMesh.uasset", "the user's own copy");
    // Covers all of Proj rather than Content alone, so a file written beside Content is noticed as
    // well.
    const QStringList projectBefore = TreeSnapshot(home.path() + "/Proj");
    const QStringList settingsBefore = TreeSnapshot(QFileInfo(UiDownloadItem_UE4::ProjectSettingsFile()).absolutePath());

    using Change = std::function<void(Json::Value &)>;
    const Json::Value full = FullMeshDescription();
    const struct
    {
        const char *member;
        // Edits the document in place. It is given a copy of the full description, so each row
        // differs from an accepted one by its own change.
        Change change;
    } wrongTypes[] = {
        {"the document an object", [](Json::Value &d) { d = d[0]; }},
        {"the entry a text", [](Json::Value &d) { d[0] = "x"; }},
        {"type a text", [](Json::Value &d) { d[0]["type"] = "2"; }},
        {"class_flag a text", [](Json::Value &d) { d[0]["class_flag"] = "0"; }},
        {"mesh a text", [](Json::Value &d) { d[0]["mesh"] = "x"; }},
        {"mesh an array", [](Json::Value &d) { d[0]["mesh"] = Json::Value(Json::arrayValue); }},
        {"mesh missing", [](Json::Value &d) { d[0].removeMember("mesh"); }},
        {"mesh.file a number", [](Json::Value &d) { d[0]["mesh"]["file"] = 7; }},
        {"mesh.icon an object", [](Json::Value &d) { d[0]["mesh"]["icon"] = Json::Value(Json::objectValue); }},
        {"material a text", [](Json::Value &d) { d[0]["material"] = "x"; }},
        {"material an array", [](Json::Value &d) { d[0]["material"] = Json::Value(Json::arrayValue); }},
        {"material a number", [](Json::Value &d) { d[0]["material"] = 3; }},
        {"mat_data an object", [](Json::Value &d) { d[0]["material"]["mat_data"] = Json::Value(Json::objectValue); }},
        {"a mat_data element a text", [](Json::Value &d) { d[0]["material"]["mat_data"][0] = "x"; }},
        {"mat_icon a number", [](Json::Value &d) { d[0]["material"]["mat_data"][0]["mat_icon"] = 1; }},
        {"path_list a text", [](Json::Value &d) { d[0]["material"]["mat_data"][0]["path_list"] = "x"; }},
        {"a path_list element a number", [](Json::Value &d) { d[0]["material"]["mat_data"][0]["path_list"][0] = 5; }},
        {"mat_path an array",
         [](Json::Value &d) { d[0]["material"]["mat_data"][0]["path_list"][0]["mat_path"] = Json::Value(Json::arrayValue); }},
        {"descript a number", [](Json::Value &d) { d[0]["descript"] = 9; }},
        {"mat a text", [](Json::Value &d) { d[0]["mat"] = "x"; }},
        {"a mat element a number", [](Json::Value &d) { d[0]["mat"][0] = 1; }},
        {"a mat element's file an object", [](Json::Value &d) { d[0]["mat"][0]["file"] = Json::Value(Json::objectValue); }},
        {"tex an object", [](Json::Value &d) { d[0]["tex"] = Json::Value(Json::objectValue); }},
        {"a tex element a text", [](Json::Value &d) { d[0]["tex"][0] = "x"; }},
        {"a tex element's file a boolean", [](Json::Value &d) { d[0]["tex"][0]["file"] = true; }},
        {"a material package's material a text",
         [](Json::Value &d) {
             // class_flag 1 makes it a material package, whose asset comes from material.file. The
             // flag is set first so that the wrong value is met on that path, not on the one for
             // meshes.
             d[0]["class_flag"] = 1;
             d[0]["material"] = "x";
         }},
        {"a material package's file a number",
         [](Json::Value &d) {
             d[0]["class_flag"] = 1;
             // An empty object replaces the mesh form of "material", leaving the wrongly typed
             // file as its one member.
             d[0]["material"] = Json::Value(Json::objectValue);
             d[0]["material"]["file"] = 3;
         }},
    };
    std::vector<std::pair<std::string, QByteArray>> rows;
    // The package of the report: a mesh whose "material" is a text.
    rows.emplace_back("the reported package", R"([{"type":2,"mesh":{"file":"/A.A"},"material":"x"}])");
    for (const auto &w : wrongTypes) {
        Json::Value doc = full;
        w.change(doc);
        const std::string text = Json::FastWriter().write(doc);
        // The length is passed explicitly so that a zero byte inside a text would not cut it
        // short. QByteArray copies the bytes, so the row outlives the local string.
        rows.emplace_back(w.member, QByteArray(text.data(), int(text.size())));
    }
    for (const HostileJsonText &h : HostileJsonTexts(full, "descript"))
        rows.emplace_back(h.what, QByteArray(h.text.data(), int(h.text.size())));

    // Holds a file for each reference in the full description, for example MI.uasset for mat_icon
    // and D.uasset for descript. A missing asset gives the same data-error text, so without these
    // a row could pass for the wrong reason.
    const QStringList assets = {"ChairMesh.uasset", "ChairIcon.uasset", "MI.uasset", "MP.uasset",
                                "D.uasset",         "M_Wood.uasset",    "T_Wood_D.uasset"};
    UiDownloadItem_UE4 tile(nullptr);
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.first);
        const QString archive = Package(QString("hostile%1.zip").arg(++n), row.second, assets);
        bubbles = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble);
        tile.StartImportThread(77, archive);
        // The import runs on its own thread, so its texts arrive later. Waiting for this
        // particular text passes over the "please wait" one that an import shows first.
        EXPECT_TRUE(WaitUntil([&] { return LastBubble() == dataError; }));
        EXPECT_EQ(TreeSnapshot(home.path() + "/Proj"), projectBefore);
        QFile::remove(archive);
    }
    // Read once for all rows, because each call waits at least 300 ms. A failure here does not
    // tell which description sent something.
    EXPECT_TRUE(Datagrams().isEmpty());
    EXPECT_EQ(TreeSnapshot(QFileInfo(UiDownloadItem_UE4::ProjectSettingsFile()).absolutePath()), settingsBefore);
    // The same description with its members as they should be is imported.
    const std::string good = Json::FastWriter().write(full);
    const QString archive = Package("good.zip", QByteArray(good.data(), int(good.size())), assets);
    bubbles = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble);
    tile.StartImportThread(78, archive);
    const QString done = QString::fromUtf8("成功导入到虚拟空间,类型2");
    // Waits for either outcome, so a refused import ends the wait at once instead of running into
    // the time limit. The next line then decides which of the two it was.
    EXPECT_TRUE(WaitUntil([&] { return LastBubble() == done || LastBubble() == dataError; }));
    EXPECT_EQ(LastBubble(), done);
    EXPECT_TRUE(QFileInfo(content + "/voq_downloads/2/78/ChairMesh.uasset").isFile());
    EXPECT_EQ(Datagrams().size(), 1);
    EXPECT_EQ(ReadBytes(content + "/Mine/Own.uasset"), "the user's own asset");
}

} // namespace
