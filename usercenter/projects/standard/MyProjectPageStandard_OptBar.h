#pragma once

#include "data/net/StringMap.h"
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

    // Whether "上架" waits for the chosen plan's row from the store.
    bool IsPutOnSalePending() const { return put_on_sale_pending; }

public slots:
    // Reads the chosen plan on the store's writer; its answer opens the
    // publishing form for a plan of player version below 412, or says that
    // the version cannot be published yet.
    void Slot_btn_put_on_sale_clicked() override;
    void Slot_btn_item_share_clicked();
    // Opens the confirm box; once confirmed, removes the chosen plans in one
    // store job under the loading cover, whose answer closes the cover and
    // reloads the page.
    void Slot_btn_item_delete_clicked() override;

private:
    void OfferForSale(int row, int project, const StringMap &plan);
    // 删除 confirmed: the chosen plans go.
    void DeleteChosenPlans();

    bool put_on_sale_pending = false;
};
