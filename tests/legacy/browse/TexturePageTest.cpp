// The texture browse page against the stand-in as the demo user: its side
// bar shows the texture catalogue's categories (the tree of the list-page
// driver of the texture page), and a category picked there becomes the
// grid's category: the request and the cards follow it.
#include "drivers/models/SkItem_DataDriver.h"
#include "legacy/browse/BrowseModeSmall.h"
#include "legacy/browse/BrowseModeSmall_RowItem.h"
#include "legacy/browse/BrowseModeSmall_ViewTable.h"
#include "legacy/browse/MainPageTextureBrowse.h"
#include "legacy/browse/Ui_BrowseFrame.h"
#include "legacy/collections/ListPageDriver.h"
#include "library/filters/sidebar/SideBarFilterMenu.h"
#include "library/filters/sidebar/SideBar_ViewTable.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_1.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/KitTestSupport.h"

#include <QGridLayout>
#include <QTest>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

const char kQuery[] = "/legacy/model/getModelByQuery";

class TexturePageTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        // The catalogue's categories as the catalogue driver reads them, and
        // the texture catalogue driver's tree of them.
        SkItem_DataDriver *catalogue = MMSCMibSingleton<SkItem_DataDriver>::instance();
        ASSERT_TRUE(catalogue->ApiGetCategoryTables());
        ASSERT_TRUE(catalogue->ApiGetCategoryRelations());
        hub->CreatePageDrivers();
        ASSERT_NE(hub->GetPageDriver(302), nullptr);
        hub->GetPageDriver(302)->LoadCategoryTree();
        page = std::make_unique<MainPageTextureBrowse>(0);
        page->resize(1160, 640);
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        WaitForListLoads();
        hub->RegisterUi(nullptr, 302);
        SignedInHubTest::TearDown();
    }

    BrowseModeSmall_ViewTable *Grid() const { return page->GetBrowseList()->GetViewTable(); }
    // The names of the cards once the grid has loaded and built.
    QStringList Cards() const
    {
        QStringList names;
        for (QWidget *row : Grid()->row_list()) {
            if (auto *card = qobject_cast<BrowseModeSmall_RowItem *>(row))
                names << card->Item().Get_Name();
        }
        return names;
    }
    bool Loaded(const QStringList &names) const
    {
        return ListTableCore::running_loads() == 0 && !Grid()->is_building() && Cards() == names;
    }
    std::string LastQuery() const
    {
        const auto requests = server->sim().requestsTo(kQuery);
        return requests.empty() ? std::string() : requests.back().target;
    }
    QList<SideBar_ViewTable_RowItem_1 *> Rows() const
    {
        QList<SideBar_ViewTable_RowItem_1 *> rows;
        for (QWidget *row : page->GetSideBar()->View()->row_list())
            rows << qobject_cast<SideBar_ViewTable_RowItem_1 *>(row);
        return rows;
    }

    std::unique_ptr<MainPageTextureBrowse> page;
};

TEST_F(TexturePageTest, TheSideBarIsTheTextureCataloguesMenu)
{
    SideBarFilterMenu *menu = page->GetSideBar();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuType(), 2);
    EXPECT_EQ(menu->width(), 276);
    auto *grid = qobject_cast<QGridLayout *>(page->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), static_cast<QWidget *>(menu));
    EXPECT_EQ(grid->itemAtPosition(0, 1)->widget(), static_cast<QWidget *>(page->GetBrowseFrame()));
    EXPECT_GE(grid->columnMinimumWidth(0), 160);
    EXPECT_EQ(hub->GetUi(302), page.get());
    // The page's type 2 and its registered id 302 reach the one driver.
    EXPECT_EQ(hub->GetPageDriver(2), hub->GetPageDriver(302));

    menu->Reload();
    ASSERT_TRUE(WaitUntil([&] { return !menu->View()->is_building() && Rows().size() == 2; }));
    QStringList names;
    for (SideBar_ViewTable_RowItem_1 *row : Rows()) {
        ASSERT_NE(row, nullptr);
        names << row->GetName();
    }
    // The categories below the catalogue's "材质贴图" (720).
    EXPECT_EQ(names, QStringList({"木纹贴图", "石材贴图"}));
    EXPECT_EQ(Rows()[0]->GetId(), 721);
    EXPECT_EQ(Rows()[1]->GetId(), 722);
}

TEST_F(TexturePageTest, APickedCategoryIsTheGridsCategory)
{
    page->GetSideBar()->Reload();
    ASSERT_TRUE(WaitUntil([&] { return !page->GetSideBar()->View()->is_building() && Rows().size() == 2; }));
    // Before a pick: the whole texture section.
    page->ReloadPage();
    ASSERT_TRUE(WaitUntil([&] { return Loaded({"橡木纹", "胡桃木纹", "松木纹", "大理石", "花岗岩"}); }));
    EXPECT_EQ(LastQuery(), std::string(kQuery) + "?categoryId=720&pageSize=140&currentPage=1");

    const struct
    {
        int row;
        int category;
        QStringList cards;
    } picks[] = {
        {0, 721, {"橡木纹", "胡桃木纹", "松木纹"}},
        {1, 722, {"大理石", "花岗岩"}},
    };
    for (const auto &pick : picks) {
        SCOPED_TRACE(pick.category);
        const size_t before = server->sim().requestsTo(kQuery).size();
        QTest::mouseClick(Rows()[pick.row], Qt::LeftButton, {}, QPoint(2, 2));  // on its header
        ASSERT_TRUE(WaitUntil([&] { return Loaded(pick.cards); }));
        EXPECT_EQ(server->sim().requestsTo(kQuery).size(), before + 1);
        EXPECT_EQ(LastQuery(), std::string(kQuery) + "?categoryId=" + std::to_string(pick.category) +
                                   "&pageSize=140&currentPage=1");
        EXPECT_EQ(hub->GetPageDriver(302)->GetQuery().Get_CategoryId(), pick.category);
    }
}

TEST_F(TexturePageTest, ThePageSelectorOfTheTypeMovesTheTexturePage)
{
    page->ReloadPage();
    ASSERT_TRUE(WaitUntil([&] { return Loaded({"橡木纹", "胡桃木纹", "松木纹", "大理石", "花岗岩"}); }));
    // The grid's page selector speaks for page type 2: page 2 of the section
    // is asked for and shown (five textures leave it empty).
    hub->Slot_SelectPageChanged(2, 2);
    EXPECT_EQ(hub->GetPageDriver(302)->GetCurrentPage(), 2);
    ASSERT_TRUE(WaitUntil([&] { return LastQuery() == std::string(kQuery) + "?categoryId=720&pageSize=140&currentPage=2"; }));
    ASSERT_TRUE(WaitUntil([&] { return Loaded({}); }));
}

} // namespace
