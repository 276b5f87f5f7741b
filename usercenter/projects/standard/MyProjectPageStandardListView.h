#pragma once

#include "usercenter/projects/common/MyProjectPagePlanListView.h"

class MyProjectPageStandard_RowItem;

// The paged list of the standard plans page, eight cards a page: in sale
// state 0 or 1 the plans the scene player saved on this computer (newest
// first, filtered by the local style filter), in any other state the user's
// published standard scenes in that state. Reloads asked for while one runs
// come as one more load after it.
class MyProjectPageStandardListView : public MyProjectPagePlanListView
{
    Q_OBJECT

public:
    MyProjectPageStandardListView(QWidget *owner, int sale_state = 0);
    ~MyProjectPageStandardListView() override;

    // The cards of the page, in row order.
    QList<MyProjectPageStandard_RowItem *> Cards();

protected:
    void LoadPageData() override;
    // The card shows the page's sale state.
    MyProjectListView_ChoosableRowItem *NewCard() override;
};
