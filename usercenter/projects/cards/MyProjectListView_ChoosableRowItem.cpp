#include "usercenter/projects/cards/MyProjectListView_ChoosableRowItem.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QLabel>

MyProjectListView_ChoosableRowItem::MyProjectListView_ChoosableRowItem(QWidget *table, bool keep_look_while_hovered)
    : MyProjectListView_RowItem(table), keep_look_while_hovered(keep_look_while_hovered)
{
    btn_operation->hide();
    btn_operation_delete->hide();
    btn_choose = new My_button_Style_B(2, this);
    btn_choose->setImage(QString(kFrandlePictureFolder) + "btn_is_check.png");
    btn_choose->setState(1);
    btn_choose->move(2, 0);
    btn_choose->raise();
    btn_choose->hide();
    connect(btn_choose, &My_button::clicked, this, &MyProjectListView_ChoosableRowItem::Slot_btn_choose_clicked);
}

MyProjectListView_ChoosableRowItem::~MyProjectListView_ChoosableRowItem()
{
    PictureCacheFile::Release(pic_loader);
}

void MyProjectListView_ChoosableRowItem::AddOpenInPlayerButton()
{
    btn_operation_open_in_NB = new My_button(1, this);
    btn_operation_open_in_NB->setImage(QString(kFrandlePictureFolder) + "btn_open_in_nimbrel.png");
    btn_operation_open_in_NB->setToolTip(QStringLiteral("在Nimbrel中打开"));
    btn_operation_open_in_NB->move(5, 133 - btn_operation_open_in_NB->height());
    btn_operation_open_in_NB->raise();
}

void MyProjectListView_ChoosableRowItem::SetChosenExcept(bool chosen, int except_id)
{
    if (item_id == except_id)
        return;
    btn_choose->setState(chosen ? 2 : 1);
    is_chosen = chosen;
    ShowHoverLook(chosen);
}

QString MyProjectListView_ChoosableRowItem::ChosenIdText() const
{
    return is_chosen ? QString::number(item_id) : QString();
}

void MyProjectListView_ChoosableRowItem::ShowHoverLook(bool on)
{
    if (!on && hovered && keep_look_while_hovered)
        return;
    btn_choose->setVisible(on);
    label_pic->setStyleSheet(on ? "border:2px solid rgb(20,172,213);" : "border:0px solid rgb(255,255,255);");
}

void MyProjectListView_ChoosableRowItem::enterEvent(QEvent *)
{
    hovered = true;
    if (!is_chosen)
        ShowHoverLook(true);
}

void MyProjectListView_ChoosableRowItem::leaveEvent(QEvent *)
{
    hovered = false;
    if (!is_chosen)
        ShowHoverLook(false);
}

void MyProjectListView_ChoosableRowItem::Slot_btn_choose_clicked()
{
    const bool chosen = btn_choose->state() != 2;
    btn_choose->setState(chosen ? 2 : 1);
    is_chosen = chosen;
    emit signal_item_choose_new(chosen ? item_id : 0);
}

void MyProjectListView_ChoosableRowItem::ShowName(const ListItemDataModel &item)
{
    label_name->setText(ThisStringCommon::ElideChars(item.Get_Name(), 11, 11));
    label_name->setToolTip(ThisWidgetCommon::PlainToolTip(item.Get_Name()));
}

void MyProjectListView_ChoosableRowItem::ShowPictureAt(const QString &pic)
{
    if (pic.isEmpty())
        ShowPicture(QString());
    else
        LoadHeadPicture(QString(), pic);
}

void MyProjectListView_ChoosableRowItem::LoadHeadPicture(QString names, QString base)
{
    const QString url = base + (names.isEmpty() ? QString() : names.split(QLatin1Char(',')).value(0));
    // An address whose cached copy would lie outside the picture folder shows
    // the default picture and is not fetched.
    if (PictureCacheFile::LocalPath(url).isEmpty()) {
        ShowPicture(QString());
        return;
    }
    PictureCacheFile::ShowOrFetch<MyProjectListView_RowItem>(this, pic_loader, url, label_pic, label_pic->width(),
                                                             label_pic->height(),
                                                             &MyProjectListView_ChoosableRowItem::Slot_head_pic_loaded);
}

void MyProjectListView_ChoosableRowItem::OnHeadPictureLoaded(QString path)
{
    ShowPicture(path);
    PictureCacheFile::Release(pic_loader);
}
