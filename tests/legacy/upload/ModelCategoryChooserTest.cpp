// The model category chooser and its path display: the ten sections in their
// order, a section click (tree reloaded for its menu type, level 0 named, the
// view switched), the current item across section changes, the path lines
// for sequences of levels, and the default tree: the side-bar menu over the
// catalogue page's categories the hub keeps.
#include "data/records/MenuItemDataModel.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "legacy/upload/categories/MainPageUploadToModelLibMenu.h"
#include "legacy/upload/categories/MainPageUploadToModelLibMenu_FirstLevel.h"
#include "legacy/collections/ListPageDriver.h"
#include "legacy/upload/categories/ModelCategorySideBar.h"
#include "legacy/upload/categories/ModelCategoryTree.h"
#include "legacy/upload/categories/PageUploadToModelLibMenuChoosedDisplay.h"
#include "library/filters/sidebar/SideBarFilterMenu.h"
#include "library/filters/sidebar/SideBar_ViewTable.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_1.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_2.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_Son.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/ListLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/My_button.h"

#include <QApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QTest>
#include <QVBoxLayout>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// A tree that records what the chooser asks of it; Click reports a node as
// the side bar does.
class RecordingTree : public ModelCategoryTree
{
public:
    // Records the menu type the factory was asked for, so calls starts with "new(301)" when the
    // chooser makes its first tree. The number is not kept anywhere else.
    RecordingTree(int menuType, QWidget *parent) : ModelCategoryTree(parent) { calls << QString("new(%1)").arg(menuType); }
    // SetMenuType and Reload record and do nothing more, so a section click can be checked as an
    // exact sequence of calls. No categories get loaded; the nodes come from the fixture.
    void SetMenuType(int menuType) override { calls << QString("SetMenuType(%1)").arg(menuType); }
    void Reload() override { calls << "Reload()"; }
    // The menu type is sent as 0 whatever section was set before, so tests on this tree can check
    // the node and its name but not the type.
    void Click(MenuItemDataModel *node) { emit signal_side_bar_filter_menu_item_clicked(0, node->GetId(), node); }
    // Entries stand in the order of arrival and are not cleared between steps, so an expectation
    // has to list the whole history from the constructor on.
    QStringList calls;
};

// Builds one node and links it both ways, to its parent and into the parent's children. The level
// follows from the parent: the root gets 0, sofas under it 1, leather under sofas 2. The pointer
// is returned raw; the fixture puts the root alone into a unique_ptr.
MenuItemDataModel *ChooserNode(MenuItemDataModel *parent, int id, const char *name)
{
    auto *node = new MenuItemDataModel;
    node->Set_Id(id);
    node->Set_Name(QString::fromUtf8(name));
    node->Set_Level(parent ? parent->Get_Level() + 1 : 0);
    node->Set_Parent(parent);
    // The root is made by the same helper with a null parent and has nothing to be added to.
    if (parent)
        parent->AddChild(node);
    return node;
}

// Runs a real chooser over a RecordingTree and listens to its name signal twice: the display gets
// it queued, through the event loop, while named gets it at the moment of the emit. A test can so
// tell what the chooser sent from what the display has already shown.
class ModelCategoryChooser : public DataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataDirTest::SetUp());
        // The factory has to stand before the chooser is constructed, because the chooser makes
        // its tree while it is being built. SetFactory hands back the factory it replaced, which
        // TearDown puts in again.
        previous = ModelCategoryTree::SetFactory([this](int menuType, QWidget *parent) {
            // The fixture keeps a plain pointer for looking at the tree and never deletes it; the
            // tree is handed the parent that the chooser names.
            tree = new RecordingTree(menuType, parent);
            return tree;
        });
        root.reset(ChooserNode(nullptr, -1, ""));
        sofas = ChooserNode(root.get(), 11, "沙发");
        leather = ChooserNode(sofas, 111, "皮沙发");
        lamps = ChooserNode(root.get(), 12, "灯具");
        chooser = std::make_unique<MainPageUploadToModelLibMenu>(nullptr);
        display = std::make_unique<PageUploadToModelLibMenuChoosedDisplay>(nullptr);
        // Queued, so the display's slot runs when events are next processed and not inside the
        // click. Tests that read Lines() after a click need processEvents() first.
        QObject::connect(chooser.get(), &MainPageUploadToModelLibMenu::signal_display_menu_item_name, display.get(),
                         &PageUploadToModelLibMenuChoosedDisplay::slot_display_menu_item_name, Qt::QueuedConnection);
        // Without a receiver object this connection is direct: named is already filled when
        // mouseClick or Click returns, with no event loop pass.
        QObject::connect(chooser.get(), &MainPageUploadToModelLibMenu::signal_display_menu_item_name,
                         [this](int level, QString name) { named << qMakePair(level, name); });
    }
    // The chooser goes before the nodes, since it may still hold one of them as its current item.
    // The factory is put back because it is static and its lambda captures this fixture, which is
    // about to end.
    void TearDown() override
    {
        display.reset();
        chooser.reset();
        root.reset();
        ModelCategoryTree::SetFactory(previous);
        DataDirTest::TearDown();
    }

    // The display's visible lines, by level.
    QStringList Lines() const
    {
        // Collects the text of the lines that exist and are not hidden, asking for levels 0 to 5.
        // A level whose line was never made has a null label and is skipped like a hidden one.
        QStringList lines;
        for (int level = 0; level < 6; ++level) {
            QLabel *label = display->LevelLabel(level);
            // isHidden() tells whether the label itself was hidden. isVisible() would be false for
            // each label here, because the display is never shown.
            if (label && !label->isHidden())
                lines << label->text();
        }
        return lines;
    }

    ModelCategoryTree::Factory previous;
    // Set by the factory lambda, so it points to the tree made last.
    RecordingTree *tree = nullptr;
    std::unique_ptr<MenuItemDataModel> root;
    MenuItemDataModel *sofas = nullptr;
    MenuItemDataModel *leather = nullptr;
    MenuItemDataModel *lamps = nullptr;
    std::unique_ptr<MainPageUploadToModelLibMenu> chooser;
    std::unique_ptr<PageUploadToModelLibMenuChoosedDisplay> display;
    // Level and name of each emitted signal, in order; a repeated section click adds a second,
    // equal pair.
    QList<QPair<int, QString>> named;
};

TEST_F(ModelCategoryChooser, TheTenSectionsInTheirOrderAndTheFirstView)
{
    // The order on screen is not the numeric order of the menu types: 301 stands seventh and 302
    // last.
    const QList<QPair<int, QString>> expected = {
        {303, "建筑模型"}, {304, "规划模型"}, {305, "景观园林"}, {306, "展览道具"}, {307, "工业游戏"},
        {308, "室内空间"}, {301, "商品模型"}, {309, "其他单品"}, {310, "节点详图"}, {302, "材质贴图"},
    };
    MainPageUploadToModelLibMenu_FirstLevel *list = chooser->firstLevel();
    ASSERT_EQ(list->Entries().size(), expected.size());
    // Positions count from 1 while the expected list counts from 0, so position 7 is compared with
    // expected[6], which is {301, "商品模型"}.
    for (int position = 1; position <= expected.size(); ++position) {
        EXPECT_EQ(list->Entries().value(position), expected[position - 1]) << position;
        SideBar_ViewTable_RowItem_Son *row = list->Row(position);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->NameLabel()->text(), expected[position - 1].second);
        // A row's id is its position in the list and not its menu type: the row for 303 has id 1.
        EXPECT_EQ(row->GetId(), position);
    }
    // The tree is made for the first menu type and waits hidden.
    EXPECT_EQ(tree->calls, QStringList{"new(301)"});
    EXPECT_EQ(chooser->width(), 276);
    EXPECT_FALSE(list->isHidden());
    EXPECT_FALSE(chooser->caption()->isHidden());
    EXPECT_EQ(chooser->caption()->text(), "   请选择分类：");
    EXPECT_TRUE(tree->isHidden());
    EXPECT_TRUE(chooser->backButton()->isHidden());
    EXPECT_EQ(chooser->GetCurrentItem(), nullptr);
}

// Follows one section through two clicks, then moves to another, and checks the calls on the tree,
// the names sent, the view and the row marks.
TEST_F(ModelCategoryChooser, ASectionClickReloadsItsTreeNamesLevelZeroAndMarksOnlyItsRow)
{
    MainPageUploadToModelLibMenu_FirstLevel *list = chooser->firstLevel();
    // Row 6 is "室内空间" with menu type 308, the number that has to arrive at the tree.
    QTest::mouseClick(list->Row(6), Qt::LeftButton);
    QTest::mouseClick(list->Row(6), Qt::LeftButton);  // the same section again: reloaded and named again
    // Each click gives the pair SetMenuType, Reload in that order; reloading first would load the
    // categories of the section chosen before. The second click on the same row is not skipped.
    EXPECT_EQ(tree->calls, (QStringList{"new(301)", "SetMenuType(308)", "Reload()", "SetMenuType(308)", "Reload()"}));
    EXPECT_EQ(named, (QList<QPair<int, QString>>{{0, "室内空间"}, {0, "室内空间"}}));
    EXPECT_TRUE(list->isHidden());
    EXPECT_TRUE(chooser->caption()->isHidden());
    EXPECT_FALSE(tree->isHidden());
    EXPECT_FALSE(chooser->backButton()->isHidden());

    // The list is hidden by now, but QTest sends the event straight to the row widget, so a second
    // section can be chosen without going back.
    QTest::mouseClick(list->Row(2), Qt::LeftButton);
    // Row 6 was marked by the earlier clicks, so this also checks that its mark is taken away when
    // row 2 gets one.
    for (int position = 1; position <= 10; ++position)
        EXPECT_EQ(list->Row(position)->IsChoosed(), position == 2) << position;

    // The back button leaves everything as it is.
    const auto before = tree->calls;
    QTest::mouseClick(chooser->backButton(), Qt::LeftButton);
    EXPECT_EQ(tree->calls, before);
    EXPECT_TRUE(list->isHidden());
    // Only the owner takes it back to the sections.
    chooser->ShowFirstLevel(true);
    EXPECT_FALSE(list->isHidden());
    EXPECT_TRUE(tree->isHidden());
}

// Compares node pointers, not names: the current item is the very node the tree reported. A
// section click changes the tree's menu type but leaves that pointer alone.
TEST_F(ModelCategoryChooser, TheCurrentItemIsTheLastTreeClickAcrossSectionChanges)
{
    QTest::mouseClick(chooser->firstLevel()->Row(6), Qt::LeftButton);
    tree->Click(leather);
    EXPECT_EQ(chooser->GetCurrentItem(), leather);
    // Another section: the earlier item stays current until the new tree is clicked.
    QTest::mouseClick(chooser->firstLevel()->Row(7), Qt::LeftButton);
    EXPECT_EQ(chooser->GetCurrentItem(), leather);
    tree->Click(lamps);
    EXPECT_EQ(chooser->GetCurrentItem(), lamps);
    // The level sent with the name comes from the node: lamps hangs directly under the root, so it
    // is 1, while section names go out as level 0.
    EXPECT_EQ(named.last(), qMakePair(1, QString("灯具")));
}

TEST_F(ModelCategoryChooser, ThePathDisplayShowsOneIndentedLinePerLevel)
{
    // Each row gives the signals in order and the lines that must stand afterwards. The indent is
    // five blanks for each level counted from one: 5 for level 0, 10 for level 1, 15 for level 2.
    const struct
    {
        const char *name;
        QList<QPair<int, QString>> steps;
        QStringList lines;
    } rows[] = {
        {"section, category, leaf", {{0, "室内空间"}, {1, "沙发"}, {2, "皮沙发"}},
         {"     室内空间", "          沙发", "               皮沙发"}},
        {"level 0 after 2 hides the deeper lines", {{0, "室内空间"}, {1, "沙发"}, {2, "皮沙发"}, {0, "商品模型"}},
         {"     商品模型"}},
        {"a later level 1 shows its line again", {{0, "室内空间"}, {1, "沙发"}, {2, "皮沙发"}, {0, "商品模型"}, {1, "灯具"}},
         {"     商品模型", "          灯具"}},
        {"level 2 without level 1 makes only its own line", {{0, "室内空间"}, {2, "皮沙发"}},
         {"     室内空间", "               皮沙发"}},
    };
    for (const auto &row : rows) {
        // A new display for each row, so no label of the sequence before can be left standing. The
        // one connected in SetUp is destroyed by this, so the slot is called directly from here
        // on.
        display = std::make_unique<PageUploadToModelLibMenuChoosedDisplay>(nullptr);
        for (const auto &step : row.steps)
            display->slot_display_menu_item_name(step.first, step.second);
        EXPECT_EQ(Lines(), row.lines) << row.name;
    }
    // This looks at the display of the last row, which got levels 0 and 2 but no 1, so the label
    // of level 1 was never made. A row added at the end of the table would change what is checked
    // here.
    EXPECT_EQ(display->LevelLabel(1), nullptr);
    EXPECT_EQ(display->LevelLabel(2)->styleSheet(), "color:rgb(250,250,250)");
    // Level 3 gives 5 * (3 + 1) = 20 blanks before the name.
    EXPECT_EQ(PageUploadToModelLibMenuChoosedDisplay::IndentedName(3, "x"), QString(20, ' ') + "x");
}

TEST_F(ModelCategoryChooser, TheChooserReachesTheDisplayOnTheNextEventLoopPass)
{
    QTest::mouseClick(chooser->firstLevel()->Row(1), Qt::LeftButton);
    tree->Click(sofas);
    EXPECT_TRUE(Lines().isEmpty());  // queued
    // Delivers both queued calls in the order they were emitted: the section at level 0 first,
    // then sofas at level 1. The other order would hide the level 1 line again.
    QCoreApplication::processEvents();
    EXPECT_EQ(Lines(), (QStringList{"     建筑模型", "          沙发"}));
}

// The default tree: the side-bar menu over the categories the hub's catalogue
// page keeps for the section, as the side bar shows them.
class DefaultCategoryTree : public DataDirTest
{
protected:
    // The widgets go first, then running loads are waited for, and the shared models are emptied
    // after that. The drivers are singletons that outlive the test, so categories left in them
    // would show up in later tests.
    void TearDown() override
    {
        host.reset();
        WaitForListLoads();
        SkItem_DataDriver *models = MMSCMibSingleton<SkItem_DataDriver>::instance();
        models->SetModelCategories({});
        models->SetCategoryLinks({});
        // Fresh drivers without trees: nothing keeps this test's categories.
        MMSCMibSingleton<UiDriverManager>::instance()->CreatePageDrivers();
        DataDirTest::TearDown();
    }
    // Reloads the menu and waits until a build has laid out that many top rows.
    QList<QWidget *> Reloaded(ModelCategoryTree *tree, SideBarFilterMenu *menu, int rows)
    {
        tree->Reload();
        // The row count alone is not enough: when 0 rows are expected it may hold before any build
        // has run. The layout must therefore contain something and the build must be over as well.
        EXPECT_TRUE(WaitUntil([&] {
            return menu->View()->box_layout()->count() > 0 && !menu->View()->is_building()
                   && menu->View()->row_list().size() == rows;
        }));
        return menu->View()->row_list();
    }
    // Parent of the tree under test, so resetting it deletes the tree and its menu too.
    std::unique_ptr<QWidget> host;
};

// Goes the whole way from categories in the model driver through the page drivers to the rows on
// screen, then back from a click on the deepest row to the signal.
TEST_F(DefaultCategoryTree, ListsTheSectionsCategoriesAndReportsTheClickedNode)
{
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
    SkItem_DataDriver *models = MMSCMibSingleton<SkItem_DataDriver>::instance();
    auto category = [](int id, const char *name, int parent) {
        CategoryDataModel c;
        c.Set_Id(id);
        c.Set_Name(QString::fromUtf8(name));
        c.Set_ParentId(parent);
        return c;
    };
    // A chain of three, 651 then 653 then 654, hangs below parent 650, and 661 hangs below 660.
    // Neither 650 nor 660 is a category itself; they appear as parents and in the links below.
    models->SetModelCategories({{651, category(651, "城市规划", 650)},
                                {653, category(653, "道路交通", 651)},
                                {654, category(654, "立交桥", 653)},
                                {661, category(661, "住宅", 660)}});
    // Links a section's name to the parent ids whose children are its top categories: "规划模型" to
    // 650 gives 651 as its one top row. 661 belongs to another section and must not appear in that
    // list.
    models->SetCategoryLinks({{QString::fromUtf8("规划模型"), QSet<int>{650}}, {QString::fromUtf8("建筑模型"), QSet<int>{660}}});
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    // The page drivers build their trees from the models, so the categories and links have to be
    // set before LoadCategoryTree runs for the ten pages.
    hub->CreatePageDrivers();
    for (int page = 301; page <= 310; ++page)
        hub->GetPageDriver(page)->LoadCategoryTree();

    host = std::make_unique<QWidget>();
    host->resize(276, 600);
    ModelCategoryTree *tree = ModelCategoryTree::Create(301, host.get());
    // This fixture installs no factory, so the cast also checks that Create makes the side bar by
    // default.
    auto *sideBar = qobject_cast<ModelCategorySideBar *>(tree);
    ASSERT_NE(sideBar, nullptr);
    SideBarFilterMenu *menu = sideBar->menu();
    EXPECT_EQ(menu->GetMenuType(), 301);
    EXPECT_EQ(tree->width(), 276);
    QList<int> clicked;
    // Puts type, id and level of each click into one flat list, so a single click gives three
    // numbers.
    QObject::connect(tree, &ModelCategoryTree::signal_side_bar_filter_menu_item_clicked,
                     [&](int type, int id, MenuItemDataModel *node) {
                         EXPECT_EQ(node->GetId(), id);
                         clicked << type << id << node->Get_Level();
                     });
    EXPECT_TRUE(Reloaded(tree, menu, 0).isEmpty());  // 商品模型 has none here
    tree->SetMenuType(304);
    const QList<QWidget *> rows = Reloaded(tree, menu, 1);
    ASSERT_EQ(rows.size(), 1);
    // The row's class changes with its depth: RowItem_1 for a top category, RowItem_2 below it and
    // RowItem_Son for the leaf. The casts check this together with the nesting.
    auto *city = qobject_cast<SideBar_ViewTable_RowItem_1 *>(rows.first());
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->NameLabel()->text(), "城市规划");
    ASSERT_EQ(city->ChildRows().size(), 1);
    auto *roads = qobject_cast<SideBar_ViewTable_RowItem_2 *>(city->ChildRows().first());
    ASSERT_NE(roads, nullptr);
    EXPECT_EQ(roads->NameLabel()->text(), "道路交通");
    ASSERT_EQ(roads->ChildRows().size(), 1);
    auto *bridge = qobject_cast<SideBar_ViewTable_RowItem_Son *>(roads->ChildRows().first());
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->NameLabel()->text(), "立交桥");
    QTest::mouseClick(bridge, Qt::LeftButton);
    // The type is the one set last, 304, and the level counts down the chain: 651 is 1, 653 is 2
    // and 654 is 3.
    EXPECT_EQ(clicked, (QList<int>{304, 654, 3}));
}

} // namespace
