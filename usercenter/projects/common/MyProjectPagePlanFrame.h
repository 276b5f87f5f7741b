#pragma once

#include "usercenter/projects/common/MyProjectPageFrameBase.h"

#include <QStringList>

class MyProjectPagePlanListView;

// The list frame of a plans page whose list is a MyProjectPagePlanListView:
// what the page asks of the list goes through here.
class MyProjectPagePlanFrame : public MyProjectPageFrameBase
{
    Q_OBJECT

public:
    // Starts a load of the current page, or one more after the running one (the
    // int is not read).
    void Reload(int unused = 0);
    void SetProjectId(int id);
    int ItemCount() const;
    QStringList ChosenIds();

public slots:
    void slot_choose_item_all(bool all);

protected:
    explicit MyProjectPagePlanFrame(QWidget *parent);

    // Places the list (see PlaceList) and passes its choices on.
    void PlacePlanList(MyProjectPagePlanListView *list, bool one_page);

    MyProjectPagePlanListView *plan_list = nullptr;
};
