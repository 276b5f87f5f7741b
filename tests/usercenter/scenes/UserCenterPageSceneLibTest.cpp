// The downloaded-scene library page of the user centre: which tab a refresh
// chooses, the tabs' counters, a style pill and the search narrowing the
// downloaded list, and the user centre's entry 0.
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/tags/TagsStyleFilter.h"
#include "library/filters/tags/TagsStyleFilter_ItemButton.h"
#include "library/filters/tags/TagsStyleFilter_RowItem.h"
#include "library/filters/tags/TagsStyleFilter_ViewTable.h"
#include "support/WaitUntil.h"
#include "tools/layout-check/LayoutCheck.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "usercenter/frame/MainPageUserCenter.h"
#include "usercenter/scenes/SceneLoadedListView.h"
#include "usercenter/scenes/SceneLoadedListView_RowItem.h"
#include "usercenter/scenes/SceneLoadedListView_ViewTable.h"
#include "usercenter/scenes/SceneTransferHistoryListView.h"
#include "usercenter/scenes/UserCenterPageSceneLib.h"
#include "usercenter/scenes/UserCenterScenesFixture.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class SceneLibPage : public UserCenterScenesTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(UserCenterScenesTest::SetUp());
        centre = std::make_unique<MainPageUserCenter>(nullptr);
        centre->resize(1100, 760);
        page = centre->sceneLibPage();
        builds = std::make_unique<QSignalSpy>(page->LoadedList()->View(), &VRSceneListViewBase_ViewTable::signals_no_result);
    }
    void TearDown() override
    {
        builds.reset();
        centre.reset();
        UserCenterScenesTest::TearDown();
    }
    // Runs a step that reloads the downloaded list, through to its build.
    bool Loads(const std::function<void()> &step)
    {
        const int before = builds->count();
        step();
        const bool built = WaitUntil([&] { return builds->count() > before && ListTableCore::running_loads() == 0; });
        Settle();
        return built;
    }
    QList<int> ShownIds()
    {
        QList<int> ids;
        for (SceneLoadedListView_RowItem *card : page->LoadedList()->View()->Cards())
            ids << card->SceneId();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The filters' lists as the platform answers them, with the first
    // `spaces` of fourteen spaces.
    static bool TakeFilters(int spaces)
    {
        const char *names[] = {"客厅", "卧室", "餐厅", "书房", "茶室", "厨房", "玄关",
                               "阳台", "儿童", "衣帽", "卫浴", "办公", "展厅", "露台"};
        std::string list;
        for (int i = 0; i < spaces && i < 14; ++i)
            list += std::string(i ? "," : "") + "{\"id\":" + std::to_string(100 + i) + ",\"name\":\"" + names[i] + "\"}";
        const std::string params = R"({"success":true,"result":{"attrbuteList":[{"id":189,"itemList":[)"
                                   R"({"id":3,"name":"现代"},{"id":13,"name":"北欧"}]},{"id":187,"itemList":[)" +
                                   list + R"(]},{"id":190,"itemList":[{"id":1,"name":"精装场景"}]}],"brandList":[]}})";
        return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ParseSceneQueryParams(params, "Test");
    }
    // Every pill of a filter line lies inside the line, with no scroll bar.
    static void EveryPillShows(TagsStyleFilter *line)
    {
        EXPECT_FALSE(line->ViewTable()->scroll_area()->verticalScrollBar()->isVisible());
        for (TagsStyleFilter_RowItem *row : line->ViewTable()->Rows()) {
            const QRect inLine(row->mapTo(line, QPoint(0, 0)), row->size());
            EXPECT_TRUE(line->rect().contains(inLine)) << row->Id() << " at " << inLine.y() << " in a line of "
                                                       << line->height();
        }
    }

    std::unique_ptr<MainPageUserCenter> centre;
    UserCenterPageSceneLib *page = nullptr;
    std::unique_ptr<QSignalSpy> builds;
};

TEST_F(SceneLibPage, TheNewDownloadCounterChoosesTheTabOnce)
{
    EXPECT_EQ(centre->currentEntry(), 0) << "the user centre starts on its scene library";
    EXPECT_EQ(page->DownloadedTab()->text(), QStringLiteral("已下载(*)"));
    EXPECT_EQ(page->DownloadingTab()->text(), QStringLiteral("正在下载(*)"));

    struct Step {
        int notices;  // new-download notices before the refresh
        int tab;
    };
    for (const Step &s : QList<Step>{{0, 0}, {1, 1}, {0, 0}, {2, 1}, {0, 0}}) {
        for (int i = 0; i < s.notices; ++i)
            emit hub->Signal_NewDownloadingSceneNotice(i == 0 ? 42 : -1);
        centre->SwitchPage(2);
        centre->ReloadCurrentPage(true);
        Settle();
        EXPECT_EQ(centre->currentEntry(), 0);
        EXPECT_EQ(page->CurrentTab(), s.tab);
        EXPECT_EQ(page->DownloadedTab()->isSelected(), s.tab == 0);
        EXPECT_EQ(page->DownloadingTab()->isSelected(), s.tab == 1);
        EXPECT_EQ(page->LoadedList()->isVisibleTo(page), s.tab == 0);
        EXPECT_EQ(page->TransferList()->isVisibleTo(page), s.tab == 1);
        EXPECT_EQ(cache->GetSceneListMode(), s.tab);
        EXPECT_EQ(page->NewDownloadCount(), 0);
    }
}

TEST_F(SceneLibPage, TabCountersFollowTheirKey)
{
    struct Case {
        QString key;
        QString arguments;
        QString loaded;
        QString loading;
    };
    const QList<Case> cases = {
        {"UserCenterPageSceneLib/LoadNum", "7,2", QStringLiteral("已下载(7)"), QStringLiteral("正在下载(2)")},
        {"UserCenterPageSceneLib", "9,9", QStringLiteral("已下载(7)"), QStringLiteral("正在下载(2)")},
        {"OtherPage/LoadNum", "9,9", QStringLiteral("已下载(7)"), QStringLiteral("正在下载(2)")},
        {"UserCenterPageSceneLib/LoadNum", "12,3,4", QStringLiteral("已下载(12)"), QStringLiteral("正在下载(4)")},
        {"UserCenterPageSceneLib/LoadNum", "5", QStringLiteral("已下载(5)"), QStringLiteral("正在下载(4)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.key + " " + c.arguments).toStdString());
        page->Slot_ReloadUI(c.key, c.arguments);
        EXPECT_EQ(page->DownloadedTab()->text(), c.loaded);
        EXPECT_EQ(page->DownloadingTab()->text(), c.loading);
    }
    // The cache driver's counts of the store, unfiltered.
    ASSERT_NO_FATAL_FAILURE(Loaded(501, 0, Uri(501)));
    ASSERT_NO_FATAL_FAILURE(Loaded(502, 0, Uri(502)));
    history->AddSceneDownloadRecord(503);
    cache->UpdateSceneCounts();
    Settle();
    EXPECT_EQ(page->DownloadedTab()->text(), QStringLiteral("已下载(2)"));
    EXPECT_EQ(page->DownloadingTab()->text(), QStringLiteral("正在下载(1)"));
}

TEST_F(SceneLibPage, StylePillAndSearchNarrowTheDownloadedList)
{
    const std::string params = R"({"success":true,"result":{"attrbuteList":[{"id":189,"itemList":[)"
                               R"({"id":3,"name":"现代"},{"id":13,"name":"北欧"}]}],"brandList":[]}})";
    ASSERT_TRUE(MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ParseSceneQueryParams(params, "Test"));
    ASSERT_NO_FATAL_FAILURE(Loaded(511, 0, Uri(511), {3}, QStringLiteral("现代客厅")));
    ASSERT_NO_FATAL_FAILURE(Loaded(512, 0, Uri(512), {13}, QStringLiteral("北欧卧室")));
    ASSERT_NO_FATAL_FAILURE(Loaded(513, 0, Uri(513), {3, 13}, QStringLiteral("现代卧室")));

    ASSERT_TRUE(Loads([&] { centre->ReloadCurrentPage(true); }));
    EXPECT_EQ(ShownIds(), (QList<int>{511, 512, 513}));
    TagsStyleFilter *style = page->Filter(0, 0);
    TagsStyleFilter_RowItem *modern = nullptr;
    for (TagsStyleFilter_RowItem *row : style->ViewTable()->Rows())
        modern = row->Id() == 3 ? row : modern;
    ASSERT_NE(modern, nullptr);

    // Page 2 first: a filter change goes back to page 1.
    page->LoadedList()->View()->Slot_SelectPageChanged(300, 2);
    Settle();
    ASSERT_TRUE(Loads([&] { modern->slot_mbtn_album_name_clicked(); }));
    EXPECT_EQ(page->LoadedList()->View()->CurrentPage(), 1);
    EXPECT_EQ(ShownIds(), (QList<int>{511, 513})) << "style 3, not 13";
    ASSERT_TRUE(Loads([&] { modern->slot_mbtn_album_name_clicked(); }));
    EXPECT_EQ(style->GetChoosedId(), -1);
    EXPECT_EQ(ShownIds(), (QList<int>{511, 512, 513})) << "a second click removes the condition";

    // Typing does not reload; the search button does.
    MainPageVRSceneLib_Searcher *search = page->Searcher(0);
    const int before = builds->count();
    search->Box()->setText(QStringLiteral("卧室"));
    emit search->signal_search_key_changed(QStringLiteral("卧室"));
    Settle();
    EXPECT_EQ(builds->count(), before);
    ASSERT_TRUE(Loads([&] { search->Slot_click_btn_ok(); }));
    EXPECT_EQ(ShownIds(), (QList<int>{512, 513}));

    // Entering again clears the filters and the search of the tab shown.
    ASSERT_TRUE(Loads([&] { centre->ReloadCurrentPage(true); }));
    EXPECT_EQ(ShownIds(), (QList<int>{511, 512, 513}));
    EXPECT_TRUE(search->Box()->text().isEmpty());
}

// Twelve spaces do not fit one row of the 35-pixel "空间:" line: the line
// grows to show them all, with no scroll bar squeezed into it, and nothing
// on the page overlaps or is cut.
TEST_F(SceneLibPage, EveryPillOfALongLineShowsWithoutAScrollBar)
{
    ASSERT_TRUE(TakeFilters(12));
    centre->show();
    ASSERT_TRUE(Loads([&] { centre->ReloadCurrentPage(true); }));
    TagsStyleFilter *space = page->Filter(0, 1);
    ASSERT_TRUE(WaitUntil([&] { return space->ViewTable()->Rows().size() == 12; }));
    Settle();
    EXPECT_EQ(page->Filter(0, 0)->height(), 70) << "the style line keeps its height";
    EXPECT_GE(space->height(), 35);
    const auto everyPillShows = [&] { EveryPillShows(space); };
    everyPillShows();
    EXPECT_EQ(page->Filter(0, 2)->height(), 35);
    // A narrower page wraps the pills onto a second row: the line grows.
    centre->resize(700, 760);
    Settle();
    EXPECT_GT(space->height(), 35);
    everyPillShows();
    centre->resize(1100, 760);
    Settle();
    LayoutCheck::Allowances allowances;
    // The frame drawn under the filter lines and the no-result picture over
    // the empty list lie over on purpose.
    allowances.overlays = QStringList{"filterFrame", "Ui_ShowNoResult"};
    const QStringList findings = LayoutCheck::Check(page, allowances);
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
}

// The downloading tab's lines are built while that tab is hidden and shown
// when a new download chooses it: fourteen spaces, two rows of pills at
// this width, grow the line then too, and the cards below start under it.
TEST_F(SceneLibPage, ALineBuiltWhileItsTabIsHiddenGrowsWhenShown)
{
    ASSERT_TRUE(TakeFilters(14));
    centre->show();
    ASSERT_TRUE(Loads([&] { centre->ReloadCurrentPage(true); }));
    ASSERT_EQ(page->CurrentTab(), int(UserCenterPageSceneLib::TabDownloaded));
    emit hub->Signal_NewDownloadingSceneNotice(42);
    centre->SwitchPage(2);
    centre->ReloadCurrentPage(true);
    TagsStyleFilter *space = page->Filter(UserCenterPageSceneLib::TabDownloading, 1);
    ASSERT_TRUE(WaitUntil([&] { return space->ViewTable()->Rows().size() == 14; }));
    Settle();
    ASSERT_EQ(page->CurrentTab(), int(UserCenterPageSceneLib::TabDownloading));
    EXPECT_GT(space->height(), 35);
    EveryPillShows(space);
    const int lineBottom = space->mapTo(page, QPoint(0, space->height())).y();
    EXPECT_GE(page->TransferList()->mapTo(page, QPoint(0, 0)).y(), lineBottom);
}

} // namespace
