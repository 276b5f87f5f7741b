#pragma once

#include "usercenter/projects/common/MyProjectPageSaleOptBar.h"

// The option bar of the custom plan page: the select-all box and the buttons
// "上架", "下架", "删除", "重命名". Which buttons are on follows the sale state
// and the chosen card (SetupForChoice); taking off sale reads the chosen ids
// from the blackboard group "ApiGetMySceneList". Publishing asks the project
// for its package first.
class MyProjectPageCustomGroupItems_OptBar : public MyProjectPageSaleOptBar
{
    Q_OBJECT

public:
    explicit MyProjectPageCustomGroupItems_OptBar(QWidget *parent);

public slots:
    void Slot_btn_put_on_sale_clicked() override;
};
