// The loop downloaders against the stand-in platform: pictures and files by
// id into the cache folders, the queue, the worker pool, the failure limits,
// and where files may land.
#include "app/AppPaths.h"
#include "app/ServerConfig.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/transfers/base/DownloadFailure.h"
#include "data/transfers/base/DownloadThread.h"
#include "data/transfers/files/AloneDownloaderWithProgress.h"
#include "data/transfers/loops/ModelPicLoopDownloader.h"
#include "data/transfers/loops/SkpFileLoopDownloader2.h"
#include "data/transfers/loops/TexturePicLoopDownloader.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "data/transfers/loops/UtilityOneTimeLoopDownloader.h"
#include "data/transfers/paths/FileMoveThread.h"
#include "data/transfers/paths/TransferPaths.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "platform-sim/CatalogueRoutes.h"
#include "platform-sim/SimRoles.h"
#include "store/LocalStoreDataDriver.h"
#include "store/StoreInspector.h"
#include "support/DataDirTest.h"
#include "support/LocaleCodecScope.h"
#include "support/SimServer.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include "data/transfers/TransferTestSupport.h"

#include <httplib.h>

#include <QEventLoop>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

using namespace transfertest;

namespace {

// What a picture downloader reported.
struct Reports
{
    template <class Downloader>
    explicit Reports(Downloader *d)
    {
        QObject::connect(d, &Downloader::Signal_one_thing_download_finished,
                         [this](int id, bool ok) { (ok ? succeeded : failed).append(id); });
        QObject::connect(d, &Downloader::Signal_one_pic_download_finished,
                         [this](QString path) { saved.append(path); });
    }
    int Answers() const { return succeeded.size() + failed.size(); }
    QList<int> succeeded, failed;
    QStringList saved;
};

class LoopDownloaders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        UserConfig config;
        images = config.imagesDir;
        temp = config.tempImagesDir;
    }
    void TearDown() override { UserDataDir.clear(); }

    std::string Static(const std::string &path) const { return std::string(sim::kStatic) + path; }
    QString Origin() const { return QString::fromStdString(server.origin()); }

    // A picture downloader driven by hand: workers made, timer stopped.
    template <class D>
    std::unique_ptr<D> Manual(std::unique_ptr<D> d, int timeoutMs = 20000)
    {
        d->Start(20);
        d->StopLoop();
        d->SetWorkerTimeoutMilliseconds(timeoutMs);
        return d;
    }

    StoreInspector db;  // temporary HOME and user data folder first
    SimServer server{SimServer::Demo};
    QString images, temp;
};

TEST_F(LoopDownloaders, AServerRelativePictureLandsAtItsServerPath)
{
    const std::string rel = "/upload/20160315SK/03/15/chair.png";
    sim::putStaticFile(server.sim(), Static(rel), sim::makePng(20, 10, 0x336699));
    auto d = Manual(std::make_unique<ModelPicLoopDownloader>(2));
    Reports r(d.get());
    ASSERT_TRUE(d->AddUrl(31, QString::fromStdString(rel), false));
    EXPECT_EQ(d->PendingUrlCount(), 1);
    d->RunStep();
    ASSERT_TRUE(WaitUntil([&] { return r.Answers() > 0; }));
    EXPECT_EQ(r.succeeded, QList<int>{31});
    const QString final = images + "upload/20160315SK/03/15/chair.png";
    EXPECT_EQ(r.saved, QStringList{final});
    EXPECT_EQ(ReadAll(final), QByteArray::fromStdString(sim::makePng(20, 10, 0x336699)));
    // Fetched from the static-file host, nothing left behind.
    EXPECT_EQ(server->hits(Static(rel)), 1);
    EXPECT_TRUE(FilesBelow(temp).isEmpty());
    EXPECT_EQ(d->PendingUrlCount(), 0);
    EXPECT_EQ(d->FreeWorkerCount(), 2);
}

TEST_F(LoopDownloaders, AnEmptyQueueSleepsUntilWoken)
{
    sim::putStaticFile(server.sim(), Static("/files/w.png"), "wake");
    ModelPicLoopDownloader d(1);
    Reports r(&d);
    d.Start(20);
    ASSERT_TRUE(WaitUntil([&] { return d.GetSleepCountdown() > 0; }));
    EXPECT_LE(d.GetSleepCountdown(), PicLoopDownLoader::kSleepTicks);
    ASSERT_TRUE(d.AddUrl(1, Origin() + "/static/files/w.png", false));
    // Queued while asleep: nothing happens until it is woken.
    Spin(1200);
    EXPECT_EQ(server->hits(Static("/files/w.png")), 0);
    d.Wake();
    ASSERT_TRUE(WaitUntil([&] { return r.Answers() > 0; }));
    EXPECT_EQ(r.succeeded, QList<int>{1});
}

TEST_F(LoopDownloaders, WithEveryWorkerBusyTheIdKeepsItsPlace)
{
    auto d = Manual(std::make_unique<ModelPicLoopDownloader>(1));
    Reports r(d.get());
    sim::putStaticFile(server.sim(), Static("/files/b.png"), "bbb");
    d->AddUrl(1, Origin() + "/static/stall/100000/10/a.png", false);
    d->AddUrl(2, Origin() + "/static/files/b.png", false);
    d->AddUrl(3, Origin() + "/static/files/b.png", false);
    d->RunStep();  // 1 starts and stalls
    EXPECT_TRUE(d->HasBusyWorker());
    d->RunStep();
    d->RunStep();
    EXPECT_EQ(d->QueuedIds(), (QList<int>{2, 3}));
    d->Slot_CancelDownload(1);
    // The worker is free once the cancelled download's end is heard.
    ASSERT_TRUE(WaitUntil([&] { return !r.failed.isEmpty(); }));
    EXPECT_EQ(r.failed, QList<int>{1});
    EXPECT_EQ(d->GetFailureCount(1), 1);  // a cancelled download counts as failed
    d->RunStep();
    ASSERT_TRUE(WaitUntil([&] { return r.succeeded.contains(2); }));
    EXPECT_EQ(d->QueuedIds(), QList<int>{3});
}

TEST_F(LoopDownloaders, FailureLimits)
{
    ModelPicLoopDownloader d(1);
    for (int i = 0; i < 4; ++i)
        d.CountFailure(7);
    EXPECT_TRUE(d.AddId(7));
    d.RemoveId(7);
    d.CountFailure(7);
    EXPECT_FALSE(d.AddId(7));
    EXPECT_FALSE(d.AddIdFirst(7));
    EXPECT_FALSE(d.AddUrl(7, "x.png", true));
    EXPECT_TRUE(d.AddId(8));
    while (d.GetTotalFailures() < PicLoopDownLoader::kMaxFailuresTotal)
        d.CountFailure(9);
    EXPECT_FALSE(d.AddId(10));
    EXPECT_EQ(d.QueuedIds(), QList<int>{8});
}

TEST_F(LoopDownloaders, RefusedStartIsReportedAndCountedOnce)
{
    auto d = Manual(std::make_unique<ModelPicLoopDownloader>(2));
    Reports r(d.get());
    // Holds "http://" (so it is not put below the static host) but is no http address.
    d->AddUrl(5, "ftp://127.0.0.1/http://x/a.png", false);
    d->RunStep();
    Spin(50);
    EXPECT_EQ(r.failed, QList<int>{5});
    EXPECT_TRUE(r.succeeded.isEmpty());
    EXPECT_EQ(d->GetFailureCount(5), 1);
    EXPECT_EQ(d->GetTotalFailures(), 1);
    // The worker is back in the pool once: both workers still take work.
    EXPECT_EQ(d->FreeWorkerCount(), 2);
    d->AddUrl(6, Origin() + "/static/stall/100000/10/a.png", false);
    d->AddUrl(7, Origin() + "/static/stall/100000/10/b.png", false);
    d->RunStep();
    d->RunStep();
    EXPECT_EQ(d->FreeWorkerCount(), 0);
    EXPECT_TRUE(d->QueuedIds().isEmpty());
}

TEST_F(LoopDownloaders, IdsThatCannotStartAreStillAnswered)
{
    auto d = Manual(std::make_unique<ModelPicLoopDownloader>(1));
    Reports r(d.get());
    struct Case
    {
        const char *name;
        int id;
        QString url;  // empty: the id gets no URL at all
    };
    const std::vector<Case> cases = {
        {"no URL", 1, QString()},
        {"no file name", 2, Origin() + "/static/files/"},
        {"a name that leaves the folder", 3, Origin() + "/static/files/x/.."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.url.isEmpty())
            d->AddId(c.id);
        else
            d->AddUrl(c.id, c.url, false);
        d->RunStep();
        EXPECT_TRUE(r.failed.contains(c.id));
        EXPECT_EQ(d->GetFailureCount(c.id), 0);
    }
    EXPECT_EQ(d->FreeWorkerCount(), 1);
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(LoopDownloaders, FailedIdsAreCountedAndNotQueuedAgain)
{
    auto d = Manual(std::make_unique<ModelPicLoopDownloader>(1));
    Reports r(d.get());
    d->AddUrl(4, Origin() + "/static/files/missing.png", false);
    d->RunStep();
    ASSERT_TRUE(WaitUntil([&] { return r.Answers() > 0; }));
    EXPECT_EQ(r.failed, QList<int>{4});
    EXPECT_EQ(d->GetFailureCount(4), 1);
    EXPECT_TRUE(d->QueuedIds().isEmpty());
    EXPECT_TRUE(FilesBelow(temp).isEmpty());
    EXPECT_FALSE(QFile::exists(images + "files/missing.png"));
}

TEST_F(LoopDownloaders, ALeftoverAtTheTemporaryPathDoesNotStopTheDownload)
{
    sim::putStaticFile(server.sim(), Static("/files/left.png"), "fresh bytes");
    ASSERT_TRUE(WriteAll(temp + "left.png", "an old leftover, written just now"));
    auto d = Manual(std::make_unique<ModelPicLoopDownloader>(1));
    Reports r(d.get());
    d->AddUrl(1, Origin() + "/static/files/left.png", false);
    d->RunStep();
    ASSERT_TRUE(WaitUntil([&] { return r.Answers() > 0; }));
    EXPECT_EQ(r.succeeded, QList<int>{1});
    EXPECT_EQ(ReadAll(images + "files/left.png"), QByteArray("fresh bytes"));
}

TEST_F(LoopDownloaders, CancellingAQueuedIdAnswersItWithoutCounting)
{
    auto d = Manual(std::make_unique<ModelPicLoopDownloader>(1));
    Reports r(d.get());
    d->AddUrl(3, Origin() + "/static/files/x.png", false);
    d->Slot_CancelDownload(3);
    EXPECT_EQ(r.failed, QList<int>{3});
    EXPECT_EQ(d->GetFailureCount(3), 0);
    EXPECT_TRUE(d->QueuedIds().isEmpty());
    d->Slot_CancelDownload(99);  // neither queued nor running
    EXPECT_EQ(r.Answers(), 1);
}

TEST_F(LoopDownloaders, UtilityFoldersAndNames)
{
    sim::putStaticFile(server.sim(), Static("/files/deep/u.png"), "u");
    const QString kept = db.DataDir() + "kept/";
    const QString bare = db.DataDir() + "bare/";
    UtilityLoopDownloader keep(db.DataDir() + "utmp-kept/", kept, true);
    UtilityLoopDownloader flat(db.DataDir() + "utmp-bare/", bare, false);
    Reports rk(&keep), rf(&flat);
    keep.AddUrl(1, Origin() + "/static/files/deep/u.png", false);
    flat.AddUrl(1, Origin() + "/static/files/deep/u.png", false);
    keep.Wake();
    flat.Wake();
    ASSERT_TRUE(WaitUntil([&] { return rk.Answers() > 0 && rf.Answers() > 0; }));
    EXPECT_EQ(FilesBelow(kept), QStringList{"files/deep/u.png"});
    EXPECT_EQ(FilesBelow(bare), QStringList{"u.png"});
}

TEST_F(LoopDownloaders, CardsFetchingOnePictureOverOneTemporaryFolderAllGetIt)
{
    // Every card has a downloader of its own over the one temporary folder;
    // cards showing the same picture fetch the same address side by side.
    sim::putStaticFile(server.sim(), Static("/files/same.png"), std::string(64 * 1024, 'p'));
    const QString shared = db.DataDir() + "utmp-shared/";
    const QString images = db.DataDir() + "pictures/";
    std::vector<std::unique_ptr<UtilityLoopDownloader>> cards;
    std::vector<std::unique_ptr<Reports>> reports;
    for (int i = 0; i < 6; ++i) {
        cards.push_back(std::make_unique<UtilityLoopDownloader>(shared, images, true));
        reports.push_back(std::make_unique<Reports>(cards.back().get()));
        cards.back()->AddUrl(1, Origin() + "/static/files/same.png", false);
    }
    for (auto &card : cards)
        card->Wake();
    ASSERT_TRUE(WaitUntil([&] {
        for (auto &r : reports)
            if (r->Answers() == 0)
                return false;
        return true;
    }));
    for (auto &r : reports)
        EXPECT_EQ(r->succeeded, QList<int>{1});
    QFile picture(images + "files/same.png");
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), QByteArray(64 * 1024, 'p'));
    EXPECT_TRUE(FilesBelow(shared).isEmpty());  // nothing left behind
}

TEST_F(LoopDownloaders, AOneTimeDownloaderGoesWhenAllItsWorkIsDone)
{
    sim::putStaticFile(server.sim(), Static("/files/one.png"), "1");
    QPointer<UtilityOneTimeLoopDownloader> d = new UtilityOneTimeLoopDownloader(temp, images, true);
    Reports r(d.data());
    d->AddUrl(1, Origin() + "/static/files/one.png", false);
    d->AddUrl(2, Origin() + "/static/stall/1000/10/two.png", false);
    d->SetWorkerTimeoutMilliseconds(1500);
    d->Wake();
    ASSERT_TRUE(WaitUntil([&] { return r.Answers() == 1; }));
    Spin(100);
    EXPECT_FALSE(d.isNull());  // the second is still under way
    ASSERT_TRUE(WaitUntil([&] { return d.isNull(); }));
    EXPECT_EQ(r.succeeded, QList<int>{1});
    EXPECT_EQ(r.failed, QList<int>{2});
}

TEST_F(LoopDownloaders, AOneTimeDownloaderWhoseLastIdCannotStartGoesToo)
{
    // Answered inside the step (no URL, no file name, refused address): the
    // worker is already free when the answer asks whether anything is left.
    const std::vector<QString> urls = {QString(), Origin() + "/static/files/", "ftp://127.0.0.1/http://x/a.png"};
    int id = 0;
    for (const QString &url : urls) {
        SCOPED_TRACE(url.toStdString());
        QPointer<UtilityOneTimeLoopDownloader> d = new UtilityOneTimeLoopDownloader(temp, images, true);
        d->StopLoop();
        Reports r(d.data());
        ++id;
        if (url.isEmpty())
            d->AddId(id);
        else
            d->AddUrl(id, url, false);
        d->RunStep();
        EXPECT_EQ(r.failed, QList<int>{id});
        ASSERT_TRUE(WaitUntil([&] { return d.isNull(); }, 5000));
    }
}

TEST_F(LoopDownloaders, PathsFromServerAddressesStayInsideTheirFolder)
{
    // Whatever the address, the stand-in answers with a picture.
    server->route("GET", "/.*", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("PICTURE", "image/png");
    });
    sim::putStaticFile(server.sim(), Static("/files/ok/fine.png"), "PICTURE");
    sim::putStaticFile(server.sim(), Static("/files/场景/café €/한글.png"), "PICTURE");
    const QString root = db.DataDir() + "contain/";
    const QString final = root + "final/";
    const QString tmp = root + "tmp/";
    ASSERT_TRUE(WriteAll(root + "outside.png", "sentinel"));
    UtilityLoopDownloader d(tmp, final, true);
    d.StopLoop();
    Reports r(&d);
    struct Case
    {
        QString url;  // after the origin
        bool saved;
    };
    const QString hiddenUp = QString::fromUtf8("..\u200B");  // ".." to a codec that drops U+200B
    const QString surrogateUp = QString("..") + QChar(0xD800); // ".." once encoded: the surrogate is dropped
    const std::vector<Case> cases = {
        {"/static/files/a/" + hiddenUp + "/" + hiddenUp + "/" + hiddenUp + "/outside.png", false},
        {"/static/files/a/" + surrogateUp + "/" + surrogateUp + "/" + surrogateUp + "/outside.png", false},
        {"/static/files/a/..%E2%80%8B", false},  // a file name of "..\u200B"
        {QString::fromUtf8("/static/files/a/\u2060..\uFEFF/x.png"), false},
        {"/static/files/a/../../../outside.png", false},
        {"/static/files/a/../../../../../../../etc/h6-outside.png", false},
        {"/C:/Windows/outside.png", false},
        {"/static/C:/Windows/outside.png", false},
        {"/static/files/a\\..\\..\\outside.png", false},  // "\\" is a separator on Windows
        {"/static/files/x/..", false},
        {"/static/files/%2e%2e/%2e%2e/name.png", true},  // encoded dots are a name, not a step up
        {"/static/files/ok/fine.png", true},
        {QString::fromUtf8("/static/files/场景/café €/한글.png"), true},
    };
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        ++id;
        d.AddUrl(id, Origin() + c.url, false);
        d.RunStep();
        ASSERT_TRUE(WaitUntil([&] { return r.Answers() == id; }));
        EXPECT_EQ(r.succeeded.contains(id), c.saved);
        EXPECT_EQ(r.failed.contains(id), !c.saved);
    }
    // Nothing outside the folders, the sentinel untouched, no temporary files left.
    EXPECT_EQ(ReadAll(root + "outside.png"), QByteArray("sentinel"));
    QStringList outside = FilesBelow(root);
    outside = outside.filter(QRegularExpression("^(?!final/)"));
    EXPECT_EQ(outside, QStringList{"outside.png"});
    EXPECT_FALSE(QFile::exists("/etc/h6-outside.png"));
    for (const QString &saved : r.saved)
        EXPECT_TRUE(TransferPaths::IsInside(final, saved)) << saved.toStdString();
    // The awkward name landed under its own UTF-8 bytes.
    const QString awkward = final + QString::fromUtf8("files/场景/café €/한글.png");
    EXPECT_TRUE(r.saved.contains(awkward));
    EXPECT_EQ(ReadAll(awkward), QByteArray("PICTURE"));
    struct stat st;
    EXPECT_EQ(::stat(awkward.toUtf8().constData(), &st), 0);
}

TEST(TransferPaths, JoinInsideRefusesWhatLeavesTheFolder)
{
    struct Case
    {
        QString relative;
        QString expected;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"a/b.png", "/f/a/b.png"},
        {"./a//b.png", "/f/a/b.png"},
        {"...", "/f/..."},
        {"a..b/c", "/f/a..b/c"},
        {"", ""},
        {"/", ""},
        {"..", ""},
        {"../x", ""},
        {"a/../../x", ""},
        {"a/..", ""},
        {"/etc/passwd", ""},
        {"//server/share/x", ""},
        {"C:/Windows/x", ""},
        {"c:x", ""},
        {"a/b:c", ""},
        {":18780/a.png", "/f/:18780/a.png"},
        {"a\\..\\..\\x", ""},
        {"\\\\server\\x", ""},
        {QString("a") + QChar(0) + "b", ""},
        {QString::fromUtf8("场景/材料.png"), QString::fromUtf8("/f/场景/材料.png")},
        {QString::fromUtf8("..\u200B/..\u200B/x"), ""},
        {QString::fromUtf8("a/\u200B../x"), ""},
        {QString::fromUtf8("a/.\u00AD./x"), ""},
        {QString("a/..") + QChar(0xDC00) + "/x", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.relative.toStdString());
        EXPECT_EQ(TransferPaths::JoinInside("/f/", c.relative), c.expected);
        EXPECT_EQ(TransferPaths::JoinInside("/f", c.relative), c.expected);
    }
    EXPECT_EQ(TransferPaths::JoinInside("", "a.png"), "");
    // Judged by the bytes the disk gets: with GBK as the locale codec (as an
    // older start-up made it) a name GBK cannot hold, or one holding a
    // character GBK writes as nothing, is refused too.
    {
        LocaleCodecScope gbk("GBK");
        EXPECT_EQ(TransferPaths::JoinInside("/f/", QString::fromUtf8("场景.png")), QString::fromUtf8("/f/场景.png"));
        EXPECT_EQ(TransferPaths::JoinInside("/f/", QString::fromUtf8("a\u200Bb.png")), "");
        EXPECT_EQ(TransferPaths::JoinInside("/f/", QString::fromUtf8("한글.png")), "");
        EXPECT_FALSE(TransferPaths::IsInside("/f/", QString::fromUtf8("/f/..\u200B/x")));
    }
    EXPECT_EQ(TransferPaths::JoinInside("/f/", QString::fromUtf8("a\u200Bb.png")), QString::fromUtf8("/f/a\u200Bb.png"));
    EXPECT_FALSE(TransferPaths::IsInside("/f/", QString::fromUtf8("/f/..\u200B/x")));
    EXPECT_FALSE(TransferPaths::IsInside("/f/", QString("/f/") + QChar(0xD800)));
    EXPECT_TRUE(TransferPaths::IsInside("/f/", QString::fromUtf8("/f/场景/材料.png")));
    // As the folder is on disk: a link inside it that leads out is no way in.
    QTemporaryDir folder, outside;
    ASSERT_TRUE(folder.isValid() && outside.isValid());
    ASSERT_TRUE(QFile::link(outside.path(), folder.path() + "/out"));
    ASSERT_TRUE(QDir(folder.path()).mkdir("in"));
    EXPECT_EQ(TransferPaths::JoinInside(folder.path(), "out/x.png"), "");
    EXPECT_EQ(TransferPaths::JoinInside(folder.path(), "in/x.png"), folder.path() + "/in/x.png");
    EXPECT_TRUE(TransferPaths::IsInside("/f/", "/f/a"));
    EXPECT_FALSE(TransferPaths::IsInside("/f/", "/f"));
    EXPECT_FALSE(TransferPaths::IsInside("/f/", "/fx/a"));
    EXPECT_FALSE(TransferPaths::IsInside("/f/", "/f/../x"));
}

TEST_F(LoopDownloaders, TextureThumbnailsComeFromTheStore)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    sim::putStaticFile(server.sim(), Static("/upload/20160315SK/03/15/oak.jpg"), "oak");
    Json::Value page(Json::arrayValue);
    page.append(sim::catalogueTexture(41, "oak", server.origin() + Static("/upload/20160315SK/03/15/oak.jpg")));
    int largest = 0;
    ASSERT_TRUE(store->SaveTextures(page, largest, false));
    auto d = Manual(std::make_unique<TexturePicLoopDownloader>(2));
    QStringList saved;
    QObject::connect(d.get(), &TexturePicLoopDownloader::Signal_one_pic_download_finished,
                     [&](QString p) { saved << p; });
    d->AddId(41);
    d->RunStep();
    ASSERT_TRUE(WaitUntil([&] { return !saved.isEmpty(); }));
    EXPECT_EQ(saved, QStringList{images + "upload/20160315SK/03/15/oak.jpg"});
    EXPECT_EQ(db.Value("select is_thumb_loaded from textures where id=41").toInt(), 1);
}

struct FileReports
{
    explicit FileReports(SkpFileLoopDownloader *d)
    {
        QObject::connect(d, &SkpFileLoopDownloader::Signal_one_file_download_finished,
                         [this](int id, bool ok) { (ok ? succeeded : failed).append(id); });
    }
    int Answers() const { return succeeded.size() + failed.size(); }
    QList<int> succeeded, failed;
};

TEST_F(LoopDownloaders, ACatalogueModelWithoutAStoredFileIsNotFetched)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    Json::Value page(Json::arrayValue);
    page.append(sim::catalogueModel(61, "bare", "/t.png", ""));
    int largest = 0;
    ASSERT_TRUE(store->SaveModels(page, largest, false));
    auto d = Manual(std::make_unique<SkpFileLoopDownloader>(1));
    FileReports r(d.get());
    d->AddId(61);  // stored without a file
    d->AddId(62);  // not stored at all
    d->RunStep();
    d->RunStep();
    EXPECT_EQ(r.failed, (QList<int>{61, 62}));
    EXPECT_TRUE(r.succeeded.isEmpty());
    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(d->FreeWorkerCount(), 1);
}

TEST_F(LoopDownloaders, ModelFilesGoStraightIntoTheDownloadFolder)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    Json::Value page(Json::arrayValue);
    page.append(sim::catalogueModel(51, "sofa", "/t.png", "/f.skp"));
    int largest = 0;
    ASSERT_TRUE(store->SaveModels(page, largest, false));
    const QString folder = MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();

    auto d = Manual(std::make_unique<SkpFileLoopDownloader2>(1));
    FileReports r(d.get());
    d->AddUrl(51, Origin() + "/static/gen/3000/sofa.skp", false);
    d->RunStep();
    ASSERT_TRUE(WaitUntil([&] { return r.Answers() == 1; }));
    EXPECT_EQ(r.succeeded, QList<int>{51});
    EXPECT_EQ(ReadAll(folder + "sofa.skp"), Generated("sofa.skp", 0, 3000));
    // Marked on the store's writer thread.
    store->WaitForPostedJobs();
    EXPECT_EQ(db.Value("select is_skp_model_loaded from models where id=51").toInt(), 1);

    // A new download of the same file that fails leaves the good copy whole.
    d->AddUrl(52, Origin() + "/static/short/5000/100/sofa.skp", false);
    d->RunStep();
    ASSERT_TRUE(WaitUntil([&] { return r.Answers() == 2; }));
    EXPECT_EQ(r.failed, QList<int>{52});
    EXPECT_EQ(ReadAll(folder + "sofa.skp"), Generated("sofa.skp", 0, 3000));
    EXPECT_EQ(d->GetFailureCount(52), 0);  // this downloader does not count

    // A range in front of the address writes only that range.
    ASSERT_TRUE(WriteAll(folder + "part.bin", QByteArray(1000, 'x')));
    d->AddUrl(53, "100,199" + Origin() + "/static/gen/1000/part.bin", false);
    d->RunStep();
    ASSERT_TRUE(WaitUntil([&] { return r.Answers() == 3; }));
    EXPECT_EQ(r.succeeded.last(), 53);
    QByteArray expected(1000, 'x');
    expected.replace(100, 100, Generated("part.bin", 100, 100));
    EXPECT_EQ(ReadAll(folder + "part.bin"), expected);
}

// A model file cut off half-way and resumed by range: the resume names the
// version its kept part came from (the validator of the first answer) as
// "If-Range", so a server whose file changed meanwhile answers with the
// whole new one; either way the file ends as the server has it.
TEST_F(LoopDownloaders, AResumedFileNamesTheVersionItsKeptPartCameFrom)
{
    const QString folder = MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();
    const std::string path = Static("/files/resume/m.skp");
    const QString url = Origin() + QString::fromStdString(path);
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed meanwhile" : "unchanged");
        const std::string first = sim::generatedContent("m-1", 0, 20000);
        sim::putStaticFile(server.sim(), path, first);
        httplib::Client client("127.0.0.1", server->port());
        const auto plain = client.Get(path.c_str());
        ASSERT_TRUE(plain);
        const std::string tag = plain->get_header_value("ETag");
        ASSERT_FALSE(tag.empty());
        sim::Fault cut;
        cut.kind = sim::Fault::Kind::CutBody;
        cut.cutAfter = 8000;
        server->addFault(path, cut);

        auto d = Manual(std::make_unique<SkpFileLoopDownloader2>(1));
        d->SetKeepsPartialFiles(true);
        FileReports r(d.get());
        d->AddUrl(61, url, false);
        d->RunStep();
        ASSERT_TRUE(WaitUntil([&] { return r.Answers() == 1; }));
        EXPECT_EQ(r.failed, QList<int>{61});
        EXPECT_EQ(ReadAll(folder + "m.skp"), QByteArray::fromStdString(first.substr(0, 8000)));

        const std::string served = changed ? sim::generatedContent("m-2", 0, 25000) : first;
        sim::putStaticFile(server.sim(), path, served);
        d->AddUrl(61, "7000,-1" + url, false);
        d->RunStep();
        ASSERT_TRUE(WaitUntil([&] { return r.Answers() == 2; }));
        EXPECT_EQ(r.succeeded, QList<int>{61});
        EXPECT_EQ(ReadAll(folder + "m.skp"), QByteArray::fromStdString(served));
        const auto seen = server->requestsTo(path);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().header("Range"), "bytes=7000-");
        EXPECT_EQ(seen.back().header("If-Range"), tag);
        QFile::remove(folder + "m.skp");
    }
}

// A package cut off, and the program restarted: its downloader is made anew
// and knows nothing of the first run but what the download's record kept,
// the validator of the answer that started the kept part. The resume names
// it as "If-Range", so a server whose file changed meanwhile answers with
// the whole new one; this one changed only where the resume does not look
// again (before the 1000 bytes asked again), and a resume without the
// validator would have built a file of both versions.
TEST_F(LoopDownloaders, AResumeAfterARestartNamesTheVersionItsRecordKept)
{
    const QString folder = MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();
    const std::string path = Static("/files/restart/p.skp");
    const QString url = Origin() + QString::fromStdString(path);
    const std::string first = sim::generatedContent("p-1", 0, 20000);
    // The same bytes where the resume asks again (7000 to 8000), others before and after.
    const std::string second =
        sim::generatedContent("p-2", 0, 7000) + first.substr(7000, 1000) + sim::generatedContent("p-2", 8000, 14000);
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed meanwhile" : "unchanged");
        sim::putStaticFile(server.sim(), path, first);
        httplib::Client client("127.0.0.1", server->port());
        const auto plain = client.Get(path.c_str());
        ASSERT_TRUE(plain);
        const QByteArray tag = QByteArray::fromStdString(plain->get_header_value("ETag"));
        ASSERT_FALSE(tag.isEmpty());
        sim::Fault cut;
        cut.kind = sim::Fault::Kind::CutBody;
        cut.cutAfter = 8000;
        server->addFault(path, cut);

        QByteArray recorded;  // what the record keeps
        {
            auto before = Manual(std::make_unique<SkpFileLoopDownloader2>(1));
            before->SetKeepsPartialFiles(true);
            FileReports r(before.get());
            QObject::connect(before.get(), &PicLoopDownLoader::signal_download_validator,
                             [&recorded](int id, const QByteArray &validator) {
                                 if (id == 62)
                                     recorded = validator;
                             });
            before->AddUrl(62, url, false);
            before->RunStep();
            ASSERT_TRUE(WaitUntil([&] { return r.Answers() == 1; }));
            EXPECT_EQ(r.failed, QList<int>{62});
        }
        EXPECT_EQ(recorded, tag);
        ASSERT_EQ(ReadAll(folder + "p.skp"), QByteArray::fromStdString(first.substr(0, 8000)));

        const std::string served = changed ? second : first;
        sim::putStaticFile(server.sim(), path, served);
        auto after = Manual(std::make_unique<SkpFileLoopDownloader2>(1));
        after->SetKeepsPartialFiles(true);
        FileReports r(after.get());
        after->AddUrl(62, "7000,-1" + url, false, QString(), recorded);
        after->RunStep();
        ASSERT_TRUE(WaitUntil([&] { return r.Answers() == 1; }));
        EXPECT_EQ(r.succeeded, QList<int>{62});
        EXPECT_TRUE(ReadAll(folder + "p.skp") == QByteArray::fromStdString(served));
        const auto seen = server->requestsTo(path);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().header("Range"), "bytes=7000-");
        EXPECT_EQ(seen.back().header("If-Range"), tag.toStdString());
        QFile::remove(folder + "p.skp");
    }
}

// The target is opened by the download thread, held busy here: the step
// that starts the id returns without an answer, and a file that cannot be
// opened is the id's failure once that thread is free, logged with its
// cause and counted as the loop counts failures.
TEST_F(LoopDownloaders, ATargetThatCannotBeOpenedIsTheIdsFailureOnceTheDownloadThreadTriedIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString base = folder.path() + "/";
    const QString models = MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();
    const struct
    {
        const char *what;
        int id;
        std::function<void()> arrange;
        std::function<std::unique_ptr<PicLoopDownLoader>(int id, const QString &url, QList<int> *failed)> queue;
        int counted;
    } kinds[] = {
        {"pictures, their temporary folder a file", 811,
         [&] { ASSERT_TRUE(WriteAll(base + "tmp", "a file of the user's")); },
         [&](int id, const QString &url, QList<int> *failed) {
             auto d = std::make_unique<UtilityLoopDownloader>(base + "tmp", base + "pics/", false, 1, 20);
             d->StopLoop();
             QObject::connect(d.get(), &ModelPicLoopDownloader::Signal_one_thing_download_finished,
                              [failed](int done, bool ok) {
                                  if (!ok)
                                      failed->append(done);
                              });
             d->AddUrl(id, url, false);
             return std::unique_ptr<PicLoopDownLoader>(std::move(d));
         },
         1},
        {"model files, a folder in the file's place", 812,
         [&] { ASSERT_TRUE(QDir().mkpath(models + "o812.skp")); },
         [&](int id, const QString &url, QList<int> *failed) {
             auto d = Manual(std::make_unique<SkpFileLoopDownloader2>(1));
             d->SetKeepsPartialFiles(true);
             QObject::connect(d.get(), &SkpFileLoopDownloader::Signal_one_file_download_finished,
                              [failed](int done, bool ok) {
                                  if (!ok)
                                      failed->append(done);
                              });
             d->AddUrl(id, url, false);
             return std::unique_ptr<PicLoopDownLoader>(std::move(d));
         },
         0},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.what);
        ASSERT_NO_FATAL_FAILURE(kind.arrange());
        const std::string path = "/static/gen/5000/o" + std::to_string(kind.id) + ".skp";
        QList<int> failed;
        const int logged = DataDirTest::LogText().size();
        std::unique_ptr<PicLoopDownLoader> d = kind.queue(kind.id, Origin() + QString::fromStdString(path), &failed);
        {
            ThreadBlock block(DownloadThread::Get(d->GetLane()));
            EXPECT_TRUE(d->RunStep());
            Spin(20);
            EXPECT_TRUE(failed.isEmpty()) << "answered before the download thread tried the file";
            EXPECT_TRUE(d->IsDownloading(kind.id));
            EXPECT_FALSE(block.releasedByBound) << "the download thread was held past its bound";
        }
        ASSERT_TRUE(WaitUntil([&] { return !failed.isEmpty(); }));
        EXPECT_EQ(failed, QList<int>{kind.id});
        EXPECT_EQ(d->GetLastFailure(kind.id).GetCause(), DownloadFailure::Other);
        EXPECT_EQ(d->GetFailureCount(kind.id), kind.counted);
        EXPECT_EQ(d->FreeWorkerCount(), 1);
        EXPECT_EQ(server->hits(path), 0);
        const QString log = DataDirTest::LogText().mid(logged);
        const int at = log.indexOf(QString("%1下载失败:").arg(kind.id));
        ASSERT_GE(at, 0) << log.toStdString();
        EXPECT_TRUE(log.mid(at).section('\r', 0, 0).contains("Error:Cannot open file.(")) << log.toStdString();
    }
    EXPECT_EQ(ReadAll(base + "tmp"), "a file of the user's");
    EXPECT_TRUE(QFileInfo(models + "o812.skp").isDir());
}

// A finished file is moved into place on the thread of the moves, held
// here: the worker is back and the loop goes on, while the file waits at its
// temporary path, its id counts as downloading and has no answer yet. The
// answer comes with the move's outcome: a move the final folder refuses (a
// file holds its name) is the id's failure, logged, and the temporary file
// goes. The job pool, held as well, is not what the move waits for.
TEST_F(LoopDownloaders, AFinishedFileIsMovedIntoPlaceOnTheThreadOfTheMoves)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString base = folder.path() + "/";
    ASSERT_TRUE(WriteAll(base + "not-a-folder", "a file of the user's"));
    struct Made
    {
        std::unique_ptr<PicLoopDownLoader> d;
        std::function<void()> start;
    };
    const struct
    {
        const char *what;
        std::function<Made(int id, const QString &url, const QString &finalFolder, QList<int> *ok, QList<int> *failed)> make;
        QString finalName;  // %1: the id
    } kinds[] = {
        {"pictures",
         [&](int id, const QString &url, const QString &finalFolder, QList<int> *ok, QList<int> *failed) {
             auto d = std::make_unique<UtilityLoopDownloader>(base + "tmp/", finalFolder, false, 1, 20);
             d->StopLoop();
             d->SetSyncsFiles(false);
             QObject::connect(d.get(), &ModelPicLoopDownloader::Signal_one_thing_download_finished,
                              [ok, failed](int done, bool success) { (success ? ok : failed)->append(done); });
             UtilityLoopDownloader *raw = d.get();
             return Made{std::move(d), [raw, id, url] {
                             raw->AddUrl(id, url, false);
                             raw->RunStep();
                         }};
         },
         "p%1.bin"},
        {"single files",
         [&](int id, const QString &url, const QString &finalFolder, QList<int> *ok, QList<int> *failed) {
             auto d = std::make_unique<AloneDownloaderWithProgress>(base + "tmp/", finalFolder);
             d->SetSyncsFiles(false);
             QObject::connect(d.get(), &SkpFileLoopDownloader::Signal_one_file_download_finished,
                              [ok, failed](int done, bool success) { (success ? ok : failed)->append(done); });
             AloneDownloaderWithProgress *raw = d.get();
             return Made{std::move(d), [raw, id, url] { raw->StartDownload(id, url); }};
         },
         "%1.bin"},
    };
    const struct
    {
        const char *what;
        QString finalFolder;
        bool moved;
    } outcomes[] = {
        {"moved", base + "final/", true},
        {"refused", base + "not-a-folder/", false},
    };
    int id = 820;
    for (const auto &kind : kinds) {
        for (const auto &outcome : outcomes) {
            SCOPED_TRACE(std::string(kind.what) + ", " + outcome.what);
            ++id;
            const std::string path = "/static/gen/5000/p" + std::to_string(id) + ".bin";
            QList<int> ok, failed;
            Made made = kind.make(id, Origin() + QString::fromStdString(path), outcome.finalFolder, &ok, &failed);
            const QString finalPath = outcome.finalFolder + kind.finalName.arg(id);
            const int logged = DataDirTest::LogText().size();
            {
                PoolHold pool;
                ThreadBlock moves(FileMoveThread::Get(made.d->GetLane()));
                made.start();
                ASSERT_TRUE(WaitUntil([&] { return server->hits(path) > 0 && made.d->FreeWorkerCount() == 1; }));
                Spin(20);
                EXPECT_TRUE(ok.isEmpty() && failed.isEmpty()) << "answered before the move";
                EXPECT_TRUE(made.d->IsDownloading(id));
                EXPECT_TRUE(made.d->HasBusyWorker());
                EXPECT_EQ(FilesBelow(base + "tmp").size(), 1);
                EXPECT_FALSE(QFileInfo::exists(finalPath));
                pool.Release();
                Spin(20);
                EXPECT_TRUE(ok.isEmpty() && failed.isEmpty()) << "moved on the job pool";
                EXPECT_FALSE(moves.releasedByBound) << "the thread of the moves was held past its bound";
            }
            ASSERT_TRUE(WaitUntil([&] { return ok.size() + failed.size() > 0; }));
            Spin(20);
            EXPECT_EQ(ok.size() + failed.size(), 1);
            EXPECT_FALSE(made.d->IsDownloading(id));
            EXPECT_FALSE(made.d->HasBusyWorker());
            EXPECT_TRUE(FilesBelow(base + "tmp").isEmpty());
            if (outcome.moved) {
                EXPECT_EQ(ok, QList<int>{id});
                EXPECT_EQ(ReadAll(finalPath), Generated("p" + std::to_string(id) + ".bin", 0, 5000));
            } else {
                EXPECT_EQ(failed, QList<int>{id});
                EXPECT_TRUE(DataDirTest::LogText().mid(logged).contains(QStringLiteral("改名失败")));
            }
        }
    }
    EXPECT_EQ(ReadAll(base + "not-a-folder"), "a file of the user's");
}

// The user's own downloads (a scene package, a file the user asked for)
// never wait behind pictures: with the background's download thread held at
// a picture transfer's end (its saved hook, where a picture's work on a slow
// disk used to run) and its thread of the moves held in a step of its own,
// they start, arrive, are looked at and put in place, and answered. The
// picture goes on once its threads are let go.
TEST_F(LoopDownloaders, AUserDownloadNeverWaitsBehindPictures)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString base = folder.path() + "/";
    const QString models = MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();
    sim::putStaticFile(server.sim(), Static("/files/held/first.png"), sim::makePng(20, 10, 0x336699));

    // The picture's end holds the background's download thread until the
    // gate opens (the gate opens at the scope's end whatever happens).
    struct Gate
    {
        QSemaphore entered, open;
    };
    auto gate = std::make_shared<Gate>();
    struct Opener
    {
        std::shared_ptr<Gate> gate;
        ~Opener() { gate->open.release(100); }
    } opener{gate};
    auto pictures = std::make_unique<UtilityLoopDownloader>(base + "tmp/", base + "pics/", false, 1, 20);
    pictures->StopLoop();
    pictures->SetSyncsFiles(false);
    Reports pictureReports(pictures.get());
    pictures->SetOnSaved([gate](const QString &, const QString &) {
        gate->entered.release();
        AcquireWithin(gate->open);
    });
    ASSERT_TRUE(pictures->AddUrl(70, Origin() + "/static/files/held/first.png", false));
    pictures->RunStep();
    ASSERT_TRUE(AcquireWithin(gate->entered)) << "the picture's end did not hold its thread";
    auto moves = std::make_unique<ThreadBlock>(FileMoveThread::Get());

    const struct
    {
        const char *what;
        std::function<std::unique_ptr<SkpFileLoopDownloader2>(int id, const QString &url)> start;
        QString file;  // %1: the id
    } kinds[] = {
        {"a scene package",
         [&](int id, const QString &url) {
             auto d = Manual(std::make_unique<SkpFileLoopDownloader2>(1));
             d->SetKeepsPartialFiles(true);
             d->AddUrl(id, url, false);
             d->RunStep();
             return d;
         },
         models + "user%1.voqvr"},
        {"a single file",
         [&](int id, const QString &url) {
             auto d = std::make_unique<AloneDownloaderWithProgress>(base + "tmp/", base + "files/");
             d->StartDownload(id, url);
             return std::unique_ptr<SkpFileLoopDownloader2>(std::move(d));
         },
         base + "files/%1.bin"},
    };
    int id = 70;
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.what);
        ++id;
        const QString name = QFileInfo(kind.file.arg(id)).fileName();
        const std::string path = "/static/gen/5000/" + name.toStdString();
        std::unique_ptr<SkpFileLoopDownloader2> d = kind.start(id, Origin() + QString::fromStdString(path));
        FileReports r(d.get());
        ASSERT_TRUE(WaitUntil([&] { return r.Answers() > 0; })) << "held behind the pictures";
        EXPECT_EQ(r.succeeded, QList<int>{id});
        EXPECT_EQ(ReadAll(kind.file.arg(id)), Generated(name.toStdString(), 0, 5000));
        EXPECT_FALSE(d->HasBusyWorker());
    }
    EXPECT_EQ(pictureReports.Answers(), 0) << "the picture was not held";
    // The user's files were moved while the background's thread of the
    // moves was held by this test, not once its bound let it go.
    EXPECT_FALSE(moves->releasedByBound) << "the user's download waited for the background's thread of the moves";

    gate->open.release(100);
    moves.reset();
    ASSERT_TRUE(WaitUntil([&] { return pictureReports.Answers() > 0; }));
    EXPECT_EQ(pictureReports.succeeded, QList<int>{70});
    EXPECT_TRUE(QFileInfo(base + "pics/first.png").isFile());
}

// An answer that runs an event loop of its own (a request waited for, a
// box) may see the end of another download of the same loop inside it: that
// one is answered there, and the outer answer goes on afterwards.
TEST_F(LoopDownloaders, AnAnswerThatRunsAnEventLoopSeesAnotherEndAnsweredInsideIt)
{
    sim::putStaticFile(server.sim(), Static("/files/nest/a.png"), "first picture");
    sim::putStaticFile(server.sim(), Static("/files/nest/b.png"), "second picture");
    auto d = Manual(std::make_unique<ModelPicLoopDownloader>(2));
    QStringList seen;
    QObject::connect(d.get(), &ModelPicLoopDownloader::Signal_one_thing_download_finished, [&seen](int id, bool ok) {
        seen << QString("%1:%2").arg(id).arg(ok);
        if (seen.size() > 1)
            return;
        QEventLoop inner;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &inner, &QEventLoop::quit);
        bound.start(20000);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &inner, [&] {
            if (seen.size() > 1)
                inner.quit();
        });
        poll.start(5);
        inner.exec();
        seen << "inner loop ended";
    });
    d->AddUrl(1, Origin() + "/static/files/nest/a.png", false);
    d->AddUrl(2, Origin() + "/static/files/nest/b.png", false);
    d->RunStep();
    d->RunStep();
    ASSERT_TRUE(WaitUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(QSet<QString>(seen.begin(), seen.begin() + 2), (QSet<QString>{"1:1", "2:1"}));
    EXPECT_EQ(seen.last(), "inner loop ended");
    EXPECT_EQ(ReadAll(images + "files/nest/a.png"), "first picture");
    EXPECT_EQ(ReadAll(images + "files/nest/b.png"), "second picture");
    EXPECT_FALSE(d->HasBusyWorker());
}

TEST_F(LoopDownloaders, APackageResumedBeforeItsPausesEndCameBackKeepsItsAddress)
{
    // The pause's cancel is asked of a download thread held busy here, and
    // the resume queued before its end came back: the end of the paused
    // download is answered, and then the resume runs from its own address.
    const QString folder = MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();
    auto d = Manual(std::make_unique<SkpFileLoopDownloader2>(1));
    d->SetKeepsPartialFiles(true);
    FileReports r(d.get());
    d->AddUrl(61, Origin() + "/static/stall/6000/1000/pkg.skp", false);
    d->RunStep();
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(folder + "pkg.skp").size() == 1000; }));
    {
        ThreadBlock block(DownloadThread::Get(d->GetLane()));
        d->Slot_CancelDownload(61);
        d->AddUrl(61, "1000,-1" + Origin() + "/static/gen/6000/pkg.skp", true);
        EXPECT_FALSE(block.releasedByBound) << "the download thread was held past its bound";
    }
    ASSERT_TRUE(WaitUntil([&] { return r.Answers() == 1; }));
    EXPECT_EQ(r.failed, QList<int>{61});
    d->RunStep();
    ASSERT_TRUE(WaitUntil([&] { return r.Answers() == 2; }));
    EXPECT_EQ(r.succeeded, QList<int>{61});
    EXPECT_EQ(ReadAll(folder + "pkg.skp"), Generated("pkg.skp", 0, 6000));
}

// A download that fails on this machine is logged with its cause, by the
// base, the model-file downloader and the single-file downloader alike, and
// the downloader keeps that cause for whoever tells the user: the disk full
// half-way (a file size limit, as a full disk fails a write), the connection
// cut (the answer ends before its announced length).
TEST_F(LoopDownloaders, AFailedDownloadIsLoggedWithItsCause)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString base = folder.path() + "/";
    const struct
    {
        const char *what;
        std::function<std::unique_ptr<PicLoopDownLoader>(int id, const QString &url)> start;
    } kinds[] = {
        {"pictures (the base)",
         [&](int id, const QString &url) {
             auto d = std::make_unique<UtilityLoopDownloader>(base + "tmp/", base + "pics/", false, 1, 20);
             d->StopLoop();
             d->AddUrl(id, url, false);
             d->RunStep();
             return std::unique_ptr<PicLoopDownLoader>(std::move(d));
         }},
        {"model files",
         [&](int id, const QString &url) {
             auto d = Manual(std::make_unique<SkpFileLoopDownloader2>(1));
             d->SetKeepsPartialFiles(true);
             d->AddUrl(id, url, false);
             d->RunStep();
             return std::unique_ptr<PicLoopDownLoader>(std::move(d));
         }},
        {"single files",
         [&](int id, const QString &url) {
             auto d = std::make_unique<AloneDownloaderWithProgress>(base + "tmp/", base + "files/");
             d->StartDownload(id, url);
             return std::unique_ptr<PicLoopDownLoader>(std::move(d));
         }},
    };
    const struct
    {
        const char *what;
        std::string path;
        unsigned long long limit;  // 0: none
        DownloadFailure::Cause cause;
        QString logged;
    } causes[] = {
        {"disk full", "/static/gen/3000000/full.bin", 2 * 1024 * 1024, DownloadFailure::NoRoom,
         QStringLiteral("磁盘空间不足(errno ")},
        {"connection cut", "/static/short/5000/100/cut.bin", 0, DownloadFailure::ConnectionCut,
         QStringLiteral("网络连接中断")},
    };
    int id = 700;
    for (const auto &kind : kinds) {
        for (const auto &c : causes) {
            SCOPED_TRACE(std::string(kind.what) + ", " + c.what);
            ++id;
            const int logged = DataDirTest::LogText().size();
            std::unique_ptr<PicLoopDownLoader> d;
            {
                std::unique_ptr<FileSizeLimit> full;
                if (c.limit > 0) {
                    full = std::make_unique<FileSizeLimit>(c.limit);
                    ASSERT_TRUE(full->isActive());
                }
                d = kind.start(id, Origin() + QString::fromStdString(c.path));
                ASSERT_TRUE(WaitUntil([&] { return DataDirTest::LogText().mid(logged).contains(QString("%1下载失败:").arg(id)); }));
            }
            EXPECT_EQ(d->GetLastFailure(id).GetCause(), c.cause);
            const QString log = DataDirTest::LogText().mid(logged);
            const int at = log.indexOf(QString("%1下载失败:").arg(id));
            ASSERT_GE(at, 0) << log.toStdString();
            const QString line = log.mid(at).section('\r', 0, 0);
            EXPECT_TRUE(line.contains(c.logged)) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("tmp_file已经不存在"))) << line.toStdString();
        }
    }
}

// A picture downloader whose timer ticks do nothing: whatever starts, starts
// without waiting for a tick.
class TicklessDownloader : public ModelPicLoopDownloader
{
public:
    using ModelPicLoopDownloader::ModelPicLoopDownloader;
    int ticks = 0;

protected:
    void timerEvent(QTimerEvent *) override { ++ticks; }
};

TEST_F(LoopDownloaders, QueuedIdsStartOnEveryFreeWorkerWithoutATick)
{
    TicklessDownloader d(3);
    d.Start(20);
    for (int id = 1; id <= 4; ++id)
        ASSERT_TRUE(d.AddUrl(id, Origin() + QString("/static/stall/100000/10/s%1.png").arg(id), false));
    d.Wake();
    // Only the posted start request runs here; no timer can fire.
    QCoreApplication::sendPostedEvents(&d, QEvent::MetaCall);
    EXPECT_EQ(d.FreeWorkerCount(), 0);
    EXPECT_EQ(d.QueuedIds(), QList<int>{4});
    // Order kept: the first three went, in order, to the workers.
    ASSERT_TRUE(WaitUntil([&] { return server->requests().size() >= 3; }));
    std::vector<std::string> paths;
    for (const auto &request : server->requests())
        paths.push_back(request.path);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{Static("/stall/100000/10/s1.png"), Static("/stall/100000/10/s2.png"),
                                               Static("/stall/100000/10/s3.png")}));
}

TEST_F(LoopDownloaders, AWorkerThatComesBackTakesTheNextIdAtOnce)
{
    for (int i = 1; i <= 6; ++i)
        sim::putStaticFile(server.sim(), Static(QString("/files/n%1.png").arg(i).toStdString()), "picture");
    TicklessDownloader d(2);
    Reports r(&d);
    d.Start(20);
    for (int id = 1; id <= 6; ++id)
        d.AddUrl(id, Origin() + QString("/static/files/n%1.png").arg(id), false);
    d.Wake();
    ASSERT_TRUE(WaitUntil([&] { return r.Answers() == 6; }));
    EXPECT_EQ(r.succeeded.size(), 6);
    EXPECT_EQ(d.FreeWorkerCount(), 2);
    EXPECT_TRUE(d.QueuedIds().isEmpty());
}

TEST_F(LoopDownloaders, AStoppedOrSleepingLoopStartsNothingWhenIdsAreQueued)
{
    TicklessDownloader d(2);
    d.Start(20);
    struct Case
    {
        const char *name;
        std::function<void()> pause;
    };
    const std::vector<Case> cases = {{"stopped", [&] { d.StopLoop(); }}, {"asleep", [&] { d.Sleep(); }}};
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.pause();
        d.AddUrl(++id, Origin() + "/static/stall/100000/10/p.png", false);
        QCoreApplication::sendPostedEvents(&d, QEvent::MetaCall);
        EXPECT_EQ(d.FreeWorkerCount(), 2);
        EXPECT_TRUE(d.QueuedIds().contains(id));
        d.StartLoop();
        d.Wake();
    }
    QCoreApplication::sendPostedEvents(&d, QEvent::MetaCall);
    EXPECT_EQ(d.FreeWorkerCount(), 0);
    EXPECT_TRUE(d.QueuedIds().isEmpty());
}

TEST_F(LoopDownloaders, WakeNowStartsQueuedIdsAtOnceButNeverInsideItsOwnAnswers)
{
    sim::putStaticFile(server.sim(), Static("/files/now1.png"), "first");
    sim::putStaticFile(server.sim(), Static("/files/now2.png"), "second");
    TicklessDownloader d(1);
    Reports r(&d);
    d.Start(20);
    ASSERT_TRUE(d.AddUrl(1, Origin() + "/static/files/now1.png", false));
    d.WakeNow();
    // Started before the call returned: no event of this thread ran.
    EXPECT_EQ(d.FreeWorkerCount(), 0);
    EXPECT_TRUE(d.QueuedIds().isEmpty());

    // Woken inside the answer of the first, the second starts after it.
    int freeInside = -1;
    QList<int> queuedInside;
    QObject context;
    QObject::connect(&d, &ModelPicLoopDownloader::Signal_one_thing_download_finished, &context, [&](int id, bool) {
        if (id != 1)
            return;
        d.AddUrl(2, Origin() + "/static/files/now2.png", false);
        d.WakeNow();
        freeInside = d.FreeWorkerCount();
        queuedInside = d.QueuedIds();
    });
    ASSERT_TRUE(WaitUntil([&] { return r.Answers() == 2; }));
    EXPECT_EQ(freeInside, 1);
    EXPECT_EQ(queuedInside, QList<int>{2});
    EXPECT_EQ(r.succeeded, (QList<int>{1, 2}));
}

TEST_F(LoopDownloaders, AnIdQueuedAgainWithANewAddressWhileItRunsFetchesTheNewOneInItsTurn)
{
    sim::putStaticFile(server.sim(), Static("/files/again/old.png"), "old picture");
    sim::putStaticFile(server.sim(), Static("/files/again/new.png"), "new picture");
    UtilityLoopDownloader d(temp, images, true, 1, 20);
    Reports r(&d);
    ASSERT_TRUE(d.AddUrl(1, Origin() + "/static/files/again/old.png", true));
    d.WakeNow();
    ASSERT_EQ(d.FreeWorkerCount(), 0) << "the old address runs";
    ASSERT_TRUE(d.AddUrl(1, Origin() + "/static/files/again/new.png", true));
    d.WakeNow();
    ASSERT_TRUE(WaitUntil([&] { return r.Answers() == 2; }));
    EXPECT_TRUE(r.failed.isEmpty()) << "the newer address was lost with the older one's end";
    ASSERT_EQ(r.saved.size(), 2);
    EXPECT_TRUE(r.saved.at(0).endsWith("again/old.png"));
    EXPECT_TRUE(r.saved.at(1).endsWith("again/new.png"));
    EXPECT_EQ(ReadAll(r.saved.at(1)), QByteArray("new picture"));
    EXPECT_EQ(d.PendingUrlCount(), 0);
}

TEST_F(LoopDownloaders, TheSavedHookSeesEachWholeFileOnItsDownloadThreadBeforeTheAnswer)
{
    sim::putStaticFile(server.sim(), Static("/files/hook.png"), "hooked picture");
    UtilityLoopDownloader d(temp, images, true, 2, 20);
    struct Seen
    {
        QString url, file;
        QByteArray bytes;
        bool onAnotherThread = false;
    };
    QMutex lock;
    QList<Seen> seen;
    QThread *mine = QThread::currentThread();
    d.SetOnSaved([&](const QString &url, const QString &file) {
        const Seen one{url, file, ReadAll(file), QThread::currentThread() != mine};
        QMutexLocker guard(&lock);
        seen.append(one);
    });
    int seenAtTheAnswer = -1;
    QList<int> succeeded, failed;
    QObject::connect(&d, &ModelPicLoopDownloader::Signal_one_thing_download_finished, [&](int id, bool ok) {
        (ok ? succeeded : failed).append(id);
        if (ok) {
            QMutexLocker guard(&lock);
            seenAtTheAnswer = seen.size();
        }
    });
    const QString hooked = Origin() + "/static/files/hook.png";
    ASSERT_TRUE(d.AddUrl(1, hooked, false));
    ASSERT_TRUE(d.AddUrl(2, Origin() + "/static/files/missing.png", false));
    d.WakeNow();
    ASSERT_TRUE(WaitUntil([&] { return succeeded.size() + failed.size() == 2; }));
    EXPECT_EQ(succeeded, QList<int>{1});
    EXPECT_EQ(failed, QList<int>{2}) << "a failed download calls no hook";
    QMutexLocker guard(&lock);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.at(0).url, hooked);
    EXPECT_TRUE(seen.at(0).file.startsWith(temp)) << seen.at(0).file.toStdString();
    EXPECT_EQ(seen.at(0).bytes, QByteArray("hooked picture"));
    EXPECT_TRUE(seen.at(0).onAnotherThread);
    EXPECT_EQ(seenAtTheAnswer, 1) << "the hook runs before the loop hears of the end";
}

TEST_F(LoopDownloaders, ATickStartsAtMostOneIdPerFreeWorker)
{
    auto d = Manual(std::make_unique<ModelPicLoopDownloader>(2));
    Reports r(d.get());
    // A caller that queues every failed id again: ids without a URL are
    // answered inside the step, so only the bound ends the tick.
    QObject context;
    QObject::connect(d.get(), &ModelPicLoopDownloader::Signal_one_thing_download_finished, &context,
                     [&](int id, bool ok) {
                         if (!ok)
                             d->AddId(id);
                     });
    d->AddId(1);
    d->AddId(2);
    d->AddId(3);
    d->RunSteps();
    EXPECT_EQ(r.failed, (QList<int>{1, 2}));
    EXPECT_EQ(d->QueuedIds(), (QList<int>{3, 1, 2}));
    EXPECT_EQ(d->FreeWorkerCount(), 2);
}

} // namespace
