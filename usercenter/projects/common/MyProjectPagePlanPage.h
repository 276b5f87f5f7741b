#pragma once

#include "usercenter/common/UserCenterListPage.h"

class MyProjectPagePlanFrame;
class MyProjectPageSaleOptBar;
class TagsSimpleFilter;

// A plans page of the user centre: the sale-state filter, the option bar and
// the paged list of plans and published scenes, with a searcher kept hidden.
// Shares its choices with the driver through the page's blackboard group and
// reloads on the page's key. The standard and the custom plan pages derive
// from it and add what is theirs above the sale filter.
class MyProjectPagePlanPage : public UserCenterListPage
{
    Q_OBJECT

public:
    // The filters loaded once, the bar reset, then the list reloaded.
    void Refresh(bool clear_search);
    void ClearSearch();

    int ProjectId() const { return project_id; }
    TagsSimpleFilter *SaleFilter() const { return filter_sale; }

public slots:
    void Slot_ReloadUI_2(QString key_name, QString str_json) override;
    void Slot_SceneSaleTypeFilterChanged(int id) override;
    void Slot_SearcherKeyChanged(QString text) override;
    void slot_item_choosed(int id) override;
    void slot_all_choosed(bool all) override;

protected:
    // key: the reload key; group: the blackboard group; reload_same_state: a
    // reload naming the sale state already chosen reloads the list (otherwise
    // it only chooses that state again).
    MyProjectPagePlanPage(QWidget *parent, const char *key, const char *group, bool reload_same_state);

    void RefreshPage() override;
    // Loads the page's filters once; the sale filter here.
    virtual void LoadFiltersOnce();
    // The sale filter, built after what stands above it.
    void AddSaleFilter();
    // Places the sale filter, the bar and the frame in rows 3 to 5, a border
    // from row border_top to row 3 and top_filter (when there is one) in row
    // 1, then ties the parts to the page.
    void PlaceParts(MyProjectPageSaleOptBar *bar, MyProjectPagePlanFrame *list_frame, int border_top,
                    QWidget *top_filter);

    QString Group() const { return QString::fromLatin1(group); }

    TagsSimpleFilter *filter_sale = nullptr;
    MyProjectPageSaleOptBar *opt_bar = nullptr;
    MyProjectPagePlanFrame *frame = nullptr;
    int project_id = 0;

private:
    const char *group;
    bool reload_same_state;
};
