// The custom plan card against the stand-in's sibling-tool server: the plan's
// configuration file fetched into the tool's cache before open and delete
// show, the card picture, the material count and the one-plan-at-a-time
// material download (a slow file, a file that always fails, a card built
// while its plan downloads), the refusals and the tick box.
#include "usercenter/projects/PlanCardsFixture.h"

#include "app/helpers/ThisImageCommon.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/FrandleState.h"
#include "support/AnsweringAsker.h"
#include "usercenter/projects/cards/PageCustomGroupItemsListView_RowItem.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProgressBar>

#include <memory>

namespace {

using Card = PageCustomGroupItemsListView_RowItem;

QImage ShownCard(QLabel *label)
{
    return label->pixmap(Qt::ReturnByValue).toImage();
}

QImage DefaultPicture()
{
    QLabel label;
    ThisImageCommon::SetLabelPicture(&label, 173, 138, kDefaultAlbumPicture, false, false,
                                     false, false);
    return ShownCard(&label);
}

class CustomPlanCardTest : public PlanCardsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlanCardsTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(ListProjects(502));
        plans = PlansOf(502);
        ASSERT_EQ(plans.keys(), (QList<int>{611, 612, 613, 614}));
    }
    void TearDown() override
    {
        MMSCMibSingleton<AloneDownloaderManager>::instance()->Clear();
        PlanCardsTest::TearDown();
    }
    // A card as SetItemData leaves it: its looks at the disk still on a worker.
    std::unique_ptr<Card> MakeNow(int planId)
    {
        auto card = std::make_unique<Card>(nullptr);
        card->SetItemData(1, plans.value(planId));
        return card;
    }
    // A card once the workers' looks at its files answered.
    std::unique_ptr<Card> Make(int planId)
    {
        auto card = MakeNow(planId);
        EXPECT_TRUE(WaitUntil([&card] { return card->FilesKnown(); }));
        return card;
    }
    static QString Text(const std::unique_ptr<Card> &card) { return card->MaterialButton()->text(); }
    static bool Shows(QWidget *widget, Card *card) { return widget->isVisibleTo(card); }
    QString ConfigOf(const QString &planName) const
    {
        return Cache() + "1001/502_别墅方案/" + planName + "/" + planName + ".json";
    }
    bool Registered(int planId)
    {
        return MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains(QString("FR_MAT_PLAN_%1").arg(planId));
    }

    QMap<int, ListItemDataModel> plans;
};

TEST_F(CustomPlanCardTest, TheConfigurationIsFetchedIntoTheToolsCacheAndOnlyThenOpenAndDeleteShow)
{
    EXPECT_EQ(plans[611].GetValue()["proId"].asInt(), 502);
    auto card = MakeNow(611);
    EXPECT_EQ(QDir::cleanPath(card->ConfigPath()), QDir::cleanPath(ConfigOf("书房方案")));
    EXPECT_FALSE(Shows(card->OpenInPlayerButton(), card.get()));
    EXPECT_FALSE(Shows(card->PlanDeleteButton(), card.get()));
    // The look at the disk is a worker's: the fetch follows its answer.
    EXPECT_FALSE(card->HasConfigLoader());
    EXPECT_FALSE(card->FilesKnown());
    ASSERT_TRUE(WaitUntil([&] { return Shows(card->OpenInPlayerButton(), card.get()); }));
    EXPECT_TRUE(Shows(card->PlanDeleteButton(), card.get()));
    EXPECT_FALSE(Shows(card->OpenInToolButton(), card.get()));
    QFile file(ConfigOf("书房方案"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), sim::storedFileBytes(server->sim(), "/static/plans/611.json"));
    EXPECT_EQ(Hits("/static/plans/611.json"), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(card->HasConfigLoader());

    // A plan whose file is here already is not fetched again and the file is kept.
    Touch(ConfigOf("露台方案"), "mine");
    auto kept = Make(612);
    EXPECT_FALSE(kept->HasConfigLoader());
    EXPECT_TRUE(Shows(kept->OpenInPlayerButton(), kept.get()));
    EXPECT_EQ(Hits("/static/plans/612.json"), 0);

    // Without an address the buttons never appear.
    auto none = Make(614);
    EXPECT_FALSE(none->HasConfigLoader());
    EXPECT_FALSE(Shows(none->OpenInPlayerButton(), none.get()));
    EXPECT_FALSE(QFileInfo::exists(ConfigOf("储物间方案")));
}

TEST_F(CustomPlanCardTest, APlanNameLeadingOutOfTheCacheWritesNothing)
{
    ListItemDataModel item = plans[611];
    Json::Value plan = item.GetValue();
    plan["planName"] = "../x";
    item.SetValue(plan);
    Card card(nullptr);
    card.SetItemData(1, item);
    EXPECT_TRUE(card.ConfigPath().isEmpty());
    EXPECT_FALSE(card.HasConfigLoader());
    EXPECT_FALSE(card.OpenInPlayerButton()->isVisibleTo(&card));
    QCoreApplication::processEvents();
    EXPECT_EQ(Hits("/static/plans/611.json"), 0);
    EXPECT_FALSE(QFileInfo::exists(Cache() + "1001/x"));
    EXPECT_FALSE(QFileInfo::exists(Cache() + "1001/x.json"));
}

TEST_F(CustomPlanCardTest, TheCardPictureComesFromThePictureCacheOrTheDefault)
{
    auto cover = Make(611);
    // Not in the cache, as the worker that looked found: fetched (its loader
    // may come and go between two looks of the wait, so what shows is what
    // tells: a picture that is not the default one, with no loader left).
    EXPECT_TRUE(WaitUntil([&] {
        return !cover->HasPictureLoader() && !ShownCard(cover->PictureLabel()).isNull()
               && ShownCard(cover->PictureLabel()) != DefaultPicture();
    }));
    EXPECT_NE(ShownCard(cover->PictureLabel()), DefaultPicture());

    auto noCover = Make(613);
    EXPECT_FALSE(noCover->HasPictureLoader());
    EXPECT_EQ(ShownCard(noCover->PictureLabel()), DefaultPicture());

    // An address whose cached copy would lie outside the picture folder.
    ListItemDataModel item = plans[612];
    Json::Value plan = item.GetValue();
    plan["coverPhotoAddr"] = server->origin() + "/../../outside.jpg";
    item.SetValue(plan);
    Card escaping(nullptr);
    escaping.SetItemData(1, item);
    EXPECT_FALSE(escaping.HasPictureLoader());
    EXPECT_EQ(ShownCard(escaping.PictureLabel()), DefaultPicture());

    // A published scene shows its "pic" and nothing of a plan.
    const struct
    {
        const char *json;
        bool loads;
    } scenes[] = {{R"({"pic": ""})", false}, {R"({"id": 9})", false}};
    for (const auto &s : scenes) {
        ListItemDataModel published;
        published.Set_Id(9);
        published.Set_Name("已上架场景");
        published.SetJson(s.json);
        Card card(nullptr);
        card.SetItemData(1, published);
        EXPECT_EQ(card.HasPictureLoader(), s.loads);
        EXPECT_EQ(ShownCard(card.PictureLabel()), DefaultPicture());
        EXPECT_FALSE(card.MaterialButton()->isVisibleTo(&card));
        EXPECT_FALSE(card.OpenInPlayerButton()->isVisibleTo(&card));
    }
}

TEST_F(CustomPlanCardTest, TheMaterialButtonCountsThePlansFiles)
{
    const struct
    {
        int plan;
        QList<QPair<int, int>> present;  // material id, category
        bool shown;
        QString text;
        bool hint;
    } cases[] = {
        {612, {}, false, "", false},
        {611, {}, true, "已下载素材(0/2)", true},
        {611, {{15, 5}}, true, "已下载素材(1/2)", true},
        {611, {{16, 4}}, true, "已下载素材(2/2)", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        for (const auto &m : c.present)
            Touch(MaterialFile(m.first, m.second));
        auto card = Make(c.plan);
        EXPECT_EQ(Shows(card->MaterialButton(), card.get()), c.shown);
        if (c.shown) {
            EXPECT_EQ(Text(card), c.text);
            EXPECT_EQ(Shows(card->MaterialButton()->hintWidget(), card.get()), c.hint);
        }
        EXPECT_FALSE(Shows(card->ProgressBar(), card.get()));
        EXPECT_FALSE(card->IsDownloading());
    }
}

TEST_F(CustomPlanCardTest, MaterialsComeOneAtATimeAndOnePlanAtATime)
{
    auto slow = Make(613);  // 16, then 19, which comes slowly
    auto other = Make(611);
    slow->show();
    EXPECT_EQ(Text(slow), "已下载素材(0/2)");
    slow->slot_btn_down_mat_clicked();
    EXPECT_TRUE(slow->IsDownloading());
    EXPECT_TRUE(Shows(slow->ProgressBar(), slow.get()));
    EXPECT_EQ(slow->MaterialButton()->textStyle(), "color: rgb(20,172,213);font:12px;");
    EXPECT_TRUE(Registered(613));

    // Another plan's button meanwhile.
    other->slot_btn_down_mat_clicked();
    EXPECT_FALSE(other->IsDownloading());
    EXPECT_EQ(bubbles.last(), "其他方案的素材正在下载中，不支持同时下载多个方案素材，请稍后再试...");
    // A second click on the same plan.
    slow->slot_btn_down_mat_clicked();
    EXPECT_EQ(bubbles.last(), "该素材正在下载中...");
    // Deleting while it downloads.
    slow->Slot_btn_operation_FR_item_clicked();
    EXPECT_EQ(bubbles.last(), "该方案的素材正在下载中，请等待素材下载完后再删除该方案。");
    EXPECT_FALSE(slow->isHidden());

    // The other plan's card counts the shared material once it arrived.
    QObject::connect(slow.get(), &Card::signal_OneMatLoaded, other.get(), &Card::slot_OtherPlanOneMatLoad);
    QObject::connect(slow.get(), &Card::signal_OneMatLoaded, slow.get(), &Card::slot_OtherPlanOneMatLoad);
    ASSERT_TRUE(WaitUntil([&] { return Text(other) == "已下载素材(1/2)"; }));
    ASSERT_TRUE(WaitUntil([&] { return !slow->IsDownloading(); }));
    EXPECT_EQ(Text(slow), "已下载素材(2/2)");
    EXPECT_FALSE(Shows(slow->ProgressBar(), slow.get()));
    EXPECT_FALSE(Registered(613));
    EXPECT_EQ(slow->MaterialButton()->textStyle(), "color: rgb(253,253,253);font:12px;");
    EXPECT_TRUE(QFileInfo(MaterialFile(16, 4)).isFile());
    EXPECT_TRUE(QFileInfo(MaterialFile(19, 3)).isFile());
    EXPECT_EQ(Hits("/static/materials/16.zip"), 1);
    EXPECT_EQ(Hits("/static/materials/19.zip"), 1);

    // Now the other plan may download.
    other->slot_btn_down_mat_clicked();
    EXPECT_TRUE(other->IsDownloading());
    ASSERT_TRUE(WaitUntil([&] { return !other->IsDownloading(); }));
    EXPECT_EQ(Text(other), "已下载素材(2/2)");
    EXPECT_EQ(Hits("/static/materials/16.zip"), 1);
}

TEST_F(CustomPlanCardTest, ACardBuiltWhileItsPlanDownloadsTakesTheDownloadOver)
{
    auto first = Make(613);
    first->slot_btn_down_mat_clicked();
    ASSERT_TRUE(Registered(613));
    first.reset();
    auto again = Make(613);
    EXPECT_TRUE(again->IsDownloading());
    EXPECT_TRUE(Shows(again->ProgressBar(), again.get()));
    EXPECT_EQ(again->MaterialButton()->textStyle(), "color: rgb(20,172,213);font:12px;");
    QObject::connect(again.get(), &Card::signal_OneMatLoaded, again.get(), &Card::slot_OtherPlanOneMatLoad);
    ASSERT_TRUE(WaitUntil([&] { return !again->IsDownloading(); }));
    EXPECT_EQ(Text(again), "已下载素材(2/2)");
    EXPECT_EQ(Hits("/static/materials/16.zip"), 1);
    EXPECT_EQ(Hits("/static/materials/19.zip"), 1);
}

TEST_F(CustomPlanCardTest, AFileThatAlwaysFailsIsAskedForABoundedNumberOfTimes)
{
    auto card = Make(614);  // material 18 never arrives
    EXPECT_EQ(Text(card), "已下载素材(0/1)");
    card->slot_btn_down_mat_clicked();
    ASSERT_TRUE(WaitUntil([&] { return !card->IsDownloading(); }));
    EXPECT_EQ(Hits("/static/materials/18.zip"), Card::kMaterialTries);
    EXPECT_EQ(card->MaterialFailures(), Card::kMaterialTries);
    EXPECT_EQ(Text(card), "已下载素材(0/1)");
    EXPECT_TRUE(Shows(card->MaterialButton()->hintWidget(), card.get()));
    EXPECT_FALSE(Shows(card->ProgressBar(), card.get()));
    EXPECT_FALSE(Registered(614));
    EXPECT_EQ(bubbles.last(), "素材下载失败，请稍后再试");
    // Idle again: another plan may start, and this one may be tried again.
    card->slot_btn_down_mat_clicked();
    EXPECT_TRUE(card->IsDownloading());
    ASSERT_TRUE(WaitUntil([&] { return !card->IsDownloading(); }));
    EXPECT_EQ(Hits("/static/materials/18.zip"), 2 * Card::kMaterialTries);
}

TEST_F(CustomPlanCardTest, OpeningNeedsThePackageAndTheConfigurationAndOffersTheMaterialsFirst)
{
    Touch(ConfigOf("书房方案"), "{}");
    auto card = Make(611);
    ASSERT_TRUE(Shows(card->OpenInPlayerButton(), card.get()));
    {
        AnsweringAsker asker(1);  // "No": go on without the materials
        bubbles.clear();
        card->Slot_btn_operation_open_in_NB_clicked();
        EXPECT_EQ(asker.texts(), QStringList{"该方案有未下载的素材，是否先下载素材?"});
        // The package is looked for by a worker: the answer comes after the press.
        EXPECT_TRUE(bubbles.isEmpty());
        ASSERT_TRUE(WaitUntil([&] { return !bubbles.isEmpty(); }));
        EXPECT_EQ(bubbles.last(), "Frandle场景文件未下载，请返回【自制方案-首页】下载");
        EXPECT_FALSE(card->IsDownloading());
    }
    {
        AnsweringAsker asker(0);  // "Yes": the materials come first
        bubbles.clear();
        card->Slot_btn_operation_open_in_NB_clicked();
        EXPECT_TRUE(card->IsDownloading());
        EXPECT_TRUE(bubbles.isEmpty());
        ASSERT_TRUE(WaitUntil([&] { return !card->IsDownloading(); }));
    }
    // Without its configuration file a plan says the file is on its way.
    QFile::remove(ConfigOf("书房方案"));
    Touch(tool->ProjectPackagePath(502, "别墅方案"));
    AnsweringAsker asker(1);
    bubbles.clear();
    card->Slot_btn_operation_open_in_NB_clicked();
    ASSERT_TRUE(WaitUntil([&] { return !bubbles.isEmpty(); }));
    EXPECT_EQ(bubbles.last(), "Frandle场景配置文件正在下载中，请稍后再试");
}

TEST_F(CustomPlanCardTest, DeletingAPlanAsksTheToolsServerAndHidesTheCard)
{
    Touch(ConfigOf("露台方案"), "{}");
    auto card = Make(612);
    card->show();
    card->Slot_btn_operation_FR_item_clicked();
    EXPECT_TRUE(card->isHidden());
    const auto deletes = server->sim().requestsTo("/frandle/project/plan/delete/");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].param("proId"), "502");
    EXPECT_EQ(deletes[0].param("delId"), "612");
    // Refused (the plan is gone now): the card stays.
    auto again = Make(612);
    again->show();
    again->Slot_btn_operation_FR_item_clicked();
    EXPECT_FALSE(again->isHidden());
}

TEST_F(CustomPlanCardTest, TheTickBoxAndItsBorderOutlastTheHover)
{
    auto card = Make(611);
    card->show();
    QList<int> chosen;
    QObject::connect(card.get(), &Card::signal_item_choose_new, &context, [&chosen](int id) { chosen << id; });
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(card.get(), &enter);
    EXPECT_TRUE(card->ChooseButton()->isVisible());
    card->Slot_btn_choose_clicked();
    EXPECT_EQ(card->ChosenIdText(), "611");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card.get(), &leave);
    EXPECT_TRUE(card->ChooseButton()->isVisible());
    EXPECT_EQ(card->PictureLabel()->styleSheet(), "border:2px solid rgb(20,172,213);");
    card->Slot_btn_choose_clicked();
    EXPECT_EQ(chosen, (QList<int>{611, 0}));
    EXPECT_EQ(card->ChosenIdText(), "");
    card->SetChosenExcept(true, 611);  // its own id: unchanged
    EXPECT_FALSE(card->IsChosen());
    card->SetChosenExcept(true, 0);
    EXPECT_TRUE(card->IsChosen());
    EXPECT_EQ(card->ChooseButton()->state(), 2);
}

} // namespace
