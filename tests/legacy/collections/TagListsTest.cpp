// The tag lists of the older album pages against the stand-in as the demo
// user: an album's tag row (one button per part of its tags text) and the
// user's own tags in the mini window's side list (rows reused across reloads,
// a height that follows the count up to where the list scrolls, one choice).
#include "data/records/MenuItemDataModel.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/collections/tags/MyUiMyTagsList.h"
#include "legacy/collections/tags/MyUiMyTagsList_Row.h"
#include "legacy/collections/tags/Tags_Show_List.h"
#include "legacy/collections/tags/Tags_Show_RowItem.h"
#include "legacy/collections/tags/Tags_Show_ViewTable.h"
#include "platform-sim/CollectionState.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/labels/C_TextButton.h"
#include "widgets/lists/ListTableCore.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

class TagLists : public SignedInHubTest
{
protected:
    void TearDown() override
    {
        // List loads must have finished before the base class takes its part down, or one could
        // still be running against objects that are going away.
        WaitForListLoads();
        SignedInHubTest::TearDown();
    }

    // The demo user's albums hold exactly these tags (on the first album, in
    // this order); what the platform lists as the user's tags follows.
    void SetMyTags(const std::vector<std::string> &tags)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        sim::CollectionState &state = server->sim().area<sim::CollectionState>();
        bool first = true;
        for (auto &kv : state.albums) {
            if (kv.second.userId != l2->GetUserId())
                continue;
            // The other albums are emptied as well, because a tag left on any of them would still
            // count among the user's tags.
            kv.second.tags = first ? tags : std::vector<std::string>();
            first = false;
        }
        // The flag is still true only if no album belonged to the signed-in user, in which case
        // the tags were put nowhere.
        ASSERT_FALSE(first) << "the demo user has no album";
        for (const std::string &tag : tags)
            state.tagId(tag);
    }
    static std::vector<std::string> Names(int count)
    {
        std::vector<std::string> names;
        // Numbering starts at 1, so a shorter list is a prefix of a longer one: going from
        // Names(5) to Names(3) drops the last two tags and keeps the rest.
        for (int i = 0; i < count; ++i)
            names.push_back("标签" + std::to_string(i + 1));
        return names;
    }
    int TagId(const std::string &name)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        return server->sim().area<sim::CollectionState>().tagId(name);
    }
    int MyTagRequests()
    {
        // The count covers every request recorded so far, so tests compare it with a value taken
        // beforehand.
        int n = 0;
        for (const sim::RecordedRequest &r : server->sim().requests()) {
            if (r.method == "GET" && r.path.find("/tag/api/album/mine") != std::string::npos)
                ++n;
        }
        return n;
    }
    static QList<MyUiMyTagsList_Row *> Shown(MyUiMyTagsList &list)
    {
        QList<MyUiMyTagsList_Row *> shown;
        for (MyUiMyTagsList_Row *row : list.Rows()) {
            // isHidden is used because isVisible would be false for every row as long as the list
            // itself has not been shown.
            if (!row->isHidden())
                shown << row;
        }
        return shown;
    }
    static QList<Tags_Show_RowItem *> ButtonsAfterLoad(Tags_Show_List &row, int expected)
    {
        // Both conditions are needed: the size alone may already match the previous content, and
        // idle loads alone do not prove the expected rows arrived. On a timeout the rows are
        // returned as they are, and the caller's size check reports it.
        WaitUntil([&] {
            return ListTableCore::running_loads() == 0 && row.Table()->Rows().size() == expected;
        });
        return row.Table()->Rows();
    }
};

TEST_F(TagLists, TheTagRowHasOneButtonPerPartOfTheTagsText)
{
    Tags_Show_List row(nullptr);
    EXPECT_EQ(row.TagsLink()->plainText(), QStringLiteral("标签:"));
    const struct
    {
        // Text with n commas gives n + 1 buttons, and empty parts keep theirs, so "," makes two.
        // The empty text is the exception and makes none.
        const char *tags;
        QStringList texts;
    } cases[] = {
        {"", {}},
        {"a,,b", {"a", "", "b"}},
        {"客厅", {QStringLiteral("客厅")}},
        {"现代,北欧,客厅", {QStringLiteral("现代"), QStringLiteral("北欧"), QStringLiteral("客厅")}},
        {",", {"", ""}},
        // After three buttons, none again.
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tags);
        // The same widget is reused for all cases, so each one also checks that the previous
        // buttons are gone.
        row.SetTags(QString::fromUtf8(c.tags));
        const QList<Tags_Show_RowItem *> buttons = ButtonsAfterLoad(row, c.texts.size());
        ASSERT_EQ(buttons.size(), c.texts.size());
        for (int i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->Position(), i);
            EXPECT_EQ(buttons[i]->Button()->text(), c.texts[i]);
            // 15 pixels per character plus 10: an empty part is 10 wide, "a" is 25 and a
            // two-character Chinese tag is 40, since QString counts each of these characters as
            // one.
            EXPECT_EQ(buttons[i]->Button()->width(), 15 * c.texts[i].size() + 10);
            EXPECT_EQ(buttons[i]->height(), 20);
        }
    }
}

TEST_F(TagLists, TheTagsLinkAsksForTheEditorOnlyWhileEditable)
{
    Tags_Show_List row(nullptr);
    QSignalSpy asks(&row, &Tags_Show_List::signal_change_tag);
    for (bool editable : {true, false, true}) {
        SCOPED_TRACE(editable);
        row.SetEditable(editable);
        // The spy keeps all earlier signals, so each click is measured against the count before
        // it; the total goes 1, 1, 2.
        const int before = asks.count();
        QTest::mouseClick(row.TagsLink(), Qt::LeftButton);
        EXPECT_EQ(asks.count(), before + (editable ? 1 : 0));
    }
}

TEST_F(TagLists, ATagButtonShowsChosenFromTheSecondPositionOnAndReportsItsPosition)
{
    Tags_Show_List row(nullptr);
    row.SetTags("a,b,c");
    const QList<Tags_Show_RowItem *> buttons = ButtonsAfterLoad(row, 3);
    ASSERT_EQ(buttons.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The buttons are created by the load, so a spy can be attached only after it.
        QSignalSpy clicks(buttons[i], &Tags_Show_RowItem::signal_this_clicked);
        QTest::mouseClick(buttons[i]->Button(), Qt::LeftButton);
        ASSERT_EQ(clicks.count(), 1);
        EXPECT_EQ(clicks.last().value(0).toInt(), i);
        // The button at position 0 reports its click like the others but does not take the
        // selected look.
        EXPECT_EQ(buttons[i]->Button()->isSelected(), i > 0);
        // The answer tells whether the position matched, not whether the button was selected:
        // position 0 also answers true.
        EXPECT_EQ(buttons[i]->UnChooseIfId(i), true);
        EXPECT_FALSE(buttons[i]->Button()->isSelected());
        EXPECT_FALSE(buttons[i]->UnChooseIfId(i + 1));
    }
}

TEST_F(TagLists, MyTagsReloadAfterTheCountFellShowsOnlyTheRemainingTags)
{
    ASSERT_NO_FATAL_FAILURE(SetMyTags(Names(5)));
    MyUiMyTagsList list(nullptr);
    EXPECT_EQ(list.height(), 0);
    EXPECT_EQ(list.width(), 280);
    // Taken before the first reload, so the later checks count only this test's own requests.
    const int requests = MyTagRequests();
    list.ReloadTags();
    // The stand-in records a request once it has answered it.
    EXPECT_TRUE(WaitUntil([&] { return MyTagRequests() == requests + 1; }));
    QList<MyUiMyTagsList_Row *> shown = Shown(list);
    ASSERT_EQ(shown.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // A row's id is its position in the list; the platform's tag id is in the row's item.
        EXPECT_EQ(shown[i]->GetId(), i);
        EXPECT_EQ(shown[i]->GetItem()->GetId(), TagId(Names(5)[size_t(i)]));
        EXPECT_EQ(shown[i]->GetItem()->GetName().toStdString(), Names(5)[size_t(i)]);
        EXPECT_EQ(shown[i]->GetItem()->GetType(), 0);
    }
    // Each row is 24 high: 5 * 24 = 120.
    EXPECT_EQ(list.height(), 120);

    // Two tags go; the tag form asks the platform again, the list follows the
    // driver's list without a request of its own.
    ASSERT_NO_FATAL_FAILURE(SetMyTags(Names(3)));
    // This refreshes the tag list in the shared driver, which ReloadTags then reads; without it
    // the list would still show five tags.
    ASSERT_TRUE(MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiGetMyTags());
    const int afterForm = requests + 2;
    EXPECT_TRUE(WaitUntil([&] { return MyTagRequests() == afterForm; }));
    list.ReloadTags();
    shown = Shown(list);
    ASSERT_EQ(shown.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shown[i]->GetItem()->GetName().toStdString(), Names(3)[size_t(i)]);
    // Surplus rows are hidden, not deleted, so Rows() stays at 5 while 3 show and the height is 3
    // * 24 = 72.
    EXPECT_EQ(list.Rows().size(), 5);
    EXPECT_EQ(list.height(), 72);
    EXPECT_EQ(list.ScrollArea()->height(), 72);

    // Back to four: a hidden row comes back with its new tag.
    ASSERT_NO_FATAL_FAILURE(SetMyTags(Names(4)));
    ASSERT_TRUE(MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiGetMyTags());
    list.ReloadTags();
    EXPECT_EQ(Shown(list).size(), 4);
    // The fourth tag takes one of the two hidden rows, so no sixth row is made.
    EXPECT_EQ(list.Rows().size(), 5);
    EXPECT_EQ(list.height(), 96);
    // Only the first reload and the two asked for by the "form" went out.
    EXPECT_EQ(MyTagRequests(), requests + 3);
}

TEST_F(TagLists, TwentyTagsMakeTheListItsHighestAndItScrolls)
{
    ASSERT_NO_FATAL_FAILURE(SetMyTags(Names(20)));
    MyUiMyTagsList list(nullptr);
    list.ReloadTags();
    // The scroll bar gets its range only once the widgets are laid out, so the list is shown and
    // the range is waited for.
    list.show();
    EXPECT_EQ(Shown(list).size(), 20);
    // 20 rows would need 20 * 24 = 480, but the height stops at 385. 16 rows, at 384, still fit
    // below that limit.
    EXPECT_EQ(list.height(), 385);
    EXPECT_EQ(list.ScrollArea()->height(), 385);
    ASSERT_TRUE(WaitUntil([&] { return list.ScrollArea()->verticalScrollBar()->maximum() > 0; }));
    EXPECT_GE(list.ScrollArea()->widget()->height(), 20 * 24);
}

TEST_F(TagLists, ARowClickChoosesItAloneAndReportsPositionAndTagId)
{
    ASSERT_NO_FATAL_FAILURE(SetMyTags(Names(4)));
    MyUiMyTagsList list(nullptr);
    list.ReloadTags();
    const QList<MyUiMyTagsList_Row *> rows = Shown(list);
    ASSERT_EQ(rows.size(), 4);
    QSignalSpy clicks(&list, &MyUiMyTagsList::signal_btn_Iclicked);
    auto chosen = [&] {
        QList<int> positions;
        for (MyUiMyTagsList_Row *row : rows) {
            if (row->IsChoosed())
                positions << row->GetId();
        }
        return positions;
    };
    // The order moves the choice down as well as up and ends with a second click on row 3, which
    // must report again and leave the row chosen, not toggle it off.
    for (int position : {2, 0, 3, 3}) {
        SCOPED_TRACE(position);
        const int before = clicks.count();
        QTest::mouseClick(rows[position], Qt::LeftButton);
        ASSERT_EQ(clicks.count(), before + 1);
        EXPECT_EQ(clicks.last().value(0).toInt(), position);
        // The second argument is the platform's tag id, so a receiver need not look the tag up by
        // position.
        EXPECT_EQ(clicks.last().value(1).toInt(), TagId(Names(4)[size_t(position)]));
        EXPECT_EQ(chosen(), QList<int>({position}));
    }
    list.ClearChoice();
    EXPECT_TRUE(chosen().isEmpty());
    // ChooseRow takes a position, so 1 is the second row; it marks the row without a click.
    list.ChooseRow(1);
    EXPECT_EQ(chosen(), QList<int>({1}));
}

} // namespace
