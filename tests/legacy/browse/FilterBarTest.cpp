// The browse frame's filter bar against the stand-in: the attribute menus of
// a category (at most four), the value list with its all row, what a choice
// sends to the hub and shows on the menu, and the choosers each page type has.
#include "data/records/AttributeValueDataModel.h"
#include "data/records/MenuItemDataModel.h"
#include "legacy/browse/MainPageModelBrowse.h"
#include "legacy/browse/filters/FilterListMenu.h"
#include "legacy/browse/filters/ListMenu_ViewTable.h"
#include "legacy/browse/filters/ListMenu_ViewTable_RowItem.h"
#include "legacy/browse/filters/ShopItemFilterMenu.h"
#include "legacy/browse/filters/Ui_FilterBar.h"
#include "legacy/buttons/Ui_GroupButton_Type_B.h"
#include "legacy/collections/ListPageDriver.h"
#include "legacy/widgets/MyUiDropChooser.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"
#include "support/WaitUntil.h"

#include <QGridLayout>
#include <QLabel>

#include <gtest/gtest.h>

// Drives the browse page's filter bar as real widgets against a signed-in hub. A test sets a
// category on the page driver registered under 301, lets the bar load its menus from it, then
// reads the labels and the attribute pairs in that driver's query. Order matters: the page drivers
// are made before a page, the category is set before LoadFilterMenus, and value rows are read
// after a wait because the list is built later. The page type test needs no category and builds
// bare bars instead.
void VoqInitResources();

namespace {

class FilterBarTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside the base SetUp only returns from that function; the macro makes
        // this SetUp stop too, so the lines below don't run on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        // The tests use GetPageDriver(301) without a null check, so the drivers must exist before
        // a test body starts.
        hub->CreatePageDrivers();
    }
    void TearDown() override
    {
        WaitForListLoads();
        // The page was a local of the test body and is already destroyed, so id 301 is set to null
        // after the last loads end.
        hub->RegisterUi(nullptr, 301);
        SignedInHubTest::TearDown();
    }
    static QList<ListMenu_ViewTable_RowItem *> Rows(ShopItemFilterMenu *menu)
    {
        QList<ListMenu_ViewTable_RowItem *> rows;
        // Keeps the list's order, so index 0 is the all row. A row of another type would become a
        // null entry, not be left out.
        for (QWidget *row : menu->Popup()->List()->row_list())
            rows << qobject_cast<ListMenu_ViewTable_RowItem *>(row);
        return rows;
    }
};

TEST_F(FilterBarTest, ACategoryShowsAtMostFourAttributeMenus)
{
    MainPageModelBrowse page(301, nullptr);
    page.resize(1000, 640);
    page.show();
    Ui_FilterBar *bar = page.GetFilterBar();
    EXPECT_EQ(bar->height(), 49);
    const struct
    {
        int category;
        QStringList names;  // of the visible menus, in order
    } rows[] = {
        {11, {"材质", "座位"}},
        {41, {"材质", "风格", "颜色", "尺寸"}},
        {13, {}},
    };
    // One bar serves all three categories in turn: going from four menus to none also shows that
    // menus of the previous category are hidden again.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.category);
        MenuItemDataModel node;
        node.Set_Id(row.category);
        hub->GetPageDriver(301)->SetCategoryNode(nullptr, &node);
        bar->LoadFilterMenus();
        QStringList shown;
        for (int i = 1; i <= 4; ++i) {
            if (bar->Menu(i)->isVisibleTo(bar))
                shown << bar->Menu(i)->TextLabel()->text();
        }
        EXPECT_EQ(shown, row.names);
        // Menus are numbered from 1; past the fourth the getter returns null.
        EXPECT_EQ(bar->Menu(5), nullptr);
    }
}

TEST_F(FilterBarTest, AChoiceFiltersThePageAndTheAllRowSendsNothing)
{
    MainPageModelBrowse page(301, nullptr);
    page.resize(1000, 640);
    page.show();
    Ui_FilterBar *bar = page.GetFilterBar();
    MenuItemDataModel node;
    node.Set_Id(11);
    ListPageDriver *driver = hub->GetPageDriver(301);
    driver->SetCategoryNode(nullptr, &node);
    bar->LoadFilterMenus();
    ShopItemFilterMenu *menu = bar->Menu(1);
    ASSERT_EQ(menu->AttributeName(), "材质");
    // The value list is read on the list's next build tick.
    ASSERT_TRUE(WaitUntil([&] { return Rows(menu).size() == 3; }));
    const QList<ListMenu_ViewTable_RowItem *> rows = Rows(menu);
    QStringList names;
    for (ListMenu_ViewTable_RowItem *row : rows)
        names << row->NameLabel()->text();
    EXPECT_EQ(names, QStringList({"全部     ", "布艺", "皮革"}));
    // Underlines are 20 px per character of the name.
    EXPECT_EQ(rows[1]->Underline()->width(), 40);
    // The all row's text is two characters and five trailing spaces, so 7 * 20 = 140; trimming the
    // text would shorten the line.
    EXPECT_EQ(rows[0]->Underline()->width(), 140);

    struct Sent
    {
        int page, menu, value, attribute;
        QString text;
    };
    QList<Sent> sent;
    for (ListMenu_ViewTable_RowItem *row : rows)
        QObject::connect(row, &ListMenu_ViewTable_RowItem::signal_this_clicked,
                         [&](int p, int m, int v, int a, QString t) { sent.append({p, m, v, a, t}); });

    menu->slot_clicked_btn_drop_down();
    EXPECT_TRUE(menu->Popup()->isVisible());
    rows[1]->slot_this_clicked();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value, 51);
    // Attribute 5 and value 51 together form the "5:51" looked for in the driver's query below.
    EXPECT_EQ(sent[0].attribute, 5);
    EXPECT_EQ(sent[0].text, "布艺");
    EXPECT_EQ(menu->TextLabel()->text(), "布艺");
    EXPECT_EQ(menu->TextLabel()->styleSheet(), "color:rgb(0,98,157);font:14px;");
    EXPECT_FALSE(menu->Popup()->isVisible());
    EXPECT_TRUE(driver->GetQuery().Get_Attributes().contains("5:51"));

    // The all row does emit its signal, but with value 0 and empty text. The attribute id 5 still
    // goes along, which tells whose choice is lifted, and the label falls back to the attribute's
    // name.
    rows[0]->slot_this_clicked();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].page, 301);
    EXPECT_EQ(sent[1].menu, 1);
    EXPECT_EQ(sent[1].value, 0);
    EXPECT_EQ(sent[1].attribute, 5);
    EXPECT_EQ(sent[1].text, "");
    EXPECT_EQ(menu->TextLabel()->text(), "材质");
    EXPECT_EQ(menu->TextLabel()->styleSheet(), "color:rgb(51,51,51);font:14px;");
    EXPECT_FALSE(driver->GetQuery().Get_Attributes().contains("5:51"));

    // An index outside 1 to 4 changes nothing.
    bar->Slot_Set_FilterMenu(7, "x");
    // Menu 1 gets a text first so that the reset has something to undo.
    bar->Slot_Set_FilterMenu(1, "皮革");
    bar->ResetFilterMenus();
    EXPECT_EQ(menu->TextLabel()->text(), "材质");
}

TEST_F(FilterBarTest, ThePageTypeDecidesTheChoosers)
{
    const struct
    {
        int pageType;
        bool feeShown, toggleShown, placed;
    } rows[] = {
        {301, true, true, true},
        {302, false, false, false},
        {314, false, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.pageType);
        QWidget owner;
        owner.resize(1000, 60);
        // The owner widget is the bar's parent and deletes it at the end of each round.
        auto *bar = new Ui_FilterBar(&owner, row.pageType);
        bar->resize(1000, 49);
        owner.show();
        EXPECT_EQ(bar->FeeChooser()->isVisibleTo(bar), row.feeShown);
        EXPECT_EQ(bar->StoreToggle()->isVisibleTo(bar), row.toggleShown);
        // indexOf gives -1 for a widget the layout doesn't hold, so 0 or more means the chooser
        // was placed in the grid.
        EXPECT_EQ(bar->InnerGrid()->indexOf(bar->ModelTypeChooser()) >= 0, row.placed);
        // The toggle starts in state 2 for each page type here, even for 302 where it is hidden.
        EXPECT_EQ(bar->StoreToggle()->State(), 2);
        for (int i = 1; i <= 4; ++i)
            EXPECT_FALSE(bar->Menu(i)->isVisibleTo(bar));
    }
}

} // namespace
