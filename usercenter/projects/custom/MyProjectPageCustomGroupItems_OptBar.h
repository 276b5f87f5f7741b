#pragma once

#include <QWidget>

class MainPageVRSceneLiButtonHottest;
class My_button_Style_B;
class QGridLayout;

// The option bar of the custom plan page: the select-all box and the buttons
// "上架", "下架", "删除", "重命名". Which buttons are on follows the sale state
// and the chosen card (SetupForChoice); taking off sale reads the chosen ids
// from the blackboard group "ApiGetMySceneList".
class MyProjectPageCustomGroupItems_OptBar : public QWidget
{
    Q_OBJECT

public:
    explicit MyProjectPageCustomGroupItems_OptBar(QWidget *parent);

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
    My_button_Style_B *ChooseAllButton() const { return btn_choose_all; }

signals:
    void signal_btn_choose_all_clicked(bool all);
    void signal_need_refresh(int sale_state);

public slots:
    void Slot_btn_put_on_sale_clicked();
    void Slot_btn_put_off_sale_clicked();
    void Slot_btn_item_delete_clicked();
    void Slot_btn_item_rename_clicked();
    void Slot_btn_choose_all_clicked();

private:
    QWidget *owner = nullptr;
    QGridLayout *layout = nullptr;
    MainPageVRSceneLiButtonHottest *btn_put_on_sale = nullptr;
    MainPageVRSceneLiButtonHottest *btn_put_off_sale = nullptr;
    MainPageVRSceneLiButtonHottest *btn_item_delete = nullptr;
    MainPageVRSceneLiButtonHottest *btn_item_rename = nullptr;
    My_button_Style_B *btn_choose_all = nullptr;
    int project_id = 0;
    int chosen_id = 0;
};
