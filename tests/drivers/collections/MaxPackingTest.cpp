// 3ds Max models packed into ".3vq" archives with the real 7-Zip program and
// queued for upload: the plug-in's notice lines and the key map.
#include "drivers/collections/CollectionsTestSupport.h"

#include "app/ServerConfig.h"
#include "app/helpers/ThisFileCommon.h"
#include "support/SevenZipRunner.h"
#include "support/WaitUntil.h"
#include "support/WatchedSevenZip.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

// Keeps the driver's list and album signals, so that a test can check them after the driver has
// run.
class MaxPackingTest : public CollectionsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CollectionsTest::SetUp());
        ASSERT_FALSE(SevenZipRunner::Program().empty()) << "7zz is needed";
        // Tests that set album 5 as the current one upload into it; the others keep album 0 from
        // the base SetUp.
        AddAlbum(5, "五");
        for (const char *name : {"bg_max_file.png"})
            WriteBytes(AppDir + "etc/" + name, "max picture");
        QObject::connect(driver.get(), &Voq_UserCollections_DataDriver::signal_file_upload_list_changed,
                         [this] { ++listChanges; });
        QObject::connect(driver.get(), &Voq_UserCollections_DataDriver::signal_look_album,
                         [this](int album) { looked << album; });
    }

    static std::string Password() { return ServerConfig::ModelArchivePassword(); }

    // Unpacks the archive into a new folder with the password; the files
    // found there, relative to it.
    QStringList Unpack(const QString &archive, const std::string &password)
    {
        // The counter gives a new folder for each call, so files of an earlier unpacking cannot
        // satisfy a later check.
        const QString out = home.path() + QString("/unpacked%1").arg(++unpacks);
        // With -y the program answers its own prompts, so the run does not stop to wait for input.
        const int code = SevenZipRunner::Run({"x", archive.toStdString(), "-o" + out.toStdString(),
                                              "-p" + password, "-y"});
        // A failed run gives a single entry such as "exit 2". That is why the tests can take
        // first() and compare its first four letters with "exit" after a wrong password.
        return code == 0 ? TreeOf(out) : QStringList{QString("exit %1").arg(code)};
    }

    // A model folder like the plug-in's export: the scene, its Collada
    // export, a texture and (inside) a picture.
    QString MakeModelFolder(const QString &name)
    {
        const QString folder = home.path() + "/mod/" + name;
        // The folder name is part of the scene's bytes, so models of different names have
        // different MD5s and a test can work out the MD5 from the name alone.
        WriteBytes(folder + "/chair.max", "max scene " + name.toUtf8());
        WriteBytes(folder + "/main.max.dae", "collada");
        WriteBytes(folder + "/tex/a.jpg", "texture");
        WriteBytes(folder + "/thumb.png", "picture inside");
        return folder;
    }

    // A 7-Zip program beside the client that always fails.
    void FailingSevenZip()
    {
        const QString program = AppDir + "ext_tools/QV_zr.exe";
        // A shell script that prints an error and ends with code 2, whatever its arguments are.
        WriteBytes(program, "#!/bin/sh\necho 'ERROR: cannot write the archive'\nexit 2\n");
        // A newly written file has no execute permission, and without it the script could not be
        // started at all.
        QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The five keys of a complete notice. The category travels as text, so a test can also pass
    // one that is no number.
    static StringMap KeyMap(const QString &modelFile, const QString &thumb, const QString &category)
    {
        return {{"model_file", modelFile},
                {"version", "2014"},
                {"thumb_file", thumb},
                {"model_name", "椅子"},
                {"model_ctg", category}};
    }

    int unpacks = 0;
    int listChanges = 0;
    QList<int> looked;
};

// Follows one notice line from the copy in Temp_Locals through the archive, the queue and the
// upload to the cleaning up. The archive and the task are checked before WaitForQueue, because the
// upload removes both.
TEST_F(MaxPackingTest, ANoticeLineIsCopiedPackedQueuedUploadedAndCleanedUp)
{
    const QString m = home.path() + "/scene";
    WriteBytes(m + "/chair.max", "max scene");
    WriteBytes(m + "/tex/wood.jpg", "wood");
    // The fields are split at "|": two leading ones, the model, then its side files. The bar at
    // the end leaves an empty field, which must do no harm.
    driver->CreateUploadTaskFromMaxFolder("x|y|" + m + "/chair.max|" + m + "/tex/wood.jpg|");

    const QString f = UserDataDir + "Temp_Locals/chair";
    // Dropping the leading slash turns "/home/u/scene" into "home/u/scene", so a side file keeps
    // its whole path below the copied folder and two files of the same name from different folders
    // stay apart.
    const QString below = m.mid(1);  // the side file's path below the root
    EXPECT_EQ(ReadBytes(f + "/chair.max"), "max scene");
    EXPECT_EQ(ReadBytes(f + "/" + below + "/tex/wood.jpg"), "wood");
    const QString archive = f + ".3vq";
    ASSERT_TRUE(QFileInfo(archive).isFile());
    const QStringList packed = Unpack(archive, Password());
    // The entries start with the folder's own name, so unpacking gives one folder and not loose
    // files.
    EXPECT_TRUE(packed.contains("chair/chair.max")) << packed.join(" ").toStdString();
    EXPECT_TRUE(packed.contains("chair/" + below + "/tex/wood.jpg"));
    EXPECT_EQ(Unpack(archive, "wrong").first().left(4), "exit");  // the archive needs its password
    EXPECT_FALSE(LogText().contains(QString::fromStdString(Password())));

    const QList<UploadTaskDataModel> queue = driver->GetUploadQueue();
    ASSERT_EQ(queue.size(), 1);
    // No album is current here, and the task carries that as album 0.
    EXPECT_EQ(queue[0].Get_AlbumId(), 0);
    EXPECT_EQ(queue[0].Get_FileType(), 2);
    EXPECT_EQ(queue[0].Get_FilePath(), archive);
    // For a notice line the MD5 is that of the packed archive; a key map sends the MD5 of the
    // scene file instead.
    EXPECT_EQ(queue[0].Get_FileMd5(), QString::fromLatin1(ThisFileCommon::GetFileMd5Hex(archive)));
    TransferDataModel record;
    // The task's id is also the id of its transfer record, which is how the upload finds the
    // record to finish.
    ASSERT_TRUE(history->GetTransferRecord(queue[0].Get_Id(), &record));
    EXPECT_EQ(record.Get_Name(), "我的模型上传:chair");
    EXPECT_EQ(record.Get_LocalPath(), archive);

    ASSERT_TRUE(WaitForQueue());
    const auto uploads = Requests("/rest//model/api/album/0");
    ASSERT_EQ(uploads.size(), 1u);
    // The form's file name is the full local path, not just the last part.
    EXPECT_EQ(uploads[0].part("max_model")->filename, archive.toStdString());
    EXPECT_EQ(uploads[0].part("max_md5")->content, queue[0].Get_FileMd5().toStdString());
    EXPECT_EQ(uploads[0].part("name")->content, "chair");
    // The signal is waited for on its own, so the check does not depend on whether it comes before
    // or after the timer stops.
    ASSERT_TRUE(WaitUntil([&] { return !looked.isEmpty(); }));
    EXPECT_EQ(looked, QList<int>{0});
    // The packing's own files are gone; the model's own stay.
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_FALSE(QFileInfo::exists(f));
    EXPECT_TRUE(QFileInfo(m + "/chair.max").isFile());
}

// The 7-Zip program beside the client, watched: the archive's pass phrase is
// on no command line (nor in the environment) of the packing it runs, which
// every local user can read while it runs, and the archive still needs it.
TEST_F(MaxPackingTest, ThePassPhraseIsOnNoCommandLineOfThePacking)
{
    // Placed where the driver looks for its 7-Zip program, this one notes how it was called and
    // has the real program do the work.
    const WatchedSevenZip watched(AppDir + "ext_tools/QV_zr.exe", QString::fromStdString(SevenZipRunner::Program()));
    const QString folder = MakeModelFolder("chair_model");
    driver->Convert3rdMaxPluginNoticeToUploadFileTask(KeyMap(folder + "/chair.max", folder + "/thumb.png", "7"));
    // An upload would delete the archive that the checks below unpack, so the timer is stopped
    // before the event loop can run it.
    driver->KillUploadTimer();

    const QString archive = folder + ".3vq";
    ASSERT_TRUE(QFileInfo(archive).isFile());
    // The Collada export and the picture are missing from the list because they are moved to the
    // "_etc" folder before the packing.
    EXPECT_EQ(Unpack(archive, Password()),
              (QStringList{"chair_model", "chair_model/chair.max", "chair_model/tex", "chair_model/tex/a.jpg"}));
    EXPECT_EQ(Unpack(archive, "wrong").first().left(4), "exit");
    const QByteArray seen = watched.Seen();
    // Just the driver's packing is counted; the two unpackings above do not go through the watched
    // program.
    EXPECT_EQ(watched.Runs(), 1) << seen.toStdString();
    // Shows that the arguments really were recorded. Without this, an empty record would pass the
    // next check as well.
    EXPECT_TRUE(seen.contains(archive.toUtf8() + "\n")) << seen.toStdString();
    EXPECT_FALSE(seen.contains(QByteArray::fromStdString(Password()))) << seen.toStdString();
}

TEST_F(MaxPackingTest, NoticeFileLinesThatNameNoModelOrLeaveTheFolderAreSkipped)
{
    const QString m = home.path() + "/scene";
    WriteBytes(m + "/chair.max", "max scene");
    WriteBytes(m + "/tex/wood.jpg", "wood");
    WriteBytes(home.path() + "/outside.txt", "not the model's");
    // Starts with the scene folder's path but resolves to outside.txt one level above it, so
    // comparing the beginning of the text would not be enough to catch it.
    const QString leaving = m + "/tex/../../outside.txt";
    const QString notice = UserDataDir + "t_max";
    // In order: a line with too few fields, an empty line, a line whose model does not exist, and
    // a good line with one side file outside the folder and one inside. Only the last line may
    // give a task, and it must lose just the outside file.
    WriteBytes(notice, ("x|y\n\nx|y|" + m + "/none.max|" + m + "/tex/wood.jpg\nx|y|" + m + "/chair.max|" + leaving
                        + "|" + m + "/tex/wood.jpg\n\n")
                           .toUtf8());
    driver->ReadMaxPluginNoticeFile();

    // One line named a model: one folder, one archive, one task.
    EXPECT_EQ(TreeOf(UserDataDir + "Temp_Locals").filter(QRegularExpression("^[^/]+$")),
              (QStringList{"chair", "chair.3vq"}));
    EXPECT_EQ(driver->GetUploadQueue().size(), 1);
    const QStringList copied = TreeOf(UserDataDir + "Temp_Locals/chair");
    // The good side file comes after the skipped one in the line, so this also shows that skipping
    // goes on to the next field.
    EXPECT_TRUE(copied.contains(m.mid(1) + "/tex/wood.jpg"));
    EXPECT_TRUE(copied.filter("outside.txt").isEmpty()) << copied.join(" ").toStdString();
    EXPECT_TRUE(LogText().contains("skipped " + leaving)) << LogText().toStdString();
    // Every notice is handled once: the file is emptied.
    EXPECT_EQ(ReadBytes(notice), "");
    driver->KillUploadTimer();
}

// Takes a complete key map through packing and upload. The model folder goes as soon as it is
// packed, while the archive and the "_etc" folder have to last until the upload has read them.
TEST_F(MaxPackingTest, AKeyMapIsPackedAndQueuedForTheCurrentAlbum)
{
    cache->SetCurrentAlbumId(5);
    const QString folder = MakeModelFolder("chair_model");
    // Hashes the same bytes that MakeModelFolder writes into chair.max for this name.
    const QByteArray maxMd5 = QCryptographicHash::hash("max scene chair_model", QCryptographicHash::Md5).toHex();
    driver->Convert3rdMaxPluginNoticeToUploadFileTask(KeyMap(folder + "/chair.max", folder + "/thumb.png", "abc"));

    const QString etc = folder + "_etc";
    const QString archive = folder + ".3vq";
    EXPECT_FALSE(QFileInfo::exists(folder));  // packed, then deleted
    // The export is renamed on the way out of the model folder, from main.max.dae to main.dae.
    EXPECT_EQ(ReadBytes(etc + "/main.dae"), "collada");
    EXPECT_EQ(ReadBytes(etc + "/model_voq.png"), "picture inside");
    ASSERT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(Unpack(archive, Password()),
              (QStringList{"chair_model", "chair_model/chair.max", "chair_model/tex", "chair_model/tex/a.jpg"}));
    const QList<UploadTaskDataModel> queue = driver->GetUploadQueue();
    ASSERT_EQ(queue.size(), 1);
    EXPECT_EQ(queue[0].Get_AlbumId(), 5);
    EXPECT_EQ(queue[0].Get_Name(), "椅子");
    EXPECT_EQ(queue[0].Get_Category(), 0);  // "abc" is no number
    EXPECT_EQ(queue[0].Get_FileMd5().toLatin1(), maxMd5);  // of the scene file, not the archive
    EXPECT_EQ(queue[0].Get_ThumbPath(), etc + "/model_voq.png");
    EXPECT_EQ(listChanges, 1);
    EXPECT_TRUE(tray.contains("开始上传MAX新模型到云端，可以从客户端传输记录中查看进度。"));
    EXPECT_TRUE(LogText().contains("Convert3rdMaxPluginNoticeToUploadFileTask: succ -2."));

    ASSERT_TRUE(WaitForQueue());
    const auto uploads = Requests("/rest//model/api/album/5");
    ASSERT_EQ(uploads.size(), 1u);
    // The task keeps category 0 in the queue; 597 takes its place only when the form is built.
    EXPECT_EQ(uploads[0].part("category")->content, "597");
    EXPECT_EQ(uploads[0].part("name")->content, "椅子");
    EXPECT_EQ(uploads[0].part("max_md5")->content, maxMd5.toStdString());
    EXPECT_EQ(uploads[0].part("thumb")->content, "picture inside");
    // Archive and "_etc" folder were made by the packing, so a finished upload removes them both.
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_FALSE(QFileInfo::exists(etc));
}

// Two rules about the user's files: the model folder is deleted only after a successful packing,
// and a picture is moved only when it lies inside that folder.
TEST_F(MaxPackingTest, TheModelFolderStaysWhenPackingFailsAndAPictureFromElsewhereStays)
{
    struct Case
    {
        bool failingProgram;
        bool pictureInside;
    };
    int n = 0;
    // The first case pairs a failing program with a picture inside the folder, the second a
    // working program with a picture elsewhere.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        // The script of the first case would still be found in the second, so it is removed there
        // and the driver packs with the real program again.
        if (c.failingProgram)
            FailingSevenZip();
        else
            QFile::remove(AppDir + "ext_tools/QV_zr.exe");
        const QString folder = MakeModelFolder(QString("model%1").arg(++n));
        const QString picture = c.pictureInside ? folder + "/thumb.png" : MakeFile("pictures/mine.png", "mine");
        driver->Convert3rdMaxPluginNoticeToUploadFileTask(KeyMap(folder + "/chair.max", picture, "12"));
        driver->KillUploadTimer();

        // The scene file exists exactly when the packing failed, as it is then the only copy of
        // the model.
        EXPECT_EQ(QFileInfo::exists(folder + "/chair.max"), c.failingProgram) << n;
        EXPECT_EQ(QFileInfo(folder + ".3vq").isFile(), !c.failingProgram) << n;
        // In the first case the picture is gone although the packing failed, since it is moved out
        // before the program runs.
        EXPECT_EQ(QFileInfo::exists(picture), !c.pictureInside) << n;  // moved out of M, or only copied
        EXPECT_TRUE(QFileInfo(folder + "_etc/model_voq.png").isFile()) << n;
        // The task is queued even when the packing failed, and the numeric text "12" arrives as
        // the number 12.
        EXPECT_EQ(driver->GetUploadQueue().last().Get_Category(), 12);
    }
    EXPECT_TRUE(LogText().contains("stays: it was not packed"));
    EXPECT_EQ(ReadBytes(home.path() + "/pictures/mine.png"), "mine");
}

// The scene's MD5 is looked up on the server before a task is made. The packing comes earlier
// still, so the archive is there although nothing is uploaded.
TEST_F(MaxPackingTest, AKeyMapOfAModelTheServerHasOnlyAddsIt)
{
    cache->SetCurrentAlbumId(5);
    const QString folder = MakeModelFolder("known");
    const QByteArray maxMd5 = QCryptographicHash::hash("max scene known", QCryptographicHash::Md5).toHex();
    // The planted model carries the scene file's MD5, which is what the lookup has to match.
    const int model = AddModel(8801, "known", maxMd5.toStdString());
    driver->Convert3rdMaxPluginNoticeToUploadFileTask(KeyMap(folder + "/chair.max", folder + "/thumb.png", "3"));

    EXPECT_TRUE(driver->GetUploadQueue().isEmpty());
    EXPECT_FALSE(driver->IsUploadTimerRunning());
    const auto added = Requests("/rest/album/api/pic");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].body, "album=5&contentType=model&object_id=" + std::to_string(model));
    EXPECT_TRUE(tray.contains("我的模型上传:椅子,成功"));
    // The archive and the etc folder stay.
    EXPECT_TRUE(QFileInfo(folder + ".3vq").isFile());
    EXPECT_TRUE(QFileInfo(folder + "_etc/model_voq.png").isFile());
}

// Both checks come before the first change on disk, so a refused notice leaves the model folder as
// it was.
TEST_F(MaxPackingTest, AnIncompleteKeyMapTouchesNothing)
{
    const QString folder = MakeModelFolder("untouched");
    const QStringList before = TreeOf(home.path() + "/mod");
    StringMap four = KeyMap(folder + "/chair.max", folder + "/thumb.png", "1");
    // With four of the five keys the notice ends at "error -0", before a path is looked at.
    four.remove("version");
    driver->Convert3rdMaxPluginNoticeToUploadFileTask(four);
    EXPECT_TRUE(LogText().contains("Convert3rdMaxPluginNoticeToUploadFileTask: error -0."));
    // Here the five keys are present but the scene file is not, which gives "error -1" with the
    // path.
    driver->Convert3rdMaxPluginNoticeToUploadFileTask(KeyMap(folder + "/gone.max", folder + "/thumb.png", "1"));
    EXPECT_TRUE(LogText().contains("Convert3rdMaxPluginNoticeToUploadFileTask: error -1:" + folder + "/gone.max"));
    EXPECT_EQ(TreeOf(home.path() + "/mod"), before);
    EXPECT_TRUE(driver->GetUploadQueue().isEmpty());
    // Not even the MD5 lookup was sent.
    EXPECT_TRUE(Sim().requests().empty());
}

TEST_F(MaxPackingTest, TheWatchedNoticeFileStartsTheRoadAndTheHandOverFolderIsEmptied)
{
    WriteBytes(AppDir + "Scripts/max/mod/old/left.max", "left over");
    WriteBytes(AppDir + "Scripts/max/mod/t.txt", "left over");
    // The fixture's driver was created before the leftovers were written, so a second one is
    // needed to show that the constructor empties the folder.
    Voq_UserCollections_DataDriver fresh;
    EXPECT_TRUE(QFileInfo(AppDir + "Scripts/max/mod").isDir());
    EXPECT_TRUE(TreeOf(AppDir + "Scripts/max/mod").isEmpty());

    driver->WatchMaxPluginNoticeFile();
    const QString notice = UserDataDir + "t_max";
    // The file is there once watching has started, although this test has not written it yet.
    ASSERT_TRUE(QFileInfo(notice).isFile());
    const QString m = home.path() + "/scene";
    WriteBytes(m + "/desk.max", "desk");
    // Writing the file is the only trigger; the test does not call ReadMaxPluginNoticeFile.
    // WaitUntil runs the event loop, through which the change reaches the driver.
    WriteBytes(notice, ("x|y|" + m + "/desk.max\n").toUtf8());
    ASSERT_TRUE(WaitUntil([&] { return !Requests("/rest//model/api/album/0").empty(); }));
    EXPECT_TRUE(tray.contains("开始上传MAX新模型到云客户端..."));
    ASSERT_TRUE(WaitForQueue());
}

} // namespace
