// The picture janitor: keeps the newest 1000 pictures of the cache (those the
// thumbnail downloaders reported), and never touches what downloads keep in or
// below the picture folder.
#include "app/AppPaths.h"
#include "app/UserConfig.h"
#include "data/transfers/pictures/MyPicAdministrator.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "store/StoreInspector.h"

#include "data/transfers/TransferTestSupport.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <functional>
#include <future>
#include <vector>

#include <unistd.h>
#include <cstdio>

using namespace transfertest;

namespace {

class Janitor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        images = UserConfig().imagesDir;
        ASSERT_TRUE(QDir().mkpath(images));
    }
    void TearDown() override { UserDataDir.clear(); }

    // count pictures named <prefix>NNNN.png below folder, the first one the
    // oldest, one minute apart.
    QStringList MakePictures(const QString &folder, const QString &prefix, int count, int minutesBack = 100000)
    {
        QDir().mkpath(folder);
        QStringList paths;
        const QDateTime start = QDateTime::currentDateTime().addSecs(-60LL * minutesBack);
        for (int i = 0; i < count; ++i) {
            const QString path = folder + QString("%1%2.png").arg(prefix).arg(i, 4, 10, QChar('0'));
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("p");
            f.flush();  // written before the time is set, or closing would set it again
            EXPECT_TRUE(f.setFileTime(start.addSecs(60LL * i), QFileDevice::FileModificationTime));
            f.close();
            paths << QDir::cleanPath(path);
        }
        return paths;
    }

    // The pictures as reported saved by the thumbnail downloaders of an
    // earlier run: in the record beside them.
    void Saved(const QStringList &paths)
    {
        QFile record(images + PicAdministrator::kRecordFile);
        ASSERT_TRUE(record.open(QIODevice::Append));
        for (const QString &path : paths)
            record.write(path.mid(images.size()).toUtf8() + '\n');
    }

    // Lets the janitor's worker do what it was asked.
    static void Settle(const PicAdministrator &janitor)
    {
        ASSERT_TRUE(WaitUntil([&] { return janitor.IsSettled(); }));
    }

    static int Existing(const QStringList &paths)
    {
        int n = 0;
        for (const QString &p : paths)
            n += QFile::exists(p) ? 1 : 0;
        return n;
    }

    StoreInspector db;
    QString images;
};

TEST_F(Janitor, KeepsTheNewestThousandAtStart)
{
    struct Case
    {
        int count;
        int kept;
    };
    for (const Case c : {Case{999, 999}, Case{1000, 1000}, Case{1200, 1000}}) {
        SCOPED_TRACE(c.count);
        QDir(images).removeRecursively();
        // A fifth of them in a sub-folder: those count too.
        const int nested = c.count / 5;
        QStringList all = MakePictures(images, "p", c.count - nested, 100000);
        all += MakePictures(images + "upload/20160315SK/03/15/", "n", nested, 100000 - (c.count - nested));
        Saved(all);
        MyPicAdministrator janitor;
        janitor.Start();
        Settle(janitor);
        EXPECT_EQ(Existing(all), c.kept);
        // The oldest went, the newest stayed.
        for (int i = 0; i < c.count - c.kept; ++i)
            EXPECT_FALSE(QFile::exists(all.at(i))) << all.at(i).toStdString();
        EXPECT_TRUE(QFile::exists(all.last()));
        EXPECT_EQ(janitor.QueuedPaths().size(), c.kept);
        // Queued oldest first: the first to go at run time is the oldest kept.
        EXPECT_EQ(janitor.QueuedPaths().first().toStdString(), all.at(c.count - c.kept).toStdString());
        EXPECT_EQ(janitor.QueuedPaths().last().toStdString(), all.last().toStdString());
    }
}

TEST_F(Janitor, OnlyPicturesCount)
{
    Saved(MakePictures(images, "p", 1000, 100000));
    const QStringList others = {"a.PNG", "b.jpeg", "c.txt", "d.skp"};
    for (const QString &name : others)
        ASSERT_TRUE(WriteAll(images + name, "x"));
    ASSERT_TRUE(WriteAll(images + "old.png.bak", "x"));
    Saved({images + "a.PNG", images + "b.jpeg", images + "c.txt", images + "d.skp", images + "old.png.bak"});
    QFile bak(images + "old.png.bak");
    ASSERT_TRUE(bak.open(QIODevice::Append));
    bak.setFileTime(QDateTime::currentDateTime().addYears(-5), QFileDevice::FileModificationTime);
    bak.close();
    MyPicAdministrator janitor;
    janitor.Start();
    Settle(janitor);
    for (const QString &name : others)
        EXPECT_TRUE(QFile::exists(images + name)) << name.toStdString();
    // "png" in the suffix: counted, and the oldest of 1001.
    EXPECT_FALSE(QFile::exists(images + "old.png.bak"));
}

// What downloads put into a model download folder, each kind with a picture
// that a scan for png and jpg files would take: all older than every
// thumbnail of the cache, so they would be the first to go.
const char *const kDownloadedPictures[] = {
    "nbEngine/WindowsNoEditor/Nimbrel/Content/download/vray_scene/room_3/preview.png",  // engine, scene folder
    "room_3/thumb.jpg",               // unpacked scene beside its package
    "sofa.png",                       // a model's preview beside the model
    "chair/maps/wood.jpg",            // a model's texture beside its archive
    "upload/model/2016/m1.jpg",       // a catalogue model's picture at its server path
    "FR/planConfig/plan.png",         // plan files
};
const char *const kDownloadedFiles[] = {"Scene7.voqvr", "room_3.voqvr", "sofa.skp", "chair.zip",
                                        "upload/model/2016/m1.skp"};

// Downloads in the folder, and whether each is still there.
QStringList MakeDownloads(const QString &folder)
{
    QStringList paths;
    QDateTime when = QDateTime::currentDateTime().addYears(-3);
    for (const char *name : kDownloadedPictures) {
        const QString path = folder + name;
        EXPECT_TRUE(WriteAll(path, "download"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::Append));
        f.setFileTime(when, QFileDevice::FileModificationTime);
        when = when.addSecs(60);
        paths << path;
    }
    for (const char *name : kDownloadedFiles) {
        EXPECT_TRUE(WriteAll(folder + name, "download"));
        paths << folder + name;
    }
    return paths;
}

TEST_F(Janitor, DownloadsInASharedPictureFolderAreNeverTaken)
{
    // The model download folder is the picture folder itself, as an older
    // installation stored it; or it is, because the picture folder holds the
    // older installation's "client" folder.
    UserSetting_DataDriver *settings = MMSCMibSingleton<UserSetting_DataDriver>::instance();
    for (const char *layout : {"stored", "client folder"}) {
        SCOPED_TRACE(layout);
        QDir(images).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(images));
        if (QString(layout) == "stored") {
            settings->SetModelDownloadDir(images);
        } else {
            // The stored folder is gone, as a worker's look finds it (the
            // GUI thread takes the last look's verdict).
            settings->SetModelDownloadDir(db.DataDir() + "gone");
            QDir(db.DataDir() + "gone").removeRecursively();
            ASSERT_TRUE(QDir().mkpath(images + "client"));
            EXPECT_EQ(std::async(std::launch::async, [settings] { return settings->GetModelDownloadDir(); }).get(),
                      images);
        }
        ASSERT_EQ(settings->GetModelDownloadDir(), images);
        const QStringList downloads = MakeDownloads(images);

        // First run: the thumbnail downloaders save 1100 pictures in the
        // catalogue's server folders, and the program ends before a tick.
        QStringList thumbs;
        {
            MyPicAdministrator janitor;
            janitor.Start();
            Settle(janitor);
            EXPECT_TRUE(janitor.QueuedPaths().isEmpty()) << "nothing there is known to be the cache's";
            thumbs = MakePictures(images + "upload/thumb/", "t", 1100, 100000);
            for (const QString &path : thumbs)
                janitor.Slot_Thumb_Finishedloading(path);
            Settle(janitor);
        }
        EXPECT_EQ(Existing(downloads), downloads.size());

        // Next start: the cache is cut to the newest 1000; downloads stay.
        MyPicAdministrator janitor;
        janitor.Start();
        Settle(janitor);
        EXPECT_EQ(Existing(thumbs), 1000);
        EXPECT_FALSE(QFile::exists(thumbs.first()));
        EXPECT_EQ(janitor.QueuedPaths().size(), 1000);
        EXPECT_EQ(Existing(downloads), downloads.size());
        EXPECT_TRUE(QFile::exists(images + "sofa.png"));
        EXPECT_TRUE(QFile::exists(images + "chair/maps/wood.jpg"));

        // At run time as well.
        const QStringList fresh = MakePictures(images + "upload/thumb/new/", "n", 3, 10);
        for (const QString &path : fresh)
            janitor.Slot_Thumb_Finishedloading(path);
        janitor.CutQueue();
        Settle(janitor);
        EXPECT_EQ(Existing(thumbs), 997);
        EXPECT_EQ(Existing(fresh), 3);
        EXPECT_EQ(Existing(downloads), downloads.size());
        for (const QString &path : downloads)
            EXPECT_FALSE(janitor.DeleteOnePic(path)) << path.toStdString();
        EXPECT_EQ(Existing(downloads), downloads.size());
    }
}

TEST_F(Janitor, APictureFolderTheStoreNoLongerKnowsAsDownloadFolderKeepsItsDownloads)
{
    // An older installation kept its downloads in the picture folder; its
    // store was lost (moved aside), and the downloads now go to the default.
    const QStringList downloads = MakeDownloads(images);
    const QStringList unreported = MakePictures(images + "upload/thumb/", "old", 1200, 200000);
    const QString store = MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();
    ASSERT_FALSE(store.startsWith(images));
    // Thumbnails the new program saved are the cache's; nothing else is.
    const QStringList cache = MakePictures(images + "upload/thumb/", "t", 1100, 100000);
    {
        MyPicAdministrator janitor;
        janitor.Start();
        Settle(janitor);
        EXPECT_TRUE(janitor.QueuedPaths().isEmpty());
        for (const QString &path : cache)
            janitor.Slot_Thumb_Finishedloading(path);
        janitor.CutQueue();
        Settle(janitor);
    }
    EXPECT_EQ(Existing(cache), 1000);
    MyPicAdministrator again;
    again.Start();
    Settle(again);
    EXPECT_EQ(again.QueuedPaths().size(), 1000);
    EXPECT_EQ(Existing(cache), 1000);
    EXPECT_EQ(Existing(unreported), 1200);
    EXPECT_EQ(Existing(downloads), downloads.size());
}

TEST_F(Janitor, FoldersAnEarlierDownloadFolderLeftInThePicturesAreLeftAlone)
{
    QStringList downloads;
    for (const char *folder : {"nbEngine/WindowsNoEditor/Nimbrel/Content/download/vray_scene/s1/",
                               "FR/planConfig/", "NB/planConfig/", "cache/", "tmp_back/download/"})
        downloads += MakePictures(images + folder, "d", 20, 900000);  // older than every cache picture
    const QStringList cache = MakePictures(images, "p", 1100, 100000);
    // Even named in the record, the downloads' folders are left alone.
    Saved(downloads + cache);
    MyPicAdministrator janitor;
    janitor.Start();
    Settle(janitor);
    EXPECT_EQ(Existing(downloads), downloads.size());
    EXPECT_EQ(Existing(cache), 1000);
    EXPECT_EQ(janitor.QueuedPaths().size(), 1000);

    // At run time as well: a download's picture is never queued or deleted.
    const QString scenePicture = downloads.first();
    janitor.Slot_Thumb_Finishedloading(scenePicture);
    Settle(janitor);
    EXPECT_FALSE(janitor.QueuedPaths().contains(scenePicture));
    EXPECT_FALSE(janitor.DeleteOnePic(scenePicture));
    EXPECT_TRUE(QFile::exists(scenePicture));
}

TEST_F(Janitor, TheRecordHoldsOnlyPicturesInsideTheFolder)
{
    MMSCMibSingleton<UserSetting_DataDriver>::instance()->SetModelDownloadDir(images);
    const QString outside = db.DataDir() + "elsewhere/";
    const QStringList far = MakePictures(outside, "o", 3, 900000);
    ASSERT_TRUE(QFile::link(far.at(0), images + "linked.png"));
    const QStringList kept = MakePictures(images + "upload/", "k", 2, 900000);
    const QStringList downloads = MakeDownloads(images);
    // A record that names what it should not: paths out of the folder, an
    // absolute path, a link, a missing file, a download's folder, itself.
    QByteArray record = "../elsewhere/o0000.png\n" + far.at(1).toUtf8() + "\nlinked.png\nmissing.png\n"
                        "nbEngine/WindowsNoEditor/Nimbrel/Content/download/vray_scene/room_3/preview.png\n"
                        ".thumbs.lst\nupload/k0000.png\r\nupload/k0001.png\n";
    ASSERT_TRUE(WriteAll(images + PicAdministrator::kRecordFile, record));

    MyPicAdministrator janitor;
    janitor.Start();
    Settle(janitor);
    QStringList queued = janitor.QueuedPaths();
    queued.sort();
    EXPECT_EQ(queued, kept);
    // Written again with what it may hold, for the user alone.
    EXPECT_EQ(ReadAll(images + PicAdministrator::kRecordFile), "upload/k0000.png\nupload/k0001.png\n");
    EXPECT_EQ(QFileInfo(images + PicAdministrator::kRecordFile).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFileDevice::Permissions());
    for (const QString &path : far + downloads + QStringList{images + "linked.png"})
        EXPECT_FALSE(janitor.DeleteOnePic(path)) << path.toStdString();
    EXPECT_EQ(Existing(far), 3);
    EXPECT_EQ(Existing(downloads), downloads.size());
}

TEST_F(Janitor, ADownloadFolderBelowThePicturesIsLeftAlone)
{
    MMSCMibSingleton<UserSetting_DataDriver>::instance()->SetModelDownloadDir(images + "mydownloads/");
    const QStringList downloads = MakePictures(images + "mydownloads/any/", "d", 30, 900000);
    const QStringList cache = MakePictures(images, "p", 1005, 100000);
    Saved(downloads + cache);
    MyPicAdministrator janitor;
    janitor.Start();
    Settle(janitor);
    EXPECT_EQ(Existing(downloads), 30);
    EXPECT_EQ(Existing(cache), 1000);
}

TEST_F(Janitor, NothingOutsideThePictureFolderIsDeleted)
{
    const QString outside = db.DataDir() + "elsewhere/";
    const QStringList far = MakePictures(outside, "o", 10, 900000);
    // A link inside the cache that leads out of it is not followed.
    ASSERT_TRUE(QFile::link(outside, images + "link"));
    Saved(MakePictures(images, "p", 1001, 100000));
    Saved({images + "link/o0000.png"});
    MyPicAdministrator janitor;
    janitor.Start();
    Settle(janitor);
    EXPECT_EQ(Existing(far), 10);
    // A file of the user's far from the data folder (a system file is not
    // there on every machine).
    const QStringList mine = MakePictures(QDir::cleanPath(db.DataDir() + "../Documents") + "/", "mine", 1, 1000);
    for (const QString &path : {far.first(), images + "../elsewhere/o0001.png", mine.first()}) {
        janitor.Slot_Thumb_Finishedloading(path);
        Settle(janitor);
        EXPECT_FALSE(janitor.DeleteOnePic(path));
    }
    EXPECT_EQ(janitor.QueuedPaths().size(), 1000);
    EXPECT_EQ(Existing(far), 10);
    EXPECT_EQ(Existing(mine), 1);
}

TEST_F(Janitor, AtRunTimeTheOldestSavedGoesFirst)
{
    const QStringList start = MakePictures(images, "p", 999, 100000);
    Saved(start);
    MyPicAdministrator janitor;
    janitor.Start();
    Settle(janitor);
    ASSERT_EQ(janitor.QueuedPaths().size(), 999);

    const QStringList fresh = MakePictures(images + "new/", "n", 3, 10);
    janitor.Slot_Thumb_Finishedloading(fresh.at(0));  // 1000 remembered
    janitor.CutQueue();
    Settle(janitor);
    EXPECT_EQ(Existing(start), 999);

    // The oldest picture is saved again: it is the newest now.
    janitor.Slot_Thumb_Finishedloading(start.at(0));
    janitor.Slot_Thumb_Finishedloading(start.at(0));
    Settle(janitor);
    EXPECT_EQ(janitor.QueuedPaths().size(), 1000);
    EXPECT_EQ(janitor.QueuedPaths().last(), start.at(0));

    janitor.Slot_Thumb_Finishedloading(fresh.at(1));  // 1001
    janitor.Slot_Thumb_Finishedloading(fresh.at(2));  // 1002
    janitor.CutQueue();
    Settle(janitor);
    EXPECT_EQ(janitor.QueuedPaths().size(), 1000);
    EXPECT_FALSE(QFile::exists(start.at(1)));
    EXPECT_FALSE(QFile::exists(start.at(2)));
    EXPECT_TRUE(QFile::exists(start.at(0)));
    EXPECT_EQ(Existing(fresh), 3);
}

TEST_F(Janitor, TheRecordKeepsTheSizeEachPictureWasSavedWith)
{
    const QStringList pictures = MakePictures(images + "shots/", "s", 3, 900000);
    // An older record: one line without a size, one with; a later line of
    // the same path wins.
    const QString a = pictures.at(0).mid(images.size());
    const QString b = pictures.at(1).mid(images.size());
    const QString c = pictures.at(2).mid(images.size());
    ASSERT_TRUE(WriteAll(images + PicAdministrator::kRecordFile,
                         (a + "\n" + b + "\t5\n" + b + "\t" + QString::number(QFileInfo(pictures.at(1)).size()) + "\n")
                             .toUtf8()));
    MyPicAdministrator janitor;
    janitor.Start();
    Settle(janitor);
    struct Row
    {
        const char *name;
        QString path;
        qint64 size;
    };
    const std::vector<Row> before = {
        {"no size recorded", pictures.at(0), -1},
        {"the last line counts", pictures.at(1), QFileInfo(pictures.at(1)).size()},
        {"not in the record", pictures.at(2), -1},
    };
    for (const Row &row : before) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(janitor.RecordedSize(row.path), row.size);
    }
    // A saved picture is recorded with its size, and the size survives a new start.
    janitor.Slot_Thumb_Finishedloading(pictures.at(2));
    Settle(janitor);
    const qint64 size = QFileInfo(pictures.at(2)).size();
    EXPECT_EQ(janitor.RecordedSize(pictures.at(2)), size);
    MyPicAdministrator next;
    next.Start();
    Settle(next);
    EXPECT_EQ(next.RecordedSize(pictures.at(2)), size);
    EXPECT_EQ(next.RecordedSize(pictures.at(0)), -1);
    const QByteArray record = ReadAll(images + PicAdministrator::kRecordFile);
    EXPECT_TRUE(record.contains((c + "\t" + QString::number(size) + "\n").toUtf8())) << record.toStdString();
    EXPECT_TRUE(record.contains((a + "\n").toUtf8())) << record.toStdString();
}

TEST_F(Janitor, ASavedPictureReachesTheRecordOnDiskWhateverBecameOfItMeanwhile)
{
    const QStringList pictures = MakePictures(images + "cards/", "c", 5, 900000);
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString record = images + PicAdministrator::kRecordFile;
    const QString elsewhere = outside.path() + "/other.lst";
    ASSERT_TRUE(WriteAll(elsewhere, "theirs\n"));
    MyPicAdministrator janitor;
    janitor.Start();
    Settle(janitor);
    janitor.Slot_Thumb_Finishedloading(pictures.at(0));
    Settle(janitor);
    ASSERT_TRUE(ReadAll(record).contains(pictures.at(0).mid(images.size()).toUtf8()));

    struct Case
    {
        const char *name;
        std::function<void()> meanwhile;
        bool written;  // whether the line is in the record named in the folder
    };
    const std::vector<Case> cases = {
        {"left as it was", [] {}, true},
        {"removed by hand", [&] { ASSERT_TRUE(QFile::remove(record)); }, true},
        {"replaced by another file",
         [&] {
             ASSERT_TRUE(WriteAll(record + ".new", "kept/line.png\n"));
             ASSERT_EQ(::rename(QFile::encodeName(record + ".new").constData(), QFile::encodeName(record).constData()), 0);
         },
         true},
        {"made a link out of the folder",
         [&] {
             ASSERT_TRUE(QFile::remove(record));
             ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(record).constData()), 0);
         },
         false},
    };
    int next = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.meanwhile();
        const QString picture = pictures.at(next++);
        janitor.Slot_Thumb_Finishedloading(picture);
        Settle(janitor);
        const QByteArray line = (picture.mid(images.size()) + "\t" + QString::number(QFileInfo(picture).size()) + "\n").toUtf8();
        EXPECT_EQ(ReadAll(record).contains(line), c.written);
    }
    // Nothing was written through the link.
    EXPECT_EQ(ReadAll(elsewhere), "theirs\n");
}

// The GUI thread only asks: the start's listing and removals, a saved
// thumbnail's record line and a tick's removals wait for the janitor's
// worker, and land once it runs.
TEST_F(Janitor, TheDiskWorkWaitsForTheWorkerNotTheWindow)
{
    const QString record = images + PicAdministrator::kRecordFile;
    struct Case
    {
        const char *name;
        // Done on the GUI thread while the worker is held.
        std::function<void(MyPicAdministrator &, const QStringList &)> ask;
        // The first picture is gone once the worker ran.
        bool firstGoes;
    };
    const std::vector<Case> cases = {
        {"the start", [](MyPicAdministrator &janitor, const QStringList &) { janitor.Start(); }, true},
        {"a saved thumbnail",
         [](MyPicAdministrator &janitor, const QStringList &pictures) {
             janitor.Slot_Thumb_Finishedloading(pictures.last());
         },
         false},
        {"a tick",
         [](MyPicAdministrator &janitor, const QStringList &pictures) {
             janitor.Slot_Thumb_Finishedloading(pictures.last());
             janitor.CutQueue();
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(images).removeRecursively();
        const QStringList pictures = MakePictures(images, "p", PicAdministrator::kKeep + 1, 100000);
        MyPicAdministrator janitor;
        if (QString(c.name) == "the start") {
            Saved(pictures);
        } else {
            // A start that knew all but the newest.
            Saved(pictures.mid(0, PicAdministrator::kKeep));
            janitor.Start();
            Settle(janitor);
        }
        const QByteArray before = ReadAll(record);
        {
            PoolHold hold;
            c.ask(janitor, pictures);
            // Nothing removed, nothing written: the window went on.
            EXPECT_TRUE(QFile::exists(pictures.first()));
            EXPECT_EQ(ReadAll(record), before);
            EXPECT_FALSE(janitor.IsSettled());
        }
        Settle(janitor);
        EXPECT_EQ(QFile::exists(pictures.first()), !c.firstGoes);
        EXPECT_TRUE(QFile::exists(pictures.last()));
        const QByteArray newest = pictures.last().mid(images.size()).toUtf8();
        EXPECT_TRUE(ReadAll(record).contains(newest)) << ReadAll(record).right(200).toStdString();
        EXPECT_EQ(janitor.QueuedPaths().last(), pictures.last());
    }
}

// What the GUI thread asks runs in the order it asked, one save at a time,
// even across a janitor that goes and the next one that starts.
TEST_F(Janitor, TheWorkerRunsWhatWasAskedInOrderOneSaveAtATime)
{
    const QString record = images + PicAdministrator::kRecordFile;
    const QStringList start = MakePictures(images, "p", PicAdministrator::kKeep - 1, 100000);
    const QStringList fresh = MakePictures(images + "new/", "n", 3, 10);
    Saved(start);
    auto janitor = std::make_unique<MyPicAdministrator>();
    janitor->Start();
    Settle(*janitor);
    {
        PoolHold hold;
        janitor->Slot_Thumb_Finishedloading(fresh.at(0));  // 1000
        janitor->Slot_Thumb_Finishedloading(fresh.at(1));  // 1001
        // The oldest is fetched again before the cut: it stays, the next goes.
        ASSERT_TRUE(WriteAll(start.at(0), "p"));
        janitor->Slot_Thumb_Finishedloading(start.at(0));
        janitor->CutQueue();
        janitor->Slot_Thumb_Finishedloading(fresh.at(2));  // 1001 until the next cut
        // The janitor goes with its record's save still to come, and the next
        // one starts: it reads what the first one saved, so it finds 1001 and
        // removes the oldest by time.
        janitor.reset();
        janitor = std::make_unique<MyPicAdministrator>();
        janitor->Start();
        EXPECT_EQ(Existing(start), start.size());
    }
    Settle(*janitor);
    EXPECT_TRUE(QFile::exists(start.at(0)));
    EXPECT_FALSE(QFile::exists(start.at(1)));
    EXPECT_FALSE(QFile::exists(start.at(2)));
    EXPECT_TRUE(QFile::exists(start.at(3)));
    EXPECT_EQ(Existing(fresh), 3);
    const QStringList queued = janitor->QueuedPaths();
    EXPECT_EQ(queued.size(), PicAdministrator::kKeep);
    EXPECT_EQ(queued.last(), start.at(0)) << "the newest by time";
    EXPECT_TRUE(queued.contains(fresh.at(2)));
    const QByteArray saved = ReadAll(record);
    EXPECT_TRUE(saved.contains(fresh.at(2).mid(images.size()).toUtf8() + "\t1\n")) << saved.right(200).toStdString();
    EXPECT_FALSE(saved.contains(start.at(2).mid(images.size()).toUtf8()));
    EXPECT_EQ(PicCacheRecord::MostSavesAtOnce(), 1);
}

} // namespace
