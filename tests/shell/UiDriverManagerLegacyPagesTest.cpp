// The hub's operations of the older catalogue pages against the stand-in, as
// the demo user, with the real list-page drivers: the filter bar's choosers,
// the mini window's category menu by current tab, a third-level category and
// an attribute choice clearing the search, the search's count carried to the
// mini window's searcher, the transfer record of a model file of the grid,
// the retried sign-in's name and the drag monitor.
#include "data/records/MenuItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "legacy/browse/MainPageModelBrowseSearch.h"
#include "legacy/browse/filters/ShopItemFilterMenu.h"
#include "legacy/browse/filters/Ui_FilterBar.h"
#include "legacy/collections/ListPageDriver.h"
#include "legacy/bars/MainMiddleTop.h"
#include "shell/MainMiddle.h"
#include "shell/MainWindow.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"
#include "support/WaitUntil.h"

#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

void VoqInitResources();

namespace {

// A part of the older window: records the calls the hub makes on it.
class OlderPart : public QWidget
{
    Q_OBJECT
public:
    QStringList calls;
public slots:
    void ReloadPage() { calls << "ReloadPage()"; }
    void ClearSearch() { calls << "ClearSearch()"; }
    void SetTitle(const QString &text) { calls << "SetTitle(" + text + ")"; }
    void SetPanelVisible(bool on) { calls << QString("SetPanelVisible(%1)").arg(on ? "true" : "false"); }
    void SetUserInfo(QString name, QString avatar) { calls << "SetUserInfo(" + name + "," + avatar + ")"; }
    void SetUserName(QString name) { calls << "SetUserName(" + name + ")"; }
};

class LegacyPagesHubTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        hub->CreatePageDrivers();
        pageBefore = hub->GetCurrentPageId();
        // Every model type: the stand-in's chairs are .skp models.
        MMSCMibSingleton<Cache_DataDriver>::instance()->SetModelType(-1);
    }
    void TearDown() override
    {
        WaitForListLoads();
        parts.clear();
        hub->SetCurrentPageId(pageBefore);
        SignedInHubTest::TearDown();
    }

    OlderPart *Part(int uiId)
    {
        parts.push_back(std::make_unique<OlderPart>());
        hub->RegisterUi(parts.back().get(), uiId);
        return parts.back().get();
    }
    QString Static(const QString &path) const { return QString::fromStdString(server->origin()) + "/static/" + path; }

    int pageBefore = -1;
    std::vector<std::unique_ptr<OlderPart>> parts;
};

TEST_F(LegacyPagesHubTest, TheFilterBarsChoosersReachThePageDriverAndReloadThePage)
{
    ListPageDriver *driver = hub->GetPageDriver(301);
    ASSERT_NE(driver, nullptr);
    const struct
    {
        const char *name;
        std::function<void(UiDriverManager *)> choose;
        std::function<int(const ItemQueryDataModel &)> read;
        int expected;
    } rows[] = {
        {"models with a link", [](UiDriverManager *h) { h->Slot_HasLinkChooserButtonClick(301, 2); },
         [](const ItemQueryDataModel &q) { return q.Get_GoodsFilter(); }, 1},
        {"all models again", [](UiDriverManager *h) { h->Slot_HasLinkChooserButtonClick(301, 1); },
         [](const ItemQueryDataModel &q) { return q.Get_GoodsFilter(); }, 0},
        {"free models", [](UiDriverManager *h) { h->Slot_IsFreeChooserButtonClick(301, 0); },
         [](const ItemQueryDataModel &q) { return q.Get_IsFree(); }, 0},
        {"the local catalogue", [](UiDriverManager *h) { h->Slot_StoreTypeGroupButtonClick(301, 1); },
         [](const ItemQueryDataModel &q) { return q.Get_LoadedFilter(); }, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        OlderPart *page = Part(301);
        OlderPart *other = Part(303);
        row.choose(hub);
        EXPECT_EQ(row.read(driver->GetQuery()), row.expected);
        EXPECT_EQ(page->calls, QStringList({"ReloadPage()"}));
        EXPECT_TRUE(other->calls.isEmpty());
        parts.clear();
    }
}

// The mini window's category menu acts on the current tab's page: the search
// results keep their key word and filter menus, the user's models and the
// task page keep their filter menus, any other page loses both.
TEST_F(LegacyPagesHubTest, TheMiniCategoryMenuFollowsTheCurrentTab)
{
    MainWindow window(nullptr, false);
    MenuItemDataModel sofas;
    sofas.Set_Id(41);
    sofas.Set_Name("沙发");
    const struct
    {
        int tab;
        bool keepsKeyword;
        bool resetsMenus;
    } rows[] = {
        {301, false, true},
        {312, true, false},
        {314, false, false},
        {315, false, false},  // no list-page driver
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tab);
        ListPageDriver *driver = hub->GetPageDriver(row.tab);
        if (driver) {
            driver->ResetFilters();
            driver->SetKeyword("椅子");
        }
        OlderPart *page = Part(row.tab);
        auto *bar = new Ui_FilterBar(page, row.tab);
        bar->Menu(1)->SetAttribute(71, "材质");
        bar->Slot_Set_FilterMenu(1, "甲类");
        OlderPart *top = Part(UiDriverManager::UiMiniMainTop);
        OlderPart *host = Part(UiDriverManager::UiMainMiddle);
        Part(UiDriverManager::UiMiniMain);
        hub->SetCurrentPageId(row.tab);
        hub->Slot_switch_normal_mini_mode();
        ASSERT_TRUE(hub->IsMiniMode());

        // Without a node nothing happens.
        hub->Slot_SideBarFilterMenuClick(1, 41, nullptr);
        EXPECT_TRUE(page->calls.isEmpty());
        EXPECT_TRUE(hub->IsMiniMode());

        hub->Slot_SideBarFilterMenuClick(1, 41, &sofas);
        if (driver) {
            EXPECT_EQ(driver->GetQuery().Get_CategoryId(), 41);
            EXPECT_EQ(driver->GetQuery().Get_Keyword(), row.keepsKeyword ? "椅子" : "");
        }
        EXPECT_EQ(top->calls, row.keepsKeyword ? QStringList() : QStringList({"ClearSearch()"}));
        EXPECT_EQ(page->calls, QStringList({"ReloadPage()"}));
        EXPECT_EQ(bar->Menu(1)->TextLabel()->text(), row.resetsMenus ? "材质" : "甲类");
        EXPECT_EQ(host->calls, QStringList({"SetTitle(沙发)"}));
        EXPECT_FALSE(hub->IsMiniMode());
        if (driver)
            driver->SetKeyword(QString());
        parts.clear();
    }
}

// The page host's title strip shows the category, as text.
TEST_F(LegacyPagesHubTest, ThePageHostShowsTheCategorysName)
{
    MainMiddle host(nullptr);
    ASSERT_EQ(hub->GetUi(UiDriverManager::UiMainMiddle), &host);
    EXPECT_EQ(host.TitleStrip(), nullptr);
    MenuItemDataModel node;
    node.Set_Id(41);
    node.Set_Name("<b>沙发</b>");
    hub->SetCurrentPageId(301);
    hub->Slot_SideBarFilterMenuClick(1, 41, &node);
    ASSERT_NE(host.TitleStrip(), nullptr);
    EXPECT_EQ(host.TitleStrip()->Title(), node.GetName());
    EXPECT_EQ(host.TitleStrip()->parentWidget(), &host);
    QLabel *title = nullptr;
    for (QLabel *label : host.TitleStrip()->findChildren<QLabel *>()) {
        if (label->text() == node.GetName())
            title = label;
    }
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    // A second category takes the same strip.
    node.Set_Name("餐椅");
    MainMiddleTop *strip = host.TitleStrip();
    hub->Slot_SideBarFilterMenuClick(1, 41, &node);
    EXPECT_EQ(host.TitleStrip(), strip);
    EXPECT_EQ(strip->Title(), "餐椅");
}

TEST_F(LegacyPagesHubTest, AThirdLevelCategoryClearsTheMiniSearchOffTheSearchTab)
{
    MenuItemDataModel node;
    node.Set_Id(42);
    node.Set_Level(3);
    const struct
    {
        int tab;
        int page;
        QStringList mini;
        const char *keyword;
    } rows[] = {
        {301, 301, {"ClearSearch()"}, ""},
        {312, 312, {}, "oak"},
        {312, 301, {}, ""},  // the page's own key word goes, the search box stays
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.page);
        ListPageDriver *driver = hub->GetPageDriver(row.page);
        driver->SetKeyword("oak");
        OlderPart *page = Part(row.page);
        OlderPart *top = Part(UiDriverManager::UiMiniMainTop);
        hub->SetCurrentPageId(row.tab);
        hub->Slot_ThirdCtgMenuClick(row.page, 42, &node);
        EXPECT_EQ(top->calls, row.mini);
        EXPECT_EQ(driver->GetQuery().Get_Keyword(), row.keyword);
        EXPECT_EQ(page->calls, QStringList({"ReloadPage()"}));
        driver->SetKeyword(QString());
        parts.clear();
    }
}

TEST_F(LegacyPagesHubTest, AnAttributeChoiceClearsTheSearch)
{
    ListPageDriver *driver = hub->GetPageDriver(301);
    driver->SetKeyword("oak");
    OlderPart *page = Part(301);
    OlderPart *top = Part(UiDriverManager::UiMiniMainTop);
    // Without an attribute nothing happens.
    hub->Slot_FilterMenuClick(301, 1, 7101, 0, "甲类");
    EXPECT_EQ(driver->GetQuery().Get_Keyword(), "oak");
    EXPECT_TRUE(top->calls.isEmpty());
    hub->Slot_FilterMenuClick(301, 1, 7101, 71, "甲类");
    EXPECT_EQ(driver->GetQuery().Get_Attributes(), "71:7101");
    EXPECT_EQ(driver->GetQuery().Get_Keyword(), "");
    EXPECT_EQ(top->calls, QStringList({"ClearSearch()"}));
    EXPECT_EQ(page->calls, QStringList({"ReloadPage()"}));
    driver->BuildFilterString(0, 71);
}

// The search page counts what it found on its load's worker thread; the count
// reaches the searcher with 0, once a search, and only for the newest one.
TEST_F(LegacyPagesHubTest, ASearchCarriesItsCountToTheSearcher)
{
    QList<QPair<int, int>> counts;
    QObject context;
    QObject::connect(hub, &UiDriverManager::signal_show_search_result_count, &context,
                     [&counts](int count, int flag) { counts << qMakePair(count, flag); });

    // Without a search page there is nothing to count; the tab still changes.
    hub->Slot_key_search_changed("餐椅");
    hub->Slot_do_key_search();
    EXPECT_EQ(hub->GetCurrentPageId(), 312);
    WaitForListLoads();
    EXPECT_TRUE(counts.isEmpty());

    MainPageModelBrowseSearch page(312, nullptr);
    page.resize(1000, 640);
    const struct
    {
        QStringList keys;  // searched one after the other in one turn
        int count;
    } rows[] = {
        {{"餐椅"}, 45},
        {{"没有这样的模型"}, 0},
        {{"餐椅", "餐椅 0"}, 9},  // the first search's count is not announced
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.keys.join("|").toStdString());
        counts.clear();
        for (const QString &key : row.keys) {
            hub->Slot_key_search_changed(key);
            hub->Slot_do_key_search();
        }
        ASSERT_TRUE(WaitUntil([&] { return !counts.isEmpty(); }));
        WaitForListLoads();
        EXPECT_EQ(counts, (QList<QPair<int, int>>{{row.count, 0}}));
        EXPECT_EQ(hub->GetCurrentPageId(), 312);
        EXPECT_TRUE(page.isVisible());
    }
    // A reload of another kind (a page of the selector) announces nothing.
    counts.clear();
    hub->Slot_SelectPageChanged(312, 1);
    WaitForListLoads();
    EXPECT_TRUE(counts.isEmpty());
    hub->GetPageDriver(312)->SetKeyword(QString());
    EXPECT_FALSE(hub->ReloadPage(0));
    EXPECT_FALSE(hub->ReloadPage(303));
}

// A model file started from a catalogue grid has its transfer record: named
// by its file, with where it lands, finished when the file has arrived.
TEST_F(LegacyPagesHubTest, AModelFileOfTheGridGetsATransferRecord)
{
    const QString url = Static("client/upload/models/701.skp");
    const QString path = hub->GetModelDownloadPathFromUrl(url);
    ASSERT_FALSE(path.isEmpty());
    QList<int> finished;
    QObject context;
    QObject::connect(hub, &UiDriverManager::signals_ItemDownloadFinished, &context,
                     [&finished](int id, bool ok) { finished << (ok ? id : -id); });
    hub->Slot_DownloadSkpFile(301, 701, url, 1);
    bool found = false;
    TransferDataModel record = RecordOf(701, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(record.Get_Name(), "701.skp");
    EXPECT_EQ(record.Get_LocalPath(), path);
    EXPECT_EQ(record.Get_TransferType(), 1);
    EXPECT_EQ(record.Get_FileType(), 0);
    ASSERT_TRUE(WaitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(finished, QList<int>({701}));
    ASSERT_TRUE(WaitUntil([&] { return RecordOf(701).Get_TransferType() == 2; }));
    record = RecordOf(701);
    EXPECT_EQ(record.Get_ResultType(), 2);
    EXPECT_EQ(record.Get_TotalSize(), QFileInfo(path).size());
    EXPECT_GT(QFileInfo(path).size(), 0);
}

TEST_F(LegacyPagesHubTest, ARetriedSignInShowsTheNameInTheMiniWindowAndTheBottomBar)
{
    OlderPart *top = Part(UiDriverManager::UiMiniMainTop);
    OlderPart *bottom = Part(UiDriverManager::UiBottomBar);
    emit l1->signal_relogin_succ("演示用户");
    // Queued: nothing before the event loop runs.
    EXPECT_TRUE(top->calls.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !bottom->calls.isEmpty(); }));
    EXPECT_EQ(top->calls, QStringList({"SetUserInfo(演示用户,)"}));
    EXPECT_EQ(bottom->calls, QStringList({"SetUserName(演示用户)"}));
}

// The cursor counts as inside up to one pixel beyond the window's last row
// and column; once it is outside, the window goes down and the monitor stops.
TEST_F(LegacyPagesHubTest, TheDragMonitorStopsOnceTheCursorLeavesTheMainWindow)
{
    MainWindow window(nullptr, false);
    window.setGeometry(400, 300, 200, 100);
    window.show();
    const QRect bounds = window.frameGeometry();
    const struct
    {
        QPoint cursor;
        bool stops;
    } rows[] = {
        {bounds.center(), false},
        {QPoint(bounds.right() + 1, bounds.bottom() + 1), false},
        {QPoint(bounds.right() + 2, bounds.center().y()), true},
        {QPoint(bounds.left() - 1, bounds.center().y()), true},
    };
    for (const auto &row : rows) {
        QCursor::setPos(row.cursor);
        ASSERT_EQ(QCursor::pos(), row.cursor);
        hub->Slot_timer_monitor_drag_start();
        ASSERT_NE(hub->DragMonitorTimer(), nullptr);
        hub->StopDragMonitor();
        EXPECT_EQ(hub->DragMonitorTimer()->isActive(), !row.stops) << row.cursor.x() << "," << row.cursor.y();
        hub->DragMonitorTimer()->stop();
    }
}

} // namespace

#include "UiDriverManagerLegacyPagesTest.moc"
