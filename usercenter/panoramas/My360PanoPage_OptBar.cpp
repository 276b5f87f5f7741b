#include "usercenter/panoramas/My360PanoPage_OptBar.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/panoramas/VOQvr_360Pano_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/boxes/MyMsgBox_A_Input.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char kGroup[] = "ApiGetMy360List";

VOQvr_360Pano_DataDriver *Driver()
{
    return MMSCMibSingleton<VOQvr_360Pano_DataDriver>::instance();
}

MainPageVRSceneLiButtonHottest *BarButton(QWidget *parent, const char *text, int width)
{
    auto *button = new MainPageVRSceneLiButtonHottest(My360PanoPage_OptBar::ButtonStyles(), parent);
    button->setText(QString::fromUtf8(text));
    button->setFixedSize(width, 25);
    return button;
}

bool AskName(QWidget *, QString *name)
{
    MyMsgBox_A_Input box(400, 188);
    box.setButtonTexts(QString(), QString());
    box.setText(QString(), QString::fromUtf8("重命名"), QString());
    if (box.exec() == 0)
        return false;
    *name = box.text();
    return true;
}

int StateNow()
{
    return int(Driver()->GetText(kGroup, "state").toUInt());
}

} // namespace

My360PanoPage_OptBar::My360PanoPage_OptBar(QWidget *parent) : QWidget(parent), name_asker(AskName)
{
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    btn_item_delete = BarButton(this, "删除", 48);
    btn_item_rename = BarButton(this, "重命名", 58);
    btn_choose_all = new My_button_Style_B(2, this);
    btn_choose_all->setImage(":images/voqvr/login/v1/btn_choose.png");
    btn_choose_all->setFixedSize(14, 14);
    btn_choose_all->setPassEvents(true);
    btn_choose_all->setState(1);
    btn_choose_all->setCursor(Qt::PointingHandCursor);
    auto *label_all = new QLabel(QString::fromUtf8("全选"), this);
    label_all->setStyleSheet("color:rgb(138,152,165); font:14px;");
    auto *border = new QLabel(this);
    border->setStyleSheet("border:1px solid rgb(187,187,187);");

    layout->setColumnMinimumWidth(0, 28);
    layout->setColumnMinimumWidth(1, 35);
    layout->setColumnMinimumWidth(2, 5);
    layout->setColumnMinimumWidth(4, 5);
    layout->setColumnStretch(10, 1);
    layout->addWidget(border, 0, 0, 1, 2);
    layout->addWidget(btn_choose_all, 0, 0, Qt::AlignCenter);
    layout->addWidget(label_all, 0, 1);
    layout->addWidget(btn_item_delete, 0, 3);
    layout->addWidget(btn_item_rename, 0, 5);
    border->lower();

    connect(btn_choose_all, &My_button::clicked, this, &My360PanoPage_OptBar::Slot_btn_choose_all_clicked);
    connect(btn_item_delete, &MyButtonAlphaBack::clicked, this, &My360PanoPage_OptBar::Slot_btn_item_delete_clicked);
    connect(btn_item_rename, &MyButtonAlphaBack::clicked, this, &My360PanoPage_OptBar::Slot_btn_item_rename_clicked);
    Reset();
}

StringMap My360PanoPage_OptBar::ButtonStyles()
{
    StringMap styles;
    styles.insert("enter_style", ".MainPageVRSceneLiButtonHottest{background: rgb(20,150,185);border:1px solid "
                                 "rgb(20,150,185);border-radius: 3.5px;}");
    styles.insert("leave_style", ".MainPageVRSceneLiButtonHottest{background: rgb(20,172,213);border:1px solid "
                                 "rgb(20,172,213);border-radius: 3.5px;}");
    styles.insert("enter_txt_style", "color: rgb(253,253,253);font:14px;");
    styles.insert("leave_txt_style", "color: rgb(253,253,253);font:14px;");
    const QString disabled = ".MainPageVRSceneLiButtonHottest{background: rgb(245,245,245);border:1px solid "
                             "rgb(245,245,245);border-radius: 3.5px;}";
    styles.insert("enter_style_disabled", disabled);
    styles.insert("leave_style_disabled", disabled);
    styles.insert("enter_txt_style_disabled", "color: rgb(188,200,223);font:14px;");
    styles.insert("leave_txt_style_disabled", "color: rgb(188,200,223);font:14px;");
    return styles;
}

void My360PanoPage_OptBar::Reset()
{
    btn_item_delete->setDisabledState(true);
    btn_item_rename->setDisabledState(true);
    btn_choose_all->setState(1);
}

void My360PanoPage_OptBar::SetSelection(int selection)
{
    btn_item_delete->setDisabledState(!(selection > 0 || selection == -1));
    btn_item_rename->setDisabledState(!(selection >= 1));
    if (selection != -1)
        btn_choose_all->setState(1);
}

void My360PanoPage_OptBar::Slot_btn_choose_all_clicked()
{
    const bool all = btn_choose_all->state() != 2;
    btn_choose_all->setState(all ? 2 : 1);
    emit signal_btn_choose_all_clicked(all);
}

void My360PanoPage_OptBar::Slot_btn_item_delete_clicked()
{
    // A disabled button acts on nothing: no card is shown chosen.
    if (btn_item_delete->isDisabledState())
        return;
    UiDriverManager::ApiStartLoading();
    Driver()->ApiDelete360Pano(Driver()->GetText(kGroup, "current_ids"));
    UiDriverManager::ApiCloseLoading();
    emit signal_need_refresh(StateNow());
}

void My360PanoPage_OptBar::Slot_btn_item_rename_clicked()
{
    if (btn_item_rename->isDisabledState())
        return;
    QString name;
    if (!name_asker || !name_asker(this, &name))
        return;
    name = name.simplified();
    if (name.size() < 4 || name.size() > 18) {
        MMSCMibSingleton<UiDriverManager>::instance()->Slot_show_msg_notice_for_mat(QString::fromUtf8("名称格式错误"),
                                                                                   false);
        return;
    }
    UiDriverManager::ApiStartLoading();
    Driver()->ApiRename360Pano(Driver()->GetText(kGroup, "current_ids"), name);
    UiDriverManager::ApiCloseLoading();
    emit signal_need_refresh(StateNow());
}
