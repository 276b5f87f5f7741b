// The hub's download road with its checks and boxes, resumes and deletions,
// the loading mask's error texts, refresh codes, the kick-out answer and the
// outside commands, against the stand-in platform.

#include "app/AppPaths.h"
#include "app/OffThreadJob.h"
#include "app/helpers/MessageAsker.h"
#include "data/session/Cache_DataDriver.h"
#include "data/transfers/loops/SkpFileLoopDownloader2.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "platform-sim/RuntimeState.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimSwitches.h"
#include "shell/SignedInHubTest.h"
#include "store/LocalStoreDataDriver.h"
#include "support/AnsweringAsker.h"
#include "support/NoticeRecorder.h"
#include "support/OwnScenePackage.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"
#include "widgets/kit/loading/UiLoadingMask.h"

#include "data/transfers/TransferTestSupport.h"

#include <QDir>
#include <QLabel>

#include <json/value.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class HubNotices : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        hub->ChangeSkpDownloaderSavePath();
        files = MMSCMibSingleton<SkItem_DataDriver>::instance()->GetSkpFileDownloader();
        // Transfers stay queued: the checks decide, nothing downloads.
        files->StopLoop();
        hub->RegisterUi(&notice, UiDriverManager::UiActionNotice);
        queue = MMSCMibSingleton<AllDataDriverManager>::instance();
        QObject::connect(hub, &UiDriverManager::Signal_ShowFormOnStageLevelByKeyName, &context,
                         [this](QString key, QString) { popups << key; });
        QObject::connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, &context,
                         [this](QString key, QString text) { reloads << key + "=" + text; });
    }
    void TearDown() override
    {
        MMSCMibSingleton<SkItem_DataDriver>::instance()->SetSkpLoopRunning(false);
        SignedInHubTest::TearDown();
    }

    // A library scene of the price, cached as the list loads leave it.
    void CacheScene(int id, double price)
    {
        Json::Value scene;
        scene["id"] = id;
        scene["name"] = "场景" + std::to_string(id);
        scene["price"] = price;
        scene["ue4Uri"] = Uri(id).toStdString();
        MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(ItemDataModel::FromRoomJson(scene));
    }
    QString Uri(int id) const
    {
        return QString::fromStdString(server->origin()) + QString("/static/scenes/scene_%1_v1.voqvr").arg(id);
    }
    template <class F>
    void WithSession(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        f(server->sim().area<sim::SessionState>());
    }
    bool Started(int id) { return files->QueuedIds().contains(id); }
    // The hub's checked download; what it queues stays queued (a queued
    // transfer wakes the loop, which is stopped again before it runs: the
    // packages here are not served, and their failure would add notices).
    // A download is queued once its record is stored: the store's answer is
    // taken first.
    // The press ends once the worker has judged the folder (and the boxes
    // were answered): that end is waited for first.
    void Download(int id, const QString &name)
    {
        auto ended = std::make_shared<bool>(false);
        hub->DownloadScene(id, Uri(id), name, -1, -1, [ended] { *ended = true; });
        EXPECT_TRUE(WaitUntil([&] { return *ended; })) << "the press of scene " << id << " never ended";
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
        QCoreApplication::processEvents();
        files->StopLoop();
    }
    int Payments() { return server->sim().hits("/legacy/pay/nimbrelPay"); }

    SkpFileLoopDownloader2 *files = nullptr;
    AllDataDriverManager *queue = nullptr;
    NoticeRecorder notice;
    QObject context;
    QStringList popups;
    QStringList reloads;
};

TEST_F(HubNotices, AFreeSceneStartsWithoutABoxAndIsReported)
{
    AnsweringAsker asker(1);
    CacheScene(5, 0);
    Download(5, "场景5");
    EXPECT_TRUE(asker.questions().isEmpty());
    EXPECT_TRUE(Started(5));
    EXPECT_EQ(notice.texts, QStringList{"开始下载"});
    EXPECT_EQ(Payments(), 0);
    ASSERT_TRUE(queue->QueuedCodes().contains(AllDataDriverManager::TaskSceneDownloadRecord));
    StringMap args;
    queue->TakeTaskArgs(AllDataDriverManager::TaskSceneDownloadRecord, &args);
    EXPECT_EQ(args.value("id"), "5");
    EXPECT_EQ(args.value("flag"), "1");

    // The same scene again: only the box, nothing else changes.
    Download(5, "场景5");
    ASSERT_EQ(asker.texts().size(), 1);
    EXPECT_EQ(asker.texts()[0], QString("亲，[场景5]已经在下载中了，去[用户中心]可以看到下载任务记录。"));
    EXPECT_EQ(files->QueuedIds(), QList<int>{5});
    EXPECT_EQ(notice.texts.size(), 1);
}

TEST_F(HubNotices, EightDownloadsAreTheLimit)
{
    AnsweringAsker asker(0);
    for (int id = 101; id <= 107; ++id)
        history->AddSceneDownloadRecord(id);
    CacheScene(6, 0);
    CacheScene(7, 0);
    Download(6, "场景6");  // the eighth
    EXPECT_TRUE(Started(6));
    EXPECT_TRUE(asker.questions().isEmpty());
    Download(7, "场景7");  // the ninth
    EXPECT_FALSE(Started(7));
    ASSERT_EQ(asker.texts().size(), 1);
    EXPECT_TRUE(asker.texts()[0].contains("超过限制(8个)"));
    // No package request for it, even with the downloader running: once the
    // loop has asked for the eighth, it has taken up what it holds.
    files->StartLoop();
    ASSERT_TRUE(WaitUntil([&] { return server->sim().hits("/static/scenes/scene_6_v1.voqvr") > 0; }));
    EXPECT_EQ(server->sim().hits("/static/scenes/scene_7_v1.voqvr"), 0);
}

TEST_F(HubNotices, PointsPaymentTable)
{
    struct Case
    {
        const char *name;
        int points;
        bool boughtBefore;
        bool pointsFail;  // the balance cannot be read: "???"
        int answer;
        bool started;
        QString lastQuestion;  // contains
        QString noticeText;
        QString popup;
    } cases[] = {
        {"paid before", 0, true, false, 0, true, "您已对此场景付费，再次下载不会重复扣除积分", "开始下载", ""},
        {"paid before, refused", 0, true, false, 1, false, "您已对此场景付费", "", ""},
        {"balance 10 for 20", 10, false, false, 0, false, "积分不足，请充值", "", "FormUserCharge"},
        {"unknown balance", 500, false, true, 1, false, "您的积分余额为???", "", ""},
        {"enough points", 200, false, false, 0, true, "下载此单空间所需积分为20，您的积分余额为200", "开始下载，剩余积分180", ""},
    };
    // Scenes the room API knows, so its need-to-pay answer names them.
    QList<int> known;
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        for (const auto &entry : server->sim().area<sim::RuntimeState>().scenes)
            known << entry.first;
    }
    ASSERT_GE(known.size(), int(sizeof(cases) / sizeof(cases[0])));
    int next = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = known.at(next++);
        WithSession([&](sim::SessionState &state) {
            sim::SimAccount *demo = state.findById(1001);
            demo->points = c.points;
            demo->freeScenes = 0;
            if (c.boughtBefore)
                demo->boughtScenes.insert(id);
            state.scenePrices[id] = 20;
        });
        server->sim().clearFaults();
        if (c.pointsFail) {
            sim::Fault fault;
            fault.kind = sim::Fault::Kind::Status;
            fault.status = 500;
            fault.times = -1;
            server->sim().addFault("/legacy/pay/acountAmount", fault);
        }
        AnsweringAsker asker(c.answer);
        popups.clear();
        notice.texts.clear();
        const int paymentsBefore = Payments();
        CacheScene(id, 20);
        Download(id, QString("场景%1").arg(id));
        EXPECT_EQ(Started(id), c.started);
        ASSERT_FALSE(asker.texts().isEmpty());
        EXPECT_TRUE(asker.texts().last().contains(c.lastQuestion)) << asker.texts().join('|').toStdString();
        EXPECT_EQ(notice.texts, c.noticeText.isEmpty() ? QStringList() : QStringList{c.noticeText});
        QCoreApplication::processEvents();
        EXPECT_EQ(popups, c.popup.isEmpty() ? QStringList() : QStringList{c.popup});
        // Only a confirmed download of an unpaid scene is charged.
        EXPECT_EQ(Payments() - paymentsBefore, c.started && !c.boughtBefore ? 1 : 0);
    }
    server->sim().clearFaults();
}

TEST_F(HubNotices, BrandQuotaTable)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("brand", "brand123"));
    struct Case
    {
        int sceneNum;
        int remain;
        bool asksForPoints;
        int payments;
        QString noticeText;
    } cases[] = {
        {5, 0, true, 0, ""},
        {5, 3, false, 1, "开始下载，剩余下载次数为:2"},
        {-1, 3, false, 0, "开始下载"},
    };
    int id = 60;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sceneNum * 10 + c.remain);
        ++id;
        WithSession([&](sim::SessionState &state) {
            sim::SimAccount *brand = state.findById(1002);
            brand->brandInfo["scene_num"] = c.sceneNum;
            brand->brandInfo["scene_num_remain"] = c.remain;
            brand->points = 0;
            state.scenePrices[id] = 20;
        });
        AnsweringAsker asker(1);  // points are refused
        notice.texts.clear();
        const int before = Payments();
        CacheScene(id, 20);
        Download(id, "品牌场景");
        EXPECT_EQ(!asker.texts().isEmpty() && asker.texts().last().contains("下载此单空间所需积分为"), c.asksForPoints);
        EXPECT_EQ(Payments() - before, c.payments);
        EXPECT_EQ(Started(id), !c.asksForPoints);
        EXPECT_EQ(notice.texts, c.noticeText.isEmpty() ? QStringList() : QStringList{c.noticeText});
    }
}

TEST_F(HubNotices, ARefusedPaymentOffersTheTopUpForm)
{
    // A brand quota whose server refuses: the box shows the server's text; "充值" opens the form.
    ASSERT_NO_FATAL_FAILURE(SignInBoth("brand", "brand123"));
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::Body;
    fault.status = 200;
    fault.body = R"({"success":false,"needPay":true,"errMsg":"余额不足","data":{}})";
    fault.times = 1;
    server->sim().addFault("/legacy/pay/nimbrelPay", fault);
    WithSession([&](sim::SessionState &state) {
        state.findById(1002)->brandInfo["scene_num"] = 5;
        state.findById(1002)->brandInfo["scene_num_remain"] = 3;
    });
    AnsweringAsker asker(0);
    CacheScene(70, 20);
    Download(70, "品牌场景");
    EXPECT_FALSE(Started(70));
    ASSERT_EQ(asker.questions().size(), 1);
    EXPECT_EQ(asker.questions()[0].text, QString("余额不足\n点击[充值]将转到充值页面"));
    EXPECT_EQ(asker.questions()[0].buttons.first(), QString("充值"));
    QCoreApplication::processEvents();
    EXPECT_EQ(popups, QStringList{"FormUserCharge"});
}

TEST_F(HubNotices, AResumeFetchesTheLastThousandBytesAgainAndKeepsTheRedDot)
{
    int fresh = 0;
    QObject::connect(hub, &UiDriverManager::Signal_NewDownloadingSceneNotice, &context, [&](int) { ++fresh; });
    transfertest::WriteAll(root + "scene_3_v1.voqvr", QByteArray(5000, 'x'));
    RecordOwnScenePackage(3, "scene_3_v1.voqvr", false);
    hub->Slot_ReDownloadSceneFile(3, Uri(3), 5000);
    TakeWorkerAnswers();
    EXPECT_EQ(fresh, 0);
    transfertest::WriteAll(root + "scene_2_v1.voqvr", QByteArray(1001, 'x'));
    RecordOwnScenePackage(2, "scene_2_v1.voqvr", false);
    hub->Slot_ReDownloadSceneFile(2, Uri(2), 1001);
    TakeWorkerAnswers();
    EXPECT_EQ(fresh, 1);
    files->StartLoop();
    ASSERT_TRUE(WaitUntil([&] {
        return server->sim().hits("/static/scenes/scene_3_v1.voqvr") >= 1
               && server->sim().hits("/static/scenes/scene_2_v1.voqvr") >= 1;
    }));
    EXPECT_EQ(server->sim().requestsTo("/static/scenes/scene_3_v1.voqvr").front().header("Range"), "bytes=4000-");
    EXPECT_EQ(server->sim().requestsTo("/static/scenes/scene_2_v1.voqvr").front().header("Range"), "");
}

TEST_F(HubNotices, AResumeStartsFromWhatThePartialFileHoldsWhateverTheRecordSays)
{
    const struct
    {
        int scene;
        int onDisk;  // bytes of the partial file; -1: none
        qint64 recorded;
        const char *range;
        const char *writes;  // the file the download writes
        bool ours = true;    // the scene's unfinished record names the file on disk
    } cases[] = {
        {3, 6000, 3000, "bytes=5000-", "scene_3_v1.voqvr"},  // the stored figure lags behind the file
        {4, 2000, 9000, "bytes=1000-", "scene_4_v1.voqvr"},  // it runs ahead of the file (beyond it lies no byte)
        {5, 900, 5000, "", "scene_5_v1.voqvr"},              // too little on disk: from the start
        {6, -1, 5000, "", "scene_6_v1.voqvr"},               // nothing on disk
        // A file no record of ours names is the user's: never taken up,
        // written into or cut; the download writes a name of its own.
        {7, 6000, 3000, "", "scene_7_v1 (1).voqvr", false},
    };
    for (const auto &c : cases) {
        const QString name = QString("scene_%1_v1.voqvr").arg(c.scene);
        if (c.onDisk >= 0)
            transfertest::WriteAll(root + name, QByteArray(c.onDisk, 'x'));
        if (c.ours)
            RecordOwnScenePackage(c.scene, name, false);
        hub->Slot_ReDownloadSceneFile(c.scene, Uri(c.scene), c.recorded);
    }
    files->StartLoop();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string path = QString("/static/scenes/scene_%1_v1.voqvr").arg(c.scene).toStdString();
        ASSERT_TRUE(WaitUntil([&] { return server->sim().hits(path) >= 1; }));
        EXPECT_EQ(server->sim().requestsTo(path).front().header("Range"), c.range);
        TransferDataModel record;
        ASSERT_TRUE(MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetNewestDownload(c.scene, &record));
        EXPECT_EQ(record.Get_PackageFile(), c.writes);
        if (!c.ours) {
            EXPECT_EQ(transfertest::ReadAll(root + QString("scene_%1_v1.voqvr").arg(c.scene)), QByteArray(c.onDisk, 'x'));
        }
    }
}

TEST_F(HubNotices, PackagePathsAndDeletion)
{
    const auto installed = [this](const QString &url) {
        return ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), url);
    };
    EXPECT_TRUE(installed("http://h/s/Scene_1.VOQVR").endsWith("/vray_scene/Scene_1.pak"));
    EXPECT_EQ(installed("http://h/s/a.VoqVr"), installed("http://h/s/a.voqvr"));
    EXPECT_TRUE(installed("http://h/s/shared.pak").endsWith("/shared.pak"));
    EXPECT_EQ(hub->GetUE4EngineDirPath(), root + "nbEngine/WindowsNoEditor/");
    // Whether another downloaded scene names the package is the store's
    // writer's to say; a delete's files go on a worker; each answer comes
    // back through the event loop.
    const auto settle = [] {
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
        QCoreApplication::processEvents();
        OffThreadJob::WaitForAll();
        QCoreApplication::processEvents();
    };

    // Hostile names delete nothing, not even a file of that very name.
    const QString hostile = root + "a\\..\\b.voqvr";
    transfertest::WriteAll(hostile, "keep");
    transfertest::WriteAll(home.path() + "/victim.voqvr", "keep");
    for (const QString &url : {QString("http://h/s/a\\..\\b.voqvr"), QString("http://h/s/.."), QString("http://h/s/"),
                               QString("http://h/s/..%2Fvictim.voqvr")})
        hub->DeleteLoadedSceneFile(url);
    settle();
    EXPECT_TRUE(QFileInfo::exists(hostile));
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/victim.voqvr"));

    // A scene still named by a loaded-scene row keeps its installed package.
    const QString uri = Uri(4);
    Json::Value scene;
    scene["id"] = 4;
    scene["name"] = "场景4";
    scene["ue4Uri"] = uri.toStdString();
    ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->AddLoadedScene(ItemDataModel::FromRoomJson(scene)));
    const QString pak = ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), uri);
    const QString package = hub->GetUE4SceneFilePathFromUrlInDowmloadDir(uri);
    transfertest::WriteAll(pak, "pak");
    transfertest::WriteAll(package, "package");
    hub->DeleteLoadedSceneFile(uri.toUpper().replace("HTTP", "http"));
    settle();
    EXPECT_TRUE(QFileInfo::exists(pak));
    ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->DeleteLoadedScene(4));
    // A file of the package's name that no record of the scene names is the user's.
    transfertest::WriteAll(package, "the user's package");
    hub->DeleteLoadedSceneFile(4, uri);
    settle();
    EXPECT_FALSE(QFileInfo::exists(pak));
    EXPECT_EQ(transfertest::ReadAll(package), "the user's package");
    // The scene's own package goes, under the name its record gives it.
    transfertest::WriteAll(pak, "pak");
    transfertest::WriteAll(root + "scene_4_v1 (1).voqvr", "package");
    RecordOwnScenePackage(4, "scene_4_v1 (1).voqvr");
    hub->DeleteLoadedSceneFile(4, uri);
    settle();
    EXPECT_FALSE(QFileInfo::exists(pak));
    EXPECT_FALSE(QFileInfo::exists(root + "scene_4_v1 (1).voqvr"));
    EXPECT_EQ(transfertest::ReadAll(package), "the user's package");
}

// A package whose name in its address holds a control character would be a
// file with, say, a line break in its name: the download is refused with a
// box and a log line before any payment is asked for.
TEST_F(HubNotices, APackageNameWithAControlCharacterIsRefusedBeforePayment)
{
    const char *const names[] = {"bad%0Aname4.voqvr", "bad%0D.voqvr", "bad%09.voqvr", "bad%1B.voqvr",
                                 "bad%7F.voqvr",      "bad%C2%85.voqvr", "bad%E2%80%A8.voqvr"};
    int id = 900;
    for (const char *name : names) {
        SCOPED_TRACE(name);
        ++id;
        WithSession([&](sim::SessionState &state) { state.scenePrices[id] = 20; });
        CacheScene(id, 20);
        AnsweringAsker asker(0);
        const int paymentsBefore = Payments();
        hub->Slot_DownloadScene(id, QString::fromStdString(server->origin()) + "/static/scenes/" + name,
                                QString("场景%1").arg(id));
        files->StopLoop();
        EXPECT_EQ(asker.texts(), QStringList{QString("亲，[场景%1]的场景文件名无效，无法下载。").arg(id)});
        EXPECT_FALSE(Started(id));
        EXPECT_EQ(Payments(), paymentsBefore);
        bool recorded = true;
        RecordOf(id, &recorded);
        EXPECT_FALSE(recorded);
        EXPECT_TRUE(LogText().contains(QString("Slot_DownloadScene: refused scene %1: ").arg(id)))
            << LogText().toStdString();
    }
    EXPECT_TRUE(notice.texts.isEmpty());
}

// A download the download folder cannot take (every name of the package's
// the user's, a folder that cannot be written) is refused before anything else happens: no box, no purchase, no
// download report reaches the stand-in, no "开始下载", only the notice of why;
// the user's files stay as they were. Once the folder can take it, the same
// press pays, starts, announces and reports.
TEST_F(HubNotices, ADownloadTheFolderRefusesIsNeitherPaidNorReportedNorAnnounced)
{
    const QString folder = root;
    const auto fillNames = [folder](int id) {
        for (int n = 0; n <= 99; ++n) {
            const QString name = n == 0 ? QString("scene_%1_v1.voqvr").arg(id)
                                        : QString("scene_%1_v1 (%2).voqvr").arg(id).arg(n);
            WriteBytes(folder + name, "the user's file " + name.toUtf8());
        }
    };
    std::unique_ptr<NoWriteRight> noRight;
    const struct
    {
        const char *what;
        int id;
        int price;
        std::function<void(int)> refuse;  // makes the folder refuse the scene's download
        std::function<void(int)> allow;   // and take it again
        QString refusal;
    } rows[] = {
        {"a free scene, every name taken", 1, 0, fillNames,
         [folder](int id) { QFile::remove(folder + QString("scene_%1_v1 (57).voqvr").arg(id)); },
         "传输失败：下载目录中没有可用的文件名"},
        {"a paid scene, every name taken", 2, 20, fillNames,
         [folder](int id) { QFile::remove(folder + QString("scene_%1_v1.voqvr").arg(id)); },
         "传输失败：下载目录中没有可用的文件名"},
        {"a paid scene, a folder that cannot be written", 3, 20,
         [&](int) {
             WriteBytes(folder + "notes.txt", "the user's notes");
             noRight = std::make_unique<NoWriteRight>(folder);
             EXPECT_TRUE(noRight->isActive());
         },
         [&](int) { noRight.reset(); }, "传输失败：没有写入下载目录的权限"},
    };
    WithSession([&](sim::SessionState &state) {
        sim::SimAccount *demo = state.findById(1001);
        demo->points = 220;
        demo->freeScenes = 0;
        for (const auto &row : rows)
            state.scenePrices[row.id] = row.price;
    });
    // The download reports wait in the task queue: they are sent here, as
    // its timer would.
    const auto sendQueued = [&] {
        for (int i = 0; i < 20 && !queue->QueuedCodes().isEmpty(); ++i)
            queue->RunNextTask();
    };
    const auto purchases = [&](int id) {
        int count = 0;
        for (const auto &request : server->sim().requests())
            count += request.path.rfind("/legacy/pay/", 0) == 0 && request.param("payType") == "5"
                     && request.param("objId") == std::to_string(id);
        return count;
    };
    const auto reports = [&](int id) {
        int count = 0;
        for (const auto &request : server->sim().requestsTo("/room/api/room/sceneDownload"))
            count += request.param("id") == std::to_string(id);
        return count;
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QDir().mkpath(root);
        CacheScene(row.id, row.price);
        sendQueued();
        row.refuse(row.id);
        const QStringList before = TreeSnapshot(QDir::cleanPath(root));
        AnsweringAsker asker(0);
        notice.texts.clear();
        Download(row.id, QString("场景%1").arg(row.id));
        sendQueued();
        EXPECT_TRUE(asker.texts().isEmpty()) << asker.texts().join('|').toStdString();
        EXPECT_EQ(notice.texts, QStringList{row.refusal});
        EXPECT_FALSE(Started(row.id));
        EXPECT_EQ(purchases(row.id), 0);
        EXPECT_EQ(reports(row.id), 0);
        bool recorded = true;
        RecordOf(row.id, &recorded);
        EXPECT_FALSE(recorded);
        EXPECT_TRUE(LogText().contains(QString("refused the download of scene %1: ").arg(row.id))) << LogText().toStdString();
        EXPECT_EQ(TreeSnapshot(QDir::cleanPath(root)), before);

        row.allow(row.id);
        notice.texts.clear();
        Download(row.id, QString("场景%1").arg(row.id));
        sendQueued();
        EXPECT_TRUE(Started(row.id));
        ASSERT_EQ(notice.texts.size(), 1);
        EXPECT_TRUE(notice.texts[0].startsWith("开始下载")) << notice.texts[0].toStdString();
        EXPECT_EQ(purchases(row.id), row.price > 0 ? 1 : 0);
        EXPECT_EQ(reports(row.id), 1);
        EXPECT_EQ(asker.texts().size(), row.price > 0 ? 1 : 0);
    }
}

// The folder may change while a box is open (here the price's question): the
// checks run again as the download starts, and a download they refuse then
// is neither announced ("开始下载") nor reported to the stand-in, only told why.
TEST_F(HubNotices, ADownloadRefusedAsItStartsAfterABoxIsNeitherAnnouncedNorReported)
{
    const int id = 7;
    WithSession([&](sim::SessionState &state) {
        sim::SimAccount *demo = state.findById(1001);
        demo->points = 220;
        demo->freeScenes = 0;
        state.scenePrices[id] = 20;
    });
    CacheScene(id, 20);
    QDir().mkpath(root);
    const auto reports = [&] {
        int count = 0;
        for (const auto &request : server->sim().requestsTo("/room/api/room/sceneDownload"))
            count += request.param("id") == std::to_string(id);
        return count;
    };
    // The user confirms the price; meanwhile the folder stopped taking files.
    QStringList asked;
    std::unique_ptr<NoWriteRight> noRight;
    const MessageAsker::Answerer previous = MessageAsker::SetAnswerer([&](const MessageQuestion &question) {
        asked << question.text;
        if (!noRight)
            noRight = std::make_unique<NoWriteRight>(root);
        return 0;
    });
    Download(id, QString("场景%1").arg(id));
    MessageAsker::SetAnswerer(previous);
    for (int i = 0; i < 20 && !queue->QueuedCodes().isEmpty(); ++i)
        queue->RunNextTask();
    ASSERT_TRUE(noRight && noRight->isActive());
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(notice.texts, QStringList{"传输失败：没有写入下载目录的权限"});
    EXPECT_FALSE(Started(id));
    EXPECT_EQ(reports(), 0);
    bool recorded = true;
    RecordOf(id, &recorded);
    EXPECT_FALSE(recorded);
}

TEST_F(HubNotices, MaskTextsForReplyCodes)
{
    QWidget window;
    UiLoadingMask mask(&window);
    struct Case
    {
        StringMap reply;
        QString text;  // empty: the mask closes
    } cases[] = {
        {{{"code", "0"}}, ""},
        {{{"code", "-1"}, {"errMsg", "x"}}, "获取数据失败，请检查网络后重试。(技术支持QQ群：180780321)"},
        {{{"code", "5"}, {"errMsg", "格式不对"}}, "解析数据失败，格式不对(技术支持QQ群：180780321)"},
        {{{"errMsg", "没有代码"}}, "没有代码(技术支持QQ群：180780321)"},
    };
    for (const Case &c : cases) {
        mask.slot_turn_on_mask(true, "loading...");
        hub->Slot_api_finish_loading(c.reply);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(mask.isHidden());
        } else {
            EXPECT_EQ(mask.textLabel()->text(), c.text);
            EXPECT_FALSE(mask.isHidden());
        }
    }
}

TEST_F(HubNotices, RefreshCodePostersAndTheirArguments)
{
    queue->Stop();
    struct Case
    {
        std::function<void()> post;
        int code;
        StringMap args;
    } cases[] = {
        {[&] { hub->Slot_Upload_Record(3, 12, 1); }, 301, {{"id", "12"}, {"flag", "1"}}},
        {[&] { hub->Slot_Upload_Record(2, 13, 0); }, 302, {{"id", "13"}, {"flag", "0"}}},
        {[&] { hub->RequestKickedCheck(0); }, 802, {{"sleep", "0"}}},
        {[&] { hub->RequestRefreshHotNews(4); }, 500, {{"sleep", "4"}}},
        {[&] { hub->slot_up_log_to_remote("log text"); }, 100, {{"log", "log text"}}},
    };
    for (const Case &c : cases) {
        c.post();
        ASSERT_TRUE(queue->QueuedCodes().contains(c.code)) << c.code;
        StringMap args;
        queue->TakeTaskArgs(c.code, &args);
        EXPECT_EQ(args, c.args) << c.code;
    }
}

TEST_F(HubNotices, TheKickOutSwitchEndsTheSessionWithThePopup)
{
    std::string error;
    ASSERT_TRUE(sim::applySwitch(server->sim(), "kick-out", "on", &error)) << error;
    queue->Stop();
    hub->RequestKickedCheck(0);
    // The check queues itself again: run it until the session is over, a few ticks at most.
    for (int tick = 0; tick < 5 && hub->IsLoggedIn(); ++tick)
        queue->RunNextTask();
    EXPECT_FALSE(hub->IsLoggedIn());
    QCoreApplication::processEvents();
    EXPECT_TRUE(popups.contains("FormUserKickedLogout"));
}

TEST_F(HubNotices, OutsideCommandsFromASecondCopy)
{
    struct Case
    {
        QString text;
        QStringList reloads;
    } cases[] = {
        {"show cmd from twins call|/external|frandle|1#12", {"UserCenterPageMyProject/CustomGroups=12"}},
        {"show cmd from twins call|/external|frandle|2#12", {}},
        {"show cmd from twins call|/external|other|1#12", {}},
        {"show cmd from twins call|/external|frandle|1", {}},
        {"/opt/VOQVR|/external|frandle|1#12", {}},  // not from a second copy
    };
    for (const Case &c : cases) {
        reloads.clear();
        hub->slot_udp_msg_from_twins_process(c.text);
        EXPECT_EQ(reloads, c.reloads) << c.text.toStdString();
    }

    // The pending command of tmp.ini runs once and is then cleared.
    AppPaths *paths = MMSCMibSingleton<AppPaths>::instance();
    paths->SetValue("LastExternalAgrs", "/opt/VOQVR|/external|frandle|1#A7");
    reloads.clear();
    hub->Slot_AfterCheckedInstalledVRFrandle();
    hub->Slot_AfterCheckedInstalledVRFrandle();
    EXPECT_EQ(reloads, QStringList{"UserCenterPageMyProject/CustomGroups=A7"});
    QString left = "x";
    paths->GetValue("LastExternalAgrs", left);
    EXPECT_TRUE(left.isEmpty());
}

} // namespace
