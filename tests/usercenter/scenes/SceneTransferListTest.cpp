// The scene transfer list of the user centre: each card by the result of its
// record, its progress and the end of its transfer, pause, start and delete
// with the half-second guard, logout, and which record a download's end
// belongs to.
#include "data/transfers/loops/SkpFileLoopDownloader2.h"
#include "app/ServerConfig.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "data/records/InstallFailure.h"
#include "support/GuiThreadWatchRun.h"
#include "support/QStringPrinter.h"
#include "support/ScenePackageBuilder.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"
#include "usercenter/scenes/SceneTransferHistoryListView.h"
#include "usercenter/scenes/SceneTransferHistory_RowItem.h"
#include "usercenter/scenes/SceneTransferHistory_ViewTable.h"
#include "usercenter/scenes/UserCenterScenesFixture.h"
#include "widgets/kit/buttons/My_button.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Set in the copy of this program that walks a kept package under the watch.
const char kKeptWatchChild[] = "VOQ_UC_KEPT_PACKAGE_WATCH_CHILD";

class SceneTransferList : public UserCenterScenesTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(UserCenterScenesTest::SetUp());
        owner = std::make_unique<QWidget>();
        owner->resize(1000, 700);
        list = new SceneTransferHistoryListView(owner.get());
        list->resize(1000, 700);
        // Far apart unless a test moves the clock.
        now = QDateTime::currentDateTime();
        SceneTransferHistory_RowItem::SetClock([this] { return now; });
        history->SetLastOperationTime(QDateTime());
    }
    void TearDown() override
    {
        SceneTransferHistory_RowItem::SetClock({});
        owner.reset();
        UserCenterScenesTest::TearDown();
    }
    void Step(int ms) { now = now.addMSecs(ms); }

    // The scene's newest record as the driver keeps it.
    TransferDataModel Newest(int sceneId)
    {
        QMap<int, TransferDataModel> records;
        history->GetTransferRecords(&records);
        TransferDataModel found;
        for (const TransferDataModel &record : records) {
            if (record.Get_Id() == sceneId)
                found = record;
        }
        return found;
    }
    QList<TransferDataModel> All(int sceneId)
    {
        QMap<int, TransferDataModel> records;
        history->GetTransferRecords(&records);
        QList<TransferDataModel> out;
        for (const TransferDataModel &record : records) {
            if (record.Get_Id() == sceneId)
                out << record;
        }
        return out;
    }
    // A download record of the scene with its cached scene JSON, as the
    // library's download leaves it.
    TransferDataModel Started(int sceneId)
    {
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(sceneId);
        scene.Set_Name(QString("scene %1").arg(sceneId));
        scene.Set_ExpandJson(QString(R"({"id":%1,"name":"scene %1","ue4Uri":"%2","pic":""})")
                                 .arg(sceneId)
                                 .arg(Uri(sceneId))
                                 .toStdString());
        cache->CacheItem(scene);
        history->AddSceneDownloadRecord(sceneId);
        return Newest(sceneId);
    }
    void ReloadList()
    {
        list->Reload();
        Settle();
    }
    SceneTransferHistory_RowItem *CardOf(int sceneId)
    {
        for (SceneTransferHistory_RowItem *card : list->View()->Cards()) {
            if (card->SceneId() == sceneId)
                return card;
        }
        return nullptr;
    }

    std::unique_ptr<QWidget> owner;
    SceneTransferHistoryListView *list = nullptr;
    QDateTime now;
};

TEST_F(SceneTransferList, CardByResultAndFileType)
{
    struct Case {
        int result;
        int fileType;
        QString badge;  // empty: hidden
        bool pause;
        bool start;
        bool bar;
        bool pausedLook;
    };
    const QList<Case> cases = {
        {0, 0, QStringLiteral("等待开始"), true, false, false, false},
        {1, 0, QStringLiteral("等待开始"), true, false, false, false},
        {2, 0, QStringLiteral("传输完成"), true, false, false, false},
        {3, 0, QStringLiteral("传输失败"), false, true, false, false},
        {5, 0, QStringLiteral("传输暂停"), false, true, true, true},
        {0, 1, QStringLiteral("等待开始"), false, true, false, false},
        {3, 1, QStringLiteral("传输失败"), false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("result %1, file type %2").arg(c.result).arg(c.fileType).toStdString());
        TransferDataModel record;
        record.Set_Id(900);
        record.Set_RecordId(9000);
        record.Set_TransferType(1);
        record.Set_FileType(c.fileType);
        record.Set_ResultType(c.result);
        record.Set_LoadedSize(500000);
        record.Set_TotalSize(1000000);
        record.Set_ExpandJson(R"({"name":"海边客厅","ue4Uri":"/static/scenes/x.voqvr","pic":""})");
        SceneTransferHistory_RowItem card(1, list->View());
        card.SetData(1, record);
        EXPECT_EQ(card.Badge()->isVisibleTo(&card), !c.badge.isEmpty());
        EXPECT_EQ(card.Badge()->text(), c.badge);
        EXPECT_EQ(card.PauseButton()->isVisibleTo(&card), c.pause);
        EXPECT_EQ(card.StartButton()->isVisibleTo(&card), c.start);
        EXPECT_TRUE(card.DeleteButton()->isVisibleTo(&card));
        EXPECT_EQ(card.Bar()->isVisibleTo(&card), c.bar);
        EXPECT_EQ(card.Bar()->styleSheet().contains("chunk_pause"), c.pausedLook);
        if (c.bar) {
            EXPECT_EQ(card.Bar()->value(), 50);
        }
        EXPECT_EQ(card.NameLabel()->text(), QStringLiteral("海边客厅"));
        EXPECT_EQ(card.PackageUrl(), "/static/scenes/x.voqvr");
    }
}

// A download whose package arrived but did not install reads so, with the
// cause as the badge's tool tip; a kept package offers "安装", which installs
// it again from the disk and asks the stand-in nothing.
TEST_F(SceneTransferList, AFailedInstallReadsSoAndStartInstallsTheKeptPackage)
{
    const int id = 950;
    const QString url = Uri(id);
    const QString kept = QString("uc_scene_%1 (1).voqvr").arg(id);
    const QString folder = hub->GetModelDownloadDir();
    std::string error;
    ASSERT_TRUE(ScenePackageBuilder::Scene(QString("uc_scene_%1.voqvr").arg(id).toStdString(),
                                           ServerConfig::ScenePackagePassphrase())
                    .Build((folder + kept).toStdString(), &error))
        << error;
    const qint64 size = QFileInfo(folder + kept).size();
    // In the watched copy (below): the package's path, and the GUI thread
    // watched from here on.
    if (qEnvironmentVariableIsSet(kKeptWatchChild)) {
        std::printf("result package=%s\n", QDir::cleanPath(folder + "/" + kept).toUtf8().constData());
        std::fflush(stdout);
        ASSERT_TRUE(ArmGuiWatchHere());
    }
    Started(id);
    history->AddSceneDownloadRecord(id, 0, kept);
    TransferDataModel record = Newest(id);
    record.Set_LoadedSize(size);
    record.Set_TotalSize(size);
    history->SetDownloadRecordAndSave(record.Get_RecordId(), record);

    const struct
    {
        const char *what;
        InstallFailure::Cause cause;
        qint64 total;
        QString tip;    // the badge's
        QString start;  // the start button's
    } rows[] = {
        {"no room, the package whole", InstallFailure::NoRoom, size, QStringLiteral("场景文件安装失败：磁盘空间不足"),
         QStringLiteral("安装")},
        {"no room, the package not whole", InstallFailure::NoRoom, size + 1,
         QStringLiteral("场景文件安装失败：磁盘空间不足"), QStringLiteral("开始")},
        {"a broken package", InstallFailure::BrokenPackage, size, QStringLiteral("场景文件安装失败：场景包已损坏"),
         QStringLiteral("开始")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        TransferDataModel shown = record;
        shown.Set_TransferType(1);
        shown.Set_ResultType(3);
        shown.Set_InstallFailure(row.cause);
        shown.Set_TotalSize(row.total);
        shown.Set_ExpandJson(QString(R"({"name":"海边客厅","ue4Uri":"%1","pic":""})").arg(url).toStdString());
        SceneTransferHistory_RowItem card(1, list->View());
        card.SetData(1, shown);
        // The start's offer follows a worker's look at the package.
        Settle();
        EXPECT_EQ(card.Badge()->text(), QStringLiteral("安装失败"));
        EXPECT_TRUE(card.Badge()->isVisibleTo(&card));
        EXPECT_EQ(card.Badge()->toolTip(), row.tip);
        EXPECT_TRUE(card.StartButton()->isVisibleTo(&card));
        EXPECT_EQ(card.StartButton()->toolTip(), row.start);
    }

    // The list's card of the failed install, then "安装" on it.
    history->SetSceneInstallOutcome(id, InstallFailure::NoRoom, true);
    ReloadList();
    SceneTransferHistory_RowItem *card = CardOf(id);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Badge()->text(), QStringLiteral("安装失败"));
    ASSERT_TRUE(WaitUntil([&] { return card->StartButton()->toolTip() == QStringLiteral("安装"); }));
    QSignalSpy installs(MMSCMibSingleton<UE4_Caller>::instance(), &UE4_Caller::signalSceneFinishedInstall);
    const size_t asked = server->sim().requests().size();
    card->slot_clicked_btn_row_start();
    // Decided on a worker's look at the package.
    ASSERT_TRUE(WaitUntil([&] { return card->Badge()->text() == QStringLiteral("正在安装") || installs.count() > 0; }));
    EXPECT_EQ(card->Badge()->text(), QStringLiteral("正在安装"));
    EXPECT_FALSE(card->StartButton()->isVisibleTo(card));
    ASSERT_TRUE(WaitUntil([&] { return installs.count() > 0; }, 60000));
    EXPECT_TRUE(installs.first().at(1).toBool());
    EXPECT_EQ(card->Badge()->text(), QStringLiteral("安装完成"));
    EXPECT_FALSE(card->StartButton()->isVisibleTo(card));
    EXPECT_EQ(server->sim().requests().size(), asked);
    EXPECT_TRUE(cache->IsSceneLoaded(id));
    EXPECT_EQ(Newest(id).Get_ResultType(), 2);
    EXPECT_EQ(Newest(id).Get_InstallFailure(), 0);
}

// The same with the GUI thread's watch in a copy of this program: the cards'
// look at the kept package and the press of "安装" are a worker's.
TEST(SceneTransferKeptPackage, TheGuiThreadLeavesTheKeptPackageToAWorker)
{
    SKIP_WATCH_UNDER_THREAD_SANITIZER();
    if (qEnvironmentVariableIsSet(kKeptWatchChild))
        GTEST_SKIP() << "the parent case";
    const WatchedCopyRun run =
        RunCopyWatched(kKeptWatchChild, "SceneTransferList.AFailedInstallReadsSoAndStartInstallsTheKeptPackage");
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    if (run.refused || run.Value("armed") == "0")
        GTEST_SKIP() << "the kernel refused the watch";
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString package = run.Value("package");
    ASSERT_FALSE(package.isEmpty()) << run.output.toStdString();
    const QList<WatchedCall> calls = run.CallsUnder(package);
    EXPECT_TRUE(calls.isEmpty()) << WatchedCopyRun::Described(calls).toStdString();
}

// A start pressed on a kept package that went meanwhile downloads the scene
// again from that press (the guard against quick presses does not hold back
// the press's own second step).
TEST_F(SceneTransferList, AStartOnAKeptPackageGoneMeanwhileDownloadsAgain)
{
    const int id = 951;
    const QString url = Uri(id);
    const QString kept = QString("uc_scene_%1.voqvr").arg(id);
    const QString folder = hub->GetModelDownloadDir();
    WriteBytes(folder + kept, QByteArray(3000, 'k'));
    Started(id);
    TransferDataModel record = Newest(id);
    record.Set_PackageFile(kept);
    record.Set_LoadedSize(3000);
    record.Set_TotalSize(3000);
    history->SetDownloadRecordAndSave(record.Get_RecordId(), record);
    history->SetSceneInstallOutcome(id, InstallFailure::NoRoom, true);
    ReloadList();
    SceneTransferHistory_RowItem *card = CardOf(id);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return card->StartButton()->toolTip() == QStringLiteral("安装"); }));
    // The package goes before the press.
    ASSERT_TRUE(QFile::remove(folder + kept));
    QSignalSpy runs(hub, &UiDriverManager::Signal_SceneDownloadRuns);
    card->slot_clicked_btn_row_start();
    ASSERT_TRUE(WaitUntil([&] { return runs.count() > 0; }, 60000));
    EXPECT_EQ(runs.first().at(0).toInt(), id);
    EXPECT_EQ(card->StartButton()->toolTip(), QStringLiteral("开始"));
    Settle();
}

TEST_F(SceneTransferList, ProgressReplacesTheBadgeAndCountsFrom1001Bytes)
{
    const TransferDataModel record = Started(901);
    ReloadList();
    SceneTransferHistory_RowItem *card = CardOf(901);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Badge()->text(), QStringLiteral("等待开始"));
    EXPECT_TRUE(card->PauseButton()->isVisibleTo(card));

    struct Case {
        qint64 done;
        qint64 total;
        int percent;
    };
    for (const Case &c : QList<Case>{{500, 1000, 0}, {999, 1000, 0}, {500, 1001, 49}, {1001, 1001, 100}, {0, 0, 0}}) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(SceneTransferHistory_RowItem::Percent(c.done, c.total), c.percent);
    }
    emit history->signal_DownloadProgressChanged(902, 500, 2000);
    EXPECT_FALSE(card->IsProgressShown()) << "another scene's report";
    emit history->signal_DownloadProgressChanged(901, 500, 2000);
    EXPECT_TRUE(card->IsProgressShown());
    EXPECT_TRUE(card->Bar()->isVisibleTo(card));
    EXPECT_FALSE(card->Badge()->isVisibleTo(card));
    EXPECT_EQ(card->Bar()->value(), 25);
    EXPECT_EQ(card->Record().Get_LoadedSize(), 500);
    EXPECT_EQ(card->Record().Get_TotalSize(), 2000);
    (void)record;
}

TEST_F(SceneTransferList, EndsOkFailedAndAfterPause)
{
    struct Case {
        const char *what;
        bool pauseFirst;
        bool ok;
        qint64 loaded;
        QString badge;
        int storedResult;
        qint64 storedLoaded;
        bool hidden;
    };
    const QList<Case> cases = {
        {"finished: complete", false, true, 5000, QStringLiteral("传输完成"), 2, 10000, true},
        {"failed", false, false, 5000, QStringLiteral("传输失败"), 3, 4000, false},
        {"failed early: the size stays at 0", false, false, 600, QStringLiteral("传输失败"), 3, 0, false},
        {"paused, then the cancelled download ends", true, false, 5000, QStringLiteral("传输暂停"), 5, 4000, false},
    };
    int id = 910;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        const TransferDataModel record = Started(id);
        ReloadList();
        SceneTransferHistory_RowItem *card = CardOf(id);
        ASSERT_NE(card, nullptr);
        history->slot_DownloadProgressChanged(id, c.loaded, 10000);
        if (c.pauseFirst) {
            Step(1000);
            card->slot_clicked_btn_row_pause();
            EXPECT_EQ(Newest(id).Get_ResultType(), 5);
        }
        history->slot_ModelFile_Finishedloading(id, c.ok);
        EXPECT_EQ(card->Badge()->text(), c.badge);
        EXPECT_EQ(card->isHidden(), c.hidden);
        EXPECT_EQ(card->StartButton()->isVisibleTo(card), !c.ok);
        const TransferDataModel stored = Newest(id);
        EXPECT_EQ(stored.Get_RecordId(), record.Get_RecordId());
        EXPECT_EQ(stored.Get_ResultType(), c.storedResult);
        EXPECT_EQ(stored.Get_LoadedSize(), c.storedLoaded);
        // A later report of the scene no longer reaches the card.
        emit history->signal_DownloadProgressChanged(id, 1, 10000);
        EXPECT_FALSE(card->IsProgressShown());
    }
}

TEST_F(SceneTransferList, PauseAndStartWithinHalfASecondAreIgnored)
{
    Started(931);
    Started(932);
    ReloadList();
    SceneTransferHistory_RowItem *first = CardOf(931);
    SceneTransferHistory_RowItem *second = CardOf(932);
    ASSERT_TRUE(first && second);
    QSignalSpy cancels(history, &TransferHistory_DataDriver::signal_CancelDownloading);

    first->slot_clicked_btn_row_pause();
    EXPECT_EQ(first->Record().Get_ResultType(), 5);
    EXPECT_EQ(cancels.count(), 1);
    Step(100);
    second->slot_clicked_btn_row_pause();
    EXPECT_EQ(second->Record().Get_ResultType(), 0) << "the guard is shared by all cards";
    Step(399);
    first->slot_clicked_btn_row_start();
    EXPECT_EQ(first->Record().Get_ResultType(), 5) << "499 ms after the last";
    Step(1);
    second->slot_clicked_btn_row_pause();
    EXPECT_EQ(second->Record().Get_ResultType(), 5) << "500 ms after the last";
    EXPECT_EQ(cancels.count(), 2);
    Step(600);
    first->slot_clicked_btn_row_start();
    EXPECT_EQ(first->Record().Get_ResultType(), 1);
    EXPECT_TRUE(first->PauseButton()->isVisibleTo(first));
    EXPECT_FALSE(first->StartButton()->isVisibleTo(first));
    // The resume goes on in the scene's record, once a worker has judged
    // the folder.
    EXPECT_TRUE(WaitUntil([&] { return Newest(931).Get_ResultType() == 0; }));
    EXPECT_EQ(All(931).size(), 1);
}

TEST_F(SceneTransferList, DeleteRemovesTheCardAtOnceAndTheRecordStaysDeleted)
{
    Started(941);
    ReloadList();
    SceneTransferHistory_RowItem *card = CardOf(941);
    ASSERT_NE(card, nullptr);
    asker->clear();
    card->slot_clicked_btn_row_delete();
    EXPECT_TRUE(asker->texts().isEmpty()) << "no question";
    EXPECT_TRUE(card->isHidden());
    Settle();
    EXPECT_EQ(CardOf(941), nullptr);
    // The cancelled download's end comes later and changes nothing.
    history->slot_ModelFile_Finishedloading(941, false);
    EXPECT_EQ(Newest(941).Get_ResultType(), 6);
    ReloadList();
    EXPECT_EQ(CardOf(941), nullptr) << "the record does not come back";
}

// The delete of a download: its card goes at once and comes back at no turn
// of the event loop (the cancelled download's end, the counts, a reload), and
// the part of its package that arrived goes with it, unless another download
// on this computer still points at that file (another account's paused one).
TEST_F(SceneTransferList, DeleteLeavesNoCardAndNoPartialPackage)
{
    owner->show();
    hub->ChangeSkpDownloaderSavePath();
    const QString origin = QString::fromStdString(server->origin());
    const auto cacheScene = [&](int id, const QString &uri) {
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(id);
        scene.Set_Name(QString("scene %1").arg(id));
        scene.Set_ExpandJson(
            QString(R"({"id":%1,"name":"scene %1","ue4Uri":"%2","pic":""})").arg(id).arg(uri).toStdString());
        cache->CacheItem(scene);
    };
    // A running download (the server sends 300000 bytes and waits).
    const QString running = origin + "/static/stall/1000000/300000/uc_scene_971.voqvr";
    cacheScene(971, running);
    hub->Slot_DownloadSceneFile(971, running);
    // A failed one with what arrived on disk.
    const QString failed = Uri(972);
    cacheScene(972, failed);
    history->AddSceneDownloadRecord(972);
    WriteBytes(DownloadedPath(failed), QByteArray(5000, 'p'));
    history->slot_ModelFile_Finishedloading(972, false);
    // A failed one whose package another account's paused download keeps.
    const QString shared = Uri(973);
    cacheScene(973, shared);
    history->AddSceneDownloadRecord(973);
    WriteBytes(DownloadedPath(shared), QByteArray(4000, 's'));
    history->slot_ModelFile_Finishedloading(973, false);
    TransferDataModel others;
    others.Set_Id(973);
    others.Set_RecordId(99973);
    others.Set_TransferType(1);
    others.Set_FileType(0);
    others.Set_ResultType(5);
    others.Set_LoadedSize(4000);
    others.Set_TotalSize(1000000);
    ASSERT_TRUE(store->SaveTransferHistoryData(others, l2->GetUserId() + 1));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(DownloadedPath(running)).size() == 300000; }));
    ReloadList();

    const struct
    {
        int id;
        QString package;
        bool kept;
    } cases[] = {{971, DownloadedPath(running), false}, {972, DownloadedPath(failed), false},
                 {973, DownloadedPath(shared), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        SceneTransferHistory_RowItem *card = CardOf(c.id);
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(QFileInfo(c.package).isFile());
        card->slot_clicked_btn_row_delete();
        int ghosts = 0;
        const auto visibleCard = [&] {
            for (SceneTransferHistory_RowItem *shown : list->View()->Cards())
                ghosts += shown->SceneId() == c.id && shown->isVisible() ? 1 : 0;
        };
        // Every turn until the cancelled download has ended and its end is heard.
        visibleCard();
        WaitUntil([&] {
            visibleCard();
            return !cache->IsModelFileLoading(c.id);
        });
        Settle();
        visibleCard();
        EXPECT_EQ(ghosts, 0) << "a card of the deleted download showed";
        EXPECT_EQ(QFileInfo(c.package).isFile(), c.kept);
        ReloadList();
        EXPECT_EQ(CardOf(c.id), nullptr) << "the record does not come back";
        EXPECT_EQ(Newest(c.id).Get_ResultType(), 6);
    }
    EXPECT_FALSE(MMSCMibSingleton<SkItem_DataDriver>::instance()->GetSkpFileDownloader()->HasBusyWorker());
    QFile::remove(DownloadedPath(shared));
}

TEST_F(SceneTransferList, LogoutPausesTheShownRunningDownloads)
{
    Started(951);
    Started(952);
    ReloadList();
    ASSERT_TRUE(CardOf(951) && CardOf(952));
    history->slot_DownloadProgressChanged(951, 3000, 9000);
    emit hub->signal_LogOut();
    for (int id : {951, 952}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Newest(id).Get_ResultType(), 5);
        EXPECT_EQ(CardOf(id)->Badge()->text(), QStringLiteral("传输暂停"));
    }
    EXPECT_EQ(CardOf(951)->Record().Get_LoadedSize(), 3000) << "stored with the sizes it reached";
}

TEST_F(SceneTransferList, AResumedAndARepeatedDownloadEndTheirOwnRecord)
{
    // Resumed: the same record goes on and ends.
    const TransferDataModel first = Started(961);
    history->slot_ModelFile_Finishedloading(961, false);
    history->AddSceneDownloadRecord(961, 2000);
    EXPECT_EQ(All(961).size(), 1);
    history->slot_ModelFile_Finishedloading(961, true);
    EXPECT_EQ(Newest(961).Get_RecordId(), first.Get_RecordId());
    EXPECT_EQ(Newest(961).Get_TransferType(), 2);

    // Repeated after it finished: a new record, whose end is its own; the
    // finished one keeps its type and result.
    history->AddSceneDownloadRecord(961);
    const QList<TransferDataModel> records = All(961);
    ASSERT_EQ(records.size(), 2);
    EXPECT_NE(records.last().Get_RecordId(), first.Get_RecordId());
    history->slot_ModelFile_Finishedloading(961, false);
    const QList<TransferDataModel> after = All(961);
    EXPECT_EQ(after.first().Get_TransferType(), 2);
    EXPECT_EQ(after.first().Get_ResultType(), 2);
    EXPECT_EQ(after.last().Get_TransferType(), 1);
    EXPECT_EQ(after.last().Get_ResultType(), 3);
}

} // namespace
