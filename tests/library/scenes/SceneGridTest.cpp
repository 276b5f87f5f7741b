// The VR scene grid: pages of ten scene cards from the stand-in's library,
// the page bar and the no-result picture following the loads, and the cards'
// download states.
#include "library/scenes/SceneGridFixture.h"

#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/transfers/base/DownloadThread.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "engine/UE4FileHandler.h"
#include "engine/UE4_Caller.h"
#include "library/scenes/PageVRSceneLibListView_RowItem_RoundPBar.h"
#include "platform-sim/RuntimeState.h"
#include "platform-sim/UserCenterSceneRoutes.h"
#include "platform/archives/SevenZipProgram.h"
#include "shell/TopBar.h"
#include "support/PictureLoads.h"
#include "store/LocalStoreDataDriver.h"
#include "support/FailingSevenZip.h"
#include "support/GuiThreadWatchRun.h"
#include "support/NoticeRecorder.h"
#include "support/SevenZipRunner.h"
#include "support/SimFaults.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"
#include "data/session/StoreWriterHold.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/Button_PriceOrFree.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/lists/ListTableCore.h"
#include "widgets/kit/labels/GN_QLabel.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QTextDocument>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

namespace {

const char kGridSceneList[] = "/room/api/room/sceneList";
// Set in the copy of this program that walks a kept package under the watch.
const char kKeptWatchChild[] = "VOQ_KEPT_PACKAGE_WATCH_CHILD";
const QList<int> kPage1 = {1, 2, 3, 4, 11, 21, 31, 41, 42, 43};
const QList<int> kPage3 = {54, 55, 56, 57, 58};

std::string PageOf(const QList<int> &ids, int totalPage)
{
    std::string rows;
    for (int id : ids)
        rows += (rows.empty() ? "" : ",") + std::string(R"({"id":)") + std::to_string(id) + R"(,"name":"s"})";
    return R"({"success":true,"result":[)" + rows + R"(],"pagination":{"totalPage":)" + std::to_string(totalPage)
           + "}}";
}

TEST_F(SceneGridTest, PagesFollowTheBarAndTheBarFollowsTheServer)
{
    struct Step
    {
        const char *what;
        int page;                  // 0: from the first page
        std::vector<sim::Fault> faults;
        QList<int> cards;
        int barCount;
        int barPage;
        bool noResult;
    };
    sim::Fault failing = NotJsonFault();
    const std::vector<Step> steps = {
        {"first load", 0, {}, kPage1, 3, 1, false},
        {"page 3", 3, {}, kPage3, 3, 3, false},
        {"the list shrank under page 3", 3, {BodyFault(PageOf({41, 42}, 2))}, {41, 42}, 2, 2, false},
        {"a failed request rebuilds the previous cards", 2, {failing}, {41, 42}, 1, 1, false},
        {"an empty page", 0, {BodyFault(PageOf({}, 1))}, {}, 1, 1, true},
        {"the next full page hides the picture", 0, {}, kPage1, 3, 1, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        server->sim().clearFaults();
        for (const sim::Fault &fault : step.faults)
            server->sim().addFault(kGridSceneList, fault);
        server->sim().clearRequests();
        ASSERT_TRUE(Load([&] {
            if (step.page)
                emit grid->PageBar()->currentPageChanged(300, step.page);
            else
                grid->Reload();
        }));
        EXPECT_EQ(CardIds(), step.cards);
        EXPECT_EQ(grid->PageBar()->pageCount(), step.barCount);
        EXPECT_EQ(grid->PageBar()->currentPage(), step.barPage);
        EXPECT_EQ(!grid->NoResult()->isHidden(), step.noResult);
        const auto requests = server->sim().requestsTo(kGridSceneList);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].param("pageSize"), "10");
        if (step.page) {
            EXPECT_EQ(requests[0].param("currentPage"), std::to_string(step.page));
        }
        EXPECT_EQ(starts->count(), closes->count()) << "every mask start has its close";
    }
    EXPECT_EQ(starts->count(), int(steps.size()));
}

TEST_F(SceneGridTest, CardsShowTheirPictureNamePriceAndTag)
{
    // The tag records and their icons, as the sign-in fetches them.
    Voq_VR_DataDriver *vr = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
    ASSERT_TRUE(vr->ApiGetTagList());
    vr->DownloadTagIcons();
    ASSERT_TRUE(WaitUntil([&] {
        for (const char *tag : {"1", "2"}) {
            const QString icon = Voq_VR_DataDriver::TagIconPath(
                QString::fromStdString(vr->GetJson("tag/api/list", tag).get("pic", "").asString()));
            if (icon.isEmpty() || !QFileInfo(icon).isFile())
                return false;
        }
        return true;
    }));
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    ASSERT_EQ(CardIds(), kPage1);
    // Pictures arrive through the temporary folder into the picture cache,
    // fetched once the workers that looked found them not there.
    ASSERT_TRUE(SettlePictureLoads());
    ASSERT_TRUE(WaitUntil([&] {
        for (PageVRSceneLibListView_RowItem *card : grid->View()->Cards()) {
            if (card->HasPictureDownloader())
                return false;
        }
        return true;
    }));
    const QString images = UserConfig().imagesDir;
    PageVRSceneLibListView_RowItem *three = Card(41);
    ASSERT_TRUE(three);
    // Scene 41 lists three pictures: only the first is fetched.
    Json::Value scene;
    ASSERT_TRUE(ThisJsonCommon::Parse(three->Item().GetJson(), &scene));
    const QStringList pictures = ThisJsonCommon::GetString(scene, "pic").split(',');
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_TRUE(QFileInfo(images + ThisUrlCommon::ToRelativePath(pictures[0])).isFile());
    EXPECT_FALSE(QFileInfo(images + ThisUrlCommon::ToRelativePath(pictures[2])).exists());
    EXPECT_TRUE(QDir(UserConfig().tempImagesDir).entryList(QDir::Files).isEmpty());

    struct Row
    {
        int id;
        QString price;
        bool tag;
    };
    // 42 (tag 2) has no picture; 43 (tag 1) costs -1 (free); 4 shows tag 1;
    // 41 has no tag.
    for (const Row &row : {Row{42, "免费", true}, Row{43, "免费", true}, Row{4, "", true}, Row{41, "", false}}) {
        SCOPED_TRACE(row.id);
        PageVRSceneLibListView_RowItem *card = Card(row.id);
        ASSERT_TRUE(card);
        if (!row.price.isEmpty()) {
            EXPECT_EQ(card->PriceBadge()->textLabel()->text(), row.price);
        }
        EXPECT_EQ(card->TagPicture() != nullptr, row.tag);
        EXPECT_EQ(card->NameLabel()->toolTip(), Qt::convertFromPlainText(card->Item().Get_Name()));
    }
    EXPECT_EQ(Card(42)->HasPictureDownloader(), false);
}

TEST_F(SceneGridTest, ALongNameIsShortenedWithTheFullNameAsToolTip)
{
    ASSERT_TRUE(Load([&] { emit grid->PageBar()->currentPageChanged(300, 2); }));
    PageVRSceneLibListView_RowItem *card = Card(45);
    ASSERT_TRUE(card);
    const QString longName = QStringLiteral("极简风格开放式厨房与餐厅一体化设计方案");
    EXPECT_EQ(card->NameLabel()->toolTip(), Qt::convertFromPlainText(longName));
    EXPECT_EQ(card->NameLabel()->text(), ThisStringCommon::ElideText(longName, 22));
    EXPECT_NE(card->NameLabel()->text(), longName);
}

// The card states: what a card shows after its build, and after the events
// that reach the grid.
TEST_F(SceneGridTest, CardStatesFollowTheSceneDownload)
{
    // Scene 3 is downloading with a quarter loaded, scene 2 without a size
    // yet; the record ids are numbers of their own. (The list's first load
    // has cached the scenes whose records the transfer list joins.)
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    int uploadRecord = 0;
    history->AddUploadRecord(uploadRecord, "x", home.path() + "/x");
    history->AddSceneDownloadRecord(3);
    history->AddSceneDownloadRecord(2);
    TransferDataModel three = RecordOf(3);
    ASSERT_NE(three.Get_RecordId(), 3);
    three.Set_LoadedSize(250);
    three.Set_TotalSize(1000);
    history->SetDownloadRecordAndSave(three.Get_RecordId(), three);

    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    struct Row
    {
        int id;
        bool ring;
        QString percent;
        QString tip;
    };
    for (const Row &row : {Row{3, true, "25", ""}, Row{2, true, "0", ""}, Row{1, false, "", "下载"}}) {
        SCOPED_TRACE(row.id);
        PageVRSceneLibListView_RowItem *card = Card(row.id);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->Ring() != nullptr, row.ring);
        if (row.ring) {
            EXPECT_EQ(card->Ring()->valueText(), row.percent);
            EXPECT_TRUE(card->Ring()->IsBound());
        } else {
            EXPECT_EQ(card->OperationButton()->toolTip(), row.tip);
        }
    }
    // Progress of scene 3 reaches its ring by the scene id (the downloader
    // counts from where this run started: 250 more of the remaining 750).
    history->slot_DownloadProgressChanged(3, 250, 750);
    EXPECT_EQ(Card(3)->Ring()->valueText(), "50");

    // A download start of scene 1; a failed end takes the ring away and
    // offers "下载" again; a paused one keeps its ring, as a build shows it.
    emit hub->Signal_NewDownloadingSceneNotice(1);
    ASSERT_TRUE(Card(1)->Ring());
    EXPECT_EQ(Card(1)->Ring()->valueText(), "0");
    EXPECT_TRUE(Card(1)->OperationButton()->isHidden());
    emit hub->signals_ItemDownloadFinished(1, false);
    EXPECT_FALSE(Card(1)->Ring());
    EXPECT_EQ(history->GetProgressSink(1), nullptr) << "the ring is unbound before it goes";
    EXPECT_FALSE(Card(1)->IsDownloaded());
    EXPECT_EQ(Card(1)->OperationButton()->toolTip(), QStringLiteral("下载"));
    ASSERT_TRUE(Card(2)->Ring());
    history->SetTransferResultWithSizes(RecordOf(2), 5);
    emit hub->signals_ItemDownloadFinished(2, false);
    EXPECT_TRUE(Card(2)->Ring()) << "a paused download keeps its ring";

    // A good end: the installing mask in place of the ring, "打开" on the button.
    // The installation's end is played by the test: the bridge would find no
    // package here.
    struct InstallerAside
    {
        UiDriverManager *hub;
        UE4_Caller *caller = MMSCMibSingleton<UE4_Caller>::instance();
        explicit InstallerAside(UiDriverManager *h) : hub(h)
        {
            QObject::disconnect(hub, &UiDriverManager::signals_ItemDownloadFinished, caller,
                                &UE4_Caller::Slot_SceneFinishedDownloadToInstall);
        }
        ~InstallerAside()
        {
            QObject::connect(hub, &UiDriverManager::signals_ItemDownloadFinished, caller,
                             &UE4_Caller::Slot_SceneFinishedDownloadToInstall);
        }
    } installerAside(hub);
    emit hub->signals_ItemDownloadFinished(3, true);
    PageVRSceneLibListView_RowItem *card = Card(3);
    EXPECT_FALSE(card->Ring());
    EXPECT_EQ(history->GetProgressSink(3), nullptr) << "the ring is unbound before it goes";
    ASSERT_TRUE(card->InstallingMask());
    EXPECT_EQ(card->InstallingMask()->text(), QStringLiteral("正在安装场景中…"));
    EXPECT_EQ(card->OperationButton()->toolTip(), QStringLiteral("打开"));
    // The installation end, twice: the mask goes once, nothing else changes.
    for (int i = 0; i < 2; ++i) {
        emit MMSCMibSingleton<UE4_Caller>::instance()->signalSceneFinishedInstall(3, true);
        QCoreApplication::processEvents();
        EXPECT_FALSE(card->InstallingMask());
        EXPECT_EQ(card->OperationButton()->toolTip(), QStringLiteral("打开"));
    }

    // A page change and back: the rings come again at once, bound.
    ASSERT_TRUE(Load([&] { emit grid->PageBar()->currentPageChanged(300, 2); }));
    EXPECT_EQ(history->GetProgressSink(2), nullptr) << "a card that went unbound its ring";
    ASSERT_TRUE(Load([&] { emit grid->PageBar()->currentPageChanged(300, 1); }));
    ASSERT_TRUE(Card(2)->Ring());
    EXPECT_TRUE(Card(2)->Ring()->IsBound());
}

// On a slow disk the store answers after the writes queued before (a
// sign-in queues many): a page's cards come from the server's answer without
// waiting for it, and gain what the store adds once it answers: the ring of a
// stored download, and "打开" on a scene the user downloaded before.
TEST_F(SceneGridTest, CardsComeFromTheServersAnswerAndGainTheStoresStateLater)
{
    // The first load caches the scenes the transfer list joins.
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    ASSERT_EQ(CardIds(), kPage1);
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    // Scene 3 downloading, a quarter in; scene 2 downloaded by this user in
    // an earlier run (stored, not yet in memory).
    history->AddSceneDownloadRecord(3);
    TransferDataModel three = RecordOf(3);
    three.Set_LoadedSize(250);
    three.Set_TotalSize(1000);
    history->SetDownloadRecordAndSave(three.Get_RecordId(), three);
    const ItemDataModel two = cache->GetItem(2);
    ASSERT_EQ(two.Get_Id(), 2);
    const int userId = l2->GetUserId();
    store->PostJob([two, userId](LocalStoreDataDriver *s) { s->AddLoadedScene(two, userId); });
    ASSERT_FALSE(cache->IsSceneLoaded(2));

    StoreWriterHold hold(store);
    ASSERT_TRUE(hold.Held());
    // A sign-in's read of the downloaded scenes waits behind the hold too.
    QObject context;
    bool scenesIn = false;
    cache->LoadLocalScenes(userId, &context, [&scenesIn](const QList<int> &) { scenesIn = true; });
    const int before = builds->count();
    grid->Reload();
    EXPECT_TRUE(WaitUntil([&] { return builds->count() > before; }))
        << "the page's cards waited for the store";
    EXPECT_TRUE(hold.StillHeld()) << "the hold let go by its bound before the cards came";
    EXPECT_EQ(CardIds(), kPage1);
    ASSERT_TRUE(Card(2) && Card(3));
    EXPECT_FALSE(scenesIn);
    EXPECT_FALSE(Card(2)->IsDownloaded());
    EXPECT_EQ(Card(2)->OperationButton()->toolTip(), QStringLiteral("下载"));
    EXPECT_FALSE(Card(3)->Ring()) << "the stored download is read behind the hold";

    hold.Release();
    ASSERT_TRUE(WaitUntil([&] {
        return scenesIn && ListTableCore::running_loads() == 0 && Card(3) && Card(3)->Ring() && Card(2)->IsDownloaded();
    }));
    EXPECT_EQ(CardIds(), kPage1) << "the page was not built again";
    EXPECT_EQ(Card(3)->Ring()->valueText(), "25");
    EXPECT_TRUE(Card(3)->Ring()->IsBound());
    EXPECT_EQ(Card(2)->OperationButton()->toolTip(), QStringLiteral("打开"));
    EXPECT_FALSE(Card(1)->IsDownloaded());
    EXPECT_EQ(Card(1)->OperationButton()->toolTip(), QStringLiteral("下载"));
}

// A second answer comes only for the newest request: an older load whose
// read the store held while a page was pressed drops what it found.
TEST_F(SceneGridTest, AnOlderLoadsSecondAnswerIsDropped)
{
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    history->AddSceneDownloadRecord(3);
    StoreWriterHold hold(MMSCMibSingleton<LocalStoreDataDriver>::instance());
    ASSERT_TRUE(hold.Held());
    const int before = builds->count();
    grid->Reload();
    ASSERT_TRUE(WaitUntil([&] { return builds->count() > before; }));
    ASSERT_TRUE(Card(3));
    EXPECT_FALSE(Card(3)->Ring());
    // The newer request's page shows scene 3 again: its ring comes from the
    // newer load's own read.
    server->sim().addFault(kGridSceneList, BodyFault(PageOf({3, 5, 6}, 2)));
    emit grid->PageBar()->currentPageChanged(300, 2);
    ASSERT_TRUE(WaitUntil([&] { return builds->count() > before + 1; }));
    EXPECT_EQ(CardIds(), (QList<int>{3, 5, 6}));
    EXPECT_TRUE(hold.StillHeld()) << "the hold let go by its bound before the cards came";
    const int dropped = ListTableCore::dropped_answers();
    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return ListTableCore::running_loads() == 0; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ListTableCore::dropped_answers(), dropped + 1) << "the older load's second answer";
    ASSERT_TRUE(Card(3));
    ASSERT_TRUE(Card(3)->Ring());
    EXPECT_TRUE(Card(3)->Ring()->IsBound());
}

// A download that ends while the load's read of the stored transfers waits
// (queued before the end's own write) keeps what its end told the card: the
// read's older "running" gives it no ring again.
TEST_F(SceneGridTest, AnEndHeardAfterTheLoadsReadBeganIsNotUndoneByIt)
{
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    history->AddSceneDownloadRecord(3);
    StoreWriterHold hold(MMSCMibSingleton<LocalStoreDataDriver>::instance());
    ASSERT_TRUE(hold.Held());
    const int before = builds->count();
    grid->Reload();
    ASSERT_TRUE(WaitUntil([&] { return builds->count() > before; }));
    ASSERT_TRUE(Card(3));
    EXPECT_FALSE(Card(3)->Ring()) << "the stored download is read behind the hold";
    // The download fails while the read waits.
    emit hub->signals_ItemDownloadFinished(3, false);
    EXPECT_TRUE(hold.StillHeld()) << "the hold let go by its bound before the end";
    const int dropped = ListTableCore::dropped_answers();
    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return ListTableCore::running_loads() == 0; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ListTableCore::dropped_answers(), dropped) << "the second answer came";
    ASSERT_TRUE(Card(3));
    EXPECT_FALSE(Card(3)->Ring()) << "a failed end offers the download again";
    EXPECT_EQ(Card(3)->OperationButton()->toolTip(), QStringLiteral("下载"));
}

// A page is built a few cards a turn. A download that starts and reports
// while the page's later cards are still to come shows on them when they
// come, as on a page built at once.
TEST_F(SceneGridTest, ACardBuiltInALaterTurnShowsADownloadStartedMeanwhile)
{
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    ASSERT_EQ(CardIds(), kPage1);
    grid->View()->set_build_slice_ms(0);  // a card a turn
    const int before = builds->count();
    QPointer<PageVRSceneLibListView_RowItem> oldCard = Card(1);
    grid->Reload();
    // One pass of the event loop at a time, until the new build's first turn
    // (the old card has left the page; it is deleted once the window is idle).
    const auto onPage = [&] { return oldCard && grid->View()->Cards().contains(oldCard.data()); };
    QElapsedTimer clock;
    clock.start();
    while ((onPage() || grid->View()->Cards().isEmpty()) && clock.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_FALSE(onPage());
    ASSERT_FALSE(grid->View()->Cards().isEmpty());
    ASSERT_EQ(builds->count(), before) << "the build is still going";
    ASSERT_FALSE(Card(43)) << "the page's last cards are still to come";
    ASSERT_FALSE(Card(42));

    // Scene 43 starts and reports 30 %; scene 42 starts and fails.
    history->AddSceneDownloadRecord(43);
    emit hub->Signal_NewDownloadingSceneNotice(43);
    history->slot_DownloadProgressChanged(43, 300, 1000);
    history->AddSceneDownloadRecord(42);
    emit hub->Signal_NewDownloadingSceneNotice(42);
    emit hub->signals_ItemDownloadFinished(42, false);

    ASSERT_TRUE(WaitUntil([&] { return builds->count() > before; }));
    ASSERT_EQ(CardIds(), kPage1);
    PageVRSceneLibListView_RowItem *running = Card(43);
    ASSERT_TRUE(running->Ring()) << "the ring of the download";
    EXPECT_EQ(running->Ring()->valueText(), "30");
    EXPECT_TRUE(running->Ring()->IsBound());
    EXPECT_TRUE(running->OperationButton()->isHidden());
    // Its next report reaches it as any other ring's.
    history->slot_DownloadProgressChanged(43, 600, 1000);
    EXPECT_EQ(running->Ring()->valueText(), "60");
    PageVRSceneLibListView_RowItem *failed = Card(42);
    EXPECT_FALSE(failed->Ring()) << "a failed end offers the download again";
    EXPECT_FALSE(failed->IsDownloaded());
    EXPECT_EQ(failed->OperationButton()->toolTip(), QStringLiteral("下载"));
    EXPECT_FALSE(Card(41)->Ring()) << "the other cards are untouched";
}

TEST_F(SceneGridTest, OneSceneOnTwoCardsHasOneBoundRing)
{
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    history->AddSceneDownloadRecord(41);
    server->sim().addFault(kGridSceneList, BodyFault(PageOf({41, 42, 41}, 1)));
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    const QList<PageVRSceneLibListView_RowItem *> cards = grid->View()->Cards();
    ASSERT_EQ(cards.size(), 3);
    int bound = 0;
    for (PageVRSceneLibListView_RowItem *card : cards)
        bound += card->Ring() && card->Ring()->IsBound() ? 1 : 0;
    EXPECT_EQ(bound, 1);
    // A second start on the first card replaces its ring; still one is bound.
    emit hub->Signal_NewDownloadingSceneNotice(41);
    bound = 0;
    for (PageVRSceneLibListView_RowItem *card : cards)
        bound += card->Ring() && card->Ring()->IsBound() ? 1 : 0;
    EXPECT_EQ(bound, 1);
    EXPECT_TRUE(cards[0]->Ring()->IsBound());
    // The end of the download goes to the first card only; the installation
    // end clears every mask of the scene.
    emit hub->signals_ItemDownloadFinished(41, true);
    EXPECT_TRUE(cards[0]->InstallingMask());
    EXPECT_FALSE(cards[2]->InstallingMask());
    EXPECT_EQ(history->GetProgressSink(41), nullptr);
}

// The main road: "下载" on a card downloads the scene through the hub, the
// ring follows, then the installing mask, then "打开" opens it.
TEST_F(SceneGridTest, ADownloadFromTheCardEndsInOpen)
{
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    PageVRSceneLibListView_RowItem *card = Card(1);
    ASSERT_TRUE(card);
    QStringList ends;
    QObject::connect(hub, &UiDriverManager::signals_ItemDownloadFinished, grid,
                     [&](int id, bool ok) { ends << QString("%1:%2").arg(id).arg(ok); });
    QStringList percents;
    QObject::connect(history, &TransferHistory_DataDriver::signal_DownloadProgressChanged, grid,
                     [&](int id, qint64, qint64) {
                         if (id == 1 && Card(1) && Card(1)->Ring())
                             percents << Card(1)->Ring()->valueText();
                     });
    // The download starts once a worker has judged the folder: the ring shows then.
    bool ringAtStart = false;
    QObject::connect(hub, &UiDriverManager::Signal_NewDownloadingSceneNotice, grid,
                     [&](int id) { ringAtStart = ringAtStart || (id == 1 && card->Ring()); });
    card->slot_btn_operation_clicked();
    ASSERT_TRUE(WaitUntil([&] { return ringAtStart; })) << "the ring shows at the start";
    ASSERT_TRUE(WaitUntil([&] { return !ends.isEmpty(); }));
    EXPECT_EQ(ends, QStringList{"1:1"});
    EXPECT_TRUE(percents.isEmpty() || percents.last() == "100") << percents.join(',').toStdString();
    EXPECT_TRUE(card->IsDownloaded());
    EXPECT_EQ(card->OperationButton()->toolTip(), QStringLiteral("打开"));
}

// The pointer that rests on a card from "下载" to the download's end gets no
// new enter event: "打开" shows on its own once the ring goes, and only there.
TEST_F(SceneGridTest, APointerRestingOnTheCardSeesOpenWhenTheDownloadEnds)
{
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    for (const bool rests : {true, false}) {
        SCOPED_TRACE(rests);
        const int id = rests ? 1 : 2;
        PageVRSceneLibListView_RowItem *card = Card(id);
        ASSERT_TRUE(card);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(card, &enter);
        EXPECT_FALSE(card->OperationButton()->isHidden()) << "the hover shows the button";
        if (!rests) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(card, &leave);
        }
        emit hub->Signal_NewDownloadingSceneNotice(id);
        ASSERT_TRUE(card->Ring());
        EXPECT_TRUE(card->OperationButton()->isHidden());
        emit hub->signals_ItemDownloadFinished(id, true);
        EXPECT_FALSE(card->Ring());
        EXPECT_EQ(card->OperationButton()->toolTip(), QStringLiteral("打开"));
        EXPECT_EQ(card->OperationButton()->isHidden(), !rests);
    }
}

// A card shown under a resting pointer is entered as the page is built (the
// window system's enter comes with the show): once the build has let go its
// button shows, though no other enter comes while the pointer stays. A page
// built in one go shows its cards while the build still runs; a page built a
// card a turn shows them in a later turn of its own.
TEST_F(SceneGridTest, ACardBuiltUnderARestingPointerShowsItsButton)
{
    struct RestingPointer : QObject {
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *card = qobject_cast<PageVRSceneLibListView_RowItem *>(watched);
            if (event->type() == QEvent::Show && card && card->SceneId() == 1 && !entered) {
                entered = true;
                building = card->table() && card->table()->is_building();
                QEvent enter(QEvent::Enter);
                QCoreApplication::sendEvent(card, &enter);
            }
            return false;
        }
        bool entered = false;
        bool building = false;
    };
    grid->window()->show();
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    for (const bool inOneGo : {true, false}) {
        SCOPED_TRACE(inOneGo ? "the page built in one go" : "the page built a card a turn");
        grid->View()->set_build_slice_ms(inOneGo ? 60000 : 0);
        // The grid makes spare cards while the window is idle; the next
        // build takes them.
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        RestingPointer pointer;
        qApp->installEventFilter(&pointer);
        const bool loaded = Load([&] { grid->Reload(); });
        qApp->removeEventFilter(&pointer);
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(pointer.entered);
        EXPECT_EQ(pointer.building, inOneGo) << "whether the card shows while its page is built";
        PageVRSceneLibListView_RowItem *card = Card(1);
        ASSERT_TRUE(card);
        EXPECT_TRUE(WaitUntil([&] { return !card->OperationButton()->isHidden(); }));
        EXPECT_TRUE(Card(2)->OperationButton()->isHidden()) << "a card the pointer is not on";
    }
}

// A download that fails on this machine: the disk runs out of room half-way,
// the download folder may not be written, the connection is cut. The card
// offers "下载" again at once, the notice says what failed (with the cause
// where the user can do something about it), the log names the cause, and
// "下载" takes the download up from what arrived. A folder that cannot be
// written is known before the download starts: it is refused at the press,
// with the cause alone and no "开始下载".
TEST_F(SceneGridTest, AFailedDownloadOffersItAgainAndSaysWhy)
{
    // Scene 4's package is 8 MB of generated bytes: room runs out after 4.
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        std::string &uri = server->sim().area<sim::RuntimeState>().scenes.at(4).ue4Uri;
        const size_t at = uri.find("/static/scenes/");
        ASSERT_NE(at, std::string::npos);
        uri.replace(at, std::strlen("/static/scenes/"), "/static/gen/8000000/");
    }
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    hub->ChangeSkpDownloaderSavePath();
    QDir().mkpath(root);
    NoticeRecorder notice;
    hub->RegisterUi(&notice, UiDriverManager::UiActionNotice);
    QStringList ends;
    QObject::connect(hub, &UiDriverManager::signals_ItemDownloadFinished, grid,
                     [&](int id, bool ok) { ends << QString("%1:%2").arg(id).arg(ok); });
    const struct
    {
        const char *what;
        int id;
        std::function<std::shared_ptr<void>()> arrange;  // what makes it fail, for as long as it lives
        QString notice;
        QString logged;  // the cause in the log line
        bool refused = false;  // at the press, before the download starts
    } cases[] = {
        {"no room", 4,
         [] {
             auto full = std::make_shared<FileSizeLimit>(4 * 1024 * 1024);
             EXPECT_TRUE(full->isActive());
             return full;
         },
         QStringLiteral("[工业风办公室]传输失败：下载目录所在磁盘空间不足"), QStringLiteral("磁盘空间不足")},
        {"no right to write", 42,
         [&] {
             // The download thread opens the package's file.
             auto locked = std::make_shared<NoWriteRight>(root, QList<QThread *>{DownloadThread::Get(TransferLane::User)});
             EXPECT_TRUE(locked->isActive());
             return locked;
         },
         QStringLiteral("传输失败：没有写入下载目录的权限"), QStringLiteral("没有写入下载目录的权限"), true},
        {"connection cut", 1,
         [&] {
             EXPECT_TRUE(sim::breakNextPackage(server->sim(), "scene_1_v1.voqvr"));
             return std::shared_ptr<void>();
         },
         QStringLiteral("[现代客厅]传输失败：网络连接中断"), QStringLiteral("网络连接中断")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PageVRSceneLibListView_RowItem *card = Card(c.id);
        ASSERT_TRUE(card);
        notice.texts.clear();
        notice.icons.clear();
        ends.clear();
        const int logged = LogText().size();
        if (c.refused) {
            const std::shared_ptr<void> failing = c.arrange();
            card->slot_btn_operation_clicked();
            // Refused once a worker has judged the folder.
            EXPECT_TRUE(WaitUntil([&] { return !notice.texts.isEmpty(); }));
            EXPECT_FALSE(card->Ring());
            EXPECT_TRUE(ends.isEmpty());
            EXPECT_EQ(card->OperationButton()->toolTip(), QStringLiteral("下载"));
            EXPECT_EQ(notice.texts, QStringList{c.notice});
            EXPECT_EQ(notice.icons, QStringList{":images/voqvr/notice/ic_notice_error.png"});
            const QString log = LogText().mid(logged);
            EXPECT_TRUE(log.contains(QString("refused the download of scene %1: %2").arg(c.id).arg(c.logged)))
                << log.toStdString();
            bool recorded = true;
            RecordOf(c.id, &recorded);
            EXPECT_FALSE(recorded);
            continue;
        }
        {
            const std::shared_ptr<void> failing = c.arrange();
            // The download starts once a worker has judged the folder: the ring shows then.
            bool ringAtStart = false;
            QObject context;
            QObject::connect(hub, &UiDriverManager::Signal_NewDownloadingSceneNotice, &context,
                             [&](int id) { ringAtStart = ringAtStart || (id == c.id && card->Ring()); });
            card->slot_btn_operation_clicked();
            ASSERT_TRUE(WaitUntil([&] { return ringAtStart; }));
            ASSERT_TRUE(WaitUntil([&] { return !ends.isEmpty(); }));
        }
        EXPECT_EQ(ends, QStringList{QString("%1:0").arg(c.id)});
        EXPECT_FALSE(card->Ring()) << "the card does not stay at its last percentage";
        EXPECT_FALSE(card->IsDownloaded());
        EXPECT_EQ(card->OperationButton()->toolTip(), QStringLiteral("下载"));
        // The start's notice, then the failure's with the error icon.
        EXPECT_EQ(notice.texts, (QStringList{QStringLiteral("开始下载"), c.notice}));
        EXPECT_EQ(notice.icons,
                  (QStringList{":images/voqvr/notice/ic_notice.png", ":images/voqvr/notice/ic_notice_error.png"}));
        const QString log = LogText().mid(logged);
        const QString line = log.mid(log.indexOf(QString("%1下载失败:").arg(c.id))).section('\r', 0, 0);
        EXPECT_TRUE(line.contains(c.logged)) << line.toStdString() << "\n" << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("tmp_file已经不存在"))) << log.toStdString();
        ASSERT_TRUE(WaitUntil([&] { return RecordOf(c.id).Get_ResultType() == 3; })) << "stored failed";
    }
    // "下载" on the cut one takes it up from what arrived, and it arrives whole.
    const int requests = server->sim().hits("/static/scenes/scene_1_v1.voqvr");
    ends.clear();
    notice.texts.clear();
    Card(1)->slot_btn_operation_clicked();
    ASSERT_TRUE(WaitUntil([&] { return !ends.isEmpty(); }));
    EXPECT_EQ(ends, QStringList{"1:1"});
    ASSERT_EQ(server->sim().hits("/static/scenes/scene_1_v1.voqvr"), requests + 1);
    EXPECT_NE(server->sim().requestsTo("/static/scenes/scene_1_v1.voqvr").back().header("Range"), "");
    EXPECT_FALSE(notice.texts.contains(QStringLiteral("[现代客厅]传输失败：网络连接中断")));
    // The install it starts ends here, not in the next test over a folder gone by then.
    EXPECT_TRUE(WaitUntil([] { return !MMSCMibSingleton<UE4_Caller>::instance()->IsSceneInstalling(1); }, 60000));
}

// A package that arrived whole but could not be installed (no room for what
// it unpacks to): the card offers "安装", which installs it again from the
// disk, without asking the stand-in for it again.
TEST_F(SceneGridTest, AFailedInstallOffersInstallingAgainWithoutADownload)
{
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    hub->ChangeSkpDownloaderSavePath();
    // In the watched copy (below): the package's path, and the GUI thread
    // watched from here on.
    if (qEnvironmentVariableIsSet(kKeptWatchChild)) {
        const QString url = UE4FileHandler::CachedPackageUrl(1);
        std::printf("result package=%s\n",
                    QDir::cleanPath(hub->GetModelDownloadDir() + "/" + QUrl(url).fileName()).toUtf8().constData());
        std::fflush(stdout);
        ASSERT_TRUE(ArmGuiWatchHere());
    }
    const std::string sevenZip = SevenZipRunner::Program();
    ASSERT_FALSE(sevenZip.empty());
    FailingSevenZip full(home.path() + "/full/7zz", QString::fromStdString(sevenZip), FailingSevenZip::kNoSpace);
    SevenZipProgram::SetPath(full.Path());
    NoticeRecorder notice;
    hub->RegisterUi(&notice, UiDriverManager::UiActionNotice);
    QList<QPair<int, bool>> installs;
    QObject::connect(MMSCMibSingleton<UE4_Caller>::instance(), &UE4_Caller::signalSceneFinishedInstall, grid,
                     [&](int id, bool ok) { installs << qMakePair(id, ok); });
    const std::string package = "/static/scenes/scene_1_v1.voqvr";

    Card(1)->slot_btn_operation_clicked();
    ASSERT_TRUE(WaitUntil([&] { return !installs.isEmpty(); }, 60000));
    QCoreApplication::processEvents();  // the grid hears of it queued
    EXPECT_EQ(installs, (QList<QPair<int, bool>>{qMakePair(1, false)}));
    PageVRSceneLibListView_RowItem *card = Card(1);
    EXPECT_FALSE(card->IsDownloaded());
    EXPECT_FALSE(card->InstallingMask());
    // "安装" once a worker has found the package kept.
    EXPECT_TRUE(WaitUntil([&] { return card->OperationState() == int(PageVRSceneLibListView_RowItem::StateInstall); }));
    EXPECT_EQ(card->OperationButton()->toolTip(), QStringLiteral("安装"));
    EXPECT_TRUE(notice.texts.contains(QStringLiteral("场景文件安装失败：磁盘空间不足"))) << notice.texts.join('|').toStdString();
    EXPECT_EQ(server->sim().hits(package), 1);

    // A page built again offers it as well.
    ASSERT_TRUE(Load([&] { emit grid->PageBar()->currentPageChanged(300, 2); }));
    ASSERT_TRUE(Load([&] { emit grid->PageBar()->currentPageChanged(300, 1); }));
    card = Card(1);
    ASSERT_TRUE(card);
    // Built as "下载", then "安装" once the worker's look has answered.
    ASSERT_TRUE(WaitUntil([&] { return card->OperationButton()->toolTip() == QStringLiteral("安装"); }));

    // The press is decided on a worker's look at the package too.
    card->slot_btn_operation_clicked();
    ASSERT_TRUE(WaitUntil([&] { return card->InstallingMask() != nullptr || installs.size() > 1; }));
    ASSERT_TRUE(card->InstallingMask());
    EXPECT_EQ(card->InstallingMask()->text(), QStringLiteral("正在安装场景中…"));
    ASSERT_TRUE(WaitUntil([&] { return installs.size() == 2; }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(installs.last(), qMakePair(1, true));
    EXPECT_EQ(card->OperationButton()->toolTip(), QStringLiteral("打开"));
    EXPECT_FALSE(card->InstallingMask());
    EXPECT_TRUE(MMSCMibSingleton<Cache_DataDriver>::instance()->IsSceneLoaded(1));
    EXPECT_EQ(server->sim().hits(package), 1);
    EXPECT_EQ(full.Failures(), 1);
    SevenZipProgram::SetPath(QString());
}

// The same walk with the GUI thread's watch in a copy of this program: the
// card's state at the install's failure and at the page's new build, and the
// press of "安装", leave every look at the kept package to a worker.
TEST(SceneCardKeptPackage, TheGuiThreadLeavesTheKeptPackageToAWorker)
{
    SKIP_WATCH_UNDER_THREAD_SANITIZER();
    if (qEnvironmentVariableIsSet(kKeptWatchChild))
        GTEST_SKIP() << "the parent case";
    const WatchedCopyRun run =
        RunCopyWatched(kKeptWatchChild, "SceneGridTest.AFailedInstallOffersInstallingAgainWithoutADownload");
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    if (run.refused || run.Value("armed") == "0")
        GTEST_SKIP() << "the kernel refused the watch";
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString package = run.Value("package");
    ASSERT_FALSE(package.isEmpty()) << run.output.toStdString();
    const QList<WatchedCall> calls = run.CallsUnder(package);
    EXPECT_TRUE(calls.isEmpty()) << WatchedCopyRun::Described(calls).toStdString();
}

TEST_F(SceneGridTest, ARingClickSwitchesToTheUserCentre)
{
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    emit hub->Signal_NewDownloadingSceneNotice(2);
    ASSERT_TRUE(Card(2)->Ring());
    QSignalSpy notices(hub, &UiDriverManager::Signal_NewDownloadingSceneNotice);
    Card(2)->Ring()->Slot_this_clicked();
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(0).toInt(), -1);
}

} // namespace

namespace {

// A downloaded scene with 2 of its 5 materials on disk: the counter, and a
// click that fetches the other three, each arrival counted.
TEST_F(SceneGridTest, TheMaterialCounterCountsAndFetchesTheMissingFiles)
{
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    PageVRSceneLibListView_RowItem *card = Card(21);
    ASSERT_TRUE(card);
    ASSERT_FALSE(card->ConfigUrl().isEmpty());
    const QString key = "NB_MAT_" + QFileInfo(QUrl(card->ConfigUrl()).path()).fileName();
    const QString origin = QString::fromStdString(server->origin());
    Json::Value list(Json::arrayValue);
    const int pictures[] = {41, 43, 44, 45, 46};
    for (int i = 0; i < 5; ++i) {
        Json::Value entry;
        entry["id"] = 900 + i;
        entry["downloadUrl"] = QString("%1/static/files/scenes/%2_1.png").arg(origin).arg(pictures[i]).toStdString();
        entry["targetfile"] = QString("%1matPath/Mat_%2.png").arg(root).arg(900 + i).toStdString();
        list.append(entry);
    }
    for (int i : {0, 3}) {
        const QString path = QString::fromStdString(list[i]["targetfile"].asString());
        QDir().mkpath(QFileInfo(path).absolutePath());
        transfertest::WriteAll(path, "present");
    }
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->SetJson(UE4_Caller::kSceneMatGroup, key, list);
    MMSCMibSingleton<Cache_DataDriver>::instance()->AddLoadedScene(21);

    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    card = Card(21);
    ASSERT_TRUE(card->IsDownloaded());
    // The files are counted by a worker: the counter shows with its answer.
    ASSERT_TRUE(WaitUntil([&] { return !card->MaterialButton()->isHidden(); }));
    EXPECT_EQ(card->MaterialButton()->text(), QStringLiteral("已下载素材(2/5)"));
    EXPECT_FALSE(card->MaterialButton()->hintWidget()->isHidden()) << "the red dot";
    EXPECT_TRUE(card->MaterialBar()->isHidden());

    QStringList counts;
    card->slot_btn_down_mat_clicked();
    EXPECT_TRUE(card->MaterialsDownloading());
    EXPECT_FALSE(card->MaterialBar()->isHidden());
    EXPECT_TRUE(card->MaterialButton()->hintWidget()->isHidden());
    ASSERT_TRUE(WaitUntil([&] {
        const QString text = card->MaterialButton()->text();
        if (counts.isEmpty() || counts.last() != text)
            counts << text;
        return text == QStringLiteral("已下载素材(5/5)");
    }));
    EXPECT_TRUE(counts.contains(QStringLiteral("已下载素材(3/5)")) || counts.contains(QStringLiteral("已下载素材(4/5)")))
        << counts.join(' ').toStdString();
    EXPECT_TRUE(card->MaterialBar()->isHidden());
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        EXPECT_TRUE(QFileInfo(QString::fromStdString(list[i]["targetfile"].asString())).isFile());
}

// The cards after the first page are made ahead while the window is idle
// and their pictures asked for before the page is filled in: every picture
// is fetched once however the pages are walked, every card shows its own,
// and no card made ahead is left behind.
TEST_F(SceneGridTest, CardsMadeAheadFetchEachPictureOnceAndLeaveNoCardBehind)
{
    owner->show();
    // Hidden cards under the grid that no page holds: the spares.
    const auto spares = [&] {
        int hidden = 0;
        const QList<PageVRSceneLibListView_RowItem *> shown = grid->View()->Cards();
        for (PageVRSceneLibListView_RowItem *card : grid->findChildren<PageVRSceneLibListView_RowItem *>()) {
            if (!shown.contains(card)) {
                EXPECT_TRUE(card->isHidden());
                ++hidden;
            }
        }
        return hidden;
    };
    const auto picturePath = [](PageVRSceneLibListView_RowItem *card) {
        Json::Value scene;
        EXPECT_TRUE(ThisJsonCommon::Parse(card->Item().GetJson(), &scene));
        return QUrl(ThisJsonCommon::GetString(scene, "pic").split(',').value(0)).path().toStdString();
    };
    std::set<std::string> pictures;
    const std::vector<int> walk = {0, 2, 3, 1, 2, 3};
    for (int page : walk) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(Load([&] {
            if (page)
                emit grid->PageBar()->currentPageChanged(300, page);
            else
                grid->Reload();
        }));
        const QList<PageVRSceneLibListView_RowItem *> cards = grid->View()->Cards();
        ASSERT_FALSE(cards.isEmpty());
        ASSERT_TRUE(WaitUntil([&] {
            return std::none_of(cards.begin(), cards.end(), [](PageVRSceneLibListView_RowItem *card) {
                return card->HasPictureDownloader() || card->Picture()->pixmap(Qt::ReturnByValue).isNull();
            });
        }));
        for (PageVRSceneLibListView_RowItem *card : cards) {
            EXPECT_TRUE(card->isVisible()) << card->SceneId();
            const std::string picture = picturePath(card);
            if (!picture.empty())  // a scene without a picture shows the default one
                pictures.insert(picture);
        }
        // The spares come back while the page rests; never more than a page.
        ASSERT_TRUE(WaitUntil([&] { return spares() == PageVRSceneLibListView_ViewTable::PageSize; }));
    }
    EXPECT_GE(pictures.size(), 20u);
    for (const std::string &picture : pictures)
        EXPECT_EQ(server->sim().requestsTo(picture).size(), 1u) << picture;
}

// The first page's cards are made ahead too, while the grid waits for its
// first list: the page is filled in on them.
TEST_F(SceneGridTest, TheFirstPageIsBuiltOnCardsMadeBeforeItsList)
{
    owner->show();
    const auto hiddenCards = [&] {
        QSet<PageVRSceneLibListView_RowItem *> hidden;
        for (PageVRSceneLibListView_RowItem *card : grid->findChildren<PageVRSceneLibListView_RowItem *>()) {
            if (card->isHidden())
                hidden.insert(card);
        }
        return hidden;
    };
    ASSERT_TRUE(WaitUntil([&] { return hiddenCards().size() == PageVRSceneLibListView_ViewTable::PageSize; }));
    const QSet<PageVRSceneLibListView_RowItem *> madeAhead = hiddenCards();
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    const QList<PageVRSceneLibListView_RowItem *> cards = grid->View()->Cards();
    EXPECT_EQ(CardIds(), kPage1);
    for (PageVRSceneLibListView_RowItem *card : cards)
        EXPECT_TRUE(madeAhead.contains(card)) << card->SceneId();
}


// A download that resumes after the page's cards were built from the stored
// records, as one the program's end cut resumes once the sign-in's scenes
// are in (the sign-in read it failed): its card shows the ring from the
// moment it runs, and its button and its card agree.
TEST_F(SceneGridTest, ADownloadResumedAfterThePagesReadShowsItsRing)
{
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    const QString url = UE4FileHandler::CachedPackageUrl(41);
    ASSERT_FALSE(url.isEmpty());
    const QString root = hub->GetModelDownloadDir();
    const QString name = QUrl(url).fileName();
    ASSERT_TRUE(transfertest::WriteAll(root + name, QByteArray(2000, 'x')));
    // Cut with 2,000 bytes kept: the record reads failed.
    history->AddSceneDownloadRecord(41, 0, name);
    history->slot_ModelFile_Finishedloading(41, false);
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    ASSERT_TRUE(Card(41));
    ASSERT_FALSE(Card(41)->Ring());

    QList<bool> ringWhenRunning;
    QObject::connect(hub, &UiDriverManager::Signal_SceneDownloadRuns, grid, [&](int id) {
        if (id == 41)
            ringWhenRunning << (Card(41) && Card(41)->Ring() && Card(41)->Ring()->IsBound());
    });
    QStringList ends;
    QObject::connect(hub, &UiDriverManager::signals_ItemDownloadFinished, grid,
                     [&](int id, bool ok) { ends << QString("%1:%2").arg(id).arg(ok); });
    hub->ResumeSceneDownloads({41});
    ASSERT_TRUE(WaitUntil([&] { return !ringWhenRunning.isEmpty(); }));
    EXPECT_EQ(ringWhenRunning, QList<bool>{true});
    EXPECT_TRUE(Card(41)->OperationButton()->isHidden());
    ASSERT_TRUE(WaitUntil([&] { return !ends.isEmpty(); }));
}

} // namespace
