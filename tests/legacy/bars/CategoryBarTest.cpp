// The third-level category bar and the side category menu over a category
// tree fixture held by the hub's list-page driver of their page: strip widths
// against the move buttons, scroll positions, what a click sends, and the
// side menu's two pages over level changes.
#include "data/records/MenuItemDataModel.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "legacy/bars/HorizontalBarFilterMenu.h"
#include "legacy/bars/HorizontalBar_ViewTable.h"
#include "legacy/bars/HorizontalBar_ViewTable_RowItem.h"
#include "legacy/bars/SideMemuSortBar.h"
#include "legacy/bars/SideMenuHubRelay.h"
#include "legacy/bars/SortBarInnerPage.h"
#include "legacy/bars/SortBarInnerPage_RowItem.h"
#include "legacy/bars/SortBarInnerPage_ViewTable.h"
#include "legacy/collections/ListPageDriver.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"
#include "support/ProcessSingletons.h"
#include "support/WaitUntil.h"
#include "tools/category-tree/MyModelCategoryTree.h"
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/GN_QLabel.h"

#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The rows send their node by pointer.
Q_DECLARE_METATYPE(MenuItemDataModel *)

namespace {

// The fixture takes its driver by this number and the bars are made with the same one. The two
// have to agree, since Bar() hands the node to the driver and not to the bar.
const int kPage = 301;

// The list page of the side menu: counts the reloads it is asked for.
class BarReloadingPage : public QWidget
{
    Q_OBJECT
public:
    int reloads = 0;
public slots:
    // A plain counter behind a slot. As the class has Q_OBJECT and lives in a .cpp file, the
    // include of CategoryBarTest.moc at the end of the file is needed to bring in its meta-object.
    void ReloadPage() { ++reloads; }
};

// Makes a node on the heap and links it both ways: the child learns its parent, and a parent that
// is not null gets the child added. A null parent makes a root.
MenuItemDataModel *BarNode(MenuItemDataModel *parent, int id, const QString &name, int level)
{
    auto *node = new MenuItemDataModel;
    node->Set_Id(id);
    node->Set_Name(name);
    node->Set_Level(level);
    node->Set_Parent(parent);
    if (parent)
        parent->AddChild(node);
    return node;
}

// A level-2 node under a level-1 node under the root; its children's names
// have the given lengths in characters.
struct Tree
{
    // With lengths {2, 3, 4} and level 2 the chain is 0 > 10 > 100, with children 1001, 1002 and
    // 1003 on level 3. With level 1 node 100 is not made, and the children hang under node 10 on
    // level 2.
    explicit Tree(const std::vector<int> &lengths, int level = 2)
    {
        root.reset(BarNode(nullptr, 0, QString(), 0));
        MenuItemDataModel *one = BarNode(root.get(), 10, "家具", 1);
        node = level == 1 ? one : BarNode(one, 100, "沙发", 2);
        int id = 1000;
        for (int n : lengths)
            BarNode(node, ++id, QString(n, QChar(0x6905)), node->Get_Level() + 1);
    }
    // The tree is held by its root; `node` just points into it. The tests declare their Tree
    // before the bar, so the bar is destroyed first and does not outlive the nodes it was built
    // over.
    std::unique_ptr<MenuItemDataModel> root;
    MenuItemDataModel *node = nullptr;
};

class CategoryBarTest : public DataDirTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone, so the macro is
        // needed to stop here too, before the hub is used.
        ASSERT_NO_FATAL_FAILURE(DataDirTest::SetUp());
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        hub->CreatePageDrivers();
        driver = hub->GetPageDriver(kPage);
        ASSERT_NE(driver, nullptr);
    }

    // The bar of the page, built (through its load) over the node.
    std::unique_ptr<HorizontalBarFilterMenu> Bar(MenuItemDataModel *node)
    {
        // The node has to be in the driver before Reload(), because the bar is given nothing but
        // the page number and finds its node through the driver.
        driver->SetCategoryNode(nullptr, node);
        auto bar = std::make_unique<HorizontalBarFilterMenu>(kPage, nullptr, 0);
        bar->resize(842, 33);
        bar->show();
        // The spy is attached before Reload() so that a signal sent during the call is not missed.
        // The strip's word on the move buttons serves as the sign that its rows are built. A
        // timeout is a non-fatal failure, so the bar is returned all the same.
        QSignalSpy built(bar->Strip(), &HorizontalBar_ViewTable::signal_is_show_move_button);
        bar->Reload();
        EXPECT_TRUE(WaitUntil([&] { return built.count() > 0; }));
        return bar;
    }

    // A row of another type would give a null entry and not be dropped, so the indexes here stay
    // those of row_list().
    static QList<HorizontalBar_ViewTable_RowItem *> Items(HorizontalBarFilterMenu &bar)
    {
        QList<HorizontalBar_ViewTable_RowItem *> items;
        for (QWidget *row : bar.Strip()->row_list())
            items << qobject_cast<HorizontalBar_ViewTable_RowItem *>(row);
        return items;
    }

    UiDriverManager *hub = nullptr;
    ListPageDriver *driver = nullptr;
};

// The expected widths are 20 for each character of the children's names, so 45 characters give
// 900; the leading "全部" item adds nothing to that sum. The visible part is 780 wide, so the
// furthest scroll is 780 - 900 = -120, reached in four steps of 30. At 800 the first step already
// stops short at -20, and at 780 nothing moves.
TEST_F(CategoryBarTest, StripWidthsAgainstMoveButtonsAndScrollPositions)
{
    const struct
    {
        const char *name;
        std::vector<int> lengths;
        int width;
        bool buttons;
        std::vector<int> rightClicks;  // x after each click on the right button
    } cases[] = {
        {"39 characters: 780, no buttons", {10, 10, 10, 9}, 780, false, {0}},
        {"40 characters: 800, both buttons", {10, 10, 10, 10}, 800, true, {-20, -20}},
        {"45 characters: 900, the end after four clicks", {15, 15, 15}, 900, true, {-30, -60, -90, -120, -120}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree(c.lengths);
        auto bar = Bar(tree.node);
        EXPECT_EQ(bar->Strip()->width(), c.width);
        EXPECT_EQ(bar->LeftButton()->isVisible(), c.buttons);
        EXPECT_EQ(bar->RightButton()->isVisible(), c.buttons);
        // One more than the children, for the "全部" item at the front.
        EXPECT_EQ(Items(*bar).size(), int(c.lengths.size()) + 1);
        // From the start the left button does nothing.
        bar->slot_click_btn_to_left();
        EXPECT_EQ(bar->Strip()->x(), 0);
        std::vector<int> seen;
        for (size_t i = 0; i < c.rightClicks.size(); ++i) {
            // The position is read straight after each click, so the move has to be done within
            // the click. The last click of the wider cases checks that the strip stays at its end.
            QTest::mouseClick(bar->RightButton(), Qt::LeftButton, {}, QPoint(2, 2));
            seen.push_back(bar->Strip()->x());
        }
        EXPECT_EQ(seen, c.rightClicks);
        // Scrolling moves the strip and must leave its size alone.
        EXPECT_EQ(bar->Strip()->width(), c.width);
        // Back towards the first item by at most 30.
        const int before = bar->Strip()->x();
        bar->slot_click_btn_to_left();
        // From -120 the strip goes back to -90, from -20 to 0 and not to 10, and from 0 it stays
        // where it is.
        EXPECT_EQ(bar->Strip()->x(), before + std::min(-before, 30));
    }
}

// The first case has a child with a name of 50 characters, which at 20 each would need 1000. A
// width of 780 and no items therefore show that the children of a first-level node are passed
// over, and that 780 is the least width of a strip.
TEST_F(CategoryBarTest, AFirstLevelOrChildlessNodeGivesAnEmptyStrip)
{
    const struct
    {
        const char *name;
        std::vector<int> lengths;
        int level;
    } cases[] = {
        {"a first-level node", {50}, 1},
        {"a second-level node without children", {}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree(c.lengths, c.level);
        auto bar = Bar(tree.node);
        EXPECT_TRUE(Items(*bar).isEmpty());
        EXPECT_EQ(bar->Strip()->width(), 780);
        EXPECT_FALSE(bar->LeftButton()->isVisible());
        EXPECT_FALSE(bar->RightButton()->isVisible());
    }
    // No node at all: the page's driver holds none before its tree is read.
    hub->CreatePageDrivers();
    // The driver is fetched again after the page drivers are made anew, so that the fixture does
    // not go on with the earlier pointer. Bar() cannot serve here, since it would set a node;
    // build_rows() is called directly instead.
    driver = hub->GetPageDriver(kPage);
    auto bar = std::make_unique<HorizontalBarFilterMenu>(kPage, nullptr, 0);
    bar->Strip()->build_rows();
    EXPECT_TRUE(Items(*bar).isEmpty());
}

// Item 0 stands for the node the strip was built over, so choosing it widens the filter back to
// the whole second level. The children follow from item 1 on: item 2 is the second child, id 1002,
// with the name of three characters.
TEST_F(CategoryBarTest, AllSendsTheSecondLevelNodeAndAChildItself)
{
    Tree tree({2, 3, 4});
    auto bar = Bar(tree.node);
    const QList<HorizontalBar_ViewTable_RowItem *> items = Items(*bar);
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(0)->Text(), QString("全部"));
    EXPECT_EQ(items.at(2)->Text(), QString(3, QChar(0x6905)));
    std::list<MenuItemDataModel *> children;
    tree.node->GetChildren(children);
    const struct
    {
        int item;
        MenuItemDataModel *sent;
    } cases[] = {{0, tree.node}, {2, *std::next(children.begin())}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        QSignalSpy sent(items.at(c.item), &HorizontalBar_ViewTable_RowItem::signal_this_clicked);
        QTest::mouseClick(items.at(c.item), Qt::LeftButton, {}, QPoint(2, 2));
        // Fatal, because last() on an empty spy has nothing to return.
        ASSERT_EQ(sent.count(), 1);
        EXPECT_EQ(sent.last().value(0).toInt(), kPage);
        EXPECT_EQ(sent.last().value(1).toInt(), c.sent->GetId());
        // The hub's driver now filters by the node.
        EXPECT_EQ(driver->GetCurrentNode(), c.sent);
        // The click reaches the driver as well as the spy: both its current node and the category
        // id of its query must follow, or the page would filter by one node and show another.
        EXPECT_EQ(driver->GetQuery().Get_CategoryId(), c.sent->GetId());
    }
}

TEST_F(CategoryBarTest, AClickedItemKeepsItsLookUntilAnotherIsClicked)
{
    Tree tree({2, 3});
    auto bar = Bar(tree.node);
    const QList<HorizontalBar_ViewTable_RowItem *> items = Items(*bar);
    ASSERT_EQ(items.size(), 3);
    // White text is the look of the chosen item; rgb(51,51,51) below is that of one not chosen.
    const QString blue = "color:rgb(255,255,255);";
    Enter(items.at(1));
    QTest::mouseClick(items.at(1), Qt::LeftButton, {}, QPoint(2, 2));
    Leave(items.at(1));
    EXPECT_EQ(items.at(1)->Label()->styleSheet(), blue);
    // A second pass of the mouse over the chosen item: leaving it must not put back the plain
    // look, as it would on an item that was not clicked.
    Enter(items.at(1));
    Leave(items.at(1));
    EXPECT_EQ(items.at(1)->Label()->styleSheet(), blue);
    Enter(items.at(2));
    QTest::mouseClick(items.at(2), Qt::LeftButton, {}, QPoint(2, 2));
    // Item 1 loses the look through the click on item 2 alone; no mouse event is sent to item 1 in
    // between.
    EXPECT_EQ(items.at(1)->Label()->styleSheet(), QString("color:rgb(51,51,51);"));
    EXPECT_EQ(items.at(2)->Label()->styleSheet(), blue);
}

// ----- the side menu ---------------------------------------------------------------

class SideMenuTest : public CategoryBarTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CategoryBarTest::SetUp());
        // 1 客厅 > 2 沙发 > 3 布艺; 4 卧室 without children.
        MMSCMibSingleton<SkItem_DataDriver>::instance()->SetMyModelCategories(
            CategoryTable({{1, 0, "客厅"}, {2, 1, "沙发"}, {3, 2, "布艺"}, {4, 0, "卧室"}}));
        myModels = hub->GetPageDriver(314);
        ASSERT_NE(myModels, nullptr);
        // The tree is read after the category table is set, since it is made from that table. Each
        // entry is id, parent id and name, so parent 0 puts 1 and 4 on the top level.
        myModels->LoadCategoryTree();
    }

    // Taken afresh at each use, because a level change builds the rows of a page again and a list
    // kept from before would point to the old ones.
    static QList<SortBarInnerPage_RowItem *> Rows(SortBarInnerPage *page)
    {
        QList<SortBarInnerPage_RowItem *> rows;
        for (QWidget *row : page->List()->row_list())
            rows << qobject_cast<SortBarInnerPage_RowItem *>(row);
        return rows;
    }

    static bool WaitForRows(SortBarInnerPage *page, int n)
    {
        // The number of rows alone is not enough: it may be right while the list is still being
        // built, so the end of the building is waited for as well.
        return WaitUntil([&] { return Rows(page).size() == n && !page->List()->is_building(); });
    }

    ListPageDriver *myModels = nullptr;
};

TEST_F(SideMenuTest, TheTwoPagesAlternateAndTheNewOneSlidesInFromTheRight)
{
    SideMemuSortBar menu(nullptr, 314);
    menu.resize(190, 584);
    menu.show();
    EXPECT_EQ(menu.State(), 1);
    EXPECT_EQ(menu.PageA()->geometry(), QRect(0, 0, 190, 584));
    EXPECT_TRUE(menu.PageB()->isHidden());
    const struct
    {
        bool canBack;
        int state;
        SortBarInnerPage *current;
    } changes[] = {{true, 2, menu.PageB()}, {false, 1, menu.PageA()}, {true, 2, menu.PageB()}};
    for (const auto &c : changes) {
        SCOPED_TRACE(c.state);
        menu.slot_menu_change("分类", c.canBack);
        EXPECT_EQ(menu.State(), c.state);
        EXPECT_EQ(menu.CurrentPage(), c.current);
        EXPECT_TRUE(menu.OtherPage()->isHidden());
        EXPECT_TRUE(c.current->isVisible());
        // Read before any waiting, so the page is still at the start of its slide, just past the
        // right edge of a menu 190 wide. The wait below then lets it arrive at x 0. The page it
        // replaces is hidden at once.
        EXPECT_EQ(c.current->x(), 190);
        EXPECT_EQ(c.current->BackButton()->isVisible(), c.canBack);
        EXPECT_EQ(c.current->TitleLabel()->text(), QString("分类"));
        EXPECT_TRUE(WaitUntil([&] { return c.current->geometry() == QRect(0, 0, 190, 584); }));
    }
}

TEST_F(SideMenuTest, RowsShowTheArrowForSubCategoriesAndTheHubWalksTheLevels)
{
    BarReloadingPage page;
    // The hub needs to know the page under 314 before the first click, or there would be nothing
    // to count its reloads on.
    hub->RegisterUi(&page, 314);
    SideMemuSortBar menu(nullptr, 314);
    menu.resize(190, 584);
    menu.show();
    menu.ReloadCurrentPage("分类");
    ASSERT_TRUE(WaitForRows(menu.PageA(), 2));
    QList<SortBarInnerPage_RowItem *> rows = Rows(menu.PageA());
    EXPECT_FALSE(menu.PageA()->BackButton()->isVisible());
    const struct
    {
        const char *name;
        bool arrow;
    } top[] = {{"客厅", true}, {"卧室", false}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rows.at(i)->NameLabel()->text(), QString(top[i].name));
        // Hidden or not as the row is built; visible once the row is shown.
        EXPECT_EQ(rows.at(i)->Arrow()->isHidden(), !top[i].arrow);
        EXPECT_TRUE(WaitUntil([&] { return rows.at(i)->Arrow()->isVisible() == top[i].arrow; }));
    }

    // 客厅 has sub-categories: the hub enters it and the menu slides page B in.
    QTest::mouseClick(rows.at(0), Qt::LeftButton, {}, QPoint(2, 2));
    // The state changes within the click, while the rows of the new page come later and have to be
    // waited for.
    EXPECT_EQ(menu.State(), 2);
    ASSERT_TRUE(WaitForRows(menu.PageB(), 1));
    EXPECT_TRUE(menu.PageB()->BackButton()->isVisible());
    EXPECT_EQ(Rows(menu.PageB()).at(0)->NameLabel()->text(), QString("沙发"));
    // Shown once page B is (it slides in).
    EXPECT_TRUE(WaitUntil([&] { return Rows(menu.PageB()).at(0)->Arrow()->isVisible(); }));
    EXPECT_EQ(myModels->GetCurrentNode()->GetId(), 1);
    EXPECT_EQ(page.reloads, 1);

    // A leaf is the filter, not a level.
    QTest::mouseClick(menu.PageB()->BackButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(menu.State(), 1);
    ASSERT_TRUE(WaitForRows(menu.PageA(), 2));
    EXPECT_FALSE(menu.PageA()->BackButton()->isVisible());
    QTest::mouseClick(Rows(menu.PageA()).at(1), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(menu.State(), 1);
    EXPECT_EQ(myModels->GetQuery().Get_CategoryId(), 4);
    // Three reloads so far: entering 客厅, going back, and choosing the leaf 卧室. The leaf changes
    // the query but not the level, so the menu stays on page A.
    EXPECT_EQ(page.reloads, 3);
    // Back at the top changes nothing.
    menu.PageA()->slot_btn_back_clicked();
    EXPECT_EQ(menu.State(), 1);
    EXPECT_EQ(page.reloads, 3);
}

// The relay is one of the process-wide objects each test starts afresh: none
// is kept past the test (and so past the application) with the menus it served.
TEST_F(SideMenuTest, TheRelayGoesWithTheOtherProcessWideObjects)
{
    {
        // Making a menu is enough to bring the relay into being. The inner block ends the menu
        // before the reset, so it is not alive when the relay goes.
        SideMemuSortBar menu(nullptr, 314);
        EXPECT_TRUE(SingletonTestAccess<SideMenuHubRelay>::Exists());
    }
    ResetProcessSingletons();
    // These pointers came from the hub, which goes with the reset, so they are cleared and nothing
    // can use them afterwards.
    hub = nullptr;
    driver = nullptr;
    myModels = nullptr;
    EXPECT_FALSE(SingletonTestAccess<SideMenuHubRelay>::Exists());
}

TEST_F(SideMenuTest, AnEmptyEntryMapGivesOnlyTheFiller)
{
    SortBarInnerPage_ViewTable list(kPage);
    list.build_rows();
    EXPECT_TRUE(list.row_list().isEmpty());
    // Index 0 means the filler is the first thing in the layout, with no row put before it.
    EXPECT_EQ(list.row_layout()->indexOf(list.filler_widget()), 0);
}

} // namespace

#include "CategoryBarTest.moc"
