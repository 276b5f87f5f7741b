#include "usercenter/panoramas/My360PanoPage_RowItem.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QLabel>

My360PanoPage_RowItem::My360PanoPage_RowItem(QWidget *table) : MyProjectListView_RowItem(table)
{
    btn_operation->hide();
    btn_operation_delete->hide();
    btn_choose = new My_button_Style_B(2, this);
    btn_choose->setImage(":images/voqvr/plugins/VRFrandle/btn_is_check.png");
    btn_choose->setState(1);
    btn_choose->move(2, 0);
    btn_choose->raise();
    btn_choose->hide();
    label_pic->setCursor(Qt::PointingHandCursor);
    connect(btn_choose, &My_button::clicked, this, &My360PanoPage_RowItem::Slot_btn_choose_clicked);
    connect(label_pic, &Clickable_QLabel::clicked, this, &My360PanoPage_RowItem::slot_pic_clicked);
}

My360PanoPage_RowItem::~My360PanoPage_RowItem()
{
    PictureCacheFile::Release(pic_loader);
}

void My360PanoPage_RowItem::SetItemData(int, ListItemDataModel item)
{
    item_id = item.Get_Id();
    label_name->setText(ThisStringCommon::ElideChars(item.Get_Name(), 11, 11));
    label_name->setToolTip(ThisWidgetCommon::PlainToolTip(item.Get_Name()));
    value = item.GetValue();
    item_json = QString::fromStdString(ThisJsonCommon::Styled(value));
    const QString thumb = ThisJsonCommon::GetString(value, "thumb");
    if (thumb.isEmpty())
        ShowPicture(QString());
    else
        LoadHeadPicture(thumb, QString());
}

void My360PanoPage_RowItem::LoadHeadPicture(QString urls, QString prefix)
{
    picture_url = prefix + urls.split(QLatin1Char(',')).value(0);
    // An address whose cached copy would lie outside the picture folder is not fetched.
    if (PictureCacheFile::LocalPath(picture_url).isEmpty()) {
        ShowPicture(QString());
        return;
    }
    PictureCacheFile::ShowOrFetch<MyProjectListView_RowItem>(this, pic_loader, picture_url, label_pic,
                                                             label_pic->width(), label_pic->height(),
                                                             &MyProjectListView_RowItem::Slot_head_pic_loaded);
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

void My360PanoPage_RowItem::Highlight(bool on)
{
    if (!on && hovered)
        return;
    btn_choose->setVisible(on);
    label_pic->setStyleSheet(on ? "border:2px solid rgb(20,172,213);" : "border:0px solid rgb(255,255,255);");
}

void My360PanoPage_RowItem::enterEvent(QEvent *)
{
    hovered = true;
    if (!is_chosen)
        Highlight(true);
}

void My360PanoPage_RowItem::leaveEvent(QEvent *)
{
    hovered = false;
    if (!is_chosen)
        Highlight(false);
}

void My360PanoPage_RowItem::Slot_btn_choose_clicked()
{
    const bool chosen = btn_choose->state() != 2;
    btn_choose->setState(chosen ? 2 : 1);
    is_chosen = chosen;
    emit signal_item_choose_new(chosen ? item_id : 0);
}

void My360PanoPage_RowItem::SetChosen(bool chosen, int exceptId)
{
    if (item_id == exceptId)
        return;
    btn_choose->setState(chosen ? 2 : 1);
    is_chosen = chosen;
    Highlight(chosen);
}

QString My360PanoPage_RowItem::ChosenIdText() const
{
    return is_chosen ? QString::number(item_id) : QString();
}
