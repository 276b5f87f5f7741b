#pragma once

#include "data/net/StringMap.h"

#include <QWidget>

class MainPageVRSceneLiButtonHottest;
class My_button_Style_B;
class QGridLayout;

// The option bar of the standard plans page: the select-all box and the
// buttons "上架", "下架", "分享", "删除", "重命名". Which buttons are on follows
// the sale state and the chosen card (SetupForChoice); each action reads the
// chosen ids from the blackboard group "ApiGetMyStandardSceneList".
class MyProjectPageStandard_OptBar : public QWidget
{
    Q_OBJECT

public:
    explicit MyProjectPageStandard_OptBar(QWidget *parent);

    // The style map the option bars' buttons share.
    static StringMap ButtonStyles();

    // Every button off and the select-all box unticked.
    void ResetButtons();
    // chosen_id: a card id, 0 for none, -1 for all.
    void SetupForChoice(int sale_state, int project_id, int chosen_id);

    bool IsAllTicked() const;
    int ChosenId() const { return chosen_id; }
    MainPageVRSceneLiButtonHottest *PutOnSaleButton() const { return btn_put_on_sale; }
    MainPageVRSceneLiButtonHottest *PutOffSaleButton() const { return btn_put_off_sale; }
    MainPageVRSceneLiButtonHottest *ShareButton() const { return btn_item_share; }
    MainPageVRSceneLiButtonHottest *DeleteButton() const { return btn_item_delete; }
    MainPageVRSceneLiButtonHottest *RenameButton() const { return btn_item_rename; }
    My_button_Style_B *ChooseAllButton() const { return btn_choose_all; }

signals:
    void signal_btn_choose_all_clicked(bool all);
    void signal_need_refresh(int sale_state);

public slots:
    void Slot_btn_choose_all_clicked();
    void Slot_btn_put_on_sale_clicked();
    void Slot_btn_put_off_sale_clicked();
    void Slot_btn_item_share_clicked();
    void Slot_btn_item_delete_clicked();
    void Slot_btn_item_rename_clicked();

private:
    QWidget *owner = nullptr;
    QGridLayout *layout = nullptr;
    MainPageVRSceneLiButtonHottest *btn_put_on_sale = nullptr;
    MainPageVRSceneLiButtonHottest *btn_put_off_sale = nullptr;
    MainPageVRSceneLiButtonHottest *btn_item_share = nullptr;
    MainPageVRSceneLiButtonHottest *btn_item_delete = nullptr;
    MainPageVRSceneLiButtonHottest *btn_item_rename = nullptr;
    My_button_Style_B *btn_choose_all = nullptr;
    int project_id = 0;
    int chosen_id = 0;
};
