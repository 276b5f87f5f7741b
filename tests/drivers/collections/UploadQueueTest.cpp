// The model upload queue: the pickers, the MD5 lookup before sending, the
// pictures sent with a model, the multipart form per file type, the reply's
// status and the queue's timer.
#include "drivers/collections/CollectionsTestSupport.h"

#include "app/helpers/ThisFileCommon.h"
#include "support/WaitUntil.h"

namespace {

QString Md5Of(const QString &path)
{
    return QString::fromLatin1(ThisFileCommon::GetFileMd5Hex(path));
}

// Adds album 5 and the three default pictures, which the driver falls back on when a model has
// none of its own.
class UploadQueueTest : public CollectionsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CollectionsTest::SetUp());
        AddAlbum(5, "五");
        // The default pictures beside the program.
        for (const char *name : {"bg_skp_file.png", "bg_max_file.png", "bg_ue4_file.png"})
            WriteBytes(AppDir + "etc/" + name, QByteArray("picture ") + name);
    }

    // The status holds for later uploads too, until it is set again.
    void SetUploadStatus(int status)
    {
        With([&](sim::CollectionState &s) { s.uploadStatus = status; });
    }

    // The double slash belongs to the path the driver requests, and the lookup needs the same
    // spelling.
    std::vector<sim::RecordedRequest> Uploads(int albumId)
    {
        return Requests("/rest//model/api/album/" + std::to_string(albumId));
    }

    // Keeps the order in which the parts arrived, so a comparison checks the order as well as the
    // names.
    static std::vector<std::string> PartNames(const sim::RecordedRequest &r)
    {
        std::vector<std::string> names;
        for (const sim::MultipartPart &part : r.parts)
            names.push_back(part.name);
        return names;
    }

    // Gives -1 when there is no such record. In these tests 2 stands for an upload that succeeded
    // and 3 for one that failed.
    int ResultOf(int recordId)
    {
        TransferDataModel record;
        return history->GetTransferRecord(recordId, &record) ? record.Get_ResultType() : -1;
    }
};

// Picks three files of which the server already has the second. That one is added to the album
// during the pick, while the first and third wait in the queue and are sent by the timer.
TEST_F(UploadQueueTest, AKnownFileIsOnlyAddedAndTheOthersUploadInTurn)
{
    cache->SetCurrentAlbumId(5);
    const QString a = MakeFile("m/a.skp", "first model");
    MakeFile("m/a.png", "picture a");
    const QString b = MakeFile("m/b.skp", "second model");
    const QString c = MakeFile("m/c.skp", "third model");
    MakeFile("m/c.jpg", "picture c");
    // The name on the server differs from the file's, so only the MD5 can make the match.
    AddModel(8701, "b on the server", Md5Of(b).toStdString());
    QStringList asked;
    Voq_UserCollections_DataDriver::SetFilePicker([&](const QString &caption, const QString &filter) {
        asked << caption << filter;
        return QStringList{a, b, c};
    });

    // The result counts the picked files, including the known one that never enters the queue.
    EXPECT_EQ(driver->PickSkpFilesToUpload(), 3);
    EXPECT_EQ(asked, (QStringList{"选择要上传的模型文件-可多项选择,同名的缩略图片文件请放同一目录下",
                                  "SketchUp Files (*.skp)"}));
    // At once: the known file goes into the album, the others wait.
    const auto added = Requests("/rest/album/api/pic");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].body, "album=5&contentType=model&object_id=8701");
    EXPECT_TRUE(tray.contains("我的模型上传:b,成功"));
    // The list is kept because the queue is empty after the uploads, and the record ids are still
    // needed at the end.
    const QList<UploadTaskDataModel> queue = driver->GetUploadQueue();
    ASSERT_EQ(queue.size(), 2);
    EXPECT_EQ(queue[0].Get_FilePath(), a);
    // The picture is found by the model's base name: a.png for a.skp, and c.jpg for c.skp.
    EXPECT_EQ(queue[0].Get_ThumbPath(), home.path() + "/m/a.png");
    EXPECT_EQ(queue[1].Get_FilePath(), c);
    EXPECT_EQ(queue[1].Get_ThumbPath(), home.path() + "/m/c.jpg");
    // The uploads need the event loop, which has not run since the pick, so nothing has been sent
    // yet.
    EXPECT_TRUE(Uploads(5).empty());
    EXPECT_TRUE(driver->IsUploadTimerRunning());

    ASSERT_TRUE(WaitForQueue());
    const auto uploads = Uploads(5);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].part("skp_model")->filename, a.toStdString());
    EXPECT_EQ(uploads[0].part("skp_model")->content, "first model");
    EXPECT_EQ(uploads[0].part("thumb")->content, "picture a");
    EXPECT_EQ(uploads[1].part("skp_model")->filename, c.toStdString());
    EXPECT_TRUE(driver->GetUploadQueue().isEmpty());
    EXPECT_TRUE(tray.contains("我的模型上传:a,成功"));
    EXPECT_TRUE(tray.contains("我的模型上传:c,成功"));
    // Each upload finished its own record.
    ASSERT_TRUE(WaitUntil([&] { return ResultOf(queue[1].Get_Id()) == 2; }));
    // The second task's record was waited for, and the queue sends in order, so the first one must
    // be finished by now.
    EXPECT_EQ(ResultOf(queue[0].Get_Id()), 2);
}

// The type alone selects the field names and the default picture; the same ".bin" file is sent in
// each case.
TEST_F(UploadQueueTest, TheFormFollowsTheFileType)
{
    struct Case
    {
        int type;
        std::vector<std::string> parts;  // in the order sent
        std::string fileField;
        std::string md5Field;
        QString defaultPicture;
    };
    // Type 9 stands for an unknown type and gets the same form as type 1.
    const std::vector<Case> cases = {
        {1, {"category", "md5", "name", "skp_model", "thumb"}, "skp_model", "md5", "bg_skp_file.png"},
        {2, {"category", "max_md5", "name", "max_model", "thumb"}, "max_model", "max_md5", "bg_max_file.png"},
        {3, {"category", "name", "ue4_md5", "thumb", "ue4_model"}, "ue4_model", "ue4_md5", "bg_ue4_file.png"},
        {9, {"category", "md5", "name", "skp_model", "thumb"}, "skp_model", "md5", "bg_skp_file.png"},
    };
    // With two dots in the name, the base name ends at the first: "sofa.v2.bin" is sent as "sofa".
    const QString file = MakeFile("m/sofa.v2.bin", "model bytes");
    for (const Case &c : cases) {
        // Leaves only this case's upload in the record, so the count must be 1 and the first entry
        // is the right one.
        Sim().clearRequests();
        // The name and the picture are empty and the category is 0, so the form has to fill in
        // three defaults. The MD5 is made up, which shows that it is sent as given and not worked
        // out from the file.
        EXPECT_TRUE(driver->ApiUploadFileToAlbum(5, 0, QString(), file, "0123abcd", QString(), 0, c.type)) << c.type;
        const auto uploads = Uploads(5);
        ASSERT_EQ(uploads.size(), 1u) << c.type;
        const sim::RecordedRequest &r = uploads[0];
        EXPECT_TRUE(r.multipartOk);
        EXPECT_EQ(PartNames(r), c.parts) << c.type;
        EXPECT_EQ(r.part("category")->content, "597");  // category 0
        EXPECT_EQ(r.part("name")->content, "sofa");      // the base name
        EXPECT_EQ(r.part(c.md5Field)->content, "0123abcd");
        EXPECT_EQ(r.part(c.fileField)->filename, file.toStdString());
        EXPECT_EQ(r.part("thumb")->filename, (AppDir + "etc/" + c.defaultPicture).toStdString());
        // The two spaces after "Token" are part of the header as it is sent.
        EXPECT_EQ(r.header("Authorization"), "Token  " + l1->GetToken().toStdString());
    }
    // A category of its own and a name go as given.
    Sim().clearRequests();
    const QString picture = MakeFile("m/p.png", "p");
    ASSERT_TRUE(driver->ApiUploadFileToAlbum(5, 41, "沙发", file, "m", picture, 0, 1));
    EXPECT_EQ(Uploads(5)[0].part("category")->content, "41");
    EXPECT_EQ(Uploads(5)[0].part("name")->content, "沙发");
    EXPECT_EQ(Uploads(5)[0].part("thumb")->filename, picture.toStdString());
}

TEST_F(UploadQueueTest, ThePictureBesideAModel)
{
    struct Case
    {
        QStringList present;
        QString found;  // empty: none
    };
    // A ".jpg" wins over a ".png", a ".jpeg" is taken where a ".bmp" lies beside it, and a ".gif"
    // alone does not count.
    const std::vector<Case> cases = {
        {{"chair.jpg", "chair.png"}, "chair.jpg"},
        {{"chair.png"}, "chair.png"},
        {{"chair.bmp", "chair.jpeg"}, "chair.jpeg"},
        {{"chair.gif"}, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A folder for each case keeps the pictures of one from being found in the next.
        const QString dir = home.path() + QString("/beside%1/").arg(n++);
        for (const QString &name : c.present)
            WriteBytes(dir + name, "x");
        // The path goes in as a guess and comes back as the picture found. In the first case
        // chair.png exists, yet the path is changed to chair.jpg; when nothing is found it must
        // stay as it was.
        QString path = dir + "chair.png";
        EXPECT_EQ(driver->HasThumbnailBeside(path), !c.found.isEmpty()) << c.found.toStdString();
        EXPECT_EQ(path, c.found.isEmpty() ? dir + "chair.png" : dir + c.found);
    }

    // A zip without a picture goes with the UE4 picture of the program; with
    // one beside it, with that.
    cache->SetCurrentAlbumId(5);
    const QString bare = MakeFile("z/bare.zip", "zip one");
    const QString shown = MakeFile("z/shown.zip", "zip two");
    MakeFile("z/shown.jpg", "its picture");
    // Given a path and a name, the call needs no picker, and none is set in this test.
    ASSERT_EQ(driver->PickZipFilesToUpload(bare, "bare"), 1);
    ASSERT_EQ(driver->PickZipFilesToUpload(shown, "shown"), 1);
    ASSERT_TRUE(WaitForQueue());
    const auto uploads = Uploads(5);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].part("thumb")->filename, (AppDir + "etc/bg_ue4_file.png").toStdString());
    EXPECT_EQ(uploads[1].part("thumb")->content, "its picture");
    EXPECT_EQ(uploads[1].part("name")->content, "shown");
}

// A failure in the middle of a batch ends the batch but does not undo it: the file before it stays
// queued and is uploaded, and the file after it is not looked at.
TEST_F(UploadQueueTest, ASketchUpFileWithoutAnyPictureStopsTheBatch)
{
    cache->SetCurrentAlbumId(5);
    const QString a = MakeFile("m/a.skp", "first");
    MakeFile("m/a.png", "picture a");
    // Plain text has no preview that could be taken out of it, and no picture of the same name
    // lies beside it, so no thumbnail can be made.
    const QString bare = MakeFile("m/bare.skp", "no picture inside");
    const QString c = MakeFile("m/c.skp", "third");
    MakeFile("m/c.png", "picture c");
    Voq_UserCollections_DataDriver::SetFilePicker([&](const QString &, const QString &) {
        return QStringList{a, bare, c};
    });
    // The result is still 3, the number of files picked, though just one was queued. It cannot be
    // read as the number of uploads.
    EXPECT_EQ(driver->PickSkpFilesToUpload(), 3);
    const QList<UploadTaskDataModel> queue = driver->GetUploadQueue();
    ASSERT_EQ(queue.size(), 1);
    EXPECT_EQ(queue[0].Get_FilePath(), a);
    EXPECT_TRUE(tray.contains("操作失败:ApiUploadFileToAlbum.生成缩略图失败"));
    EXPECT_TRUE(LogText().contains("操作失败:ApiUploadFileToAlbum.生成缩略图失败"));
    // The stopped file's record ends failed; the file after it has none.
    QMap<int, TransferDataModel> records;
    history->GetTransferRecords(&records);
    // One record for a.skp and one for bare.skp. The map is sorted by id, so last() is the newer
    // one.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.last().Get_LocalPath(), bare);
    EXPECT_EQ(records.last().Get_ResultType(), 3);
    ASSERT_TRUE(WaitForQueue());
    EXPECT_EQ(Uploads(5).size(), 1u);
    // Cancelling the dialog changes nothing.
    Voq_UserCollections_DataDriver::SetFilePicker([](const QString &, const QString &) { return QStringList(); });
    EXPECT_EQ(driver->PickSkpFilesToUpload(), 0);
    EXPECT_FALSE(driver->IsUploadTimerRunning());
}

// The cleaning up after an upload must tell files made by the packing from files that were there
// before. The ".3vq" ending is no proof, since a user can pick such an archive.
TEST_F(UploadQueueTest, APickedArchiveAndTheProgramsPictureAreNeverDeleted)
{
    // A chosen file that is no SketchUp file goes as a 3ds Max model with the
    // program's picture; only what the packing made is cleaned up after.
    cache->SetCurrentAlbumId(5);
    const QString archive = MakeFile("m/mine.3vq", "the user's own archive");
    Voq_UserCollections_DataDriver::SetFilePicker([&](const QString &, const QString &) {
        return QStringList{archive};
    });
    EXPECT_EQ(driver->PickSkpFilesToUpload(), 1);
    ASSERT_TRUE(WaitForQueue());
    const auto uploads = Uploads(5);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].part("max_model")->filename, archive.toStdString());
    EXPECT_EQ(uploads[0].part("thumb")->filename, (AppDir + "etc/bg_max_file.png").toStdString());
    EXPECT_TRUE(QFileInfo(archive).isFile());
    EXPECT_TRUE(QFileInfo(AppDir + "etc/bg_max_file.png").isFile());
    EXPECT_TRUE(QFileInfo(AppDir + "etc/bg_skp_file.png").isFile());
}

// Calls the upload directly for several statuses. It returns only when the reply has been handled,
// so the result and the tray can be compared at once.
TEST_F(UploadQueueTest, TheRepliesStatusDecides)
{
    const QString file = MakeFile("m/chair.skp", "chair");
    const QString picture = MakeFile("m/chair.png", "p");
    struct Case
    {
        int status;
        bool notJson;
        bool ok;
        QString shown;  // the tray's text, empty for none
    };
    // Status 403 is reported as a success just like 200 and 201. 400 and 500 fail without a
    // bubble, while a reply that is not JSON fails with one, even at status 201.
    const std::vector<Case> cases = {
        {200, false, true, "我的模型上传:chair,成功"},
        {201, false, true, "我的模型上传:chair,成功"},
        {403, false, true, "我的模型上传:chair,成功"},
        {500, false, false, ""},
        {400, false, false, ""},
        {201, true, false, "操作失败:ApiUploadFileToAlbum."},
    };
    for (const Case &c : cases) {
        SetUploadStatus(c.status);
        if (c.notJson)
            Sim().addFault("/rest//model/api/album/", NotJsonFault("<html>gateway</html>"));
        // The whole list is compared below, so a message left from the case before would break the
        // check.
        tray.clear();
        EXPECT_EQ(driver->ApiUploadFileToAlbum(5, 3, QString(), file, "m", picture, 0, 1), c.ok) << c.status;
        EXPECT_EQ(tray, c.shown.isEmpty() ? QStringList() : QStringList{c.shown}) << c.status;
    }
    EXPECT_TRUE(LogText().contains("操作失败:ApiUploadFileToAlbum.<html>gateway</html>"));
    // Only the accepted uploads were stored.
    EXPECT_EQ(With([](sim::CollectionState &s) {
                  // Three of the calls return true, but only two models are stored. A true result
                  // is therefore no proof that the server made a new model.
                  int n = 0;
                  for (const auto &kv : s.models)
                      n += kv.second.name == "chair";
                  return n;
              }),
              2);
}

TEST_F(UploadQueueTest, SignalsTellTheAlbumPagesAndAlbumZeroOpensTheAlbumPage)
{
    // The three signals write into one list, so that their order is checked too.
    QStringList seen;
    QObject::connect(driver.get(), &Voq_UserCollections_DataDriver::signal_file_upload_done,
                     [&](bool done, QString md5, QString reply) {
                         seen << QString("done %1 %2 %3").arg(done).arg(md5).arg(reply.isEmpty() ? "-" : "reply");
                     });
    QObject::connect(driver.get(), &Voq_UserCollections_DataDriver::signal_file_upload_list_changed,
                     [&] { seen << "list"; });
    QObject::connect(driver.get(), &Voq_UserCollections_DataDriver::signal_look_album,
                     [&](int album) { seen << QString("look %1").arg(album); });
    const QString file = MakeFile("m/chair.zip", "chair");
    const QString picture = MakeFile("m/chair.png", "p");

    cache->SetCurrentAlbumId(5);
    ASSERT_TRUE(driver->ApiUploadFileToAlbum(5, 3, "c", file, "m5", picture, 0, 3));
    // The first signal comes with false and an empty reply, before there is an answer. The second
    // brings the outcome with the reply, and the list signal follows it.
    EXPECT_EQ(seen, (QStringList{"done 0 m5 -", "done 1 m5 reply", "list"}));
    seen.clear();
    ASSERT_TRUE(driver->ApiUploadFileToAlbum(5, 3, "c", file, "m5", picture, 0, 1));
    EXPECT_EQ(seen, (QStringList{"done 0 m5 -", "done 1 m5 reply"}));  // SketchUp: no list signal
    seen.clear();
    ASSERT_TRUE(driver->ApiUploadFileToAlbum(0, 3, "c", file, "m0", picture, 0, 1));
    // For album 0 neither the done signals nor the list signal is sent; only the album page is
    // asked for.
    EXPECT_EQ(seen, QStringList{"look 0"});
    // An upload to no album is the user's own model outside the albums.
    EXPECT_TRUE(With([](sim::CollectionState &s) {
        // The MD5 "m0" was used for this upload alone, so it picks out the right model. If that
        // model was not stored, the loop ends with false and the check fails.
        for (const auto &kv : s.models) {
            if (kv.second.md5 == "m0")
                return !s.inAnyAlbum(kv.first);
        }
        return false;
    }));
}

// A file that cannot be read or is empty is refused before a request goes out. The refusal must
// still close the record and free the queue, or the next task would wait for an answer that never
// comes.
TEST_F(UploadQueueTest, AnUploadRefusedBeforeSendingEndsItsWait)
{
    const QString picture = MakeFile("m/chair.png", "p");
    const QString empty = MakeFile("m/empty.skp", "");
    for (const QString &file : {home.path() + "/m/missing.skp", empty}) {
        // AddUploadRecord writes the new record's id into this variable.
        int recordId = 0;
        history->AddUploadRecord(recordId, "我的模型上传:x", file);
        tray.clear();
        EXPECT_FALSE(driver->ApiUploadFileToAlbum(5, 3, "x", file, "m", picture, recordId, 1));
        EXPECT_EQ(tray, QStringList{"操作失败:ApiUploadFileToAlbum."});
        EXPECT_EQ(ResultOf(recordId), 3);  // the record does not stay running
    }
    EXPECT_TRUE(Uploads(5).empty());
    EXPECT_TRUE(LogText().contains("ApiUploadFileToAlbum refused"));

    // In the queue, a file gone by its turn does not hold up the next one.
    cache->SetCurrentAlbumId(5);
    const QString gone = MakeFile("z/gone.zip", "gone");
    const QString next = MakeFile("z/next.zip", "next");
    ASSERT_EQ(driver->PickZipFilesToUpload(gone, "gone"), 1);
    ASSERT_EQ(driver->PickZipFilesToUpload(next, "next"), 1);
    // The file has to exist while it is picked and queued. It is removed before the event loop
    // runs, so that it is missing exactly when its turn comes.
    ASSERT_TRUE(QFile::remove(gone));
    ASSERT_TRUE(WaitForQueue());
    ASSERT_EQ(Uploads(5).size(), 1u);
    EXPECT_EQ(Uploads(5)[0].part("name")->content, "next");
    // The failed task has left the queue as well; it is not kept for another try.
    EXPECT_TRUE(driver->GetUploadQueue().isEmpty());
}

} // namespace
