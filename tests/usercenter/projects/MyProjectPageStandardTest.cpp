// The standard plans page against the stand-in and the local store: which
// option-bar buttons each sale state and choice turns on, choosing cards one
// at a time or all, publishing (by the plan's player version), taking scenes
// off sale, sharing, deleting plans from this computer, the style filter and
// the reloads by key.
#include "support/ListLoads.h"
#include "usercenter/projects/PlanCardsFixture.h"

#include "data/session/Cache_DataDriver.h"
#include "library/filters/tags/TagsSimpleFilter.h"
#include "library/filters/tags/TagsStyleFilter.h"
#include "app/OffThreadJob.h"
#include "store/LocalStoreDataDriver.h"
#include "support/AnsweringAsker.h"
#include "support/NestedLoopProbe.h"
#include "support/WaitUntil.h"
#include "usercenter/projects/standard/MyProjectPageStandard.h"
#include "usercenter/projects/standard/MyProjectPageStandardListView.h"
#include "usercenter/projects/standard/MyProjectPageStandard_Frame.h"
#include "usercenter/projects/standard/MyProjectPageStandard_OptBar.h"
#include "usercenter/projects/standard/MyProjectPageStandard_RowItem.h"
#include "widgets/kit/boxes/MyMsgBox_A.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/lists/ListBuilds.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

void VoqInitResources();

namespace {

const char kStandardGroup[] = "ApiGetMyStandardSceneList";

class StandardPageTest : public PlanCardsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlanCardsTest::SetUp());
        VoqInitResources();
        // The filter lists (sale states, styles), as the sign-in loads them.
        ASSERT_TRUE(driver->ApiGetSceneQueryParams());
        for (const char *key : {"on_sale_status", "style_id", "current_ids"})
            driver->SetText(kStandardGroup, key, QString());
        MMSCMibSingleton<Cache_DataDriver>::instance()->SetMyProjectStyleFilter("style_id", QString());
        QObject::connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, &context,
                         [this](QString key, QString text) { reloads << key + "=" + text; });
        QObject::connect(hub, &UiDriverManager::Signal_ShowFormOnStageLevelByKeyName, &context,
                         [this](QString key, QString text) { forms << key + "=" + text; });
    }
    void TearDown() override
    {
        page.reset();
        PlanCardsTest::TearDown();
    }

    // A plan the player saved, with its player version; its row id.
    int SavePlan(const QString &name, int ueVer = 411)
    {
        Json::Value plan(Json::objectValue);
        plan["createTime"] = QString("2026-05-0%1 10:00:00").arg(++saved).toStdString();
        plan["planName"] = name.toStdString();
        plan["account"] = l2->GetAccount().toStdString();
        plan["ueVer"] = ueVer;
        return SavePlayerPlan(plan);
    }
    // The page shown and loaded in sale state 1 (the filter's first tag).
    void OpenPage()
    {
        page = std::make_unique<MyProjectPageStandard>(nullptr);
        page->resize(1100, 700);
        page->show();
        page->Refresh(false);
        WaitLoaded();
    }
    void WaitLoaded()
    {
        ASSERT_TRUE(WaitUntil([this] { return !View()->IsLoading(); }));
        QCoreApplication::processEvents();
    }
    void ChooseSaleState(int state)
    {
        page->SaleFilter()->slot_my_item_clicked(state);
        WaitLoaded();
    }
    MyProjectPageStandardListView *View() { return page->Frame()->ViewTable(); }
    MyProjectPageStandard_OptBar *Bar() { return page->OptBar(); }
    QList<MyProjectPageStandard_RowItem *> Cards()
    {
        return View()->Cards();
    }
    // "上架 下架 分享 删除 重命名", 1 for an enabled button.
    QString Enabled()
    {
        QString s;
        for (auto *b : {Bar()->PutOnSaleButton(), Bar()->PutOffSaleButton(), Bar()->ShareButton(),
                        Bar()->DeleteButton(), Bar()->RenameButton()})
            s += b->isDisabledState() ? '0' : '1';
        return s;
    }
    QString Ids() { return driver->GetText(kStandardGroup, "current_ids"); }

    std::unique_ptr<MyProjectPageStandard> page;
    QStringList reloads;
    QStringList forms;
    int saved = 0;
};

TEST_F(StandardPageTest, EachSaleStateAndChoiceTurnsOnItsButtons)
{
    OpenPage();
    EXPECT_EQ(Enabled(), "00000") << "nothing chosen yet";
    const struct
    {
        int state, chosen;
        const char *enabled;
    } cases[] = {
        {1, 7, "10010"}, {1, -1, "00010"}, {1, 0, "00000"},
        {2, 7, "01000"}, {2, -1, "01000"}, {2, 0, "00000"},
        {3, 7, "01100"}, {3, -1, "01000"}, {3, 0, "00000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1/%2").arg(c.state).arg(c.chosen).toStdString());
        Bar()->ResetButtons();
        Bar()->SetupForChoice(c.state, 0, c.chosen);
        EXPECT_EQ(Enabled(), c.enabled);
    }
    // Another state changes nothing.
    Bar()->SetupForChoice(3, 0, 7);
    Bar()->SetupForChoice(0, 0, 0);
    EXPECT_EQ(Enabled(), "01100");
    Bar()->ResetButtons();
    EXPECT_EQ(Enabled(), "00000");
}

TEST_F(StandardPageTest, LocalPlansAreListedNewestFirstAndChosenOneAtATime)
{
    const int first = SavePlan("方案一");
    const int second = SavePlan("方案二");
    OpenPage();
    EXPECT_EQ(driver->GetText(kStandardGroup, "on_sale_status"), "1");
    const auto cards = Cards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->ItemId(), second) << "newest first";
    EXPECT_EQ(cards[1]->ItemId(), first);
    EXPECT_TRUE(cards[0]->OpenInPlayerButton()->isVisibleTo(cards[0]));

    cards[0]->Slot_btn_choose_clicked();
    EXPECT_EQ(Ids(), QString::number(second));
    EXPECT_EQ(Enabled(), "10010");
    cards[1]->Slot_btn_choose_clicked();
    EXPECT_FALSE(cards[0]->IsChosen()) << "a second card unticks the first";
    EXPECT_TRUE(cards[1]->IsChosen());
    EXPECT_EQ(Ids(), QString::number(first));

    Bar()->Slot_btn_choose_all_clicked();
    EXPECT_TRUE(Bar()->IsAllTicked());
    EXPECT_TRUE(cards[0]->IsChosen() && cards[1]->IsChosen());
    EXPECT_EQ(Ids(), QString("%1,%2").arg(second).arg(first));
    EXPECT_EQ(Enabled(), "00010") << "select all enables 删除 only";
    Bar()->Slot_btn_choose_all_clicked();
    EXPECT_FALSE(cards[0]->IsChosen() || cards[1]->IsChosen());
    EXPECT_EQ(Ids(), QString("%1,%2").arg(second).arg(first)) << "unticking all keeps the last ids";
    EXPECT_EQ(Enabled(), "00000");
}

// The plans' cards come a few a turn of the event loop (here one a turn) when
// their list arrives; the page counts as loading until the last is made.
TEST_F(StandardPageTest, ThePlanCardsAreMadeInTurns)
{
    for (const char *name : {"方案一", "方案二", "方案三"})
        SavePlan(QString::fromUtf8(name));
    OpenPage();
    ASSERT_EQ(Cards().size(), 3);
    View()->set_build_slice_ms(0);
    page->Refresh(false);
    ASSERT_TRUE(FirstBuildTurnRan([this] { return Cards().size(); }));
    EXPECT_EQ(Cards().size(), 1) << "one card in the first turn";
    EXPECT_TRUE(View()->IsLoading());
    EXPECT_GT(PendingListBuilds(), 0);
    WaitLoaded();
    EXPECT_EQ(Cards().size(), 3);
}

TEST_F(StandardPageTest, SelectAllOnAnEmptyPageUnticksTheBoxAgain)
{
    OpenPage();
    ASSERT_TRUE(Cards().isEmpty());
    Bar()->Slot_btn_choose_all_clicked();
    EXPECT_FALSE(Bar()->IsAllTicked());
    EXPECT_EQ(Enabled(), "00000");
}

TEST_F(StandardPageTest, PublishingFollowsThePlayerVersion)
{
    const int old = SavePlan("旧版方案", 411);
    const int newer = SavePlan("新版方案", 412);
    OpenPage();
    const struct
    {
        int row;
        const char *form, *notice;
    } cases[] = {
        {old, "FormUserUploadProjectScene=0|%1", ""},
        {newer, "", "暂不支持该版本的场景上架，功能继续开发中..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        forms.clear();
        notice.texts.clear();
        for (auto *card : Cards())
            if (card->ItemId() == c.row)
                card->Slot_btn_choose_clicked();
        // The plan is read on the store's writer; a second press before its
        // answer adds nothing.
        Bar()->Slot_btn_put_on_sale_clicked();
        EXPECT_TRUE(Bar()->IsPutOnSalePending());
        Bar()->Slot_btn_put_on_sale_clicked();
        ASSERT_TRUE(StoreAnswered());
        EXPECT_FALSE(Bar()->IsPutOnSalePending());
        EXPECT_EQ(forms, *c.form ? QStringList{QString::fromUtf8(c.form).arg(c.row)} : QStringList());
        EXPECT_EQ(notice.texts, *c.notice ? QStringList{QString::fromUtf8(c.notice)} : QStringList());
    }
}

TEST_F(StandardPageTest, DeletingTickedPlansRemovesEachThenReloadsOnce)
{
    SavePlan("a");
    SavePlan("b");
    SavePlan("c");
    const int kept = SavePlan("d");
    OpenPage();
    ASSERT_EQ(Cards().size(), 4);
    // Declined: nothing goes.
    {
        AnsweringAsker asker(1);
        Bar()->Slot_btn_choose_all_clicked();
        Bar()->Slot_btn_item_delete_clicked();
        EXPECT_EQ(asker.texts(), QStringList{QString::fromUtf8("确认要将方案从这台电脑中删除吗?")});
        // The answer is taken from the event loop.
        QCoreApplication::processEvents();
    }
    QMap<int, ListItemDataModel> rows;
    int pages = 0;
    MMSCMibSingleton<Cache_DataDriver>::instance()->QueryMyProjectScenes(&rows, &pages, 1, 100);
    EXPECT_EQ(rows.size(), 4);

    QStringList three;
    for (auto *card : Cards())
        if (card->ItemId() != kept)
            three << QString::number(card->ItemId());
    driver->SetText(kStandardGroup, "current_ids", three.join(','));
    reloads.clear();
    notice.texts.clear();
    // The cover goes up once the answer is taken, while the store removes
    // the plans (the reload comes with the store's answer).
    auto covers = std::make_shared<int>(0);
    auto mostCovers = std::make_shared<int>(0);
    QObject::connect(hub, &UiDriverManager::signal_api_start_loading, &context, [covers, mostCovers] {
        *mostCovers = qMax(*mostCovers, ++*covers);
    });
    QObject::connect(hub, &UiDriverManager::signal_api_close_loading, &context, [covers] { --*covers; });
    AnsweringAsker asker(0);
    Bar()->Slot_btn_item_delete_clicked();
    EXPECT_EQ(*mostCovers, 0) << "nothing before the answer is taken";
    // The store's answer closes the cover, reloads the page and says so.
    ASSERT_TRUE(WaitUntil([this] { return !reloads.filter("MyProjectPageStandard").isEmpty(); }));
    EXPECT_EQ(*mostCovers, 1) << "the cover was up while the store removed the plans";
    EXPECT_EQ(*covers, 0);
    rows.clear();
    MMSCMibSingleton<Cache_DataDriver>::instance()->QueryMyProjectScenes(&rows, &pages, 1, 100);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().Get_Id(), kept);
    EXPECT_EQ(reloads.filter("MyProjectPageStandard"), QStringList{"MyProjectPageStandard=1"});
    EXPECT_EQ(notice.texts, QStringList{QString::fromUtf8("删除方案成功")});
    WaitLoaded();
    EXPECT_EQ(Cards().size(), 1) << "the page reloaded in place";
    // No player runs: its outbox keeps a delete of each plan removed, handed
    // to it one after another.
    QStringList told;
    ASSERT_TRUE(WaitUntil([&told, this] {
        QMap<int, QString> kept;
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->ReadUE4UnhandledMsgs(l2->GetAccount(), kept);
        told.clear();
        for (const QString &text : kept) {
            Json::Value message;
            if (ThisJsonCommon::Parse(text, &message))
                told << ThisJsonCommon::GetString(ThisJsonCommon::Member(message, "body"), "planName");
        }
        return told.size() == 3;
    })) << told.join(',').toStdString();
    told.sort();
    EXPECT_EQ(told, (QStringList{"a", "b", "c"}));
}

// The bar asks without a nested event loop: the press returns with its box
// open and the window's loop going on; the answer is taken once the box
// closes. An answer that comes when the bar is gone is taken by nobody.
TEST_F(StandardPageTest, TheBarsQuestionWaitsInNoLoopOfItsOwn)
{
    SavePlan("a");
    SavePlan("b");
    OpenPage();
    ASSERT_EQ(Cards().size(), 2);
    const auto stored = [] {
        QMap<int, ListItemDataModel> rows;
        int pages = 0;
        MMSCMibSingleton<Cache_DataDriver>::instance()->QueryMyProjectScenes(&rows, &pages, 1, 100);
        return rows.size();
    };
    const auto openBox = [this]() -> MyMsgBox_A * {
        for (MyMsgBox_A *box : Bar()->findChildren<MyMsgBox_A *>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    };
    // Should the press wait in a loop of its own, the box is closed from
    // inside that loop (so that the test ends at all).
    const int base = QThread::currentThread()->loopLevel();
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QThread::currentThread()->loopLevel() <= base)
            return;
        if (MyMsgBox_A *box = openBox())
            box->reject();
    });
    closer.start(0);
    auto covers = std::make_shared<int>(0);
    QObject::connect(hub, &UiDriverManager::signal_api_start_loading, &context, [covers] { ++*covers; });

    Bar()->Slot_btn_choose_all_clicked();
    {
        NestedLoopProbe probe;
        Bar()->Slot_btn_item_delete_clicked();
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(probe.Deepest(), 0) << "the press ran a loop of its own";
    }
    MyMsgBox_A *box = openBox();
    ASSERT_NE(box, nullptr) << "no box open after the press";
    EXPECT_EQ(box->firstLabel()->text(), QString::fromUtf8("确认要将方案从这台电脑中删除吗?"));
    EXPECT_EQ(*covers, 0);
    EXPECT_EQ(stored(), 2) << "nothing goes before the answer";
    // OK: the plans go.
    QTest::mouseClick(box->okButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return !reloads.filter("MyProjectPageStandard").isEmpty(); }));
    EXPECT_EQ(*covers, 1);
    EXPECT_EQ(stored(), 0);
    EXPECT_TRUE(WaitUntil([&] { return openBox() == nullptr; })) << "the box stays open";

    // An answer on its way when the page (and its bar) goes: nobody takes it.
    SavePlan("c");
    WaitLoaded();
    OpenPage();
    ASSERT_EQ(Cards().size(), 1);
    Bar()->Slot_btn_choose_all_clicked();
    *covers = 0;
    {
        AnsweringAsker asker(0);
        Bar()->Slot_btn_item_delete_clicked();
        EXPECT_EQ(asker.texts().size(), 1);
    }
    page.reset();
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    OffThreadJob::WaitForAll();
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
    EXPECT_EQ(*covers, 0) << "an answer was taken for a bar that is gone";
    EXPECT_EQ(stored(), 1);
}

TEST_F(StandardPageTest, OnSaleScenesAreSharedAndTakenOffSale)
{
    OpenPage();
    ChooseSaleState(3);
    EXPECT_EQ(driver->GetText(kStandardGroup, "on_sale_status"), "3");
    auto cards = Cards();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0]->ItemId(), 21);
    EXPECT_FALSE(cards[0]->OpenInPlayerButton()->isVisibleTo(cards[0]));
    cards[0]->Slot_btn_choose_clicked();
    EXPECT_EQ(Enabled(), "01100");

    forms.clear();
    Bar()->Slot_btn_item_share_clicked();
    EXPECT_EQ(forms, QStringList{"FormUserShare=21"});

    // Cancelled: nothing is sent.
    server->sim().clearRequests();
    {
        AnsweringAsker asker(1);
        Bar()->Slot_btn_put_off_sale_clicked();
        EXPECT_EQ(asker.texts(), QStringList{QString::fromUtf8("确认要将方案从VR场景库中下架吗?")});
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(Hits("/room/api/room/soldOut"), 0);
    AnsweringAsker asker(0);
    notice.texts.clear();
    Bar()->Slot_btn_put_off_sale_clicked();
    // Sent once the answer is taken, from the event loop.
    ASSERT_TRUE(WaitUntil([this] { return !notice.texts.isEmpty(); }));
    const auto sent = server->sim().requestsTo("/room/api/room/soldOut");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("roomId"), "21");
    EXPECT_EQ(notice.texts, QStringList{QString::fromUtf8("已下架场景")});
    WaitLoaded();
    EXPECT_TRUE(Cards().isEmpty()) << "the list reloaded without the scene";
    EXPECT_EQ(Enabled(), "00000");
}

TEST_F(StandardPageTest, ARefusedSaleRequestShowsNoSuccess)
{
    OpenPage();
    ChooseSaleState(3);
    ASSERT_EQ(Cards().size(), 1);
    Cards()[0]->Slot_btn_choose_clicked();
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::Body;
    fault.body = R"({"success":false,"errMsg":"x"})";
    server->sim().addFault("/room/api/room/soldOut", fault);
    AnsweringAsker asker(0);
    notice.texts.clear();
    Bar()->Slot_btn_put_off_sale_clicked();
    ASSERT_TRUE(WaitUntil([this] { return Hits("/room/api/room/soldOut") > 0; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(notice.texts.contains(QString::fromUtf8("已下架场景")));
}

TEST_F(StandardPageTest, AStyleChosenThenUnchosenClearsBothStyleFilters)
{
    OpenPage();
    ChooseSaleState(3);
    page->StyleFilter()->slot_my_item_clicked(3, QString::fromUtf8("现代"));
    WaitLoaded();
    EXPECT_EQ(driver->GetText(kStandardGroup, "style_id"), "3");
    server->sim().clearRequests();
    page->Refresh(false);
    WaitLoaded();
    auto lists = server->sim().requestsTo("/room/api/room/sceneList");
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists.back().param("attributes"), "189-3");

    page->StyleFilter()->slot_my_item_clicked(3, QString::fromUtf8("现代"));
    WaitLoaded();
    EXPECT_EQ(driver->GetText(kStandardGroup, "style_id"), "");
    lists = server->sim().requestsTo("/room/api/room/sceneList");
    ASSERT_FALSE(lists.empty());
    EXPECT_FALSE(lists.back().hasParam("attributes"));
    // The local list is unfiltered again too.
    SavePlan("任意风格");
    ChooseSaleState(1);
    EXPECT_EQ(Cards().size(), 1);
}

TEST_F(StandardPageTest, ReloadsByKeyAndDuringALoad)
{
    SavePlan("一");
    OpenPage();
    ChooseSaleState(3);
    // Another state: the filter turns to "未上架".
    hub->Slot_GenericReloadUIByKeyName("MyProjectPageStandard", "1");
    WaitLoaded();
    EXPECT_EQ(page->SaleFilter()->GetChoosedId(), 1);
    EXPECT_EQ(Cards().size(), 1);
    // The same state: the list reloads in place and shows a newly saved plan.
    SavePlan("二");
    hub->Slot_GenericReloadUIByKeyName("MyProjectPageStandard", "1");
    WaitLoaded();
    EXPECT_EQ(Cards().size(), 2);
    // Other keys are not for this page.
    SavePlan("三");
    hub->Slot_GenericReloadUIByKeyName("MyProjectPageStandardX", "1");
    QCoreApplication::processEvents();
    EXPECT_FALSE(View()->IsLoading());
    EXPECT_EQ(Cards().size(), 2);

    // Reloads asked for while one runs come as one more load after it: two
    // list requests, not three.
    ChooseSaleState(3);
    server->sim().clearRequests();
    page->Frame()->Reload();
    EXPECT_TRUE(View()->IsLoading());
    page->Frame()->Reload();
    page->Frame()->Reload();
    WaitLoaded();
    EXPECT_EQ(Hits("/room/api/room/sceneList"), 2);
}

// The player saves a plan while the cards of the last save are still being
// made: the page's reload for it is not lost, the new plan shows.
TEST_F(StandardPageTest, APlanSavedWhileTheCardsAreMadeStillShows)
{
    for (const char *name : {"方案一", "方案二", "方案三"})
        SavePlan(QString::fromUtf8(name));
    OpenPage();
    ASSERT_EQ(Cards().size(), 3);
    View()->set_build_slice_ms(0);
    hub->Slot_GenericReloadUIByKeyName("MyProjectPageStandard", "1");
    ASSERT_TRUE(FirstBuildTurnRan([this] { return Cards().size(); }));
    ASSERT_TRUE(View()->IsLoading()) << "the cards of the first reload are still being made";
    SavePlan(QString::fromUtf8("方案四"));
    hub->Slot_GenericReloadUIByKeyName("MyProjectPageStandard", "1");
    WaitLoaded();
    EXPECT_EQ(Cards().size(), 4);
}

TEST_F(StandardPageTest, TurningThePageResetsTheBar)
{
    for (int i = 0; i < 10; ++i)
        SavePlan(QString("方案%1").arg(i));
    OpenPage();
    ASSERT_EQ(Cards().size(), 8);
    Bar()->Slot_btn_choose_all_clicked();
    ASSERT_TRUE(Bar()->IsAllTicked());
    ASSERT_EQ(Enabled(), "00010");
    page->Frame()->PageBar()->setCurrentPage(2, true);
    ASSERT_TRUE(WaitUntil([this] {
        QCoreApplication::processEvents();
        return Cards().size() == 2;
    }));
    EXPECT_FALSE(Bar()->IsAllTicked());
    EXPECT_EQ(Enabled(), "00000");
}

} // namespace
