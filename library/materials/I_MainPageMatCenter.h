#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class FoldableTagsFilter;
class FoldableTagsFilterStyle;
class FoldableTagsFilter_AllItemsList_StyleMat;
class IF_FoldableTagsFilter_AllItemsList;
class MainPageVRSceneLiButtonHottest;
class MainPageVRSceneLib_Searcher;
class PageMatCenterListView;
class QGridLayout;
class QLabel;
class SlicedBuild;
class TagsFilterMenuTitle;

// What the UI hub asks of a material centre page (UI id 320), whichever of the
// two the account gets: the ordinary MainPageMatCenter or, for a brand-only
// account, MainPageMatCenterForBrand. The hub rebuilds the page at each login
// without parent; the page registers itself here. The page holds no query of
// its own: every choice goes at once into the material driver's parameters
// (WriteParam), and the grid's page request reads them there.
//
// Both pages share the hidden newest and hottest buttons, the searcher, the
// style line with its popup and chip, the choice line and the filter box, a
// second filter line with its chip (the ordinary page's brands, the brand
// page's spaces) and the grid, and what a refresh, a reset and a new
// category do with them; each page adds what it has of its own.
//
// Made with a build (the sign-in's), the page's parts and its grid are the
// build's steps, each a turn of the event loop of its own; every use of the
// page before the build ended makes what is left at once.
class I_MainPageMatCenter : public QWidget
{
    Q_OBJECT

public:
    // build: where the page's parts go as steps (null: made at once).
    explicit I_MainPageMatCenter(QWidget *parent, SlicedBuild *build = nullptr);
    ~I_MainPageMatCenter() override;

    QWidget *Host() const { return m_host; }
    MainPageVRSceneLib_Searcher *Searcher() const { return m_searcher; }
    FoldableTagsFilterStyle *StyleFilter() const { return m_styleFilter; }
    FoldableTagsFilter_AllItemsList_StyleMat *StylePopup() const { return m_stylePopup; }
    TagsFilterMenuTitle *StyleChip() const { return m_styleChip; }
    MainPageVRSceneLiButtonHottest *NewestButton() const { return m_newest; }
    MainPageVRSceneLiButtonHottest *HottestButton() const { return m_hottest; }

    // The choices back to their start: newest first and the first category
    // (unless keepSortAndCategory), no style, second choice or keyword.
    void ResetFilters(bool keepSortAndCategory);

    // A page made in steps (the sign-in makes its parts and its grid in
    // turns of the event loop of their own) gets what is left of them here;
    // every use of the page makes them first when they are still missing.
    void MakeGridIfDue();
    bool IsGridMade() const { return m_grid != nullptr; }

public slots:
    // The filter lines load what they still lack; resetFilters: the choices
    // back to their start (ResetFilters); then the parameters are written
    // and the grid shows page 1.
    void Refresh(bool resetFilters, bool keepSortAndCategory);
    // A new category: newest first, without style or keyword, the second
    // line following the category; then a refresh.
    void Slot_SceneSpaceFilterChanged(int id);
    // 0 newest ("newest"), 1 hottest ("hotest"); no refresh.
    void Slot_SceneOrderBy(int order);
    void Slot_Btn_Hottest_Clicked(int order);
    void Slot_SceneStyleFilterChanged(int id);
    void Slot_SceneAttrFilterChanged(int id);
    void Slot_Searcher_Clicked();
    void Slot_SearcherKeyChanged(QString text);

protected:
    // The grid, the page's layout and the wiring of its lines.
    virtual void MakeGrid() = 0;
    // Writes one query parameter of this page's list into the driver.
    virtual void WriteParam(const QString &key, const QString &value) = 0;
    virtual void BuildQueryParams() = 0;
    // What a refresh has the filter lines load.
    virtual void RefreshFilterLines() = 0;
    // The page's own category back to its first (none by default).
    virtual void ResetCategory() {}
    // The second line after a new category (nothing by default).
    virtual void SecondLineFollowsCategory() {}
    // The second choice at a reset: its popup and chip hidden by default.
    virtual void ClearSecondChoice();

    // The shared widgets: style line (its width) and its popup (geometry),
    // in two steps of the page's build.
    void BuildSharedWidgets(int styleLineWidth, const QRect &stylePopupGeometry);
    // Filter to chip (and popup) and back, as every filter line of the page.
    void WireFilter(FoldableTagsFilter *filter, TagsFilterMenuTitle *chip, IF_FoldableTagsFilter_AllItemsList *popup,
                    bool refreshPopup);
    // The second filter line wired as WireFilter does, a popup (if any)
    // refreshed when it opens.
    void WireSecondLine(FoldableTagsFilter *line, TagsFilterMenuTitle *chip, IF_FoldableTagsFilter_AllItemsList *popup);
    // The right column: choice line (style chip, second chip, searcher), the
    // framed filter box (style line, second line) and the grid below.
    QGridLayout *BuildRightColumn(TagsFilterMenuTitle *secondChip, QWidget *secondLine, PageMatCenterListView *grid);
    // The style choice cleared, its popup and chip hidden.
    void ClearStyleChoice();
    // The second line's popup and chip hidden; its choice stays.
    void HideSecondChoice();
    static QString IdParam(int id);

    QWidget *m_host = nullptr;
    // The build the page's parts were handed to (null once gone, or never).
    QPointer<SlicedBuild> m_build;
    QGridLayout *m_pageGrid = nullptr;
    QGridLayout *m_rightGrid = nullptr;
    QGridLayout *m_choiceGrid = nullptr;
    QGridLayout *m_filterGrid = nullptr;
    // Kept aside, in no layout: the page owns it.
    QGridLayout *m_spareGrid = nullptr;
    MainPageVRSceneLiButtonHottest *m_newest = nullptr;
    MainPageVRSceneLiButtonHottest *m_hottest = nullptr;
    MainPageVRSceneLib_Searcher *m_searcher = nullptr;
    FoldableTagsFilterStyle *m_styleFilter = nullptr;
    FoldableTagsFilter_AllItemsList_StyleMat *m_stylePopup = nullptr;
    TagsFilterMenuTitle *m_styleChip = nullptr;
    TagsFilterMenuTitle *m_secondChip = nullptr;
    IF_FoldableTagsFilter_AllItemsList *m_secondPopup = nullptr;
    PageMatCenterListView *m_grid = nullptr;

private:
    // The two steps of BuildSharedWidgets.
    void BuildSearchAndStyleLine(int styleLineWidth);
    void BuildStylePopup(const QRect &stylePopupGeometry);
};
