#pragma once

#include <QString>
#include <QWidget>

class MainPageVRSceneLiButtonHottest;
class MainPageVRSceneLib_Searcher;
class MyProjectPageCustomGroupItems;
class MyProjectPageCustomGroupItems_Frame;
class MyProjectPageCustomGroupItems_OptBar;
class MyProjectPageCustomGroups;
class MyProjectPageShareMe;
class MyProjectPageStandard;
class QGridLayout;
class QLabel;
class SlicedBuild;
class TagsSimpleFilter;
class TagsStyleFilter;

// The user centre's page of the user's scene plans (side-menu entry 2), in
// three tabs: "自制方案" (the sibling tool's projects, their plans, and the
// scenes published from them by sale state), "标准方案" (the plans the scene
// player saved) and "我收到的分享" (scenes shared with the user). Opens on
// the standard plans. The reload key "UserCenterPageMyProject/CustomGroups"
// (text: a project id) opens the custom tab and then that project's plans,
// once the projects are loaded.
class UserCenterPageMyProject : public QWidget
{
    Q_OBJECT

public:
    enum { TabCustom = 0, TabStandard = 1, TabShare = 2 };
    enum { ViewGroups = 31601, ViewPlans = 31602 };

    // With a build, its parts and its first tab's show are the build's
    // steps; else made at once.
    explicit UserCenterPageMyProject(QWidget *parent, SlicedBuild *build = nullptr);
    ~UserCenterPageMyProject() override;

    // Reloads the current tab; reset clears its filters and search first.
    void Refresh(bool reset);
    // Writes the standard filters (or, on the custom tab, empty ones) into
    // the current tab's local filter map.
    void ApplyFilters();
    void ShowCustomView(int code);

    int CurrentTab() const { return tab; }
    QString PendingProject() const { return pending_project; }
    MainPageVRSceneLiButtonHottest *TabButton(int id) const;
    QWidget *CustomPanel() const { return panel_custom; }
    TagsSimpleFilter *SaleFilter() const { return filter_sale; }
    TagsStyleFilter *StyleFilter() const { return filter_style; }
    TagsStyleFilter *SpaceFilter() const { return filter_space; }
    TagsStyleFilter *TypeFilter() const { return filter_type; }
    MainPageVRSceneLib_Searcher *Searcher() const { return searcher; }
    MyProjectPageCustomGroupItems_OptBar *OptBar() const { return opt_bar; }
    MyProjectPageCustomGroups *Groups() const { return page_groups; }
    MyProjectPageCustomGroupItems_Frame *PlansFrame() const { return frame_plans; }
    MyProjectPageCustomGroupItems *GroupItems() const { return page_group_items; }
    MyProjectPageStandard *Standard() const { return page_standard; }
    MyProjectPageShareMe *ShareMe() const { return page_share; }

public slots:
    void Slot_ReloadUI(QString key, QString text);
    void slot_list_data_changed();
    void Slot_SceneOrderBy(int id);
    void Slot_Btn_Hottest_Clicked(int id);
    void Slot_SceneStyleFilterChanged(int id);
    void Slot_SceneSpaceFilterChanged(int id);
    void Slot_SceneSaleTypeFilterChanged(int id);
    void Slot_Searcher_Clicked();
    void Slot_SearcherKeyChanged(QString text);
    void Slot_LoadIndexPage();
    void Slot_LoadListPage(QString _txt);
    void slot_item_choosed(int id);
    void slot_all_choosed(bool all);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupUi(SlicedBuild *build);
    // The tabs, search boxes and standard filters; the custom tab's panel;
    // the connections once every part is there.
    void BuildTabsAndFilters();
    void BuildCustomPanel();
    void Connect();
    void SetFilter(const QString &key, const QString &value);

    QWidget *owner = nullptr;
    QGridLayout *layout = nullptr;
    QGridLayout *layout_tabs = nullptr;
    QGridLayout *layout_filters = nullptr;
    QGridLayout *layout_spare = nullptr;
    QGridLayout *layout_custom = nullptr;
    MainPageVRSceneLiButtonHottest *btn_tab_custom = nullptr;
    MainPageVRSceneLiButtonHottest *btn_tab_standard = nullptr;
    MainPageVRSceneLiButtonHottest *btn_tab_share = nullptr;
    QLabel *label_filter_box = nullptr;
    MainPageVRSceneLib_Searcher *searcher = nullptr;
    QWidget *panel_custom = nullptr;
    TagsSimpleFilter *filter_sale = nullptr;
    MyProjectPageCustomGroupItems_OptBar *opt_bar = nullptr;
    MyProjectPageCustomGroups *page_groups = nullptr;
    MyProjectPageCustomGroupItems_Frame *frame_plans = nullptr;
    MyProjectPageCustomGroupItems *page_group_items = nullptr;
    MainPageVRSceneLib_Searcher *searcher_2 = nullptr;
    TagsStyleFilter *filter_style = nullptr;
    TagsStyleFilter *filter_space = nullptr;
    TagsStyleFilter *filter_type = nullptr;
    MyProjectPageStandard *page_standard = nullptr;
    MyProjectPageShareMe *page_share = nullptr;
    int tab = TabStandard;
    QString key_name;
    QString pending_project;
    int project_id = 0;
    QMetaObject::Connection pending_connection;
};
