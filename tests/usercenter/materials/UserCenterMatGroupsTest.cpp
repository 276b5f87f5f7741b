// "我的素材库": the group grid's pages, its reload key, the cards' hover
// buttons and covers, deleting a group, and the upload button's two answers.
#include "support/ListLoads.h"
#include "MyMaterialsFixture.h"

#include "data/session/Login_DataDriver.h"
#include "platform-sim/SessionState.h"
#include "data/transfers/TransferTestSupport.h"
#include "support/AnsweringAsker.h"
#include "support/PictureLoads.h"
#include "support/SimFaults.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListBuilds.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Both ends are included, so Range(0, 7) gives eight positions; a start above the end gives an
// empty list.
QList<int> Range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

TEST_F(MyMaterialsTest, GroupsFillEightCardsAPageWithTheCreateCardOnPageOneOnly)
{
    const struct
    {
        int groups;
        int pages;
        // Positions count through the whole list and not within a page, so page two of eight
        // groups holds position 8 and not 0.
        QList<QList<int>> positions;  // the group positions of each page (0: the create card)
    } cases[] = {
        {0, 1, {{0}}},
        {7, 1, {Range(0, 7)}},
        {8, 2, {Range(0, 7), {8}}},
        {15, 2, {Range(0, 7), Range(8, 15)}},
        {16, 3, {Range(0, 7), Range(8, 15), {16}}},
    };
    // The create card takes a place like any group, so the pages are (groups + 1) / 8 rounded up:
    // 7 groups make 8 cards and one page, 8 groups make 9 cards and two, 16 groups make 17 cards
    // and three.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.groups);
        SetDesignerGroups(c.groups);
        ShowGrid();
        EXPECT_EQ(Groups()->PageBar()->pageCount(), c.pages);
        EXPECT_FALSE(Groups()->NoResult()->isVisibleTo(Groups())) << "the create card is always there";
        // The loop returns in its first pass, giving the id of the account's first group, or 0
        // when it has none. The ids expected below count up from it, so this relies on the
        // fixture's groups having consecutive ids.
        const int firstId = WithMaterials([](sim::MaterialState &s) {
            for (const auto *g : s.groupsOf(1001))
                return g->id;
            return 0;
        });
        for (int p = 1; p <= c.pages; ++p) {
            SCOPED_TRACE(p);
            if (p > 1)
                GoToPage(p);
            EXPECT_EQ(Groups()->PageBar()->currentPage(), p);
            QList<int> expected;
            // Position 0 is expected to carry id 0, and position n the id firstId + n - 1. With
            // eight groups, page two is the single id firstId + 7.
            for (int position : c.positions[p - 1])
                expected << (position == 0 ? 0 : firstId + position - 1);
            EXPECT_EQ(CardIds(), expected);
            QList<int> keys = Groups()->ViewTable()->PageItems().keys();
            EXPECT_EQ(keys, c.positions[p - 1]);
        }
    }
}

// Each card loads its group's picture: the page is made a card or a few at a
// time (here one a turn of the event loop), in the groups' order, and ends
// in the filler.
TEST_F(MyMaterialsTest, TheGroupCardsAreMadeInTurns)
{
    SetDesignerGroups(4);
    // Without a time budget the builder stops after one card, so the first turn can be seen on its
    // own. A larger budget could put several cards into that turn, and the count of one below
    // would fail.
    Groups()->ViewTable()->set_build_slice_ms(0);
    page->Refresh();
    Settle();  // the first load and its page
    ASSERT_EQ(Cards().size(), 5);
    // Taken from the finished first page, as the order that the second build has to reproduce.
    const QList<int> shown = CardIds();

    // The page is loaded a second time, and nothing may settle before the first turn has been
    // looked at, or the half-built state is gone.
    Groups()->ViewTable()->start_load(0);
    ASSERT_TRUE(FirstBuildTurnRan([this] { return Cards().size(); }));
    EXPECT_EQ(Cards().size(), 1) << "one card in the first turn";
    // The single card is only the beginning: the other four are still queued.
    EXPECT_GT(PendingListBuilds(), 0);
    WaitForListLoads();
    EXPECT_EQ(CardIds(), shown) << "all of them, in order";
    // The filler must come last in the layout; a card added behind it would make this index
    // smaller than count - 1.
    EXPECT_EQ(Groups()->ViewTable()->flow_layout()->indexOf(Groups()->ViewTable()->filler_widget()),
              Groups()->ViewTable()->flow_layout()->count() - 1);
}

TEST_F(MyMaterialsTest, ACardShowsItsGroupAndTheCreateCardItsPicture)
{
    SetDesignerGroups(2);
    ShowGrid();
    ASSERT_EQ(Cards().size(), 3);
    // The create card has position 0, so it is the first card and the groups start at index 1.
    UserCenterMatGroups_RowItem *create = Cards().at(0);
    EXPECT_EQ(create->size(), QSize(203, 250));
    // isVisibleTo asks whether the widget would show if the card did, so the answer does not
    // depend on the window really being on the screen.
    EXPECT_TRUE(create->CreatePicture()->isVisibleTo(create));
    EXPECT_FALSE(create->CoverArea()->isVisibleTo(create));
    // Qt::ReturnByValue picks the overload that returns a pixmap object, so a label without a
    // picture gives a null pixmap to test and no null pointer.
    EXPECT_FALSE(create->CreatePicture()->pixmap(Qt::ReturnByValue).isNull());
    UserCenterMatGroups_RowItem *group = Cards().at(1);
    EXPECT_EQ(group->NameLabel()->text(), "组1");
    EXPECT_FALSE(group->CreatePicture()->isVisibleTo(group));
    EXPECT_TRUE(group->CoverArea()->isVisibleTo(group));
    // An empty cover: the default album picture.
    EXPECT_TRUE(group->DefaultCover()->isVisibleTo(group));
    EXPECT_FALSE(group->DefaultCover()->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(MyMaterialsTest, OnlyTheExactKeyReloadsTheGrid)
{
    // The rows below each add one group, so three at the start end as seven; with the create card
    // that is eight cards, just what one page holds. A fifth row would spill onto page two and
    // break the card count compared below.
    SetDesignerGroups(3);
    ShowGrid();
    const struct
    {
        const char *key;
        bool reloads;
    } cases[] = {
        {"UserCenterMatGroups", true},
        {"UserCenterMatGroups/MatNum", false},
        {"UserCenterMatGroupsX", false},
        {"UserCenterMatCollectionsListView", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // A new group appears only when the grid reloads.
        sim::addMaterialGroup(server->sim(), 1001, std::string("新") + c.key);
        // Counted right before the key is sent, so a difference of one afterwards belongs to this
        // key alone.
        const size_t before = Sent("material/api/group/mine").size();
        hub->Slot_GenericReloadUIByKeyName(c.key, "");
        // Needed for the rows that expect no reload too: an unwanted request gets its chance to
        // appear before the count is compared.
        Settle();
        EXPECT_EQ(Sent("material/api/group/mine").size(), before + (c.reloads ? 1 : 0));
        const int groups = WithMaterials([](sim::MaterialState &s) { return int(s.groupsOf(1001).size()); });
        // After the first row's addition there are four groups, so a reloaded grid has five cards.
        // A grid that ignored the key still lacks the new group's card, which makes the comparison
        // false.
        EXPECT_EQ(Cards().size() == groups + 1, c.reloads);
        ShowGrid();  // in step again for the next row
    }
}

TEST_F(MyMaterialsTest, HoverOffersRenameAndDeleteExceptOnALockedGroup)
{
    // With these arguments card 2 is the locked one. Card 0 is the create card, so two different
    // reasons for having no buttons are covered.
    SetDesignerGroups(3, 1);
    ShowGrid();
    const QList<UserCenterMatGroups_RowItem *> cards = Cards();
    // Fatal on purpose: the loop indexes up to 3, and QList::at must not be called outside the
    // list.
    ASSERT_EQ(cards.size(), 4);
    const struct
    {
        int index;
        bool buttons;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        UserCenterMatGroups_RowItem *card = cards.at(c.index);
        EXPECT_EQ(card->IsLocked(), c.index == 2);
        Hover(card, true);
        EXPECT_EQ(card->RenameButton()->isVisibleTo(card), c.buttons);
        EXPECT_EQ(card->DeleteButton()->isVisibleTo(card), c.buttons);
        // The tooltips are checked on every card, including the two whose buttons stay hidden, so
        // they may not depend on the hover or the lock.
        EXPECT_EQ(card->RenameButton()->toolTip(), "修改别名");
        EXPECT_EQ(card->DeleteButton()->toolTip(), "删除分组");
        // The name lights up on all four cards: the hover colour is independent of whether the
        // card offers any buttons.
        EXPECT_TRUE(card->NameLabel()->styleSheet().contains("rgb(20,172,217)"));
        Hover(card, false);
        EXPECT_FALSE(card->RenameButton()->isVisibleTo(card));
        EXPECT_FALSE(card->DeleteButton()->isVisibleTo(card));
        EXPECT_TRUE(card->NameLabel()->styleSheet().contains("rgb(220,220,220)"));
    }
}

TEST_F(MyMaterialsTest, CardClicksOpenTheGroupTheFormOrTheRename)
{
    SetDesignerGroups(2);
    ShowGrid();
    // Remembered before the clicks, because the last one leaves the grid for another view.
    const int id = Cards().at(1)->GroupId();
    QTest::mouseClick(Cards().at(0)->CreatePicture(), Qt::LeftButton);
    // The create card and the rename button open the same form. The second text alone tells the
    // cases apart: empty for a new group, "modify/" and the id for an existing one.
    EXPECT_EQ(forms, (QList<QPair<QString, QString>>{{"FormUserCreateGroup", ""}}));
    forms.clear();
    QTest::mouseClick(Cards().at(1)->RenameButton(), Qt::LeftButton);
    EXPECT_EQ(forms, (QList<QPair<QString, QString>>{{"FormUserCreateGroup", QString("modify/%1").arg(id)}}));
    QTest::mouseClick(Cards().at(1)->CoverArea(), Qt::LeftButton);
    // The chosen group is recorded in the shared Cache_DataDriver singleton as well as switching
    // the view, so both effects are checked.
    EXPECT_EQ(MMSCMibSingleton<Cache_DataDriver>::instance()->GetCurrentAlbumId(), id);
    EXPECT_EQ(page->CurrentView(), int(UserCenterPageMat::GroupMaterials));
    EXPECT_FALSE(Groups()->isVisibleTo(page.get()));
    // The way back from a group's materials: the same page object shows the grid again.
    page->Slot_LoadIndexPage();
    EXPECT_EQ(page->CurrentView(), int(UserCenterPageMat::GroupGrid));
    EXPECT_TRUE(Groups()->isVisibleTo(page.get()));
}

TEST_F(MyMaterialsTest, DeletingAGroupAsksFirstAndReloadsAfterTheServerAgreed)
{
    const struct
    {
        const char *name;
        // The other two answers are 1 for the cancel button and -1 for a box closed without a
        // choice; neither may send a request.
        int answer;  // 0: OK
        bool refused;
        bool sent;
        // Differs from "sent" in the refused row only: the request goes out, but the group stays
        // and the grid is not reloaded.
        bool gone;
        const char *tray;
    } cases[] = {
        {"cancel", 1, false, false, false, nullptr},
        {"closed", -1, false, false, false, nullptr},
        {"OK", 0, false, true, true, "分组删除成功"},
        {"OK, refused", 0, true, true, false, "分组删除失败"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Nine groups and the create card are ten cards, eight on page one and two on page two.
        // After a deletion nine cards still need two pages, so the return to page one cannot come
        // from page two having vanished.
        SetDesignerGroups(9);
        ShowGrid();
        GoToPage(2);
        ASSERT_EQ(Cards().size(), 2);
        UserCenterMatGroups_RowItem *card = Cards().at(0);
        const int id = card->GroupId();
        const std::string path = "material/api/group/" + std::to_string(id);
        if (c.refused)
            server->sim().addFault("/rest/" + path, StatusFault(500, "{}"));
        // Cleared once the grid has loaded, so a "mine" request counted below can only be the
        // reload after the deletion.
        server->sim().clearRequests();
        trays.clear();
        // Must exist before the click: the question has been asked and answered by the time
        // mouseClick returns, as the next check of its text relies on.
        AnsweringAsker asker(c.answer);
        Hover(card, true);
        QTest::mouseClick(card->DeleteButton(), Qt::LeftButton);
        ASSERT_EQ(asker.texts(), QStringList({"删除分组将同时删除分组下素材!是否删除?"}));
        // Checked before Settle, so the delete request has to leave during the click itself and
        // not in a later turn of the event loop.
        EXPECT_EQ(Sent(path).size(), c.sent ? 1u : 0u);
        Settle();
        EXPECT_EQ(Sent("material/api/group/mine").size(), c.gone ? 1u : 0u);
        EXPECT_EQ(Groups()->PageBar()->currentPage(), c.gone ? 1 : 2) << "a deletion goes back to page 1";
        EXPECT_EQ(Groups()->PageBar()->pageCount(), 2);
        if (c.gone) {
            EXPECT_EQ(Card(id), nullptr);
        }
        EXPECT_TRUE(trays.isEmpty()) << "the outcome goes to the tray quietly: no bubble";
        Q_UNUSED(c.tray);
        // Takes the refusal away again, so a row added after the refused one would meet a server
        // that answers normally.
        server->sim().clearFaults();
    }
}

TEST_F(MyMaterialsTest, TheUploadButtonOpensTheFormOrTellsTheQuotaIsUsedUp)
{
    const struct
    {
        bool allowed;
        int bid;
        // The limit notice expected for a refused upload: -3 and 0 lead to the same one, the
        // positive number 7 to the VIP one.
        const char *limit;
    } cases[] = {
        {true, 0, nullptr},
        {false, -3, "matLimite"},
        {false, 0, "matLimite"},
        {false, 7, "matLimite_VIP"},
    };
    Login_DataDriver *login = MMSCMibSingleton<Login_DataDriver>::instance();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bid);
        {
            // The account belongs to the simulated server, so it is changed under that server's
            // lock. The block ends before the calls below, which need the server to answer from
            // this same state.
            std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
            sim::SimAccount *account = server->sim().area<sim::SessionState>().findById(1001);
            ASSERT_NE(account, nullptr);
            account->uploadAllowed = c.allowed;
            account->bid = c.bid;
        }
        // Changing the server's account does not change what the client knows. These two calls
        // fetch the permission and the brand number before the grid is shown; without them the
        // button would be judged by the previous row's values.
        ASSERT_TRUE(login->APICheckMaterialUpload());
        ASSERT_TRUE(login->APIGetBrandInfos());
        ASSERT_EQ(login->GetUserInfoValue("bid"), QString::number(c.bid));
        ShowGrid();
        const StringMap look = Groups()->UploadButton()->styleMap();
        // The grey is looked for in both directions: present when the upload is refused, absent
        // when it is allowed.
        EXPECT_EQ(look.value("leave_style").contains("rgb(229,229,229)"), !c.allowed);
        EXPECT_EQ(look, UserCenterMatGroups::UploadStyles(c.allowed));
        forms.clear();
        notice->limits.clear();
        // The refused button looks grey but still has to take the click, because the click is what
        // brings up the limit notice.
        QTest::mouseClick(Groups()->UploadButton(), Qt::LeftButton);
        if (c.allowed) {
            EXPECT_EQ(forms, (QList<QPair<QString, QString>>{{"FormUserUploadMat", ""}}));
            EXPECT_TRUE(notice->limits.isEmpty());
        } else {
            EXPECT_TRUE(forms.isEmpty());
            EXPECT_EQ(notice->limits, QStringList({c.limit}));
        }
    }
}

TEST_F(MyMaterialsTest, CoversShowTheFirstFourPicturesCachedAtOnceTheRestWhenFetched)
{
    SetDesignerGroups(1);
    const std::string base = "/static/png/70x70/cover-";
    WithMaterials([&](sim::MaterialState &s) {
        // Taken by reference: the covers must be added to the server's own groups, as a copy would
        // lose them when the loop moves on.
        for (auto &g : s.groups)
            if (g.ownerId == 1001)
                for (int i = 1; i <= 6; ++i)
                    g.covers.push_back(base + std::to_string(i) + ".png");
        return 0;
    });
    // The second picture is already in the picture cache.
    const QString origin = QString::fromStdString(server->origin());
    // The cache file is derived from the full address, origin included. The address must equal the
    // one the card will ask for, or the card would miss the file and download the picture.
    const QString cached = PictureCacheFile::LocalPath(origin + QString::fromStdString(base) + "2.png");
    ASSERT_FALSE(cached.isEmpty());
    QDir().mkpath(QFileInfo(cached).path());
    QImage green(70, 70, QImage::Format_RGB32);
    green.fill(Qt::green);
    // Saved before the grid is shown, since the card looks for its pictures when it receives its
    // group.
    ASSERT_TRUE(green.save(cached, "PNG"));

    ShowGrid();
    ASSERT_EQ(Cards().size(), 2);
    UserCenterMatGroups_RowItem *card = Cards().at(1);
    // All six covers are counted, although the card has labels for only four of them.
    EXPECT_EQ(card->PictureCount(), 6);
    EXPECT_TRUE(WaitUntil([&] { return !card->Thumb(2)->pixmap(Qt::ReturnByValue).isNull(); }))
        << "a cached picture shows without a download";
    // An empty pending list means that the downloads are over. The labels are still waited for one
    // by one below, because a picture may reach its label later than its file arrives.
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return card->PendingPictures().isEmpty();
    }));
    for (int key = 1; key <= 4; ++key)
        EXPECT_TRUE(WaitUntil([&] { return !card->Thumb(key)->pixmap(Qt::ReturnByValue).isNull(); })) << key;
    // Labels exist for the keys 1 to 4; the next key gives a null pointer, so callers may not
    // dereference the result unchecked.
    EXPECT_EQ(card->Thumb(5), nullptr);
    EXPECT_FALSE(card->HasDownloader()) << "released once every picture came";
    EXPECT_EQ(server->sim().requestsTo(base + "2.png").size(), 0u);
    // Covers without a label are fetched as well, once each, as the sixth shows; the cached second
    // one is never asked for.
    EXPECT_EQ(server->sim().requestsTo(base + "6.png").size(), 1u);
}

// A cover's cached picture is read and decoded on a worker: the card has
// answered before it arrives, and a card given another group meanwhile shows
// the newer group's picture, never the earlier one's.
TEST_F(MyMaterialsTest, ACachedCoverArrivesAfterTheCardAnsweredAndOnlyForItsGroup)
{
    const QString origin = QString::fromStdString(server->origin());
    // Writes a one-colour picture to the cache file that belongs to the address and returns that
    // address. The checks are EXPECT because gtest's ASSERT macros need a function returning void.
    auto cached = [&](const QString &name, const QColor &colour) {
        const QString url = origin + "/static/png/70x70/" + name;
        const QString file = PictureCacheFile::LocalPath(url);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QImage picture(70, 70, QImage::Format_RGB32);
        picture.fill(colour);
        EXPECT_TRUE(picture.save(file, "PNG"));
        return url;
    };
    const QString red = cached("held-red.png", Qt::red);
    const QString blue = cached("held-blue.png", Qt::blue);
    auto group = [](int id, const QString &cover) {
        ListItemDataModel item;
        item.Set_Id(id);
        item.Set_Name("组");
        item.SetJson(QString(R"({"id":%1,"cover":"%2"})").arg(id).arg(cover).toStdString());
        return item;
    };
    // Reads the middle of the 70 by 70 picture. A label without a picture gives an invalid colour,
    // so a missing cover fails the comparison.
    auto colourOf = [](QLabel *thumb) {
        const QImage shown = thumb->pixmap(Qt::ReturnByValue).toImage();
        return shown.isNull() ? QColor() : shown.pixelColor(35, 35);
    };
    struct Case
    {
        const char *name;
        QList<QString> covers;  // given one after another while the worker is held
        QColor shown;
    } cases[] = {
        {"one group", {red}, Qt::red},
        {"another group next", {red, blue}, Qt::blue},
    };
    ShowGrid();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made by hand and not by the grid, so the test alone decides when the card is given which
        // group.
        UserCenterMatGroups_RowItem card(Groups()->ViewTable());
        {
            // The workers are held until the closing brace destroys this object. The checks have
            // to stay inside the block, where no picture can have been decoded yet.
            transfertest::PoolHold hold;
            int id = 50;
            // The id is raised first, so the covers belong to groups 51 and 52. In the second case
            // the card changes group while the red picture of 51 is still waiting, and that late
            // result must be dropped.
            for (const QString &cover : c.covers)
                card.SetItemData(0, group(++id, cover));
            EXPECT_TRUE(card.Thumb(1)->pixmap(Qt::ReturnByValue).isNull()) << "nothing read on the GUI thread";
            EXPECT_FALSE(card.HasDownloader());
        }
        // Waits until the released workers have delivered; only then is the final colour decided.
        ASSERT_TRUE(SettlePictureLoads());
        EXPECT_EQ(colourOf(card.Thumb(1)), c.shown);
    }
    EXPECT_EQ(server->sim().requestsTo("/static/png/70x70/held-red.png").size(), 0u);
}

} // namespace
