#include "usercenter/projects/standard/MyProjectPageStandard_RowItem.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/UtilityLoopDownloader.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QLabel>

using namespace ThisJsonCommon;

namespace {

const char kFolder[] = ":images/voqvr/plugins/VRFrandle/";

} // namespace

MyProjectPageStandard_RowItem::MyProjectPageStandard_RowItem(QWidget *table, int) : MyProjectListView_RowItem(table)
{
    btn_operation->hide();
    btn_operation_delete->hide();
    btn_choose = new My_button_Style_B(2, this);
    btn_choose->setImage(QString(kFolder) + "btn_is_check.png");
    btn_choose->setState(1);
    btn_choose->move(2, 0);
    btn_choose->raise();
    btn_choose->hide();
    btn_operation_open_in_NB = new My_button(1, this);
    btn_operation_open_in_NB->setImage(QString(kFolder) + "btn_open_in_nimbrel.png");
    btn_operation_open_in_NB->setToolTip(QStringLiteral("在Nimbrel中打开"));
    btn_operation_open_in_NB->move(5, 133 - btn_operation_open_in_NB->height());
    btn_operation_open_in_NB->raise();
    connect(btn_choose, &My_button::clicked, this, &MyProjectPageStandard_RowItem::Slot_btn_choose_clicked);
    connect(btn_operation_open_in_NB, &My_button::clicked, this, &MyProjectListView_RowItem::slot_btn_operation_clicked);
}

MyProjectPageStandard_RowItem::~MyProjectPageStandard_RowItem()
{
    PictureCacheFile::Release(pic_loader);
}

void MyProjectPageStandard_RowItem::SetChosenExcept(bool chosen, int except_id)
{
    if (item_id == except_id)
        return;
    btn_choose->setState(chosen ? 2 : 1);
    is_chosen = chosen;
    ShowHoverLook(chosen);
}

QString MyProjectPageStandard_RowItem::ChosenIdText() const
{
    return is_chosen ? QString::number(item_id) : QString();
}

void MyProjectPageStandard_RowItem::ShowHoverLook(bool on)
{
    if (!on && hovered)
        return;
    btn_choose->setVisible(on);
    label_pic->setStyleSheet(on ? "border:2px solid rgb(20,172,213);" : "border:0px solid rgb(255,255,255);");
}

void MyProjectPageStandard_RowItem::enterEvent(QEvent *)
{
    hovered = true;
    if (!is_chosen)
        ShowHoverLook(true);
}

void MyProjectPageStandard_RowItem::leaveEvent(QEvent *)
{
    hovered = false;
    if (!is_chosen)
        ShowHoverLook(false);
}

void MyProjectPageStandard_RowItem::Slot_btn_choose_clicked()
{
    const bool chosen = btn_choose->state() != 2;
    btn_choose->setState(chosen ? 2 : 1);
    is_chosen = chosen;
    emit signal_item_choose_new(chosen ? item_id : 0);
}

void MyProjectPageStandard_RowItem::SetItemData(int, ListItemDataModel item)
{
    item_id = item.Get_Id();
    label_name->setText(ThisStringCommon::ElideChars(item.Get_Name(), 11, 11));
    label_name->setToolTip(ThisWidgetCommon::PlainToolTip(item.Get_Name()));
    item_text = item.GetJson();
    item_json = QString::fromStdString(item_text);
    Json::Value value;
    if (!Parse(item_text, &value) || !value.isObject())
        return;
    if (sale_state == 1) {
        // A plan saved on this computer: the text is its row's "expand_json".
        create_time = GetString(value, "createTime");
        plan_name = GetString(value, "planName");
        const Json::Value attribute = Member(value, "attribute");
        attribute_json = attribute.isObject() ? QString::fromStdString(Styled(attribute)) : QString();
        ue4_uri = GetString(Member(attribute, "sceneInfo"), "ue4Uri");
        status = item.GetStatus();
        ShowPicture(PlanPicturePath(GetString(value, "img")));
        return;
    }
    btn_operation_open_in_NB->hide();
    const QString pic = GetString(value, "pic");
    if (pic.isEmpty())
        ShowPicture(QString());
    else
        LoadHeadPicture(QString(), pic);
}

void MyProjectPageStandard_RowItem::LoadHeadPicture(QString names, QString base)
{
    const QString url = base + (names.isEmpty() ? QString() : names.split(QLatin1Char(',')).value(0));
    // An address whose cached copy would lie outside the picture folder shows
    // the default picture and is not fetched.
    if (PictureCacheFile::LocalPath(url).isEmpty()) {
        ShowPicture(QString());
        return;
    }
    QLabel *label = PictureLabel();
    PictureCacheFile::ShowOrFetch<MyProjectListView_RowItem>(this, pic_loader, url, label, label->width(), label->height(),
                                                             &MyProjectPageStandard_RowItem::Slot_head_pic_loaded);
}

void MyProjectPageStandard_RowItem::OnHeadPictureLoaded(QString path)
{
    ShowPicture(path);
    PictureCacheFile::Release(pic_loader);
}
