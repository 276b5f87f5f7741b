#include "usercenter/projects/custom/MyProjectPageCustomGroupItems_OptBar.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "usercenter/projects/standard/MyProjectPageStandard_OptBar.h"
#include "widgets/kit/boxes/MyMsgBox_A.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QUrl>

namespace {

const char kGroup[] = "ApiGetMySceneList";

MainPageVRSceneLiButtonHottest *BarButton(QWidget *parent, const char *text, int width)
{
    auto *button = new MainPageVRSceneLiButtonHottest(MyProjectPageStandard_OptBar::ButtonStyles(), parent);
    button->setText(QString::fromUtf8(text));
    button->setFixedSize(width, 25);
    return button;
}

Voq_VR_DataDriver *Driver()
{
    return MMSCMibSingleton<Voq_VR_DataDriver>::instance();
}

UiDriverManager *Hub()
{
    return MMSCMibSingleton<UiDriverManager>::instance();
}

} // namespace

MyProjectPageCustomGroupItems_OptBar::MyProjectPageCustomGroupItems_OptBar(QWidget *parent)
    : QWidget(parent), owner(parent)
{
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    btn_put_on_sale = BarButton(this, "上架", 48);
    btn_put_off_sale = BarButton(this, "下架", 48);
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
    for (int gap : {2, 4, 6, 8})
        layout->setColumnMinimumWidth(gap, 5);
    layout->setColumnStretch(10, 1);
    layout->addWidget(border, 0, 0, 1, 2);
    layout->addWidget(btn_choose_all, 0, 0, Qt::AlignCenter);
    layout->addWidget(label_all, 0, 1);
    layout->addWidget(btn_put_on_sale, 0, 3);
    layout->addWidget(btn_put_off_sale, 0, 5);
    layout->addWidget(btn_item_delete, 0, 7);
    layout->addWidget(btn_item_rename, 0, 9);
    border->lower();

    connect(btn_put_on_sale, &MyButtonAlphaBack::clicked, this,
            &MyProjectPageCustomGroupItems_OptBar::Slot_btn_put_on_sale_clicked);
    connect(btn_put_off_sale, &MyButtonAlphaBack::clicked, this,
            &MyProjectPageCustomGroupItems_OptBar::Slot_btn_put_off_sale_clicked);
    connect(btn_item_delete, &MyButtonAlphaBack::clicked, this,
            &MyProjectPageCustomGroupItems_OptBar::Slot_btn_item_delete_clicked);
    connect(btn_item_rename, &MyButtonAlphaBack::clicked, this,
            &MyProjectPageCustomGroupItems_OptBar::Slot_btn_item_rename_clicked);
    connect(btn_choose_all, &My_button::clicked, this, &MyProjectPageCustomGroupItems_OptBar::Slot_btn_choose_all_clicked);
    ResetButtons();
}

void MyProjectPageCustomGroupItems_OptBar::ResetButtons()
{
    for (auto *button : {btn_put_on_sale, btn_put_off_sale, btn_item_delete, btn_item_rename})
        button->setDisabledState(true);
    btn_choose_all->setState(1);
}

bool MyProjectPageCustomGroupItems_OptBar::IsAllTicked() const
{
    return btn_choose_all->state() == 2;
}

void MyProjectPageCustomGroupItems_OptBar::SetupForChoice(int sale_state, int project, int chosen)
{
    project_id = project;
    chosen_id = chosen;
    if (chosen != -1)
        btn_choose_all->setState(1);
    switch (sale_state) {
    case 1:
        btn_put_on_sale->setDisabledState(chosen < 1);
        btn_put_off_sale->setDisabledState(true);
        break;
    case 2:
    case 3:
        btn_put_on_sale->setDisabledState(true);
        btn_put_off_sale->setDisabledState(!(chosen >= 1 || chosen == -1));
        break;
    default:
        return;
    }
    btn_item_delete->setDisabledState(true);
    btn_item_rename->setDisabledState(true);
}

void MyProjectPageCustomGroupItems_OptBar::Slot_btn_choose_all_clicked()
{
    const bool all = btn_choose_all->state() != 2;
    btn_choose_all->setState(all ? 2 : 1);
    emit signal_btn_choose_all_clicked(all);
}

void MyProjectPageCustomGroupItems_OptBar::Slot_btn_put_on_sale_clicked()
{
    if (btn_put_on_sale->isDisabledState())
        return;
    Json::Value project;
    Driver()->GetCustomProjectJson(project_id, project);
    const QString address = ThisJsonCommon::GetString(project, "downloadAddress");
    const QString suffix = QFileInfo(QUrl(address).path()).suffix();
    if (!suffix.contains("pak", Qt::CaseInsensitive)) {
        Hub()->Slot_show_msg_notice_for_mat(QString::fromUtf8("无效的操作或数据"), false);
        return;
    }
    Hub()->Slot_ShowFormOnStageLevelByKeyName("FormUserUploadProjectScene",
                                              QString("%1|%2").arg(project_id).arg(chosen_id));
}

void MyProjectPageCustomGroupItems_OptBar::Slot_btn_put_off_sale_clicked()
{
    if (btn_put_off_sale->isDisabledState())
        return;
    MyMsgBox_A box(400, 188, this);
    box.setText(QString(), QString::fromUtf8("确认要将方案从VR场景库中下架吗?"), QString());
    box.setButtonTexts(QString::fromUtf8("下架"), QString());
    if (box.exec() != 1)
        return;
    UiDriverManager::ApiStartLoading();
    QStringList ids;
    for (const QString &id : Driver()->GetText(kGroup, "current_ids").split(','))
        if (!ids.contains(id))
            ids << id;
    // One request a scene, so that the notice tells whether every one went off sale.
    bool ok = true;
    for (const QString &id : ids)
        ok = Driver()->ApiSoldOutList(QStringList{id}) && ok;
    UiDriverManager::ApiCloseLoading();
    if (ok)
        Hub()->Slot_show_msg_notice_for_mat(QString::fromUtf8("已下架场景"), true);
    else
        LogWarn("MyProjectPageCustomGroupItems_OptBar: not every scene went off sale: " + ids.join(','));
    emit signal_need_refresh(Driver()->GetText(kGroup, "on_sale_status").toInt());
}

void MyProjectPageCustomGroupItems_OptBar::Slot_btn_item_delete_clicked()
{
}

void MyProjectPageCustomGroupItems_OptBar::Slot_btn_item_rename_clicked()
{
}
