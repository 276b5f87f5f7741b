// The plan row base: what it shows of a plan the scene player saved (picture
// rebased into the player's folder, shortened name), its delete question and
// the scene status check; the project list of the saved plans with its
// keyword and tag.
#include "usercenter/projects/PlanCardsFixture.h"

#include "app/helpers/ThisImageCommon.h"
#include "data/transfers/TransferTestSupport.h"
#include "support/AnsweringAsker.h"
#include "support/WaitUntil.h"
#include "data/records/ItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "support/PictureLoads.h"
#include "usercenter/projects/cards/MyProjectListView.h"
#include "usercenter/projects/cards/MyProjectListView_RowItem.h"
#include "usercenter/projects/cards/MyProjectListView_ViewTable.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/FlowLayout.h"

#include <QImage>
#include <QLabel>

namespace {

ListItemDataModel Item(int id, const QString &name, const std::string &json, int status = 0)
{
    ListItemDataModel item;
    item.Set_Id(id);
    item.Set_Name(name);
    item.SetJson(json);
    item.SetStatus(status);
    return item;
}

QImage ShownRow(QLabel *label)
{
    return label->pixmap(Qt::ReturnByValue).toImage();
}

// What the label would show for the file.
QImage Expected(const QString &path)
{
    QLabel label;
    ThisImageCommon::SetLabelPicture(&label, 173, 138, path, false, false, false, false);
    return ShownRow(&label);
}

class PlanRowTest : public PlanCardsTest
{
};

TEST_F(PlanRowTest, ThePictureOfAPlanIsTakenFromThePlayersFolderWhenItIsRelative)
{
    const QString engine = hub->GetUE4EngineDirPath();
    const QString picture = home.path() + "/shots/plan.png";
    QImage blue(40, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QDir().mkpath(home.path() + "/shots");
    ASSERT_TRUE(blue.save(picture));
    QDir().mkpath(engine + "Nimbrel/Saved");
    ASSERT_TRUE(blue.save(engine + "Nimbrel/Saved/p.png"));
    const struct
    {
        const char *img;  // null: no "img" member
        QString path;     // what the card reads
    } cases[] = {
        {nullptr, ""},
        {"", ""},
        {"./../Nimbrel/Saved/p.png", engine + "/Nimbrel/Saved/p.png"},
        {"./Saved/p.png", engine + "./Saved/p.png"},
        {"/abs/Nimbrel/x.png", "/abs/Nimbrel/x.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.img ? c.img : "(none)");
        Json::Value plan(Json::objectValue);
        plan["createTime"] = "2026-01-02 03:04:05";
        plan["planName"] = "客厅方案";
        if (c.img)
            plan["img"] = c.img;
        EXPECT_EQ(MyProjectListView_RowItem::PlanPicturePath(c.img ? c.img : ""), c.path);
        MyProjectListView_RowItem card(nullptr);
        card.SetItemData(1, Item(3, "客厅方案", ThisJsonCommon::Styled(plan)));
        ASSERT_TRUE(SettlePictureLoads());
        const QString file = c.path.isEmpty() ? QString(kDefaultAlbumPicture) : c.path;
        EXPECT_EQ(ShownRow(card.PictureLabel()), Expected(file));
        EXPECT_EQ(card.CreateTime(), "2026-01-02 03:04:05");
        EXPECT_EQ(card.PlanName(), "客厅方案");
    }
    // The rebased picture is really there and shown, read on a worker: the
    // card has answered before it arrives.
    MyProjectListView_RowItem card(nullptr);
    {
        transfertest::PoolHold hold;
        card.SetItemData(1, Item(3, "p", R"({"img": "./x/Nimbrel/Saved/p.png"})"));
        EXPECT_TRUE(ShownRow(card.PictureLabel()).isNull());
    }
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_EQ(ShownRow(card.PictureLabel()), Expected(engine + "/Nimbrel/Saved/p.png"));
    EXPECT_FALSE(ShownRow(card.PictureLabel()).isNull());
}

TEST_F(PlanRowTest, ANameIsShortenedToElevenWideCharactersWithTheWholeNameAsToolTip)
{
    const struct
    {
        QString name;
        bool cut;
    } cases[] = {
        {"客厅方案", false},
        {"一二三四五六七八九十壹", false},  // 22 units
        {"abcdefghijklmnopqrstuv", false},
        {"一二三四五六七八九十壹贰", true},
        {"abcdefghijklmnopqrstuvwxyz", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        MyProjectListView_RowItem card(nullptr);
        card.SetItemData(1, Item(1, c.name, "not json"));
        const QString shown = card.NameLabel()->text();
        if (c.cut) {
            EXPECT_TRUE(shown.endsWith("...")) << shown.toStdString();
            EXPECT_TRUE(c.name.startsWith(shown.chopped(3))) << shown.toStdString();
            EXPECT_LT(shown.size(), c.name.size() + 3);
        } else {
            EXPECT_EQ(shown, c.name);
        }
        EXPECT_TRUE(card.NameLabel()->toolTip().contains(c.name));
        // Text that does not parse leaves the card with its id, name and text only.
        EXPECT_EQ(card.ItemJson(), "not json");
        EXPECT_TRUE(card.CreateTime().isEmpty());
    }
}

TEST_F(PlanRowTest, TheButtonsShowOnlyWhileThePointerRestsOnTheCard)
{
    MyProjectListView_RowItem card(nullptr);
    card.show();
    EXPECT_FALSE(card.OpenButton()->isVisible());
    EXPECT_EQ(card.OpenButton()->geometry().topLeft(), QPoint(168 - card.OpenButton()->width(), 5));
    EXPECT_EQ(card.DeleteButton()->geometry().topLeft(), QPoint(163 - 2 * card.DeleteButton()->width(), 5));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&card, &enter);
    EXPECT_TRUE(card.OpenButton()->isVisible());
    EXPECT_TRUE(card.DeleteButton()->isVisible());
    EXPECT_FALSE(card.BadgeLabel()->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&card, &leave);
    EXPECT_FALSE(card.OpenButton()->isVisible());
    EXPECT_EQ(card.size(), QSize(206, 178));
}

TEST_F(PlanRowTest, DeletingAsksFirstAndADeclinedQuestionChangesNothing)
{
    Json::Value plan(Json::objectValue);
    plan["createTime"] = "2026-02-03 04:05:06";
    plan["planName"] = "卧室方案";
    plan["account"] = l2->GetAccount().toStdString();
    plan["attribute"]["sceneInfo"]["id"] = 21;
    const int row = SavePlayerPlan(plan);
    ASSERT_GT(row, 0);
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    const struct
    {
        int answer;  // 0 OK, 1 Cancel
        bool gone;
    } cases[] = {{1, false}, {-1, false}, {0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        AnsweringAsker asker(c.answer);
        MyProjectListView_RowItem card(nullptr);
        card.SetItemData(1, Item(row, "卧室方案", ThisJsonCommon::Styled(plan)));
        card.slot_btn_operation_delete_clicked();
        EXPECT_EQ(asker.texts(), QStringList{"确定要将方案从我的方案库删除吗?"});
        ASSERT_TRUE(StoreAnswered());  // a confirmed delete runs on the store's writer
        StringMap found;
        ASSERT_TRUE(store->GetMyProjectSceneByRow(row, found));
        EXPECT_EQ(found.isEmpty(), c.gone);
    }
}

TEST_F(PlanRowTest, TheSceneStatusCheckSaysWhyAPlanCannotOpen)
{
    const struct
    {
        int status;
        const char *text;
        bool offersDownload;
    } cases[] = {
        {1, "该场景文件已过期,确定需要重新下载吗?", true},
        {2, "该场景文件已下架,只能删除或等待官方重新上架。", false},
        {3, "该场景文件已下架,只能删除或等待官方重新上架。", false},
        {4, "该场景文件已被删,确定需要重新下载吗?", true},
        {7, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        AnsweringAsker asker(1);  // declined: nothing is downloaded
        MyProjectListView_RowItem card(nullptr);
        card.SetItemData(1, Item(21, "标准餐厅", "{}", c.status));
        EXPECT_FALSE(card.CheckSceneStatus());
        ASSERT_EQ(asker.questions().size(), 1);
        EXPECT_EQ(asker.questions().at(0).text, QString::fromUtf8(c.text));
        bool found = true;
        RecordOf(21, &found);
        EXPECT_FALSE(found);
    }
    AnsweringAsker asker(0);
    MyProjectListView_RowItem card(nullptr);
    card.SetItemData(1, Item(21, "标准餐厅", "{}", 0));
    EXPECT_TRUE(card.CheckSceneStatus());
    EXPECT_TRUE(asker.questions().isEmpty());
}

// A plan whose scene is to be downloaded again pays under the scene's name
// as its record has it, never its card's tool tip (markup) or its cut label.
TEST_F(PlanRowTest, ADownloadAgainPaysUnderTheScenesRecordName)
{
    const char *const names[] = {
        "现代客厅",
        "A & B <loft>",
        "一个名字很长很长的现代简约风格三室两厅大户型客厅设计方案 & <更多>",
    };
    const int ids[] = {2, 3, 4};
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        const QString name = QString::fromUtf8(names[i]);
        const QString url = QString("%1/static/scenes/scene_%2_v1.voqvr").arg(QString::fromStdString(server->origin())).arg(ids[i]);
        // The scene's record, as the library caches it, priced.
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(ids[i]);
        scene.Set_Name(name);
        scene.Set_Price(10);
        scene.Set_ExpandJson(QString(R"({"id":%1,"ue4Uri":"%2","source":1})").arg(ids[i]).arg(url).toStdString());
        MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(scene);
        ASSERT_GT(MMSCMibSingleton<Cache_DataDriver>::instance()->GetItem(ids[i]).GetPrice(), 0);

        Json::Value plan(Json::objectValue);
        plan["attribute"]["sceneInfo"]["ue4Uri"] = url.toStdString();
        AnsweringAsker asker(0);  // download again: yes; pay: yes
        MyProjectListView_RowItem card(nullptr);
        card.SetItemData(1, Item(ids[i], name, ThisJsonCommon::Styled(plan), 1));
        const size_t before = server->sim().requestsTo("/legacy/pay/nimbrelPay").size();
        EXPECT_FALSE(card.CheckSceneStatus());
        ASSERT_TRUE(WaitUntil([&] { return server->sim().requestsTo("/legacy/pay/nimbrelPay").size() > before; }));
        EXPECT_EQ(server->sim().requestsTo("/legacy/pay/nimbrelPay").back().param("articleName"), names[i]);
        TakeWorkerAnswers();
    }
}

TEST_F(PlanRowTest, TheProjectListKeepsAKeywordOrATagNeverBoth)
{
    MyProjectListView list(nullptr);
    MyProjectListView_ViewTable *table = list.Table();
    EXPECT_TRUE(table->SetKeywords("客厅"));
    EXPECT_FALSE(table->SetKeywords("客厅"));
    EXPECT_EQ(table->Params(), (QMap<QString, QString>{{"keywords", "客厅"}}));
    EXPECT_TRUE(table->SetTag(5));
    EXPECT_EQ(table->Params(), (QMap<QString, QString>{{"tag", "5"}}));
    EXPECT_FALSE(table->SetTag(5));
    EXPECT_TRUE(table->SetKeywords(""));
    EXPECT_EQ(table->Params(), (QMap<QString, QString>{{"keywords", ""}}));
}

TEST_F(PlanRowTest, TheProjectListShowsTheSavedPlansAsCards)
{
    MyProjectListView empty(nullptr);
    empty.Table()->ReloadFromFirstPage();
    ASSERT_TRUE(WaitUntil([&] { return empty.NoResultLabel()->isVisibleTo(&empty); }));

    for (int i = 0; i < 3; ++i) {
        Json::Value plan(Json::objectValue);
        plan["createTime"] = QString("2026-03-0%1 10:00:00").arg(i + 1).toStdString();
        plan["planName"] = QString("方案%1").arg(i).toStdString();
        plan["account"] = l2->GetAccount().toStdString();
        SavePlayerPlan(plan);
    }
    MyProjectListView list(nullptr);
    QString first;
    QObject::connect(list.Table(), &MyProjectListView_ViewTable::signal_send_data, &context,
                     [&first](QString text) { first = text; });
    list.Table()->ReloadFromFirstPage();
    ASSERT_TRUE(WaitUntil([&] { return list.Table()->findChildren<MyProjectListView_RowItem *>().size() == 3; }));
    EXPECT_FALSE(list.NoResultLabel()->isVisibleTo(&list));
    EXPECT_TRUE(first.contains("方案")) << first.toStdString();
}

} // namespace
