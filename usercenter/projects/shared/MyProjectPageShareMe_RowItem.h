#pragma once

#include "library/scenes/PageVRSceneLibListView_RowItem.h"

class My_button_Style_B;

// A scene shared with the user: the scene library's card (download, open,
// materials) without the price badge, with a tick box in its top left corner
// that shows while the pointer is over the card or the card is ticked.
class MyProjectPageShareMe_RowItem : public PageVRSceneLibListView_RowItem
{
    Q_OBJECT

public:
    explicit MyProjectPageShareMe_RowItem(QWidget *table);

    // The library card's filling, then the price badge hidden again.
    void SetItemData(ListItemDataModel item);
    // Nothing when the card is exceptId; else ticked or not.
    void SetChosen(bool c, int exceptId);
    // The decimal id when ticked, else empty.
    QString GetChosenIdText() const;
    void UpdateCheckLook(bool show);

    bool IsChosen() const { return chosen; }
    My_button_Style_B *ChooseButton() const { return btn_choose; }

signals:
    // The card's id when it was ticked, 0 when it was unticked.
    void signal_item_choose_new(int id);

public slots:
    void Slot_btn_choose_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    My_button_Style_B *btn_choose = nullptr;
    bool hovered = false;
    bool chosen = false;
};
