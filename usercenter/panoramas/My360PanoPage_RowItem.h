#pragma once

#include "usercenter/projects/cards/MyProjectListView_RowItem.h"

#include <QPointer>

#include <json/value.h>

class My_button_Style_B;
class UtilityLoopDownloader;

// One panorama of the user: its picture ("thumb"), its name and a tick box
// that shows while the pointer is on the card or while it is chosen. A click
// on the picture opens the panorama popup "Form360PanoDetail".
class My360PanoPage_RowItem : public MyProjectListView_RowItem
{
    Q_OBJECT

public:
    explicit My360PanoPage_RowItem(QWidget *table);
    ~My360PanoPage_RowItem() override;

    void LoadHeadPicture(QString urls, QString prefix) override;
    void SetItemData(int position, ListItemDataModel item) override;
    void OnHeadPictureLoaded(QString path) override;

    // Ticks or unticks the card, unless it is the card of exceptId.
    void SetChosen(bool chosen, int exceptId);
    // The card's id when chosen, else "".
    QString ChosenIdText() const;
    // The tick box and the border; taken away only while the pointer is not on the card.
    void Highlight(bool on);

    bool IsChosen() const { return is_chosen; }
    My_button_Style_B *ChooseButton() const { return btn_choose; }
    Json::Value Value() const { return value; }
    // The address the picture was asked for (the first of "thumb").
    QString PictureUrl() const { return picture_url; }

signals:
    void signal_item_choose_new(int);

public slots:
    void Slot_btn_choose_clicked();
    void slot_pic_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    My_button_Style_B *btn_choose = nullptr;
    QPointer<UtilityLoopDownloader> pic_loader;
    Json::Value value;
    bool is_chosen = false;
    QString picture_url;
};
