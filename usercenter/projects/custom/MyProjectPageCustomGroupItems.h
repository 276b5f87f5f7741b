#pragma once

#include "usercenter/projects/common/MyProjectPagePlanPage.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItems_Frame.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItems_OptBar.h"

class Clickable_QLabel;
class QLabel;

// The custom plan page: the plans of one sibling-tool project and the scenes
// published from them, filtered by sale state, with the option bar that
// publishes a plan and takes scenes off sale. "自制方案" leads back to the
// owner's group level. Shares its choices with the driver through the
// blackboard group "ApiGetMySceneList"; reloads on the key
// "MyProjectPageCustomGroupItems".
class MyProjectPageCustomGroupItems : public MyProjectPagePlanPage
{
    Q_OBJECT

public:
    explicit MyProjectPageCustomGroupItems(QWidget *parent);

    MyProjectPageCustomGroupItems_OptBar *OptBar() const
    {
        return static_cast<MyProjectPageCustomGroupItems_OptBar *>(opt_bar);
    }
    MyProjectPageCustomGroupItems_Frame *Frame() const { return static_cast<MyProjectPageCustomGroupItems_Frame *>(frame); }
    Clickable_QLabel *HomeLabel() const { return label_home; }
    QLabel *ProjectLabel() const { return label_project; }

public slots:
    // Shows the project whose id is the decimal number in str_json.
    void Slot_ReloadUI(QString key_name, QString str_json) override;

private:
    Clickable_QLabel *label_home = nullptr;
    QLabel *label_project = nullptr;
};
