// The two material centre pages against the stand-in: the query of the list
// request after each choice, and what requests nothing.
#include "library/materials/MaterialCentreFixture.h"

#include "library/filters/brands/FoldableTagsFilterBrandMat.h"
#include "library/filters/foldable/TagsFilterMenuTitle.h"
#include "library/filters/tags/FoldableTagsFilterStyle.h"
#include "library/materials/MainPageMatCenter.h"
#include "library/materials/MainPageMatCenterForBrand.h"
#include "library/materials/MatCtgFilter.h"
#include "library/materials/MatCtgFilter_ViewTable.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

const std::string kPage = "/rest/material/api/page";
const std::string kBrandPage = "/rest/material/api/pageb";

using Fields = std::map<std::string, std::string>;

struct Step
{
    const char *what;
    std::function<void()> act;
    bool requests;   // a list request follows
    Fields fields;   // the request's query ("" absent)
};

class MaterialCentrePages : public MaterialCentreTest
{
protected:
    // Typed into the search box as key presses (the box passes edits on).
    static void Type(MainPageVRSceneLib_Searcher *searcher, const QString &text)
    {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QCoreApplication::sendEvent(searcher->Box(), &key);
    }
    // A page of the class in the owner window, opened as the tab opens it:
    // the styles (and the first category's brands) are in its lines then.
    template <class Page>
    Page *OpenPage()
    {
        auto *page = new Page();
        page->setParent(owner.get());
        page->resize(1200, 900);
        owner->show();
        page->Refresh(true, false);
        Settle();
        return page;
    }
    void Walk(const std::string &path, const std::vector<Step> &steps)
    {
        for (const Step &step : steps) {
            SCOPED_TRACE(step.what);
            const int before = Posts(path);
            step.act();
            Settle();
            ASSERT_EQ(Posts(path), before + (step.requests ? 1 : 0)) << Target(path);
            if (!step.requests)
                continue;
            for (const auto &field : step.fields)
                EXPECT_EQ(Field(path, field.first), field.second) << field.first << " in " << Target(path);
        }
    }
};

TEST_F(MaterialCentrePages, OrdinaryPageQueries)
{
    auto *page = OpenPage<MainPageMatCenter>();
    MatCtgFilter *ctg = page->CategoryFilter();
    ASSERT_NE(ctg->CurrentTopLevel(), nullptr);
    const Fields opened = {{"page", "1"}, {"sort", "newest"}, {"ctg", "3"}, {"style", ""}, {"obrand", ""},
                           {"keywords", ""}, {"city", ""}};
    MenuItemDataModel *wallpaper = nullptr;
    {
        std::list<MenuItemDataModel *> subs;
        ctg->CurrentTopLevel()->GetChildren(subs);
        ASSERT_GE(subs.size(), 2u);
        wallpaper = *std::next(subs.begin());
    }
    const std::vector<Step> steps = {
        {"opening the tab", [&] { page->Refresh(true, false); }, true, opened},
        {"opening it again", [&] { page->Refresh(true, false); }, true, opened},
        {"a style", [&] { page->StyleFilter()->slot_my_item_clicked(2, QStringLiteral("中式")); }, true,
         {{"style", "2"}, {"ctg", "3"}, {"sort", "newest"}}},
        {"a brand", [&] { page->BrandFilter()->slot_my_item_clicked(7, QStringLiteral("品牌演示")); }, true,
         {{"style", "2"}, {"obrand", "7"}, {"ctg", "3"}}},
        {"another category", [&] { ctg->slot_level_2_item_clicked(0, wallpaper->GetId(), wallpaper); }, true,
         {{"ctg", std::to_string(wallpaper->GetId())}, {"obrand", ""}, {"style", ""}, {"keywords", ""},
          {"sort", "newest"}}},
        {"typing a keyword", [&] { Type(page->Searcher(), QStringLiteral("壁纸")); }, false, {}},
        {"then a style", [&] { page->StyleFilter()->slot_my_item_clicked(1, QStringLiteral("现代")); }, true,
         {{"style", "1"}, {"keywords", "壁纸"}}},
        {"the search button", [&] { page->Searcher()->Slot_click_btn_ok(); }, true, {{"keywords", "壁纸"}}},
        {"a city change", [&] {
             vr->SetText("ApiGetSceneQueryParams", "CurrentCityId", "2");
             page->Refresh(false, false);
         }, true, {{"city", "2"}, {"page", "1"}, {"style", "1"}}},
        {"the tab again", [&] { page->Refresh(true, false); }, true,
         {{"ctg", "3"}, {"style", ""}, {"keywords", ""}, {"city", "2"}}},
    };
    Walk(kPage, steps);
    vr->SetText("ApiGetSceneQueryParams", "CurrentCityId", "");
    // One brand request for each category shown.
    EXPECT_EQ(Posts("/rest/material/api/ctg/3/brand"), 1);
    EXPECT_EQ(Posts("/rest/material/api/ctg/" + std::to_string(wallpaper->GetId()) + "/brand"), 1);
    EXPECT_EQ(Posts(kBrandPage), 0);
}

TEST_F(MaterialCentrePages, BrandPageQueries)
{
    ASSERT_NO_FATAL_FAILURE(SignInAgain("brand", "brand123"));
    auto *page = new MainPageMatCenterForBrand();
    page->setParent(owner.get());
    page->resize(1200, 900);
    owner->show();
    const std::vector<Step> steps = {
        {"opening the tab", [&] { page->Refresh(true, false); }, true,
         {{"page", "1"}, {"sort", "newest"}, {"style", ""}, {"space", ""}, {"keywords", ""}, {"ctg", ""}}},
        {"a style", [&] { page->StyleFilter()->slot_my_item_clicked(2, QStringLiteral("中式")); }, true,
         {{"style", "2"}, {"space", ""}}},
        {"a space", [&] { page->SpaceFilter()->slot_my_item_clicked(1, QStringLiteral("客厅")); }, true,
         {{"style", "2"}, {"space", "1"}, {"sort", "newest"}}},
        {"typing", [&] { Type(page->Searcher(), QStringLiteral("定制")); }, false, {}},
        {"searching", [&] { page->Searcher()->Slot_click_btn_ok(); }, true,
         {{"keywords", "定制"}, {"space", "1"}, {"obrand", ""}}},
        {"the tab again", [&] { page->Refresh(true, false); }, true,
         {{"style", ""}, {"space", ""}, {"keywords", ""}}},
    };
    Walk(kBrandPage, steps);
    EXPECT_EQ(Posts(kPage), 0);
}

// What the two pages do alike and where they differ, through the one refresh,
// reset and category change they share. The ordinary page: the sort button's
// reset keeps the category and the brand (its chip hidden), the brands are
// not fetched again.
TEST_F(MaterialCentrePages, OrdinaryPageResetKeepsCategoryAndBrand)
{
    auto *page = OpenPage<MainPageMatCenter>();
    const int brands = Posts("/rest/material/api/ctg/3/brand");
    const std::vector<Step> steps = {
        {"a style", [&] { page->StyleFilter()->slot_my_item_clicked(2, QStringLiteral("中式")); }, true,
         {{"style", "2"}}},
        {"a brand", [&] { page->BrandFilter()->slot_my_item_clicked(7, QStringLiteral("品牌演示")); }, true,
         {{"style", "2"}, {"obrand", "7"}}},
        {"a keyword", [&] { Type(page->Searcher(), QStringLiteral("壁纸")); }, false, {}},
        {"the hottest button", [&] { page->Slot_Btn_Hottest_Clicked(1); }, true,
         {{"sort", "hotest"}, {"ctg", "3"}, {"style", ""}, {"obrand", "7"}, {"keywords", ""}, {"page", "1"}}},
    };
    Walk(kPage, steps);
    EXPECT_TRUE(page->BrandChip()->isHidden());
    EXPECT_TRUE(page->StyleChip()->isHidden());
    EXPECT_EQ(Posts("/rest/material/api/ctg/3/brand"), brands) << "the brands stay the category's";
}

// The brand page: a category change keeps the space (its chip hidden) and
// drops style and keyword; the sort button's reset clears the space too.
TEST_F(MaterialCentrePages, BrandPageKeepsTheSpaceOnlyAtACategoryChange)
{
    ASSERT_NO_FATAL_FAILURE(SignInAgain("brand", "brand123"));
    auto *page = OpenPage<MainPageMatCenterForBrand>();
    const std::vector<Step> steps = {
        {"a style", [&] { page->StyleFilter()->slot_my_item_clicked(2, QStringLiteral("中式")); }, true,
         {{"style", "2"}}},
        {"a space", [&] { page->SpaceFilter()->slot_my_item_clicked(1, QStringLiteral("客厅")); }, true,
         {{"style", "2"}, {"space", "1"}}},
        {"a keyword", [&] { Type(page->Searcher(), QStringLiteral("定制")); }, false, {}},
        {"a category change", [&] { page->Slot_SceneSpaceFilterChanged(0); }, true,
         {{"sort", "newest"}, {"style", ""}, {"space", "1"}, {"keywords", ""}}},
        {"a style again", [&] { page->StyleFilter()->slot_my_item_clicked(2, QStringLiteral("中式")); }, true,
         {{"style", "2"}, {"space", "1"}}},
        {"the hottest button", [&] { page->Slot_Btn_Hottest_Clicked(1); }, true,
         {{"sort", "hotest"}, {"style", ""}, {"space", ""}, {"keywords", ""}, {"page", "1"}}},
    };
    Walk(kBrandPage, steps);
    EXPECT_TRUE(page->SpaceChip()->isHidden());
    EXPECT_EQ(page->SpaceFilter()->GetChoosedId(), 0);
}

} // namespace
