// The materials of one group: its pages, the reload key of the open group,
// the cards' hover buttons, deleting own and collected materials (the last
// one of page 2 too), and the style and keyword reaching the query.
#include "MyMaterialsFixture.h"

#include "data/net/ThisJsonCommon.h"
#include "support/AnsweringAsker.h"
#include "support/SimFaults.h"
#include "library/filters/tags/TagsStyleFilter.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "usercenter/materials/UserCenterMatCollections.h"
#include "usercenter/materials/UserCenterMatCollectionsListView.h"
#include "usercenter/materials/UserCenterMatCollectionsListView_RowItem.h"
#include "usercenter/materials/UserCenterMatCollectionsListView_ViewTable.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QLabel>
#include <QTest>
#include <QTextDocument>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// A card's whole name, from its tool tip (plain text made into a tip).
QString TipText(const QLabel *label)
{
    // Setting the tip as HTML and reading it back as plain text drops the markup and decodes the
    // entities, so a tip holding "A&amp;B" compares equal to the name A&B.
    QTextDocument tip;
    tip.setHtml(label->toolTip());
    return tip.toPlainText();
}

// Adds the demo groups to the page fixture, with helpers that open a group and read the list
// inside it. The helpers read what is on screen at that moment, so call Settle() after anything
// that starts a load and before reading cards, names or requests.
class GroupMaterialsTest : public MyMaterialsTest
{
protected:
    void SetUp() override
    {
        // The base builds the page; when it fails, the macro returns here, before the test's own
        // data is added.
        ASSERT_NO_FATAL_FAILURE(MyMaterialsTest::SetUp());
        // The page has already been made and shown by now, so the grid has to be loaded again
        // before these groups can be relied on. Open() does that through ShowGrid().
        sim::addMyMaterialsDemoGroups(server->sim());
    }
    // Opens the group of that name from the grid, as a click on its card does.
    int Open(const std::string &name)
    {
        // Reloads from page 1, which is why the loop below changes the page only from its second
        // pass on.
        ShowGrid();
        for (int p = 1; p <= Groups()->PageBar()->pageCount(); ++p) {
            if (p > 1)
                GoToPage(p);
            for (UserCenterMatGroups_RowItem *card : Cards()) {
                if (TipText(card->NameLabel()).toStdString() == name) {
                    // The id is read before the click, because opening the group may replace the
                    // cards. For the same reason the loop is left right after Settle(), without
                    // touching another card pointer.
                    const int id = card->GroupId();
                    QTest::mouseClick(card->CoverArea(), Qt::LeftButton);
                    Settle();
                    return id;
                }
            }
        }
        // A non-fatal failure, since the fatal macros need a function returning void. The test
        // goes on with id 0, so its later checks may fail as well.
        ADD_FAILURE() << "no group " << name;
        return 0;
    }
    UserCenterMatCollections *Materials() const { return page->Materials(); }
    UserCenterMatCollectionsListView *List() const { return Materials()->List(); }
    // Take the cards again after each page change or reload instead of keeping pointers from an
    // earlier call.
    QList<UserCenterMatCollectionsListView_RowItem *> MatCards() const { return List()->ViewTable()->Cards(); }
    QStringList MatNames() const
    {
        QStringList names;
        for (auto *card : MatCards())
            names << TipText(card->NameLabel());
        return names;
    }
    std::string LastQuery(int group)
    {
        // The newest request decides. With none sent the result is an empty string, because back()
        // on an empty vector is undefined.
        const auto sent = Sent("material/api/page/" + std::to_string(group));
        return sent.empty() ? std::string() : sent.back().target;
    }
};

TEST_F(GroupMaterialsTest, OpeningAGroupShowsItsNameAndItsFirstPage)
{
    const int id = Open("卧室材质");
    EXPECT_EQ(page->CurrentView(), int(UserCenterPageMat::GroupMaterials));
    EXPECT_TRUE(Materials()->isVisibleTo(page.get()));
    EXPECT_EQ(Materials()->GroupName()->text(), "》卧室材质");
    EXPECT_EQ(Materials()->Breadcrumb()->text(), "我的素材库");
    EXPECT_EQ(LastQuery(id), "/rest/material/api/page/" + std::to_string(id) + "?page=1");
    // The group holds 11 materials and a page takes 10, so page 1 is full and page 2 has the one
    // left over.
    EXPECT_EQ(MatCards().size(), 10);
    EXPECT_EQ(List()->PageBar()->pageCount(), 2);
    List()->PageBar()->setCurrentPage(2, true);
    Settle();
    EXPECT_EQ(MatNames(), QStringList({"碎花壁纸"})) << "the collected one comes last";
    QTest::mouseClick(Materials()->Breadcrumb(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(page->CurrentView(), int(UserCenterPageMat::GroupGrid));
    EXPECT_EQ(Groups()->PageBar()->currentPage(), 1);
}

TEST_F(GroupMaterialsTest, HoverOffersThreeButtonsOnOwnMaterialsAndDeleteAloneOnCollectedOnes)
{
    Open("卧室材质");
    List()->PageBar()->setCurrentPage(2, true);
    Settle();
    ASSERT_EQ(MatCards().size(), 1);
    UserCenterMatCollectionsListView_RowItem *collected = MatCards().at(0);
    List()->PageBar()->setCurrentPage(1, true);
    Settle();
    // Fetched only after page 1 has settled, so this card belongs to the page now shown.
    UserCenterMatCollectionsListView_RowItem *own = MatCards().at(0);
    Q_UNUSED(collected);
    EXPECT_FALSE(own->IsCollected());
    Hover(own, true);
    EXPECT_TRUE(own->DeleteButton()->isVisibleTo(own));
    EXPECT_TRUE(own->RenameButton()->isVisibleTo(own));
    EXPECT_TRUE(own->EditButton()->isVisibleTo(own));
    // Left to right edit, delete, rename, at least 5 pixels apart: none
    // touches its neighbour.
    EXPECT_EQ(own->DeleteButton()->x() - own->EditButton()->geometry().right() - 1, 5);
    EXPECT_GE(own->RenameButton()->x() - own->DeleteButton()->geometry().right() - 1, 5);
    Hover(own, false);
    EXPECT_FALSE(own->DeleteButton()->isVisibleTo(own));

    List()->PageBar()->setCurrentPage(2, true);
    Settle();
    UserCenterMatCollectionsListView_RowItem *coll = MatCards().at(0);
    EXPECT_TRUE(coll->IsCollected());
    Hover(coll, true);
    EXPECT_TRUE(coll->DeleteButton()->isVisibleTo(coll));
    EXPECT_FALSE(coll->RenameButton()->isVisibleTo(coll));
    EXPECT_FALSE(coll->EditButton()->isVisibleTo(coll));
    // A hidden widget keeps its geometry, so the rename button still marks the corner that the
    // lone delete button has to take.
    EXPECT_EQ(coll->DeleteButton()->pos(), coll->RenameButton()->pos()) << "at the corner";
}

TEST_F(GroupMaterialsTest, OnlyTheOpenGroupsKeyReloadsTheList)
{
    const int id = Open("卧室材质");
    // A reload needs both the list's key and the open group's id: another id, an empty argument or
    // another view's key must each leave the list alone.
    const struct
    {
        const char *key;
        QString args;
        bool reloads;
    } cases[] = {
        {"UserCenterMatCollectionsListView", QString::number(id), true},
        {"UserCenterMatCollectionsListView", QString::number(id + 1), false},
        {"UserCenterMatCollectionsListView", "", false},
        {"UserCenterMatGroups", QString::number(id), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key + (" " + c.args).toStdString());
        // Requests pile up over the cases, so each case compares with its own starting count.
        const size_t before = Sent("material/api/page/" + std::to_string(id)).size();
        hub->Slot_GenericReloadUIByKeyName(c.key, c.args);
        // Needed for the cases that must not reload too: without the wait, a load that starts late
        // would go unnoticed.
        Settle();
        EXPECT_EQ(Sent("material/api/page/" + std::to_string(id)).size(), before + (c.reloads ? 1 : 0));
    }
    // A rename of a material of the open group shows the new name.
    const int first = MatCards().at(0)->MaterialId();
    // The test asks for no reload here; the edit through the driver has to bring the list up to
    // date by itself.
    ASSERT_TRUE(vr->ApiEditMaterial(id, first, "新名字"));
    Settle();
    // value(0) gives an empty string for an empty list, so a list without cards fails the
    // comparison instead of stopping the run.
    EXPECT_EQ(MatNames().value(0), "新名字");
}

TEST_F(GroupMaterialsTest, DeletingAsksAndRemovesTheOwnMaterialOrTheCollection)
{
    const int id = Open("卧室材质");
    const std::string group = std::to_string(id);
    // The order matters. Cancel and refusal leave the 11 materials as they are; deleting an own
    // one leaves 10, all on page 1. The collected one is then deleted from a page that keeps other
    // cards, so one request reloads it. Alone on page 2, it would cause further requests.
    const struct
    {
        const char *name;
        int answer;
        bool collected;
        bool refused;
        const char *method;
        std::string path;
        bool gone;
    } cases[] = {
        {"own, cancel", 1, false, false, "DELETE", "material/api/" + group + "/", false},
        {"own, refused", 0, false, true, "DELETE", "material/api/" + group + "/", false},
        {"own, OK", 0, false, false, "DELETE", "material/api/" + group + "/", true},
        {"collected, OK", 0, true, false, "DELETE", "material/api/coll/", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // After an own material went, the collected one may have moved to page 1.
        UserCenterMatCollectionsListView_RowItem *card = nullptr;
        // Stops on the page where the card was found, so the list still shows that page when the
        // delete button is clicked.
        for (int p : {1, 2}) {
            List()->PageBar()->setCurrentPage(p, true);
            Settle();
            for (auto *shown : MatCards())
                if (!card && shown->IsCollected() == c.collected)
                    card = shown;
            if (card)
                break;
        }
        ASSERT_NE(card, nullptr);
        // Kept by value, since the card may be gone once the list has reloaded.
        const int material = card->MaterialId();
        const std::string path = c.path + std::to_string(material);
        // The fault covers only this material's delete path, so loading the pages still works.
        if (c.refused)
            server->sim().addFault("/rest/" + path, StatusFault(500, "{}"));
        // Drops the page loads of the search above, so the counts below hold only what the click
        // causes.
        server->sim().clearRequests();
        // Has to exist before the click, because it answers the question the click raises: 0 is
        // OK, 1 is cancel.
        AnsweringAsker asker(c.answer);
        Hover(card, true);
        QTest::mouseClick(card->DeleteButton(), Qt::LeftButton);
        EXPECT_EQ(asker.texts(), QStringList({"确定要删除该素材吗?"}));
        // Counted before Settle(), so the delete request must already have gone out when the click
        // returns.
        EXPECT_EQ(Sent(path).size(), c.answer == 0 ? 1u : 0u);
        Settle();
        // Only a delete that succeeded loads the page again; cancel and refusal send no page
        // request.
        EXPECT_EQ(Sent("material/api/page/" + group).size(), c.gone ? 1u : 0u) << "the same page again";
        bool listed = false;
        for (auto *shown : MatCards())
            listed = listed || shown->MaterialId() == material;
        EXPECT_EQ(listed, !c.gone);
        // The next case picks the same own material again, and its delete has to get through.
        server->sim().clearFaults();
    }
}

// The last page holds one material; once it is gone the platform refuses
// that page ("Invalid page."). The list must not keep showing the deleted
// card: it shows the last page that is left, and the bar marks that page.
TEST_F(GroupMaterialsTest, DeletingTheLastMaterialOfTheLastPageShowsThePageBefore)
{
    // The cases build on each other. The first goes from 11 materials to 10, so page 2 disappears.
    // The second adds 11 to those 10, making 21 on three pages, and the delete leaves 20 on two.
    const struct
    {
        int added;     // own materials added first (the group starts with 11)
        int lastPage;  // where the lone material is
        int shownPage; // what is left after the delete
    } cases[] = {{0, 2, 1}, {11, 3, 2}}; // 11, then 10 + 11 = 21 materials
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "the lone material on page " << c.lastPage);
        WithMaterials([&](sim::MaterialState &s) {
            for (sim::SimMaterialGroup &g : s.groups) {
                if (g.name != "卧室材质")
                    continue;
                for (int i = 0; i < c.added; ++i) {
                    sim::SimMaterial m;
                    m.ownerId = 1001;
                    m.json = sim::materialJson(s.nextMaterialId, "加" + std::to_string(i + 1), 6, 1, 2);
                    s.materials[s.nextMaterialId] = m;
                    // Inserting at the front pushes the earlier materials back, so one of them
                    // ends up alone on the last page. The id moves on only here, after the JSON,
                    // the map key and this entry have all used the same value.
                    g.items.insert(g.items.begin(), {s.nextMaterialId++, false});
                }
            }
            return 0;
        });
        // The materials were changed directly in the simulated server's state, so the group is
        // opened afresh to load the new count.
        const int id = Open("卧室材质");
        const std::string group = "material/api/page/" + std::to_string(id);
        List()->PageBar()->setCurrentPage(c.lastPage, true);
        Settle();
        ASSERT_EQ(List()->PageBar()->pageCount(), c.lastPage);
        // Stops the test before first() is called on an empty list, or the wrong card is deleted.
        ASSERT_EQ(MatCards().size(), 1);
        UserCenterMatCollectionsListView_RowItem *card = MatCards().first();
        const int material = card->MaterialId();
        // Either kind can be the lone one: the collected material in the first case, an own one in
        // the second. A collection's path has no group id, an own material's path does.
        const std::string deleted = card->IsCollected()
                                        ? "material/api/coll/" + std::to_string(material)
                                        : "material/api/" + std::to_string(id) + "/" + std::to_string(material);
        server->sim().clearRequests();
        AnsweringAsker asker(0);
        Hover(card, true);
        QTest::mouseClick(card->DeleteButton(), Qt::LeftButton);
        Settle();

        EXPECT_EQ(asker.texts(), QStringList({"确定要删除该素材吗?"}));
        EXPECT_EQ(Sent(deleted).size(), 1u);
        // The refused page, page 1 for the count, then the last page left.
        std::vector<std::string> asked;
        // Searching for "page=" skips the "page/" in the path: "/rest/material/api/page/12?page=3"
        // becomes "page=3". No filter is set, so nothing follows the number.
        for (const auto &r : Sent(group))
            asked.push_back(r.target.substr(r.target.find("page=")));
        std::vector<std::string> expected = {"page=" + std::to_string(c.lastPage), "page=1"};
        // When one page is left, the request for page 1 already brings the cards to show, so no
        // third request follows. In the second case the order is 3, 1, 2.
        if (c.shownPage > 1)
            expected.push_back("page=" + std::to_string(c.shownPage));
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(MatCards().size(), 10);
        for (auto *shown : MatCards())
            EXPECT_NE(shown->MaterialId(), material) << "the deleted card is shown";
        EXPECT_FALSE(List()->NoResult()->isVisibleTo(List()));
        EXPECT_EQ(List()->PageBar()->pageCount(), c.shownPage);
        EXPECT_EQ(List()->PageBar()->currentPage(), c.shownPage);
    }
}

TEST_F(GroupMaterialsTest, StyleAndKeywordReachTheQueryAndResetInAnotherGroup)
{
    const int id = Open("卧室材质");
    Materials()->StyleFilter()->slot_my_item_clicked(2, "现代");
    Settle();
    EXPECT_EQ(LastQuery(id), "/rest/material/api/page/" + std::to_string(id) + "?page=1&style=2");
    MyQLineEdit_B *box = Materials()->Searcher()->Box();
    Type(box, "卧室");
    // Counted after the keys and again after Settle(), so a load that goes out late shows up as a
    // difference.
    const size_t typed = Sent("material/api/page/" + std::to_string(id)).size();
    Settle();
    EXPECT_EQ(Sent("material/api/page/" + std::to_string(id)).size(), typed) << "typing sends nothing";
    Materials()->Searcher()->Slot_click_btn_ok();
    Settle();
    // The keyword travels as percent-encoded UTF-8, three bytes for each of the two characters,
    // and the style chosen earlier stays in the query.
    EXPECT_EQ(LastQuery(id), "/rest/material/api/page/" + std::to_string(id) +
                                 "?keywords=%E5%8D%A7%E5%AE%A4&page=1&style=2");
    QTest::mouseClick(Materials()->Breadcrumb(), Qt::LeftButton);
    Settle();
    const int other = Open("默认分组");
    // Neither filter may carry over: the other group's query has the page alone, and the controls
    // checked below must be cleared to match.
    EXPECT_EQ(LastQuery(other), "/rest/material/api/page/" + std::to_string(other) + "?page=1");
    EXPECT_EQ(Materials()->StyleFilter()->GetChoosedId(), 0);
    // This is the field fetched while the first group was open, so the search box has to survive
    // the change of group.
    EXPECT_TRUE(box->text().isEmpty());
}

TEST_F(GroupMaterialsTest, UploadIntoTheGroupAndTheCardsOwnPopups)
{
    const int id = Open("卧室材质");
    // Forgets popups recorded earlier, so the count below belongs to this click alone.
    forms.clear();
    QTest::mouseClick(Materials()->UploadButton(), Qt::LeftButton);
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms[0].first, "FormUserUploadMat");
    EXPECT_TRUE(forms[0].second.startsWith("/groupInfo/{"));
    Json::Value group;
    // The prefix is 11 characters long, so mid(11) starts at the opening brace and leaves just the
    // JSON object.
    ASSERT_TRUE(ThisJsonCommon::Parse(forms[0].second.mid(int(strlen("/groupInfo/"))), &group));
    EXPECT_EQ(ThisJsonCommon::GetString(group, "name"), "卧室材质");
    EXPECT_EQ(ThisJsonCommon::GetInt(group, "id"), id);
    UserCenterMatCollectionsListView_RowItem *card = MatCards().at(0);
    forms.clear();
    QTest::mouseClick(card->RenameButton(), Qt::LeftButton);
    QTest::mouseClick(card->EditButton(), Qt::LeftButton);
    QTest::mouseClick(card->Picture(), Qt::LeftButton);
    // Guards the indexing below. The entries stand in click order: rename, edit, picture.
    ASSERT_EQ(forms.size(), 3);
    // The rename form gets the group id first and the material id second: group 7 and material 12
    // give "EditMat/7/12". The other two popups get the material's whole JSON.
    EXPECT_EQ(forms[0], qMakePair(QString("FormUserCreateGroup"), QString("EditMat/%1/%2").arg(id).arg(card->MaterialId())));
    EXPECT_EQ(forms[1], qMakePair(QString("FormUserUploadMat"), "/modifyMode/" + card->MaterialJson()));
    EXPECT_EQ(forms[2], qMakePair(QString("FormMatItemDetail"), card->MaterialJson()));
}

} // namespace
