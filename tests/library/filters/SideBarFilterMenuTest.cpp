// The side-bar category menu offscreen over the category tree the hub keeps
// for "我的模型" (page 314): the rows it builds, the heights of folding and
// unfolding, what a click reports and which row keeps the chosen look.
#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "legacy/collections/ListPageDriver.h"
#include "library/filters/sidebar/SideBarFilterMenu.h"
#include "library/filters/sidebar/SideBar_ViewTable.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_1.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_2.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_Son.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"
#include "support/ListLoads.h"
#include "support/WaitUntil.h"
#include "tools/category-tree/MyModelCategoryTree.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/lists/Father_Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

// Drives the side-bar category menu through its three levels of rows: top categories, second-level
// rows and leaves. A small category tree is loaded into the shared hub, a menu is built on a host
// widget and reloaded, and the tests then click rows or send them hover events. Heights, reported
// signals and the band of the chosen row are checked after each step. The tree has to be in place
// before the menu loads, and a load has to finish before rows are looked up. The steps inside a
// test mostly build on each other, so their order matters.
void VoqInitResources();

// Lets a QVariant carry the node pointer, which the tests need to read it back out of a recorded
// signal. The macro has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(MenuItemDataModel *)

namespace {

const int kMyModelsPage = 314;

// 客厅 has three second-level categories, 沙发 with four leaves, 茶几 and
// 电视柜 with none; 卧室 has one with two leaves; 厨房 has nothing below.
void LoadTree()
{
    LoadMyModelCategoryTree({
        {1, 0, "客厅"},    {2, 1, "沙发"},     {3, 2, "布艺沙发"}, {4, 2, "皮沙发"},   {5, 1, "茶几"},
        {6, 0, "卧室"},    {7, 6, "床"},       {8, 0, "厨房"},     {9, 2, "转角沙发"}, {10, 2, "单人沙发"},
        {11, 1, "电视柜"}, {12, 7, "双人床"}, {13, 7, "儿童床"},
    });
}

// The pointer comes over the widget.
void Enter(QWidget *widget)
{
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(widget, &enter);
}

// The row band picture is the chosen (or hovered) look; a transparent brush
// is the plain one.
bool HasBand(QWidget *widget)
{
    return !widget->palette().brush(QPalette::Window).texture().isNull();
}

// Holds the shared hub and a host widget that owns the menu under test. No tree is loaded in the
// setup, so a test can also check what happens without one.
class SideBarMenu : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        VoqInitResources();
        // The clicked node travels in the menu's signals; a spy records it
        // only as a registered type.
        qRegisterMetaType<MenuItemDataModel *>();
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        host = std::make_unique<QWidget>();
        host->resize(276, 600);
    }
    void TearDown() override
    {
        // The menu is a child of the host and goes with it. Destroying both first means that no
        // menu is left when the remaining loads finish.
        host.reset();
        WaitForListLoads();
        PrivateDataDirTest::TearDown();
    }
    // A menu on the host, loaded; rows top rows are expected.
    void Build(int menuType, int useHubPage, int rows)
    {
        menu = new SideBarFilterMenu(menuType, host.get(), useHubPage);
        menu->resize(276, 600);
        menu->Reload();
        // A build always lays out the filler, even with no row.
        ASSERT_TRUE(WaitUntil([&] {
            return menu->View()->box_layout()->count() > 0 && !menu->View()->is_building();
        }));
        ASSERT_EQ(menu->View()->row_list().size(), rows);
    }
    // Gives null for an index out of range or a row of another class. Second and Leaf use the
    // result of the level above without a check, so their outer indexes must exist.
    SideBar_ViewTable_RowItem_1 *Top(int i)
    {
        return qobject_cast<SideBar_ViewTable_RowItem_1 *>(menu->View()->row_list().value(i));
    }
    SideBar_ViewTable_RowItem_2 *Second(int top, int i)
    {
        return qobject_cast<SideBar_ViewTable_RowItem_2 *>(Top(top)->ChildRows().value(i));
    }
    SideBar_ViewTable_RowItem_Son *Leaf(int top, int second, int i)
    {
        return qobject_cast<SideBar_ViewTable_RowItem_Son *>(Second(top, second)->ChildRows().value(i));
    }
    QStringList TopNames()
    {
        QStringList names;
        for (QWidget *widget : menu->View()->row_list())
            names << qobject_cast<SideBar_ViewTable_RowItem *>(widget)->NameLabel()->text();
        return names;
    }

    UiDriverManager *hub = nullptr;
    std::unique_ptr<QWidget> host;
    SideBarFilterMenu *menu = nullptr;
};

TEST_F(SideBarMenu, TheHubAnswersThePageAndTheTreeOfAPage)
{
    // GetPageCurrent returns one value that converts either to a page number or to the root of a
    // tree. The cast chooses which of the two is read.
    EXPECT_EQ(static_cast<MenuItemDataModel *>(hub->GetPageCurrent(kMyModelsPage)), nullptr);
    EXPECT_EQ(int(hub->GetPageCurrent(kMyModelsPage)), 0);
    hub->CreatePageDrivers();
    EXPECT_EQ(static_cast<MenuItemDataModel *>(hub->GetPageCurrent(kMyModelsPage)), nullptr);  // no tree yet
    LoadTree();
    ListPageDriver *driver = hub->GetPageDriver(kMyModelsPage);
    // A page other than 0 makes the number from a real driver differ from the 0 that pages without
    // a driver answer.
    driver->SetCurrentPage(3);
    const struct
    {
        int page;
        int current;
        MenuItemDataModel *root;
    } cases[] = {
        {kMyModelsPage, 3, driver->GetRoot()},
        {301, 0, nullptr},  // a driver without a tree
        {2, 0, nullptr},    // no driver at all
        {319, 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        // The same call is made twice, and the type of the variable picks the conversion: first
        // the current page, then the root.
        const int current = hub->GetPageCurrent(c.page);
        MenuItemDataModel *root = hub->GetPageCurrent(c.page);
        EXPECT_EQ(current, c.current);
        EXPECT_EQ(root, c.root);
    }
    ASSERT_NE(driver->GetRoot(), nullptr);
    EXPECT_EQ(driver->GetRoot()->GetChildCount(), 3);
}

TEST_F(SideBarMenu, OneFoldedTopRowPerTopCategory)
{
    LoadTree();
    ASSERT_NO_FATAL_FAILURE(Build(kMyModelsPage, 0, 3));
    EXPECT_EQ(menu->width(), 276);
    EXPECT_EQ(TopNames(), QStringList({"客厅", "卧室", "厨房"}));
    // Children are counted one level down only: 客厅 has 3, although 沙发 below it has four leaves of
    // its own.
    const struct
    {
        int row;
        int id;
        int children;
        QStringList names;
    } cases[] = {
        {0, 1, 3, {"沙发", "茶几", "电视柜"}},
        {1, 6, 1, {"床"}},
        {2, 8, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        SideBar_ViewTable_RowItem_1 *row = Top(c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetId(), c.id);
        EXPECT_EQ(row->GetItem()->GetId(), c.id);
        EXPECT_EQ(row->height(), 30);
        EXPECT_TRUE(row->IsFolded());
        EXPECT_EQ(row->GetChildCount(), c.children);
        QStringList names;
        for (QWidget *child : row->ChildRows())
            names << qobject_cast<SideBar_ViewTable_RowItem_2 *>(child)->NameLabel()->text();
        EXPECT_EQ(names, c.names);
    }
    // 沙发 has leaves and folds; 茶几 has none: its button is the leaf icon.
    EXPECT_TRUE(Second(0, 0)->IsFoldable());
    EXPECT_EQ(Second(0, 0)->FoldButton()->frameCount(), 2);
    EXPECT_EQ(Second(0, 0)->ChildRows().size(), 4);
    EXPECT_FALSE(Second(0, 1)->IsFoldable());
    EXPECT_EQ(Second(0, 1)->FoldButton()->frameCount(), 1);
    EXPECT_EQ(Second(0, 1)->FoldButton()->size(), QSize(9, 8));
    EXPECT_EQ(Second(0, 0)->height(), 25);
    EXPECT_EQ(Leaf(0, 0, 0)->height(), 24);
    EXPECT_EQ(Leaf(0, 0, 3)->NameLabel()->text(), "单人沙发");
}

TEST_F(SideBarMenu, WhichTreeALoadShows)
{
    LoadTree();
    // Type and hub page differ in every case, so the row count shows which of them was used. Type
    // 2 with the hub on 314 gives 0 rows when the type counts and 3 when the hub's page counts.
    const struct
    {
        const char *what;
        int menuType;
        int useHubPage;
        int hubPage;
        int rows;
    } cases[] = {
        {"its own type", kMyModelsPage, 0, 319, 3},
        {"a type without a driver", 2, 0, kMyModelsPage, 0},
        {"the hub's page", 2, 1, kMyModelsPage, 3},
        {"the hub's page without a driver", kMyModelsPage, 1, 319, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before Build, because the load inside it is what looks at the hub's page.
        hub->SetCurrentPageId(c.hubPage);
        ASSERT_NO_FATAL_FAILURE(Build(c.menuType, c.useHubPage, c.rows));
        // The filler is always last.
        QVBoxLayout *box = menu->View()->box_layout();
        ASSERT_GT(box->count(), 0);
        EXPECT_EQ(box->itemAt(box->count() - 1)->widget(), menu->View()->filler_widget());
        // The host lives through all the cases, so each menu is removed before the next is built.
        // The host drops a deleted child from its list and does not delete it again.
        delete menu;
    }
}

TEST_F(SideBarMenu, ReloadingAfterANewTypeShowsThatTree)
{
    LoadTree();
    // Type 301 has a driver but no tree, so the menu starts empty and the 3 rows further down can
    // only come from the second load.
    ASSERT_NO_FATAL_FAILURE(Build(301, 0, 0));
    menu->SetMenuType(kMyModelsPage);
    // The new type reaches the inner list at once, before Reload is called.
    EXPECT_EQ(menu->GetMenuType(), kMyModelsPage);
    EXPECT_EQ(menu->View()->GetMenuType(), kMyModelsPage);
    menu->Reload();
    ASSERT_TRUE(WaitUntil([&] { return menu->View()->row_list().size() == 3; }));
}

// Each step clicks a row (a top row by its index, a second-level row by
// two) and states every height after it.
TEST_F(SideBarMenu, FoldingAndUnfoldingHeights)
{
    LoadTree();
    ASSERT_NO_FATAL_FAILURE(Build(kMyModelsPage, 0, 3));
    // The row pointers are taken once and used through all the steps, which works because folding
    // hides the child rows and does not delete them.
    SideBar_ViewTable_RowItem_1 *livingRoom = Top(0);
    SideBar_ViewTable_RowItem_2 *sofa = Second(0, 0);
    // A top row is 30 high, a second-level row 25 and a leaf 24. 沙发 open is 25 + 4 x 24 = 121. 客厅
    // open is 30 + 3 x 25 = 105, or 30 + 121 + 2 x 25 = 201 with 沙发 open inside it.
    const struct
    {
        const char *what;
        QWidget *click;
        int top;
        int second;
        bool childrenShown;
    } steps[] = {
        {"unfold 客厅: three second-level rows", livingRoom, 105, 25, true},
        {"unfold 沙发: four leaves", sofa, 201, 121, true},
        {"fold 沙发 again", sofa, 105, 25, true},
        {"unfold 沙发 once more", sofa, 201, 121, true},
        {"fold 客厅 with 沙发 open", livingRoom, 30, 121, false},
        // The open 沙发 still needs its room when 客厅 opens again.
        {"unfold 客厅 with 沙发 open", livingRoom, 201, 121, true},
        {"fold 沙发", sofa, 105, 25, true},
        {"fold 客厅", livingRoom, 30, 25, false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        // The click goes near the top, at y 10, and not to the middle. An unfolded row also
        // contains its children: the middle of a 105 high row is at 52, below its own 30 pixels
        // and among the child rows.
        QTest::mouseClick(s.click, Qt::LeftButton, {}, QPoint(s.click->width() / 2, 10));
        EXPECT_EQ(livingRoom->height(), s.top);
        EXPECT_EQ(sofa->height(), s.second);
        // The host is never shown here, so isVisible would always be false. isVisibleTo asks
        // whether the children's container would appear if the top row did.
        EXPECT_EQ(livingRoom->ChildRows().value(0)->parentWidget()->isVisibleTo(livingRoom), s.childrenShown);
        // The button is in state 1 while folded and 2 while unfolded. A height of 30 identifies
        // the folded row here, because 客厅 has children and is taller whenever it is open.
        EXPECT_EQ(livingRoom->FoldButton()->state(), s.top == 30 ? 1 : 2);
    }
    // Every unfolding of a second-level row logs the heights before and after.
    const QString log = LogText();
    EXPECT_TRUE(log.contains("[RowItem_2]222,height=25,father_h=105")) << log.toStdString();
    EXPECT_TRUE(log.contains("[RowItem_2]222,height=121,father_h=201")) << log.toStdString();
}

TEST_F(SideBarMenu, ARowWithoutChildrenKeepsItsHeight)
{
    LoadTree();
    ASSERT_NO_FATAL_FAILURE(Build(kMyModelsPage, 0, 3));
    QTest::mouseClick(Top(2), Qt::LeftButton, {}, QPoint(Top(2)->width() / 2, 10));  // 厨房: nothing below
    EXPECT_EQ(Top(2)->height(), 30);
    // The row still changes to unfolded although there is nothing to show and its height stays 30.
    // Its next click therefore counts as folding, which is why that one reports nothing.
    EXPECT_FALSE(Top(2)->IsFolded());
    QTest::mouseClick(Top(0), Qt::LeftButton, {}, QPoint(Top(0)->width() / 2, 10));
    SideBar_ViewTable_RowItem_2 *table = Second(0, 1);  // 茶几: cannot fold
    QTest::mouseClick(table, Qt::LeftButton, {}, QPoint(table->width() / 2, 10));
    EXPECT_EQ(table->height(), 25);
    EXPECT_EQ(Top(0)->height(), 105);
    // A second-level row without leaves stays folded however it is clicked, and the row above it
    // keeps its 30 + 3 x 25 = 105.
    EXPECT_TRUE(table->IsFolded());
}

TEST_F(SideBarMenu, TheFoldButtonFoldsAsTheRowDoes)
{
    LoadTree();
    ASSERT_NO_FATAL_FAILURE(Build(kMyModelsPage, 0, 3));
    QSignalSpy reports(menu, &SideBarFilterMenu::signal_side_bar_filter_menu_item_clicked);
    QTest::mouseClick(Top(0)->FoldButton(), Qt::LeftButton, {}, QPoint(Top(0)->FoldButton()->width() / 2, 5));
    EXPECT_EQ(Top(0)->height(), 105);
    EXPECT_EQ(Top(0)->FoldButton()->state(), 2);
    // One report and a row left open show that the click was handled once. Handled by both the
    // button and the row, it would have folded the row again.
    EXPECT_EQ(reports.count(), 1);
    QTest::mouseClick(Top(0)->FoldButton(), Qt::LeftButton, {}, QPoint(Top(0)->FoldButton()->width() / 2, 5));
    EXPECT_EQ(Top(0)->height(), 30);
    // Folding adds no report, so the total is still the one from unfolding.
    EXPECT_EQ(reports.count(), 1);
}

// Each step clicks a row or leaf and says what the menu reports: (menu
// type, id, node name), or nothing.
TEST_F(SideBarMenu, WhatAClickReports)
{
    LoadTree();
    ASSERT_NO_FATAL_FAILURE(Build(kMyModelsPage, 0, 3));
    QSignalSpy reports(menu, &SideBarFilterMenu::signal_side_bar_filter_menu_item_clicked);
    // Unfolding a row and picking one that cannot fold both report, even when the same leaf is
    // picked twice; folding is silent. The steps follow on from each other, so whether a click
    // folds or unfolds depends on those before it.
    const struct
    {
        const char *what;
        // The row is looked up when its step runs. The common return type lets top rows,
        // second-level rows and leaves share one table.
        std::function<QWidget *()> row;
        int id;  // 0: nothing reported
        const char *name;
    } steps[] = {
        {"unfold 客厅", [&] { return Top(0); }, 1, "客厅"},
        {"fold 客厅", [&] { return Top(0); }, 0, ""},
        {"unfold 客厅 again", [&] { return Top(0); }, 1, "客厅"},
        {"unfold 沙发", [&] { return Second(0, 0); }, 2, "沙发"},
        {"pick 皮沙发", [&] { return Leaf(0, 0, 1); }, 4, "皮沙发"},
        {"pick 皮沙发 again", [&] { return Leaf(0, 0, 1); }, 4, "皮沙发"},
        {"pick 茶几 (no leaves)", [&] { return Second(0, 1); }, 5, "茶几"},
        {"fold 沙发", [&] { return Second(0, 0); }, 0, ""},
        {"unfold 厨房 (nothing below)", [&] { return Top(2); }, 8, "厨房"},
        {"fold 厨房", [&] { return Top(2); }, 0, ""},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        const int before = reports.count();
        QTest::mouseClick(s.row(), Qt::LeftButton, {}, QPoint(s.row()->width() / 2, 10));
        if (s.id == 0) {
            EXPECT_EQ(reports.count(), before);
            continue;
        }
        ASSERT_EQ(reports.count(), before + 1);
        const QList<QVariant> call = reports.last();
        EXPECT_EQ(call.value(0).toInt(), kMyModelsPage);
        EXPECT_EQ(call.value(1).toInt(), s.id);
        auto *node = call.value(2).value<MenuItemDataModel *>();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetId(), s.id);
        EXPECT_EQ(node->GetName(), QString::fromUtf8(s.name));
        // The list remembers the reported id as its choice, and this holds for an unfolded top row
        // as well as for a leaf.
        EXPECT_EQ(menu->View()->GetChoosedId(), s.id);
    }
}

// Each step picks something; afterwards exactly the rows named keep the
// chosen look (the leaves and the second-level rows that cannot fold).
TEST_F(SideBarMenu, PickingAnotherRowTakesTheLookOffTheFirst)
{
    LoadTree();
    ASSERT_NO_FATAL_FAILURE(Build(kMyModelsPage, 0, 3));
    // Opens 客厅, 沙发, 卧室 and 床, so that leaves under two different top rows can be picked. Losing
    // the look has to work across top rows too.
    QTest::mouseClick(Top(0), Qt::LeftButton, {}, QPoint(Top(0)->width() / 2, 10));
    QTest::mouseClick(Second(0, 0), Qt::LeftButton, {}, QPoint(Second(0, 0)->width() / 2, 10));
    QTest::mouseClick(Top(1), Qt::LeftButton, {}, QPoint(Top(1)->width() / 2, 10));
    QTest::mouseClick(Second(1, 0), Qt::LeftButton, {}, QPoint(Second(1, 0)->width() / 2, 10));
    struct Watched
    {
        const char *name;
        QWidget *row;
    };
    // Only leaves and second-level rows that cannot fold are watched. The order matters, since the
    // names found are collected in this order.
    const QList<Watched> watched = {
        {"布艺沙发", Leaf(0, 0, 0)}, {"皮沙发", Leaf(0, 0, 1)}, {"茶几", Second(0, 1)},
        {"电视柜", Second(0, 2)},    {"双人床", Leaf(1, 0, 0)},
    };
    // The steps marked again pick the row that is already chosen. They show that a second click
    // does not switch its look off.
    const struct
    {
        const char *what;
        QWidget *pick;
        QStringList chosen;
    } steps[] = {
        {"布艺沙发", Leaf(0, 0, 0), {"布艺沙发"}},
        {"皮沙发", Leaf(0, 0, 1), {"皮沙发"}},
        {"皮沙发 again", Leaf(0, 0, 1), {"皮沙发"}},
        {"茶几", Second(0, 1), {"茶几"}},
        {"电视柜", Second(0, 2), {"电视柜"}},
        {"电视柜 again", Second(0, 2), {"电视柜"}},
        {"双人床 under another top row", Leaf(1, 0, 0), {"双人床"}},
        {"布艺沙发 again", Leaf(0, 0, 0), {"布艺沙发"}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        // A click sent by the test does not bring a hover with it, so the Enter event comes first,
        // as it would with a real pointer.
        Enter(s.pick);
        QTest::mouseClick(s.pick, Qt::LeftButton, {}, QPoint(s.pick->width() / 2, 10));
        // The pointer has left every row but the picked one.
        for (const Watched &w : watched) {
            // Hover gives the same band as a choice. Once the other rows have been left, a band on
            // one of them can only mean that it is still chosen.
            if (w.row != s.pick) {
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(w.row, &leave);
            }
        }
        QStringList chosen;
        for (const Watched &w : watched) {
            if (HasBand(w.row))
                chosen << QString::fromUtf8(w.name);
        }
        EXPECT_EQ(chosen, s.chosen);
    }
}

TEST_F(SideBarMenu, UnfoldingAnotherRowUnchoosesTheLeaf)
{
    LoadTree();
    ASSERT_NO_FATAL_FAILURE(Build(kMyModelsPage, 0, 3));
    QTest::mouseClick(Top(0), Qt::LeftButton, {}, QPoint(Top(0)->width() / 2, 10));
    QTest::mouseClick(Second(0, 0), Qt::LeftButton, {}, QPoint(Second(0, 0)->width() / 2, 10));
    SideBar_ViewTable_RowItem_Son *leaf = Leaf(0, 0, 2);
    QTest::mouseClick(leaf, Qt::LeftButton, {}, QPoint(leaf->width() / 2, 10));
    EXPECT_TRUE(leaf->IsChoosed());
    QTest::mouseClick(Top(2), Qt::LeftButton, {}, QPoint(Top(2)->width() / 2, 10));  // reports 厨房: the leaf is no longer the pick
    // Unfolding 厨房 reports id 8 and makes that the list's choice in place of the leaf's 9. The
    // leaf has to give up its look although 厨房 is not a leaf itself.
    EXPECT_FALSE(leaf->IsChoosed());
    EXPECT_FALSE(HasBand(leaf));
}

TEST_F(SideBarMenu, ALeafShowsTheBandWhileHoveredOrChosen)
{
    LoadTree();
    ASSERT_NO_FATAL_FAILURE(Build(kMyModelsPage, 0, 3));
    SideBar_ViewTable_RowItem_Son *leaf = Leaf(0, 0, 0);
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    // Each step starts from the state the one before left. The leaf has id 3: UnChooseIfId(4)
    // answers false and changes nothing, while UnChooseIfId(3) answers true and takes the band
    // off, as the pointer has already left.
    const struct
    {
        const char *what;
        std::function<void()> act;
        bool band;
        bool chosen;
    } steps[] = {
        {"at rest", [] {}, false, false},
        {"hovered", [&] { QCoreApplication::sendEvent(leaf, &enter); }, true, false},
        {"left", [&] { QCoreApplication::sendEvent(leaf, &leave); }, false, false},
        {"chosen", [&] { leaf->SetChoosed(); }, true, true},
        {"left while chosen", [&] { QCoreApplication::sendEvent(leaf, &leave); }, true, true},
        {"another id", [&] { EXPECT_FALSE(leaf->UnChooseIfId(4)); }, true, true},
        {"its own id", [&] { EXPECT_TRUE(leaf->UnChooseIfId(3)); }, false, false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(HasBand(leaf), s.band);
        EXPECT_EQ(leaf->IsChoosed(), s.chosen);
    }
}

// A list of another kind that holds leaf rows of its own.
class OtherList : public Father_Table
{
public:
    // Has no parent, so the test can keep it on the stack. The two overrides do nothing, which
    // leaves the list without rows of its own.
    OtherList() : Father_Table(nullptr, 3, false) {}
    void load_data(int) override {}
    void build_rows() override {}
};

TEST_F(SideBarMenu, ARowOfAnotherListIsNotAttached)
{
    // The table, the plain widget and the node are declared ahead of the rows and outlive them.
    // The row only points at the node, so the node must stay alive as long as the row is used.
    OtherList table;
    QWidget plain;
    MenuItemDataModel node;
    node.Set_Id(77);
    node.Set_Name("我的收藏");
    const struct
    {
        const char *what;
        std::function<SideBar_ViewTable_RowItem_Son *()> make;
    } cases[] = {
        {"on a table", [&] { return new SideBar_ViewTable_RowItem_Son(&table); }},
        {"on a plain widget", [&] { return new SideBar_ViewTable_RowItem_Son(&plain); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The row also has a parent widget, but it is destroyed at the end of each turn, before
        // that parent. Qt then takes it off the parent's list, so it is not deleted twice.
        std::unique_ptr<SideBar_ViewTable_RowItem_Son> row(c.make());
        EXPECT_EQ(row->table(), nullptr);
        // Without a side-bar list there is no type to take over, so the row answers 0. The same 0
        // appears below as the first value of its click signal.
        EXPECT_EQ(row->GetMenuType(), 0);
        EXPECT_EQ(row->height(), 24);
        auto *grid = qobject_cast<QGridLayout *>(row->layout());
        ASSERT_NE(grid, nullptr);
        EXPECT_GE(grid->columnMinimumWidth(0), 15);
        // The 2 given here comes back as the second value of the click signal, and the node as the
        // third.
        row->SetItemData(2, &node);
        EXPECT_EQ(row->NameLabel()->text(), "我的收藏");
        EXPECT_EQ(row->GetItem(), &node);
        QSignalSpy clicks(row.get(), &SideBar_ViewTable_RowItem_Son::signal_this_clicked);
        QTest::mouseClick(row.get(), Qt::LeftButton, {}, QPoint(row.get()->width() / 2, 10));
        ASSERT_EQ(clicks.count(), 1);
        EXPECT_EQ(clicks.last().value(0).toInt(), 0);
        EXPECT_EQ(clicks.last().value(1).toInt(), 2);
        EXPECT_EQ(clicks.last().value(2).value<MenuItemDataModel *>(), &node);
    }
}

TEST_F(SideBarMenu, TheSeparatorIsHidden)
{
    // No tree has been loaded, so the menu has 0 rows; the separator does not depend on them.
    ASSERT_NO_FATAL_FAILURE(Build(kMyModelsPage, 0, 0));
    // Only the menu's direct children are searched, which keeps the name labels inside rows out of
    // the result.
    auto *separator = menu->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->width(), 1);
    // The host is not shown, so isVisible would be false in any case. isHidden tells that the
    // separator itself was hidden.
    EXPECT_TRUE(separator->isHidden());
    EXPECT_EQ(separator->styleSheet(), "border:1px solid rgb(204,204,204);");
}

TEST_F(SideBarMenu, OpenMenuPicture)
{
    LoadTree();
    ASSERT_NO_FATAL_FAILURE(Build(kMyModelsPage, 0, 3));
    ThisWidgetCommon::SetBackgroundColor(host.get(), 47, 55, 68, 0);
    host->show();
    QTest::mouseClick(Top(0), Qt::LeftButton, {}, QPoint(Top(0)->width() / 2, 10));
    QTest::mouseClick(Second(0, 0), Qt::LeftButton, {}, QPoint(Second(0, 0)->width() / 2, 10));
    Enter(Leaf(0, 0, 1));
    QTest::mouseClick(Leaf(0, 0, 1), Qt::LeftButton, {}, QPoint(Leaf(0, 0, 1)->width() / 2, 10));
    // 客厅 with 沙发 open: 30 + 121 + 2 x 25 = 201.
    EXPECT_EQ(Top(0)->height(), 201);
    // The host's colour shows through below the rows; the chosen leaf shows
    // the band with its blue edge.
    QCoreApplication::processEvents();
    const QImage image = host->grab().toImage();
    // The rows take 201 + 30 + 30 = 291 pixels, so a point at y 500 lies well below them and shows
    // the host's own colour.
    EXPECT_EQ(QColor(image.pixel(138, 500)), QColor(47, 55, 68));
    // Takes the middle of the 24 pixel high leaf in host coordinates. One pixel in from the left
    // is the blue edge, and 200 pixels in is the body of the band.
    const QPoint leaf = Leaf(0, 0, 1)->mapTo(host.get(), QPoint(0, 12));
    EXPECT_EQ(QColor(image.pixel(leaf.x() + 1, leaf.y())), QColor(20, 172, 213));
    EXPECT_EQ(QColor(image.pixel(leaf.x() + 200, leaf.y())), QColor(60, 72, 93));
    const QString shots = qEnvironmentVariable("VOQ_SHOTS_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QCoreApplication::processEvents();
        EXPECT_TRUE(host->grab(QRect(0, 0, 276, 300)).save(shots + "/side_bar_filter_menu.png"));
    }
}

} // namespace
