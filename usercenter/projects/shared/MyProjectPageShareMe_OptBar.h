#pragma once

#include "usercenter/common/UserCenterOptBar.h"

// The option bar of the shared-with-me page: the select-all box and "删除",
// which withdraws the shares of the ticked scenes and removes their local
// downloads. "删除" is on while one card or all cards are ticked.
class MyProjectPageShareMe_OptBar : public UserCenterOptBar
{
    Q_OBJECT

public:
    explicit MyProjectPageShareMe_OptBar(QWidget *parent);

    // Both buttons off and the select-all box unticked.
    void ResetButtons();
    // id: a scene id, 0 for none, -1 for all.
    void SetCurrentItem(int projectId, int id);

    int CurrentId() const { return current_id; }
    MainPageVRSceneLiButtonHottest *DeleteButton() const { return btn_item_delete; }
    MainPageVRSceneLiButtonHottest *RenameButton() const { return btn_item_rename; }

public slots:
    void Slot_btn_put_on_sale_clicked();
    void Slot_btn_put_off_sale_clicked();
    void Slot_btn_item_delete_clicked();
    void Slot_btn_item_rename_clicked();

private:
    MainPageVRSceneLiButtonHottest *btn_item_delete = nullptr;
    MainPageVRSceneLiButtonHottest *btn_item_rename = nullptr;
    int project_id = 0;
    int current_id = 0;
};
