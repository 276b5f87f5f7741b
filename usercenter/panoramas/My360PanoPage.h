#pragma once

#include "usercenter/common/UserCenterListPage.h"

class My360PanoPage_Frame;
class My360PanoPage_OptBar;

// Page 7 of the user centre: the user's 360-degree panoramas on the outside
// panorama service. A search box, the type filter ("单空间" or "多空间"), the
// option bar and the grid, laid out and wired as the plans pages are. The
// page writes its query to the panorama driver's blackboard group
// (VOQvr_360Pano_DataDriver::kListGroup: "state", "keywords", "completeRefresh",
// "current_ids"); it loads nothing before its first Refresh. Reload key
// "My360PanoPage": the option bar is reset.
class My360PanoPage : public UserCenterListPage
{
    Q_OBJECT

public:
    explicit My360PanoPage(QWidget *parent);

    // The filter's tags once, the option bar reset, then the current page.
    void Refresh();

    MainPageVRSceneLib_Searcher *Searcher() const { return searcher; }
    TagsSimpleFilter *TypeFilter() const { return filter_type; }
    My360PanoPage_OptBar *OptBar() const { return opt_bar; }
    My360PanoPage_Frame *Frame() const { return frame; }

public slots:
    void Slot_ReloadUI_2(QString key_name, QString str_json) override;
    void Slot_SceneSaleTypeFilterChanged(int id) override;
    void Slot_SearcherKeyChanged(QString text) override;
    void slot_item_choosed(int id) override;
    void slot_all_choosed(bool chosen) override;

protected:
    void RefreshPage() override;

private:
    // New cards are shown unchosen: nothing may stay chosen behind them.
    void ForgetChoice();

    TagsSimpleFilter *filter_type = nullptr;
    My360PanoPage_OptBar *opt_bar = nullptr;
    My360PanoPage_Frame *frame = nullptr;
};
