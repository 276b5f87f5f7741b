#pragma once

#include "usercenter/projects/cards/MyProjectListView_RowItem.h"

#include <QPointer>

#include <string>

class My_button;
class My_button_Style_B;
class UtilityLoopDownloader;

// The card of the standard plans page: a plan the scene player saved on this
// computer (sale state 1: its picture and the open-in-player button) or a
// standard scene published from one (any other state: its picture only).
// A tick box chooses it; the list keeps at most one card ticked by hand.
class MyProjectPageStandard_RowItem : public MyProjectListView_RowItem
{
    Q_OBJECT

public:
    MyProjectPageStandard_RowItem(QWidget *table, int unused = 0);
    ~MyProjectPageStandard_RowItem() override;

    void SetSaleState(int state) { sale_state = state; }
    int SaleState() const { return sale_state; }

    void LoadHeadPicture(QString names, QString base) override;
    void SetItemData(int position, ListItemDataModel item) override;
    void OnHeadPictureLoaded(QString path) override;

    // Ticks or unticks the card, unless it is the card of except_id.
    void SetChosenExcept(bool chosen, int except_id);
    // The card's id when ticked, else "".
    QString ChosenIdText() const;
    // The tick box and the border; taken away only while the pointer is not on the card.
    void ShowHoverLook(bool on);

    bool IsChosen() const { return is_chosen; }
    My_button_Style_B *ChooseButton() const { return btn_choose; }
    My_button *OpenInPlayerButton() const { return btn_operation_open_in_NB; }

signals:
    void signal_item_choose_new(int);

public slots:
    void Slot_btn_choose_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    My_button_Style_B *btn_choose = nullptr;
    My_button *btn_operation_open_in_NB = nullptr;
    QPointer<UtilityLoopDownloader> pic_loader;
    std::string item_text;
    bool is_chosen = false;
    int sale_state = 0;
};
