#pragma once

#include "usercenter/projects/common/MyProjectPagePlanPage.h"
#include "usercenter/projects/standard/MyProjectPageStandard_Frame.h"
#include "usercenter/projects/standard/MyProjectPageStandard_OptBar.h"

class TagsStyleFilter;

// The standard plans page: the plans the scene player saved on this computer
// and the standard scenes published from them, filtered by style and sale
// state, with the option bar that publishes, takes off sale, shares and
// deletes them. Shares its choices with the driver through the blackboard
// group "ApiGetMyStandardSceneList"; reloads on the key "MyProjectPageStandard".
class MyProjectPageStandard : public MyProjectPagePlanPage
{
    Q_OBJECT

public:
    explicit MyProjectPageStandard(QWidget *parent);

    TagsStyleFilter *StyleFilter() const { return filter_style; }
    MyProjectPageStandard_OptBar *OptBar() const { return static_cast<MyProjectPageStandard_OptBar *>(opt_bar); }
    MyProjectPageStandard_Frame *Frame() const { return static_cast<MyProjectPageStandard_Frame *>(frame); }

public slots:
    void Slot_SceneStyleFilterChanged(int id) override;

protected:
    void LoadFiltersOnce() override;

private:
    TagsStyleFilter *filter_style = nullptr;
};
