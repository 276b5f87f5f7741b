#pragma once

#include <QWidget>

class DropDownFilterListMenu;
class DropDownFilter_Btn;
class FoldableTagsFilterBrand;
class FoldableTagsFilterSpace;
class FoldableTagsFilterStyle;
class FoldableTagsFilter_AllItemsList_BrandScene;
class FoldableTagsFilter_AllItemsList_Style;
class FoldableTagsFilter_SceneType;
class MainPageButton_HottestAndNewest;
class MainPageVRSceneLib_Searcher;
class PageVRSceneLibListView;
class QGridLayout;
class QLabel;
class SlicedBuild;
class TagsFilterMenuTitle;

// The VR scene library page (UI id 319): style, space and brand lines with
// their chips and popups, the decoration-type and price choosers, newest and
// hottest, the industry drop-down (which narrows the brands), the searcher
// and the scene grid. The page never speaks HTTP: it writes the query's named
// parameters into the scene driver and reloads the grid from page 1.
class MainPageVRSceneLib : public QWidget
{
    Q_OBJECT

public:
    // With a build, its parts are made as the build's steps (and the page
    // registered with the last); else at once.
    explicit MainPageVRSceneLib(QWidget *parent, SlicedBuild *build = nullptr);

    // Filters' lists reloaded when a sign-in happened since, then (reset)
    // every choice cleared, the query rebuilt and the grid's first page.
    void ResetFilters(bool keepSort);
    void BuildQueryParams();

    PageVRSceneLibListView *ListView() const { return m_listView; }
    FoldableTagsFilterStyle *StyleFilter() const { return m_styleFilter; }
    FoldableTagsFilterSpace *SpaceFilter() const { return m_spaceFilter; }
    FoldableTagsFilterBrand *BrandFilter() const { return m_brandFilter; }
    FoldableTagsFilter_SceneType *TypeChooser() const { return m_typeChooser; }
    FoldableTagsFilter_SceneType *PriceChooser() const { return m_priceChooser; }
    FoldableTagsFilter_AllItemsList_Style *AllStylesPanel() const { return m_allStyles; }
    FoldableTagsFilter_AllItemsList_BrandScene *AllBrandsPanel() const { return m_allBrands; }
    TagsFilterMenuTitle *StyleChip() const { return m_styleChip; }
    TagsFilterMenuTitle *SpaceChip() const { return m_spaceChip; }
    TagsFilterMenuTitle *BrandChip() const { return m_brandChip; }
    DropDownFilter_Btn *IndustryButton() const { return m_industryButton; }
    DropDownFilterListMenu *IndustryMenu() const { return m_industryMenu; }
    MainPageVRSceneLib_Searcher *Searcher() const { return m_searcher; }
    MainPageButton_HottestAndNewest *NewestButton() const { return m_newest; }
    MainPageButton_HottestAndNewest *HottestButton() const { return m_hottest; }

public slots:
    void Refresh(bool resetFilters, bool keepSort);
    void Slot_SceneOrderBy(int order);
    void Slot_Btn_Hottest_Clicked(int id);
    void Slot_SceneStyleFilterChanged(int id);
    void Slot_SceneSpaceFilterChanged(int id);
    void Slot_SceneIndustryFilterChanged(int id);
    void Slot_Searcher_Clicked();
    void Slot_SearcherKeyChanged(QString text);

protected:
    // The page takes the focus from its search edit on a click, and shows
    // nothing for it: a change of focus repaints nothing (the whole page,
    // as QWidget's own would, on the click that changes the grid's page).
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The sort buttons, the searcher, the industry drop-down, the filter
    // lines and the choosers; the popups and chips; the grid and the layout.
    void BuildFilters();
    void BuildPanels();
    void BuildList();
    void Connect();

    QWidget *m_owner = nullptr;
    MainPageButton_HottestAndNewest *m_newest = nullptr;
    MainPageButton_HottestAndNewest *m_hottest = nullptr;
    MainPageVRSceneLib_Searcher *m_searcher = nullptr;
    DropDownFilter_Btn *m_industryButton = nullptr;
    DropDownFilterListMenu *m_industryMenu = nullptr;
    QLabel *m_filterFrame = nullptr;
    FoldableTagsFilterStyle *m_styleFilter = nullptr;
    FoldableTagsFilterSpace *m_spaceFilter = nullptr;
    FoldableTagsFilterBrand *m_brandFilter = nullptr;
    FoldableTagsFilter_SceneType *m_typeChooser = nullptr;
    FoldableTagsFilter_SceneType *m_priceChooser = nullptr;
    FoldableTagsFilter_AllItemsList_Style *m_allStyles = nullptr;
    FoldableTagsFilter_AllItemsList_BrandScene *m_allBrands = nullptr;
    TagsFilterMenuTitle *m_styleChip = nullptr;
    TagsFilterMenuTitle *m_spaceChip = nullptr;
    TagsFilterMenuTitle *m_brandChip = nullptr;
    PageVRSceneLibListView *m_listView = nullptr;
    QGridLayout *m_grid = nullptr;
};
