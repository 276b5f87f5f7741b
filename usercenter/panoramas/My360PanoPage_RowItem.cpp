#include "usercenter/panoramas/My360PanoPage_RowItem.h"

#include "data/net/ThisJsonCommon.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

My360PanoPage_RowItem::My360PanoPage_RowItem(QWidget *table) : MyProjectListView_ChoosableRowItem(table, true)
{
    label_pic->setCursor(Qt::PointingHandCursor);
    connect(label_pic, &Clickable_QLabel::clicked, this, &My360PanoPage_RowItem::slot_pic_clicked);
}

void My360PanoPage_RowItem::SetItemData(int, ListItemDataModel item)
{
    item_id = item.Get_Id();
    ShowName(item);
    value = item.GetValue();
    item_json = QString::fromStdString(ThisJsonCommon::Styled(value));
    const QString thumb = ThisJsonCommon::GetString(value, "thumb");
    if (thumb.isEmpty())
        ShowPicture(QString());
    else
        LoadHeadPicture(thumb, QString());
}

void My360PanoPage_RowItem::OnHeadPictureLoaded(QString path)
{
    PictureCacheFile::ShowCovering(label_pic, label_pic->width(), label_pic->height(), path);
    PictureCacheFile::Release(pic_loader);
}

void My360PanoPage_RowItem::slot_pic_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowFormOnStageLevelByKeyName("Form360PanoDetail", item_json);
}
