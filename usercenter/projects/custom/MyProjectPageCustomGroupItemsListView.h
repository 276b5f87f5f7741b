#pragma once

#include "usercenter/projects/common/MyProjectPagePlanListView.h"

class PageCustomGroupItemsListView_RowItem;

// The paged list of the custom plan page, eight cards a page: in sale state 0
// or 1 the project's plans that are not published, in any other state the
// user's scenes of this project published in that state. Reloads asked for
// while one runs come as one more load after it.
class MyProjectPageCustomGroupItemsListView : public MyProjectPagePlanListView
{
    Q_OBJECT

public:
    MyProjectPageCustomGroupItemsListView(QWidget *owner, int sale_state = 0);
    ~MyProjectPageCustomGroupItemsListView() override;

    QList<PageCustomGroupItemsListView_RowItem *> Cards();

signals:
    void signal_OneMatLoaded();

protected:
    void LoadPageData() override;
    MyProjectListView_ChoosableRowItem *NewCard() override;
    void WireCard(MyProjectListView_ChoosableRowItem *card) override;
};
