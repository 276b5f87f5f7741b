#pragma once

#include "usercenter/projects/common/MyProjectPageSaleOptBar.h"

// The option bar of the standard plans page: the select-all box and the
// buttons "上架", "下架", "分享", "删除", "重命名". Which buttons are on follows
// the sale state and the chosen card (SetupForChoice); each action reads the
// chosen ids from the blackboard group "ApiGetMyStandardSceneList".
class MyProjectPageStandard_OptBar : public MyProjectPageSaleOptBar
{
    Q_OBJECT

public:
    explicit MyProjectPageStandard_OptBar(QWidget *parent);

    MainPageVRSceneLiButtonHottest *ShareButton() const { return btn_item_share; }

public slots:
    void Slot_btn_put_on_sale_clicked() override;
    void Slot_btn_item_share_clicked();
    // After the confirm box, removes the chosen plans in one store job under
    // the loading cover; its answer closes the cover and reloads the page.
    void Slot_btn_item_delete_clicked() override;
};
