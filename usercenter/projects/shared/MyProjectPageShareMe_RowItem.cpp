#include "usercenter/projects/shared/MyProjectPageShareMe_RowItem.h"

#include "widgets/kit/controls/Button_PriceOrFree.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

MyProjectPageShareMe_RowItem::MyProjectPageShareMe_RowItem(QWidget *table) : PageVRSceneLibListView_RowItem(table)
{
    if (PriceBadge())
        PriceBadge()->hide();
    btn_choose = new My_button_Style_B(2, this);
    btn_choose->setImage(":images/voqvr/plugins/VRFrandle/btn_is_check.png");
    btn_choose->setState(1);
    btn_choose->move(2, 0);
    btn_choose->setCursor(Qt::PointingHandCursor);
    btn_choose->raise();
    btn_choose->hide();
    connect(btn_choose, &My_button::clicked, this, &MyProjectPageShareMe_RowItem::Slot_btn_choose_clicked);
}

void MyProjectPageShareMe_RowItem::SetItemData(ListItemDataModel item)
{
    PageVRSceneLibListView_RowItem::SetItemData(item);
    if (PriceBadge())
        PriceBadge()->hide();
}

void MyProjectPageShareMe_RowItem::Slot_btn_choose_clicked()
{
    btn_choose->setState(btn_choose->state() == 2 ? 1 : 2);
    chosen = btn_choose->state() == 2;
    emit signal_item_choose_new(chosen ? SceneId() : 0);
}

void MyProjectPageShareMe_RowItem::SetChosen(bool c, int exceptId)
{
    if (SceneId() == exceptId)
        return;
    btn_choose->setState(c ? 2 : 1);
    chosen = c;
    UpdateCheckLook(c);
}

QString MyProjectPageShareMe_RowItem::GetChosenIdText() const
{
    return chosen ? QString::number(SceneId()) : QString();
}

void MyProjectPageShareMe_RowItem::UpdateCheckLook(bool show)
{
    if (show) {
        // On the picture's corner, wherever the card's layout put the picture.
        btn_choose->move(Picture()->pos());
        btn_choose->show();
        btn_choose->raise();
        Picture()->setStyleSheet("border:2px solid rgb(20,172,213);");
        return;
    }
    if (hovered)
        return;
    btn_choose->hide();
    Picture()->setStyleSheet("border:0px solid rgb(255,255,255);");
}

void MyProjectPageShareMe_RowItem::enterEvent(QEvent *event)
{
    PageVRSceneLibListView_RowItem::enterEvent(event);
    hovered = true;
    if (!chosen)
        UpdateCheckLook(true);
}

void MyProjectPageShareMe_RowItem::leaveEvent(QEvent *event)
{
    PageVRSceneLibListView_RowItem::leaveEvent(event);
    hovered = false;
    if (!chosen)
        UpdateCheckLook(false);
}
