// The custom plan page against the stand-in's sibling-tool projects: the
// project title and material records, the plans and published scenes of each
// sale state, the option bar's buttons, publishing (".pak" projects only),
// taking scenes off sale, the reload by key and the page bar's reset.
#include "usercenter/projects/PlanCardsFixture.h"

#include "library/filters/tags/TagsSimpleFilter.h"
#include "platform-sim/FrandleState.h"
#include "support/AnsweringAsker.h"
#include "usercenter/projects/cards/PageCustomGroupItemsListView_RowItem.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItems.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItemsListView.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItems_Frame.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItems_OptBar.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"

#include <QLabel>

#include <memory>

void VoqInitResources();

namespace {

const char kCustomItemsGroup[] = "ApiGetMySceneList";

class CustomPageTest : public PlanCardsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlanCardsTest::SetUp());
        VoqInitResources();
        // The filter lists (sale states, styles), as the sign-in loads them.
        ASSERT_TRUE(driver->ApiGetSceneQueryParams());
        for (const char *key : {"on_sale_status", "current_pro_id", "current_ids"})
            driver->SetText(kCustomItemsGroup, key, QString());
        QObject::connect(hub, &UiDriverManager::Signal_ShowFormOnStageLevelByKeyName, &context,
                         [this](QString key, QString text) { forms << key + "=" + text; });
    }
    void TearDown() override
    {
        page.reset();
        PlanCardsTest::TearDown();
    }
    template <class F>
    void WithTool(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        f(server->sim().area<sim::FrandleState>());
    }
    // The page showing the project, loaded in sale state 1.
    void OpenPage(int projectId)
    {
        ASSERT_NO_FATAL_FAILURE(ListProjects());
        page = std::make_unique<MyProjectPageCustomGroupItems>(nullptr);
        page->resize(1100, 700);
        page->show();
        page->Slot_ReloadUI(QString(), QString::number(projectId));
        page->Refresh(true);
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
    MyProjectPageCustomGroupItemsListView *View() { return page->Frame()->ViewTable(); }
    MyProjectPageCustomGroupItems_OptBar *Bar() { return page->OptBar(); }
    QList<int> CardIds()
    {
        QList<int> ids;
        for (auto *card : View()->Cards())
            ids << card->ItemId();
        return ids;
    }
    // "上架 下架 删除 重命名", 1 for an enabled button.
    QString Enabled()
    {
        QString s;
        for (auto *b : {Bar()->PutOnSaleButton(), Bar()->PutOffSaleButton(), Bar()->DeleteButton(), Bar()->RenameButton()})
            s += b->isDisabledState() ? '0' : '1';
        return s;
    }

    std::unique_ptr<MyProjectPageCustomGroupItems> page;
    QStringList forms;
};

TEST_F(CustomPageTest, EachSaleStateAndChoiceTurnsOnItsButtons)
{
    OpenPage(501);
    EXPECT_EQ(Enabled(), "0000");
    const struct
    {
        int state, chosen;
        const char *enabled;
    } cases[] = {
        {1, 12, "1000"}, {1, -1, "0000"}, {1, 0, "0000"},
        {2, 12, "0100"}, {2, -1, "0100"}, {2, 0, "0000"},
        {3, 12, "0100"}, {3, -1, "0100"}, {3, 0, "0000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1/%2").arg(c.state).arg(c.chosen).toStdString());
        Bar()->ResetButtons();
        Bar()->SetupForChoice(c.state, 501, c.chosen);
        EXPECT_EQ(Enabled(), c.enabled);
        EXPECT_EQ(Bar()->ProjectId(), 501);
        EXPECT_EQ(Bar()->ChosenId(), c.chosen);
    }
}

TEST_F(CustomPageTest, ShowingAProjectTitlesItAndAsksForItsMaterials)
{
    server->sim().clearRequests();
    OpenPage(501);
    EXPECT_EQ(page->ProjectLabel()->text(), QString::fromUtf8("> 样板间改造"));
    EXPECT_EQ(driver->GetText(kCustomItemsGroup, "current_pro_id"), "501");
    int materialRequests = 0;
    for (const auto &r : server->sim().requests())
        materialRequests += r.path.find("material/search/byId") != std::string::npos ? 1 : 0;
    EXPECT_GE(materialRequests, 1);

    // Id 0 and an unknown project leave the title as it was.
    page->Slot_ReloadUI(QString(), "0");
    EXPECT_EQ(driver->GetText(kCustomItemsGroup, "current_pro_id"), "0");
    page->Slot_ReloadUI(QString(), "x");
    page->Slot_ReloadUI(QString(), "999");
    EXPECT_EQ(page->ProjectLabel()->text(), QString::fromUtf8("> 样板间改造"));

    // A blank name is shown as "---".
    WithTool([](sim::FrandleState &s) {
        for (auto &p : s.projects)
            if (p.id == 502)
                p.proName = "   ";
    });
    ASSERT_NO_FATAL_FAILURE(ListProjects());
    page->Slot_ReloadUI(QString(), "502");
    EXPECT_EQ(page->ProjectLabel()->text(), QString::fromUtf8("> ---"));
}

TEST_F(CustomPageTest, EachSaleStateListsItsPlansOrScenes)
{
    OpenPage(501);
    EXPECT_EQ(page->SaleFilter()->GetChoosedId(), 1);
    EXPECT_EQ(CardIds(), QList<int>{603}) << "the plans not yet published";
    ChooseSaleState(2);
    EXPECT_EQ(CardIds(), QList<int>{12});
    ChooseSaleState(3);
    EXPECT_EQ(CardIds(), QList<int>{11});

    // The publishing form's reload turns the filter to "审核中".
    hub->Slot_GenericReloadUIByKeyName("MyProjectPageCustomGroupItems", "2");
    WaitLoaded();
    EXPECT_EQ(page->SaleFilter()->GetChoosedId(), 2);
    EXPECT_EQ(CardIds(), QList<int>{12});
}

TEST_F(CustomPageTest, PublishingNeedsAPakProject)
{
    OpenPage(501);
    ASSERT_EQ(View()->Cards().size(), 1);
    View()->Cards()[0]->Slot_btn_choose_clicked();
    EXPECT_EQ(driver->GetText(kCustomItemsGroup, "current_ids"), "603");
    EXPECT_EQ(Enabled(), "1000");
    Bar()->Slot_btn_put_on_sale_clicked();
    QCoreApplication::processEvents();
    EXPECT_EQ(forms, QStringList{"FormUserUploadProjectScene=501|603"});

    forms.clear();
    WithTool([](sim::FrandleState &s) {
        for (auto &p : s.projects)
            if (p.id == 501)
                p.downloadAddress = "/static/frandle/501.zip";
    });
    ASSERT_NO_FATAL_FAILURE(ListProjects());
    notice.texts.clear();
    Bar()->Slot_btn_put_on_sale_clicked();
    QCoreApplication::processEvents();
    EXPECT_TRUE(forms.isEmpty());
    EXPECT_EQ(notice.texts, QStringList{QString::fromUtf8("无效的操作或数据")});
}

TEST_F(CustomPageTest, OnSaleScenesAreTakenOffSaleAfterTheQuestion)
{
    OpenPage(501);
    ChooseSaleState(3);
    ASSERT_EQ(CardIds(), QList<int>{11});
    Bar()->Slot_btn_choose_all_clicked();
    EXPECT_TRUE(Bar()->IsAllTicked());
    EXPECT_EQ(driver->GetText(kCustomItemsGroup, "current_ids"), "11");
    EXPECT_EQ(Enabled(), "0100");
    server->sim().clearRequests();
    {
        AnsweringAsker asker(1);
        Bar()->Slot_btn_put_off_sale_clicked();
        EXPECT_EQ(asker.texts(), QStringList{QString::fromUtf8("确认要将方案从VR场景库中下架吗?")});
        // The answer is taken from the event loop.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(Hits("/room/api/room/soldOut"), 0);
    AnsweringAsker asker(0);
    notice.texts.clear();
    Bar()->Slot_btn_put_off_sale_clicked();
    ASSERT_TRUE(WaitUntil([this] { return !notice.texts.isEmpty(); }));
    const auto sent = server->sim().requestsTo("/room/api/room/soldOut");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("roomId"), "11");
    EXPECT_EQ(notice.texts, QStringList{QString::fromUtf8("已下架场景")});
    WaitLoaded();
    EXPECT_TRUE(CardIds().isEmpty());
    EXPECT_EQ(Enabled(), "0000");
}

TEST_F(CustomPageTest, SelectAllThenAnotherPageLeavesNothingChosen)
{
    OpenPage(501);
    ChooseSaleState(3);
    Bar()->Slot_btn_choose_all_clicked();
    ASSERT_EQ(Enabled(), "0100");
    // The page bar's change: the bar is reset for the new page's cards.
    emit page->Frame()->signal_page_changed();
    EXPECT_FALSE(Bar()->IsAllTicked());
    EXPECT_EQ(Enabled(), "0000");
}

} // namespace
