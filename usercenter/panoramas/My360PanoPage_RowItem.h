#pragma once

#include "usercenter/projects/cards/MyProjectListView_ChoosableRowItem.h"

#include <json/value.h>

// One panorama of the user: its picture ("thumb", covering the picture
// label), its name and the plans pages' tick box, which stays while the
// pointer is on the card. A click on the picture opens the panorama popup
// "Form360PanoDetail".
class My360PanoPage_RowItem : public MyProjectListView_ChoosableRowItem
{
    Q_OBJECT

public:
    explicit My360PanoPage_RowItem(QWidget *table);

    void SetItemData(int position, ListItemDataModel item) override;
    void OnHeadPictureLoaded(QString path) override;

    Json::Value Value() const { return value; }

public slots:
    void slot_pic_clicked();

private:
    Json::Value value;
};
