// The album keyword box's 5-second guard (with an injected clock), the hot
// tags column of the album square's top page and the square's tag strip,
// against the stand-in's hot tags.
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/albums/search/PageIndexCollectionsAlbum_SimpleTags.h"
#include "legacy/albums/search/TopPageIndexCollections_Searcher.h"
#include "legacy/albums/search/Top_Page_Hot_Tags.h"
#include "legacy/albums/search/Top_Page_Hot_Tags_RowItem.h"
#include "legacy/albums/search/Top_Page_Hot_Tags_ViewTable.h"
#include "platform-sim/CollectionState.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"
#include "widgets/lists/ListTableCore.h"

#include <QGridLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

// Checks three album search widgets: the keyword box, the hot tags column and the tag strip. The
// box runs alone on a clock the test moves by hand, so no case has to wait. The two tag widgets
// run against the simulated server: a test first sets the hot tags under the simulator's lock,
// then lets the widget or its data driver fetch them, and compares texts, sizes and ids with what
// was set. List loads run in the background, so rows are read after they finish, and teardown
// waits for them as well.
void VoqInitResources();

namespace {

TEST(AlbumSearcher, TheSameSearchWithinFiveSecondsIsRefused)
{
    struct Step
    {
        const char *text;
        int second;     // after construction
        // Whether this step must emit the search signal and become the new last text.
        bool accepted;
    };
    // A refusal needs both the same text as the last accepted search and at most 5 seconds since
    // it. A new box acts as if an empty search had just been accepted: empty text is refused up to
    // and including second 5 and goes through at 6. In the last case second 7 passes because it is
    // 6 s after second 1, although the refused try at 5 was 2 s earlier; second 11 is then just 4
    // s after 7.
    const struct
    {
        const char *name;
        std::vector<Step> steps;
    } cases[] = {
        {"the same text 4 s later", {{"沙发", 1, true}, {"沙发", 5, false}}},
        {"the same text 6 s later", {{"沙发", 1, true}, {"沙发", 7, true}}},
        {"a different text at once", {{"沙发", 1, true}, {"落地灯", 1, true}, {"沙发", 1, true}}},
        {"an empty first search within 5 s, then later",
         {{"", 0, false}, {"", 3, false}, {"", 5, false}, {"", 6, true}}},
        {"blanks are simplified", {{"a  b", 1, true}, {"a b", 2, false}, {" a b ", 3, false}, {"ab", 3, true}}},
        {"the guard counts from the last accepted search",
         {{"灯", 1, true}, {"灯", 5, false}, {"灯", 7, true}, {"灯", 11, false}}},
    };
    // A fixed start keeps the outcome independent of the machine's clock.
    const QDateTime base(QDate(2026, 3, 1), QTime(9, 0, 0));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh box for each case, so no last text or time carries over.
        TopPageIndexCollections_Searcher searcher(nullptr);
        int second = 0;
        // The lambda holds second by reference, so assigning it in the loop below moves the box's
        // clock.
        searcher.SetClock([&] { return base.addSecs(second); });
        QSignalSpy ok(&searcher, &TopPageIndexCollections_Searcher::signal_click_btn_ok);
        int accepted = 0;
        QString lastAccepted;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &s = c.steps[i];
            second = s.second;
            searcher.SetText(QString::fromUtf8(s.text));
            // Alternately the button and the slot Return runs.
            if (i % 2)
                searcher.Button()->emitClicked();
            else
                searcher.Slot_click_btn_ok();
            // A refused step leaves both expectations alone, so the checks below also prove that a
            // refusal neither emits nor replaces the last text.
            if (s.accepted) {
                ++accepted;
                lastAccepted = QString::fromUtf8(s.text).simplified();
            }
            EXPECT_EQ(ok.count(), accepted) << "step " << i;
            // Before the first accepted search lastAccepted is a null QString, which Qt compares
            // equal to an empty one.
            EXPECT_EQ(searcher.LastText(), lastAccepted) << "step " << i;
        }
    }
}

TEST(AlbumSearcher, EditsArePassedOnAndTheBoxLooksAsTheSquareAndTopPageWant)
{
    TopPageIndexCollections_Searcher searcher(nullptr);
    QSignalSpy edits(&searcher, &TopPageIndexCollections_Searcher::signal_search_key_changed);
    // Key code 0 with a text stands for a typed character that has no key of its own, as with
    // Chinese input.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("北"));
    QCoreApplication::sendEvent(searcher.Box(), &typed);
    // Programmatic text is not an edit.
    searcher.SetText(QStringLiteral("欧"));
    // One signal for two changes of the text: the key event counts, SetText does not.
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).value(0).toString(), QStringLiteral("北"));
    EXPECT_EQ(searcher.Box()->text(), QStringLiteral("欧"));
    searcher.Clear();
    EXPECT_TRUE(searcher.Box()->text().isEmpty());

    EXPECT_EQ(searcher.height(), 60);
    EXPECT_EQ(searcher.Box()->height(), 34);
    EXPECT_EQ(searcher.Box()->placeholderLabel()->text(), QStringLiteral("请输入相册的关键字"));
    EXPECT_EQ(searcher.OuterGrid()->rowMinimumHeight(0), 13);
    EXPECT_EQ(searcher.InnerGrid()->columnMinimumWidth(4), 45);
    // Compact mode takes away the spacing around the box, so it can sit in a layout that has its
    // own margins; the minimums that were 13 and 45 drop to 0.
    searcher.SetCompact();
    EXPECT_EQ(searcher.OuterGrid()->rowMinimumHeight(0), 0);
    EXPECT_EQ(searcher.OuterGrid()->rowMinimumHeight(2), 0);
    EXPECT_EQ(searcher.InnerGrid()->columnMinimumWidth(0), 0);
    EXPECT_EQ(searcher.InnerGrid()->columnMinimumWidth(4), 0);
}

class AlbumTagBars : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        // Without the wrapper a fatal failure in the base set-up would return from there and this
        // method would carry on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
    }
    void TearDown() override
    {
        // Loads still running could use the server and the session, so they must end before the
        // base class takes those down.
        WaitForListLoads();
        SignedInHubTest::TearDown();
    }
    void SetHotTags(const std::vector<std::string> &names)
    {
        // The simulator's state is shared with the code answering requests, so it is changed under
        // its lock.
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        sim::CollectionState &state = server->sim().area<sim::CollectionState>();
        state.hotTags.clear();
        for (const std::string &name : names)
            state.hotTags.emplace_back(state.tagId(name), name);
    }
    // Gives the id the simulator holds for a name, so the tests need not fix any id numbers
    // themselves.
    int TagId(const std::string &name)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        return server->sim().area<sim::CollectionState>().tagId(name);
    }
    QList<Top_Page_Hot_Tags_RowItem *> RowsAfterLoad(Top_Page_Hot_Tags &tags)
    {
        // Having no running load is not enough, as rows may be built a little later. Waiting for a
        // row cannot hang on an empty tag list, because the "全部标签" row is there even then.
        WaitUntil([&] { return ListTableCore::running_loads() == 0 && !tags.List()->Rows().isEmpty(); });
        return tags.List()->Rows();
    }
};

TEST_F(AlbumTagBars, TheHotTagsColumnListsAllTagsFirstAndReportsOneChoice)
{
    const struct
    {
        const char *name;
        std::vector<std::string> hot;
        bool noResult;
    } cases[] = {
        {"no hot tags", {}, true},
        {"one hot tag", {"北欧"}, false},
        {"three hot tags", {"现代", "北欧", "工业风"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The tags have to be in place before Reset, which starts the load.
        SetHotTags(c.hot);
        QWidget holder;
        Top_Page_Hot_Tags tags(&holder);
        tags.Reset();
        const QList<Top_Page_Hot_Tags_RowItem *> rows = RowsAfterLoad(tags);
        // One row more than there are hot tags, for "全部标签" at the top.
        ASSERT_EQ(rows.size(), int(c.hot.size()) + 1);
        EXPECT_EQ(rows[0]->Id(), 0);
        EXPECT_EQ(rows[0]->Button()->text(), QStringLiteral("全部标签"));
        // Four characters at 15 pixels plus 30 make 90 by 28; the hot tags below add 10 instead of
        // 30.
        EXPECT_EQ(rows[0]->Button()->size(), QSize(15 * 4 + 30, 28));
        EXPECT_EQ(rows[0]->Button()->textStyle(), QStringLiteral("color: rgb(51,133,255);"));
        for (size_t i = 0; i < c.hot.size(); ++i) {
            const QString name = QString::fromStdString(c.hot[i]);
            EXPECT_EQ(rows[int(i) + 1]->Id(), TagId(c.hot[i]));
            EXPECT_EQ(rows[int(i) + 1]->Button()->text(), name);
            // "北欧" gives 15 * 2 + 10 = 40 and "工业风" 55. The size counts UTF-16 units, which is one
            // for each of these characters.
            EXPECT_EQ(rows[int(i) + 1]->Button()->width(), 15 * name.size() + 10);
        }
        // The holder is never shown, so isVisible would be false in every case; isHidden tells
        // whether the widget itself was hidden.
        EXPECT_EQ(!tags.NoResultWidget()->isHidden(), c.noResult);
        // A second build from the same list does not add a second "全部标签".
        tags.List()->start_load(0);
        WaitUntil([&] { return ListTableCore::running_loads() == 0; });
        // Delivers events still queued after the load, so a late rebuild has happened before the
        // rows are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(RowsAfterLoad(tags).size(), int(c.hot.size()) + 1);
    }
    // At least one request for each of the three cases, which shows that every Reset asked the
    // server again.
    EXPECT_GE(server->sim().requestsTo("/rest//tag/api/hot/list").size(), 3u);
}

TEST_F(AlbumTagBars, ChoosingATagUnchoosesThePreviousOneAndAllTagsSendsZero)
{
    SetHotTags({"现代", "北欧", "客厅"});
    QWidget holder;
    Top_Page_Hot_Tags tags(&holder);
    QSignalSpy chosen(&tags, &Top_Page_Hot_Tags::signals_clicked_tag_changed);
    tags.Reset();
    const QList<Top_Page_Hot_Tags_RowItem *> rows = RowsAfterLoad(tags);
    // Row 0 is "全部标签"; rows 1 to 3 follow the order set above, so rows[2] is "北欧" and rows[1] is
    // "现代".
    ASSERT_EQ(rows.size(), 4);

    QTest::mouseClick(rows[2]->Button(), Qt::LeftButton);
    EXPECT_TRUE(rows[2]->Button()->isSelected());
    EXPECT_EQ(tags.ChosenId(), rows[2]->Id());
    QTest::mouseClick(rows[1]->Button(), Qt::LeftButton);
    EXPECT_TRUE(rows[1]->Button()->isSelected());
    EXPECT_FALSE(rows[2]->Button()->isSelected());
    // "全部标签" is never shown chosen; the last tag is unchosen.
    QTest::mouseClick(rows[0]->Button(), Qt::LeftButton);
    EXPECT_FALSE(rows[0]->Button()->isSelected());
    EXPECT_FALSE(rows[1]->Button()->isSelected());
    EXPECT_EQ(tags.ChosenId(), 0);
    // One signal per click, the choice of "全部标签" included, which is reported as id 0.
    ASSERT_EQ(chosen.count(), 3);
    EXPECT_EQ(chosen.at(0).value(0).toInt(), TagId("北欧"));
    EXPECT_EQ(chosen.at(1).value(0).toInt(), TagId("现代"));
    EXPECT_EQ(chosen.at(2).value(0).toInt(), 0);

    QTest::mouseClick(rows[3]->Button(), Qt::LeftButton);
    EXPECT_EQ(tags.ChosenId(), TagId("客厅"));
    // Reset also drops the current choice. Row pointers fetched earlier are not used after it, as
    // the list is loaded anew.
    tags.Reset();
    EXPECT_EQ(tags.ChosenId(), 0);
}

TEST_F(AlbumTagBars, TheTagStripIsBuiltOnceFromTheHotTagsTheDriverHolds)
{
    SetHotTags({"现代", "北欧", "客厅", "卧室", "中式", "工业风"});
    Voq_UserCollections_DataDriver *albums = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance();
    // The strip reads the tags the driver already holds, so the fetch has to succeed before
    // BuildOnce.
    ASSERT_TRUE(albums->ApiGetHotTags());
    QWidget holder;
    PageIndexCollectionsAlbum_SimpleTags strip(&holder);
    QSignalSpy clicked(&strip, &PageIndexCollectionsAlbum_SimpleTags::signal_tag_item_clicked);
    strip.BuildOnce();
    const QList<MyButtonAlphaBack *> buttons = strip.Buttons();
    ASSERT_EQ(buttons.size(), 6);
    const char *const names[] = {"现代", "北欧", "客厅", "卧室", "中式", "工业风"};
    for (int i = 0; i < 6; ++i) {
        const QString name = QString::fromUtf8(names[i]);
        EXPECT_EQ(buttons[i]->text(), name);
        // "现代" is 15 * 2 + 10 = 40 wide and "工业风" 55, the same rule as in the hot tags column.
        EXPECT_EQ(buttons[i]->size(), QSize(15 * name.size() + 10, 28));
        int row = -1, column = -1, rs = 0, cs = 0;
        strip.Grid()->getItemPosition(strip.Grid()->indexOf(buttons[i]), &row, &column, &rs, &cs);
        // Tags sit in the even columns 0 to 10, which leaves the odd ones for the gaps between
        // them.
        EXPECT_EQ(column, 2 * i);
        // Spacers after the first four tags, stretch from the fifth on.
        EXPECT_EQ(strip.Grid()->columnMinimumWidth(2 * i + 3), i < 4 ? 3 : 0);
        // For tag i this looks at column 2 * i + 3: columns 3, 5, 7 and 9 are at least 3 pixels
        // wide and do not stretch, while 11 and 13 take up the spare width.
        EXPECT_EQ(strip.Grid()->columnStretch(2 * i + 3), i < 4 ? 0 : 1);
    }
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).value(0).toInt(), TagId("北欧"));

    // Built once: new hot tags do not change the strip.
    SetHotTags({"日式"});
    // The driver must really hold the new list, or an unchanged strip would say nothing about
    // BuildOnce.
    ASSERT_TRUE(albums->ApiGetHotTags());
    strip.BuildOnce();
    EXPECT_EQ(strip.Buttons().size(), 6);
    // Counts the actual child widgets too, which would reveal a second set of buttons that
    // Buttons() does not list.
    EXPECT_EQ(strip.findChildren<MyButtonAlphaBack *>().size(), 6);
}

} // namespace
