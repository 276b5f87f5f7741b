#pragma once

#include "usercenter/projects/common/MyProjectPagePlanFrame.h"

class MyProjectPageStandardListView;

// The list frame of the standard plans page: the paged card list, the picture
// for an empty result and the page bar (which gets its page count from the
// first load).
class MyProjectPageStandard_Frame : public MyProjectPagePlanFrame
{
    Q_OBJECT

public:
    explicit MyProjectPageStandard_Frame(QWidget *parent);

    MyProjectPageStandardListView *ViewTable() const { return view_table; }

private:
    MyProjectPageStandardListView *view_table = nullptr;
};
