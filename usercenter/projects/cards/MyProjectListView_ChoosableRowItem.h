#pragma once

#include "usercenter/projects/cards/MyProjectListView_RowItem.h"

#include <QPointer>

#include <string>

class My_button;
class My_button_Style_B;
class UtilityLoopDownloader;

// A card with a tick box, as the plans pages and the panorama page show
// them: the tick box and a blue border appear while the pointer is on the
// card or while it is ticked; the list keeps at most one card ticked by hand. The picture comes
// from an address, through the picture cache.
class MyProjectListView_ChoosableRowItem : public MyProjectListView_RowItem
{
    Q_OBJECT

public:
    ~MyProjectListView_ChoosableRowItem() override;

    void LoadHeadPicture(QString names, QString base) override;
    void OnHeadPictureLoaded(QString path) override;

    // Ticks or unticks the card, unless it is the card of except_id.
    void SetChosenExcept(bool chosen, int except_id);
    // The card's id when ticked, else "".
    QString ChosenIdText() const;
    // The tick box and the border.
    void ShowHoverLook(bool on);

    bool IsChosen() const { return is_chosen; }
    My_button_Style_B *ChooseButton() const { return btn_choose; }
    My_button *OpenInPlayerButton() const { return btn_operation_open_in_NB; }

signals:
    void signal_item_choose_new(int);

public slots:
    void Slot_btn_choose_clicked();

protected:
    // keep_look_while_hovered: taking the look away waits until the pointer
    // has left the card.
    MyProjectListView_ChoosableRowItem(QWidget *table, bool keep_look_while_hovered);

    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

    // The open-in-player button, in the lower left corner.
    void AddOpenInPlayerButton();
    // The item's name, shortened, with the whole name as tool tip.
    void ShowName(const ListItemDataModel &item);
    // The picture at address pic, or the default picture when there is none.
    void ShowPictureAt(const QString &pic);

    My_button_Style_B *btn_choose = nullptr;
    My_button *btn_operation_open_in_NB = nullptr;
    QPointer<UtilityLoopDownloader> pic_loader;
    std::string item_text;
    bool is_chosen = false;

private:
    bool keep_look_while_hovered;
};
