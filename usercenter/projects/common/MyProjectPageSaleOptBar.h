#pragma once

#include "usercenter/common/UserCenterOptBar.h"

#include <QString>

#include <functional>

// The option bar of a plans page: the select-all box and the buttons "上架",
// "下架", ("分享",) "删除", "重命名". Which buttons are on follows the sale state
// and the chosen card (SetupForChoice); taking off sale reads the chosen ids
// from the page's blackboard group. The bar of the plans saved on this
// computer also shares published scenes and deletes plans; the custom bar
// leaves both out.
class MyProjectPageSaleOptBar : public UserCenterOptBar
{
    Q_OBJECT

public:
    // Every button off and the select-all box unticked.
    void ResetButtons();
    // chosen_id: a card id, 0 for none, -1 for all.
    void SetupForChoice(int sale_state, int project_id, int chosen_id);

    bool IsAllTicked() const;
    int ChosenId() const { return chosen_id; }
    int ProjectId() const { return project_id; }
    MainPageVRSceneLiButtonHottest *PutOnSaleButton() const { return btn_put_on_sale; }
    MainPageVRSceneLiButtonHottest *PutOffSaleButton() const { return btn_put_off_sale; }
    MainPageVRSceneLiButtonHottest *DeleteButton() const { return btn_item_delete; }
    MainPageVRSceneLiButtonHottest *RenameButton() const { return btn_item_rename; }

public slots:
    virtual void Slot_btn_put_on_sale_clicked() = 0;
    void Slot_btn_put_off_sale_clicked();
    // Nothing here.
    virtual void Slot_btn_item_delete_clicked();
    void Slot_btn_item_rename_clicked();

protected:
    // group: the blackboard group of the page's choices; local_plans: the bar
    // of the plans saved on this computer, with "分享" and a working "删除".
    MyProjectPageSaleOptBar(QWidget *parent, const char *group, bool local_plans);

    QString Group() const { return QString::fromLatin1(group); }
    // Asks the user without a nested event loop: the box opens and this
    // returns at once; `then` runs later, from the event loop, once the
    // action is confirmed, and not at all when it is declined or this bar is
    // gone by then.
    void Confirm(const char *question, const char *ok, std::function<void()> then);

    MainPageVRSceneLiButtonHottest *btn_put_on_sale = nullptr;
    MainPageVRSceneLiButtonHottest *btn_put_off_sale = nullptr;
    MainPageVRSceneLiButtonHottest *btn_item_share = nullptr;
    MainPageVRSceneLiButtonHottest *btn_item_delete = nullptr;
    MainPageVRSceneLiButtonHottest *btn_item_rename = nullptr;
    int project_id = 0;
    int chosen_id = 0;

private:
    // 下架 confirmed: the chosen scenes go off sale.
    void PutOffSale();

    const char *group;
    bool local_plans;
};
