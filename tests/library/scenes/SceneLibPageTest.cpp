// The scene library page against the stand-in, signed in: the query it
// writes for each choice, what reloads the grid and what does not.
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/brands/FoldableTagsFilterBrand.h"
#include "library/filters/brands/FoldableTagsFilter_AllItemsList_Brand.h"
#include "library/filters/dropdown/DropDownFilterListMenu.h"
#include "library/filters/dropdown/DropDownFilter_Btn.h"
#include "library/filters/foldable/FoldableTagsFilter_BtnMore.h"
#include "library/filters/foldable/IF_FoldableTagsFilter_ViewTable.h"
#include "library/filters/foldable/TagsFilterMenuTitle.h"
#include "library/filters/tags/FoldableTagsFilterSpace.h"
#include "library/filters/tags/FoldableTagsFilterStyle.h"
#include "library/filters/tags/FoldableTagsFilter_AllItemsList_Style.h"
#include "library/filters/tags/FoldableTagsFilter_SceneType.h"
#include "library/scenes/MainPageVRSceneLib.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "library/scenes/PageVRSceneLibListView.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"
#include "support/SimFaults.h"
#include "widgets/kit/buttons/MainPageButton_HottestAndNewest.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

// Declared outside the anonymous namespace on purpose: inside it, the same line would declare a
// separate function with internal linkage, and the call in SetUp would not reach the real one.
void VoqInitResources();

namespace {

const std::string kPageSceneList = "/room/api/room/sceneList";

// Drives a real page widget through its slots and checks it at two points: the parameters held in
// the driver (GetSceneListParam) and the form body that reached the test server (Field). A choice
// can show up in the first without the second, so tests that care about reloads also compare
// ListPosts before and after.
class SceneLibPage : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp only returns from that function; the wrapper makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        scenes = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
        // Runs before the page is built, so a failure here ends the test with page still null.
        ASSERT_TRUE(scenes->ApiGetSceneQueryParams());
        owner = std::make_unique<QWidget>();
        owner->resize(1200, 900);
        page = new MainPageVRSceneLib(owner.get());
        page->resize(1200, 900);
        // The page is created before this call, so it is shown along with its parent. The
        // isVisible checks depend on it, since Qt reports a widget as visible only when its
        // ancestors are shown too.
        owner->show();
    }
    void TearDown() override
    {
        // The page goes first, then the loads it started are waited out, and only then does the
        // base class tear down. GoogleTest calls TearDown even after a failed SetUp, and reset on
        // an empty pointer does nothing.
        owner.reset();
        WaitForListLoads();
        SignedInHubTest::TearDown();
    }
    // Every load started so far through to its rows.
    void Settle()
    {
        // Two rounds, because handling the events of the first can start further loads. A load
        // started by the last processEvents is not waited for.
        WaitForListLoads();
        QCoreApplication::processEvents();
        WaitForListLoads();
        QCoreApplication::processEvents();
    }
    // Counts since the server began recording, so tests compare it with an earlier count rather
    // than with a fixed number.
    int ListPosts() { return int(server->sim().requestsTo(kPageSceneList).size()); }
    // Needs at least one recorded list request, as back() on an empty container is undefined.
    std::string LastListBody() { return server->sim().requestsTo(kPageSceneList).back().body; }
    // The form field of the last scene list request ("" when absent).
    std::string Field(const std::string &key)
    {
        // The added "&" at both ends lets the first and last fields match like the middle ones,
        // and stops a key from matching the tail of a longer one. For
        // "currentPage=1&order=rq_desc" and key "order", the match is at 14, the value starts at
        // 14 + 5 + 2 = 21 and runs to the closing "&". The value is returned undecoded, and an
        // empty field looks the same as an absent one.
        const std::string body = "&" + LastListBody() + "&";
        const size_t at = body.find("&" + key + "=");
        if (at == std::string::npos)
            return std::string();
        const size_t start = at + key.size() + 2;
        return body.substr(start, body.find('&', start) - start);
    }
    // Refresh as the title bar's tab switch does, through to the grid's rows.
    void SwitchTo()
    {
        page->Refresh(true, false);
        Settle();
    }
    // Keeps the order of the lines, so comparing the result with a QList checks order as well as
    // membership.
    QList<int> LineIds(FoldableTagsFilter *filter)
    {
        QList<int> ids;
        for (const TagItemDataModel &tag : filter->ViewTable()->Tags())
            ids << tag.Get_Id();
        return ids;
    }

    Voq_VR_DataDriver *scenes = nullptr;
    std::unique_ptr<QWidget> owner;
    // Owned by owner through Qt's parent link, so it must not be deleted here and dangles once
    // owner is reset.
    MainPageVRSceneLib *page = nullptr;
};

TEST_F(SceneLibPage, BuildQueryParamsFromTheChoices)
{
    page->Refresh(false, false);
    Settle();
    // In attributes, each positive style, space or city adds a "prefix-id" part, joined by "_" in
    // that order: style 12, space 3 and city 5 give "189-12_187-3_672-5". Zero and negative ids
    // add nothing, as the row of negative ids shows.
    const struct
    {
        int style, space, city, brand, type, price;
        // A price of -1 gives isFree "true", 1 gives "false" and 0 leaves it empty. Type and brand
        // ids are passed on as text when positive.
        const char *attributes, *ue4Type, *isFree, *brandId;
    } cases[] = {
        {12, 3, 5, 0, 0, 0, "189-12_187-3_672-5", "", "", ""},
        {0, 3, 0, 0, 0, 0, "187-3", "", "", ""},
        {0, 0, 0, 0, 0, 0, "", "", "", ""},
        {0, 0, 5, 0, 0, 0, "672-5", "", "", ""},
        {-1, -3, -5, -7, -2, 0, "", "", "", ""},
        {5, 0, 2, 7, 2, -1, "189-5_672-2", "2", "true", "7"},
        {0, 0, 0, 60, 3, 1, "", "3", "false", "60"},
    };
    for (const auto &c : cases) {
        // Zero choices are skipped below rather than clicked, so without this reset the space 3 of
        // the second row would leak into the third.
        page->ResetFilters(false);
        // The city is written straight to the driver, and on every row, zero included, so no row
        // depends on the city of the one before.
        scenes->SetText("ApiGetSceneQueryParams", "CurrentCityId", QString::number(c.city));
        // Tests for nonzero, not positive, so negative ids are clicked too and have to be dropped
        // by BuildQueryParams.
        if (c.style)
            page->StyleFilter()->slot_my_item_clicked(c.style, "s");
        if (c.space)
            page->SpaceFilter()->slot_my_item_clicked(c.space, "p");
        if (c.brand)
            page->BrandFilter()->slot_my_item_clicked(c.brand, "b");
        if (c.type)
            page->TypeChooser()->slot_my_item_clicked(c.type, "t");
        if (c.price)
            page->PriceChooser()->slot_my_item_clicked(c.price, "f");
        page->BuildQueryParams();
        // Names the failing row by its six choices, such as "12/3/5/0/0/0".
        const QString label = QString("%1/%2/%3/%4/%5/%6").arg(c.style).arg(c.space).arg(c.city).arg(c.brand).arg(c.type).arg(c.price);
        EXPECT_EQ(scenes->GetSceneListParam("attributes"), c.attributes) << label.toStdString();
        EXPECT_EQ(scenes->GetSceneListParam("ue4Type"), c.ue4Type) << label.toStdString();
        EXPECT_EQ(scenes->GetSceneListParam("isFree"), c.isFree) << label.toStdString();
        EXPECT_EQ(scenes->GetSceneListParam("contextBrandId"), c.brandId) << label.toStdString();
    }
    // The clicks in the loop were not waited for one by one, so their loads are finished here.
    Settle();
}

// One long sequence on a single page: each step starts from the choices left by the steps before
// it, so moving or removing one changes the values expected later.
TEST_F(SceneLibPage, ChoicesReloadTheFirstPageWithTheirParameters)
{
    SwitchTo();
    EXPECT_EQ(Field("attributes"), "");
    EXPECT_EQ(Field("currentPage"), "1");
    // The lines as the stand-in lists them.
    EXPECT_EQ(page->SpaceFilter()->ViewTable()->row_list().size(), 13);
    // isVisibleTo asks whether the button would show if the page did, whatever the state of the
    // widgets above the page.
    EXPECT_TRUE(page->SpaceFilter()->MoreButton()->isVisibleTo(page));
    EXPECT_EQ(LineIds(page->BrandFilter()), QList<int>({7, 8, 60, 61, 62, 63, 64, 65}));
    EXPECT_TRUE(page->BrandFilter()->MoreButton()->isVisibleTo(page));

    hub->Slot_TopBar_TabNavigation_Switch(UiDriverManager::UiSceneLibPage);  // the tab is current
    Settle();
    hub->Slot_CityFilterChanged(5);
    Settle();
    EXPECT_EQ(Field("attributes"), "672-5");

    page->StyleFilter()->slot_my_item_clicked(12, "简约");
    Settle();
    page->SpaceFilter()->slot_my_item_clicked(3, "餐厅");
    Settle();
    // The city was set first but still comes last: the parts follow the fixed order style, space,
    // city, not the order of choosing.
    EXPECT_EQ(Field("attributes"), "189-12_187-3_672-5");
    EXPECT_EQ(Field("currentPage"), "1");
    EXPECT_TRUE(page->StyleChip()->isVisible());
    EXPECT_EQ(page->StyleChip()->ValueText(), "简约");
    EXPECT_EQ(page->SpaceChip()->TitleText(), "空间:");

    // The rows run in order on the same page. The second price choice has to replace the first,
    // turning isFree from "true" to "false".
    const struct
    {
        FoldableTagsFilter_SceneType *chooser;
        int id;
        const char *key;
        const char *value;
    } segments[] = {{page->PriceChooser(), -1, "isFree", "true"},
                    {page->PriceChooser(), 1, "isFree", "false"},
                    {page->TypeChooser(), 3, "ue4Type", "3"}};
    for (const auto &s : segments) {
        s.chooser->slot_my_item_clicked(s.id, "x");
        Settle();
        EXPECT_EQ(Field(s.key), s.value) << s.key;
    }
    page->BrandFilter()->slot_my_item_clicked(60, "百安居");
    Settle();
    EXPECT_EQ(Field("contextBrandId"), "60");
    EXPECT_EQ(page->BrandChip()->ValueText(), "百安居");

    // The chip's clear button clears that choice alone and reloads.
    const int before = ListPosts();
    page->StyleChip()->slot_del_button_clicked();
    Settle();
    // Exactly one more request: clearing the chip must neither skip the reload nor send it twice.
    EXPECT_EQ(ListPosts(), before + 1);
    EXPECT_EQ(Field("attributes"), "187-3_672-5");
    EXPECT_FALSE(page->StyleChip()->isVisible());
    EXPECT_EQ(Field("contextBrandId"), "60");

    // Hottest clears every filter, chip and the search, and keeps its order.
    page->Searcher()->Box()->setText("客厅");
    // QLineEdit's setText does not emit textEdited, so the key is handed to the page directly.
    page->Slot_SearcherKeyChanged("客厅");
    page->HottestButton()->Iclicked(1);
    Settle();
    EXPECT_EQ(Field("order"), "rq_desc");
    EXPECT_EQ(Field("attributes"), "672-5");  // the city is the title bar's
    for (const char *key : {"isFree", "ue4Type", "contextBrandId", "name"})
        EXPECT_EQ(Field(key), "") << key;
    EXPECT_FALSE(page->SpaceChip()->isVisible());
    EXPECT_FALSE(page->BrandChip()->isVisible());
    EXPECT_EQ(page->Searcher()->Box()->text(), "");
    EXPECT_TRUE(page->HottestButton()->isSelected());

    // A tab switch returns to newest without a filter.
    page->SpaceFilter()->slot_my_item_clicked(3, "餐厅");
    Settle();
    hub->Slot_TopBar_TabNavigation_Switch(UiDriverManager::UiSceneLibPage);
    Settle();
    EXPECT_EQ(Field("order"), "");
    EXPECT_EQ(Field("attributes"), "672-5");
    EXPECT_TRUE(page->NewestButton()->isSelected());
    EXPECT_EQ(Field("currentPage"), "1");
}

TEST_F(SceneLibPage, TheSearchSendsOnceOnRequest)
{
    SwitchTo();
    QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000);
    // The lambda holds now by reference, so assigning to now further down moves the searcher's
    // clock without any real waiting.
    page->Searcher()->SetClock([&now] { return now; });
    const int before = ListPosts();
    page->Searcher()->Box()->setText("客厅");
    // Emitted by hand to act as typing, which setText alone does not signal. The text is then
    // stored in the driver, but no request goes out.
    emit page->Searcher()->Box()->textEdited("客厅");
    Settle();
    EXPECT_EQ(ListPosts(), before);
    EXPECT_EQ(scenes->GetSceneListParam("name"), "客厅");

    page->Searcher()->Slot_click_btn_ok();
    Settle();
    EXPECT_EQ(ListPosts(), before + 1);
    // Checks only that the key was sent, because the body holds the text in its encoded form.
    EXPECT_NE(LastListBody().find("name="), std::string::npos);
    now = now.addSecs(3);
    emit page->Searcher()->Box()->returnPressed();
    Settle();
    // Return with the same text, three seconds after the button's request, sends nothing more.
    EXPECT_EQ(ListPosts(), before + 1);
}

TEST_F(SceneLibPage, AnIndustryNarrowsTheBrandsAndLeavesTheGrid)
{
    SwitchTo();
    page->BrandFilter()->slot_my_item_clicked(7, "品牌演示");
    Settle();
    const int before = ListPosts();
    page->AllBrandsPanel()->Slot_ShowMe(0, "");
    Settle();

    page->IndustryMenu()->slot_my_item_clicked(31, "地产");
    Settle();
    EXPECT_EQ(ListPosts(), before);
    EXPECT_EQ(scenes->GetText("ApiGetSceneIndustryParams", "CurrentIndustryId"), "31");
    EXPECT_EQ(page->IndustryButton()->text(), "地产");
    EXPECT_EQ(LineIds(page->BrandFilter()), QList<int>({7, 62, 65, 67}));
    // Brand 7 is still among the narrowed lines, yet the filter's own choice falls back to 0. The
    // chip and the stored contextBrandId keep 7, so the three disagree at this point by design of
    // the check.
    EXPECT_EQ(page->BrandFilter()->GetChoosedId(), 0);
    EXPECT_EQ(page->BrandChip()->ValueText(), "品牌演示");  // kept until the query changes
    EXPECT_EQ(scenes->GetSceneListParam("contextBrandId"), "7");
    QList<int> popupIds;
    for (const TagItemDataModel &tag : page->AllBrandsPanel()->ViewTable()->Tags())
        popupIds << tag.Get_Id();
    EXPECT_EQ(popupIds, QList<int>({7, 62, 65, 67}));

    // A tab switch shows "行业" again and keeps the stored industry.
    hub->Slot_TopBar_TabNavigation_Switch(UiDriverManager::UiSceneLibPage);
    Settle();
    EXPECT_EQ(page->IndustryButton()->text(), "行业");
    EXPECT_EQ(scenes->GetText("ApiGetSceneIndustryParams", "CurrentIndustryId"), "31");
    EXPECT_FALSE(page->AllBrandsPanel()->isVisible());
}

// The account's limit applies to the page's own brand line, which shrinks to brand 7 and hides its
// More button. The all-brands panel still lists ten.
TEST_F(SceneLibPage, ABrandAccountSeesItsOwnBrand)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("brand", "brand123"));
    page->Refresh(true, false);  // a new sign-in: the lines load again
    Settle();
    EXPECT_EQ(LineIds(page->BrandFilter()), QList<int>({7}));
    EXPECT_FALSE(page->BrandFilter()->MoreButton()->isVisibleTo(page));
    page->AllBrandsPanel()->Slot_ShowMe(0, "");
    Settle();
    EXPECT_EQ(page->AllBrandsPanel()->ViewTable()->Tags().size(), 10);
}

TEST_F(SceneLibPage, AFilterListThatIsNotJsonKeepsTheLines)
{
    SwitchTo();
    sim::Fault notJson = NotJsonFault();
    // The fault has to outlast the direct call below, since the Refresh after the sign-in is meant
    // to run into it too.
    notJson.times = -1;
    server->sim().addFault("/room/api/room/sceneParams", notJson);
    EXPECT_TRUE(scenes->ApiGetSceneQueryParams());  // the industries still come
    // A fresh sign-in makes the next Refresh load the lines again, which puts the bad reply in the
    // way of lines already filled by SwitchTo.
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    page->Refresh(true, false);
    Settle();
    // The same 13 rows and 8 brands as after a good load, so the failed one neither emptied nor
    // doubled them.
    EXPECT_EQ(page->SpaceFilter()->ViewTable()->row_list().size(), 13);
    EXPECT_EQ(LineIds(page->BrandFilter()).size(), 8);
}

} // namespace
