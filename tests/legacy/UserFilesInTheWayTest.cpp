// The user's own files where a copy, an import, a staging or an install of
// the older tools would write: every operation goes about its work around
// them, and each user folder is byte for byte as it was.
#include "legacy/download/UiDownloadItem_UE4.h"
#include "legacy/plugins/FakePluginEnvironment.h"
#include "legacy/plugins/PluginInstaller3dsmax.h"
#include "legacy/upload/max/MaxModelStaging.h"

#include "app/helpers/ThisZipCommon.h"
#include "shell/SignedInHubTest.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>

namespace {

// Drives a table of scenarios through one loop: arrange plants files where an operation would
// write, a snapshot of the user folder is taken, act runs the operation and checks its outcome,
// and a second snapshot must equal the first. Whatever act itself creates inside the watched
// folder therefore has to be gone again before it returns. The rows run in order in one shared
// home folder, so files planted by an earlier row are still there for the later ones. Operations
// that cannot work around the user's files are expected to refuse and say why.
class UserFilesInTheWay : public SignedInHubTest
{
protected:
    // A zip of the folder's content at archive.
    static void Zip(const QString &folder, const QString &archive)
    {
        // A fatal assertion leaves just this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop on a failed zip.
        ASSERT_NE(ThisZipCommon().ZipCompress(folder.toStdWString().c_str(), archive.toStdWString().c_str(), true), 0);
    }
};

TEST_F(UserFilesInTheWay, EveryOperationLeavesTheUsersFilesAsTheyWere)
{
    // Must outlive the rows, since the last one reaches it by reference to set the 3ds Max
    // entries.
    ScopedFakePluginEnvironment max(home.path() + "/local");
    const struct
    {
        const char *what;
        QString userFolder;            // whose every byte must stay
        std::function<void()> arrange; // the user's files
        std::function<void()> act;     // the operation and what it must have done
    } rows[] = {
        {"a model copied under a name the user's file has", root,
         [&] {
             WriteBytes(root + "8001.skp", "the downloaded model");
             WriteBytes(root + "Chair.skp", "the user's chair");
             // With the plain name and (2) both taken, the first free name is "Chair (3).skp".
             WriteBytes(root + "Chair (2).skp", "the user's second chair");
         },
         [&] {
             ShowItemDataModel item;
             item.Set_Id(8001);
             item.Set_Type(1);
             item.Set_Name("Chair");
             item.Set_SkpFile("http://h/static/m/8001.skp");
             const QString copy = root + "Chair (3).skp";
             EXPECT_EQ(hub->CopyModelToFolder(item), copy);
             // The bytes tell the downloaded model from the user's two chairs, which share its
             // base name.
             EXPECT_EQ(ReadBytes(copy), "the downloaded model");
             // A second drag finds its own copy again instead of making a fourth.
             EXPECT_EQ(hub->CopyModelToFolder(item), copy);
             EXPECT_FALSE(QFileInfo::exists(root + "Chair (4).skp"));
             // The copy lies in the watched folder; left there, it would show up as an extra entry
             // in the second snapshot.
             ASSERT_TRUE(QFile::remove(copy));
         }},
        {"a model copied past names the user's links and folder take", root,
         [&] {
             WriteBytes(root + "8002.skp", "the downloaded lamp");
             WriteBytes(root + "Lamp.skp", "the user's lamp");
             // QFileInfo::exists is false for a link whose target is missing, so a plain existence
             // test would take this name as free, and writing to it would create gone.skp through
             // the link.
             ASSERT_TRUE(QFile::link(root + "gone.skp", root + "Lamp (2).skp"));  // a link to nothing
             // A folder can hold the name too, although it is no model file.
             ASSERT_TRUE(QDir().mkpath(root + "Lamp (3).skp"));
             ASSERT_TRUE(QFile::link("../elsewhere/lamp.skp", root + "Lamp (4).skp"));  // out and to nothing
         },
         [&] {
             ShowItemDataModel item;
             item.Set_Id(8002);
             item.Set_Type(1);
             item.Set_Name("Lamp");
             item.Set_SkpFile("http://h/static/m/8002.skp");
             // The file, the dangling link, the folder and the outward link use up the plain name
             // and (2) to (4), which leaves (5).
             const QString copy = root + "Lamp (5).skp";
             EXPECT_EQ(hub->CopyModelToFolder(item), copy);
             EXPECT_EQ(ReadBytes(copy), "the downloaded lamp");
             // Neither link target may have come into being, which would mean the copy was written
             // through a link. The snapshot of root could not show the second one, as it lies
             // outside.
             EXPECT_FALSE(QFileInfo::exists(root + "gone.skp"));
             EXPECT_FALSE(QFileInfo::exists(home.path() + "/elsewhere/lamp.skp"));
             ASSERT_TRUE(QFile::remove(copy));
         }},
        {"a handed-over model directly in the home folder (the staging folder inside its folder)",
         home.path() + "/me",
         [&] {
             // The model's folder is /me itself, and the staging folder /me/VOQVR_Data/Temp_Locals
             // lies below it, so copying the model's folder there would copy the folder into
             // itself.
             WriteBytes(home.path() + "/me/desk.max", "the user's desk");
             WriteBytes(home.path() + "/me/Documents/plan.txt", "the user's plan");
             WriteBytes(home.path() + "/me/VOQVR_Data/settings.ini", "[x]\n");
         },
         [&] {
             StringMap map{{"file_from", "inner"}, {"model_file", home.path() + "/me/desk.max"}, {"thumb_file", ""}};
             // A refused staging must leave the map as it came, so the caller still has the
             // original model path.
             const StringMap before = map;
             QString refusal;
             EXPECT_FALSE(MaxModelStaging::StageInner(home.path() + "/me/VOQVR_Data/Temp_Locals/", map, &refusal));
             EXPECT_TRUE(refusal.contains(home.path() + "/me")) << refusal.toStdString();
             EXPECT_EQ(map, before);
         }},
        {"a model in the staging folder of its own name", home.path() + "/data2",
         [&] {
             // For chair.max the staging target is Temp_Locals/chair, the very folder the model is
             // in, so source and target coincide.
             WriteBytes(home.path() + "/data2/Temp_Locals/chair/chair.max", "the user's chair");
             WriteBytes(home.path() + "/data2/Temp_Locals/chair/maps/oak.jpg", "oak");
         },
         [&] {
             const QString model = home.path() + "/data2/Temp_Locals/chair/chair.max";
             // Both entry points get the same model, each with a fresh map, so a change made by
             // the first cannot hide one made by the second.
             for (bool local : {true, false}) {
                 StringMap map{{"model_file", model}, {"thumb_file", ""}};
                 QString refusal;
                 const bool staged = local ? MaxModelStaging::StageLocal(home.path() + "/data2/Temp_Locals/", map, {}, &refusal)
                                           : MaxModelStaging::StageInner(home.path() + "/data2/Temp_Locals/", map, &refusal);
                 EXPECT_FALSE(staged) << local;
                 EXPECT_FALSE(refusal.isEmpty()) << local;
                 EXPECT_EQ(map.value("model_file"), model) << local;
             }
         }},
        {"another download's unpacked folder under the same first-dot name", root + "940",
         [&] {
             // 940.v2.zip cut at its first dot gives "940", the name of this folder, which belongs
             // to a different download.
             WriteBytes(root + "940/model.max", "the unpacked 3ds Max model of 940.zip");
             WriteBytes(root + "940/maps/wood.jpg", "wood");
         },
         [&] {
             const QString content = home.path() + "/Proj/Content";
             // The import takes its target from this settings file, so it has to be written before
             // ImportIntoProject runs.
             WriteBytes(UiDownloadItem_UE4::ProjectSettingsFile(), "cont_path=" + content.toUtf8() + "/\n");
             WriteBytes(home.path() + "/pkgsrc/pkg/desc.txt", R"([{"type":2,"mesh":{"file":"/Lamp.Lamp"}}])");
             WriteBytes(home.path() + "/pkgsrc/pkg/Lamp.uasset", "lamp");
             ASSERT_NO_FATAL_FAILURE(Zip(home.path() + "/pkgsrc/pkg", root + "940.v2.zip"));
             UiDownloadItem_UE4::ImportIntoProject(941, root + "940.v2.zip");
             // The 2 in the path matches the type in desc.txt and 941 is the id passed to the
             // import, not the 940 of the archive's name.
             EXPECT_EQ(ReadBytes(content + "/voq_downloads/2/941/Lamp.uasset"), "lamp");
             // Deleting the imported package's download takes its own folder only.
             UiDownloadItem_UE4 tile(nullptr);
             ShowItemDataModel item;
             item.Set_Id(941);
             item.Set_Ue4File("http://h/static/m/940.v2.zip");
             item.Set_Ue4Loaded(1);
             tile.SetData(941, item);
             tile.slot_delete_skp_clicked();
             EXPECT_FALSE(QFileInfo::exists(root + "940.v2.zip"));
             // The wildcard also catches anything whose name merely starts with the archive's,
             // such as an unpacked folder or a partial file beside it.
             EXPECT_TRUE(QDir(root).entryList({"940.v2.zip*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
         }},
        {"a start-up file of another maker and the user's part files", home.path() + "/max/2014/scripts/Startup",
         [&] {
             const QString startup = home.path() + "/max/2014/scripts/Startup/";
             WriteBytes(startup + "VOQ_Init.ms", "-- another maker's start-up script\n");
             QFile old(startup + "VOQ_Init.ms");
             ASSERT_TRUE(old.open(QIODevice::ReadWrite));
             // Two hours back, so a rewrite with identical bytes would still show as a changed
             // time in the snapshot. Qt sets file times only on an open file, hence the open
             // above.
             ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
             // These are names a writer might pick for a temporary file before renaming it into
             // place; both the plain and the hidden form are occupied.
             WriteBytes(startup + "VOQ_Init.ms.part", "the user's notes");
             WriteBytes(startup + ".VOQ_Init.ms.part", "the user's hidden notes");
         },
         [&] {
             const QString plugin = home.path() + "/program/VOQ_Init.ms";
             // The plugin source lies outside the watched start-up folder, so writing it here does
             // not disturb the comparison.
             WriteBytes(plugin, "--version:1.2\nprint \"voq\"\n");
             max->entries = QStringList{"ADSK_3DSMAX_x64_2014=" + home.path() + "/max/2014/"};
             PluginInstaller3dsmax installer(nullptr);
             // The existing VOQ_Init.ms comes from another maker, so installing must not replace
             // it and uninstalling must not delete it; both report failure and the log gives the
             // reason.
             EXPECT_FALSE(installer.Install(plugin));
             EXPECT_FALSE(installer.Uninstall());
             EXPECT_TRUE(LogText().contains("was not written by the client"));
         }},
    };
    // Every file and folder below the user's folder with its bytes, mode and
    // time; the folder's own entry goes, as a copy beside the user's files
    // changes the folder's time.
    auto userFiles = [](const QString &folder) {
        QStringList lines = TreeSnapshot(folder);
        // Removing the first element of an empty list is not allowed in Qt, and a missing folder
        // may yield one.
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // A fatal assertion inside arrange or act returns from that lambda alone; the loop goes on
        // to the snapshot checks.
        row.arrange();
        const QStringList before = userFiles(row.userFolder);
        // Two empty snapshots would compare equal and prove nothing, so the arranged files must
        // really be there.
        ASSERT_FALSE(before.isEmpty());
        row.act();
        EXPECT_EQ(userFiles(row.userFolder), before);
    }
}

} // namespace
