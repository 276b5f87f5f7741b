#include "usercenter/projects/standard/MyProjectPageStandard_OptBar.h"

#include "app/FileLogger.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/boxes/MyMsgBox_A.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char kGroup[] = "ApiGetMyStandardSceneList";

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

bool Confirm(QWidget *parent, const char *question, const char *ok)
{
    MyMsgBox_A box(400, 188, parent);
    box.setText(QString(), QString::fromUtf8(question), QString());
    box.setButtonTexts(QString::fromUtf8(ok), QString());
    return box.exec() == 1;
}

} // namespace

MyProjectPageStandard_OptBar::MyProjectPageStandard_OptBar(QWidget *parent) : QWidget(parent), owner(parent)
{
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    btn_put_on_sale = BarButton(this, "上架", 48);
    btn_put_off_sale = BarButton(this, "下架", 48);
    btn_item_share = BarButton(this, "分享", 48);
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
    for (int gap : {2, 4, 6, 8, 10})
        layout->setColumnMinimumWidth(gap, 5);
    layout->setColumnStretch(12, 1);
    layout->addWidget(border, 0, 0, 1, 2);
    layout->addWidget(btn_choose_all, 0, 0, Qt::AlignCenter);
    layout->addWidget(label_all, 0, 1);
    layout->addWidget(btn_put_on_sale, 0, 3);
    layout->addWidget(btn_put_off_sale, 0, 5);
    layout->addWidget(btn_item_share, 0, 7);
    layout->addWidget(btn_item_delete, 0, 9);
    layout->addWidget(btn_item_rename, 0, 11);
    border->lower();

    connect(btn_put_on_sale, &MyButtonAlphaBack::clicked, this, &MyProjectPageStandard_OptBar::Slot_btn_put_on_sale_clicked);
    connect(btn_put_off_sale, &MyButtonAlphaBack::clicked, this,
            &MyProjectPageStandard_OptBar::Slot_btn_put_off_sale_clicked);
    connect(btn_item_share, &MyButtonAlphaBack::clicked, this, &MyProjectPageStandard_OptBar::Slot_btn_item_share_clicked);
    connect(btn_item_delete, &MyButtonAlphaBack::clicked, this,
            &MyProjectPageStandard_OptBar::Slot_btn_item_delete_clicked);
    connect(btn_item_rename, &MyButtonAlphaBack::clicked, this,
            &MyProjectPageStandard_OptBar::Slot_btn_item_rename_clicked);
    connect(btn_choose_all, &My_button::clicked, this, &MyProjectPageStandard_OptBar::Slot_btn_choose_all_clicked);
    ResetButtons();
}

StringMap MyProjectPageStandard_OptBar::ButtonStyles()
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

void MyProjectPageStandard_OptBar::ResetButtons()
{
    for (auto *button : {btn_put_on_sale, btn_put_off_sale, btn_item_share, btn_item_delete, btn_item_rename})
        button->setDisabledState(true);
    btn_choose_all->setState(1);
}

bool MyProjectPageStandard_OptBar::IsAllTicked() const
{
    return btn_choose_all->state() == 2;
}

void MyProjectPageStandard_OptBar::SetupForChoice(int sale_state, int project, int chosen)
{
    project_id = project;
    chosen_id = chosen;
    if (chosen != -1)
        btn_choose_all->setState(1);
    const bool one = chosen >= 1;
    const bool oneOrAll = one || chosen == -1;
    switch (sale_state) {
    case 1:
        btn_put_on_sale->setDisabledState(!one);
        btn_put_off_sale->setDisabledState(true);
        btn_item_share->setDisabledState(true);
        btn_item_delete->setDisabledState(!oneOrAll);
        break;
    case 2:
        btn_put_on_sale->setDisabledState(true);
        btn_put_off_sale->setDisabledState(!oneOrAll);
        btn_item_share->setDisabledState(true);
        btn_item_delete->setDisabledState(true);
        break;
    case 3:
        btn_put_on_sale->setDisabledState(true);
        btn_put_off_sale->setDisabledState(!oneOrAll);
        btn_item_share->setDisabledState(!one);
        btn_item_delete->setDisabledState(true);
        break;
    default:
        return;
    }
    btn_item_rename->setDisabledState(true);
}

void MyProjectPageStandard_OptBar::Slot_btn_choose_all_clicked()
{
    const bool all = btn_choose_all->state() != 2;
    btn_choose_all->setState(all ? 2 : 1);
    emit signal_btn_choose_all_clicked(all);
}

void MyProjectPageStandard_OptBar::Slot_btn_put_on_sale_clicked()
{
    if (btn_put_on_sale->isDisabledState())
        return;
    StringMap plan;
    if (!MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetMyProjectSceneByRow(chosen_id, plan))
        return;
    Json::Value expand;
    if (!ThisJsonCommon::Parse(plan.value("expand_json").toStdString(), &expand) || !expand.isObject()) {
        LogWarn(QString("MyProjectPageStandard_OptBar: plan %1 has no readable expand_json").arg(chosen_id));
        return;
    }
    if (ThisJsonCommon::GetInt(expand, "ueVer") < 412)
        Hub()->Slot_ShowFormOnStageLevelByKeyName("FormUserUploadProjectScene",
                                                  QString("%1|%2").arg(project_id).arg(chosen_id));
    else
        Hub()->Slot_show_msg_notice(QString::fromUtf8("暂不支持该版本的场景上架，功能继续开发中..."), false);
}

void MyProjectPageStandard_OptBar::Slot_btn_put_off_sale_clicked()
{
    if (btn_put_off_sale->isDisabledState())
        return;
    if (!Confirm(this, "确认要将方案从VR场景库中下架吗?", "下架"))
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
        LogWarn("MyProjectPageStandard_OptBar: not every scene went off sale: " + ids.join(','));
    emit signal_need_refresh(Driver()->GetText(kGroup, "on_sale_status").toInt());
}

void MyProjectPageStandard_OptBar::Slot_btn_item_share_clicked()
{
    if (btn_item_share->isDisabledState())
        return;
    Hub()->Slot_ShowFormOnStageLevelByKeyName("FormUserShare", Driver()->GetText(kGroup, "current_ids"));
}

void MyProjectPageStandard_OptBar::Slot_btn_item_delete_clicked()
{
    if (btn_item_delete->isDisabledState())
        return;
    if (!Confirm(this, "确认要将方案从这台电脑中删除吗?", "删除"))
        return;
    UiDriverManager::ApiStartLoading();
    const QStringList ids = Driver()->GetText(kGroup, "current_ids").split(',');
    bool all = true;
    for (const QString &id : ids) {
        bool number = false;
        const uint row = id.toUInt(&number);
        all = number && Hub()->DeleteProjectSceneByRowId(int(row)) && all;
        ThisWidgetCommon::WaitMs(300);
    }
    UiDriverManager::ApiCloseLoading();
    Hub()->Slot_GenericReloadUIByKeyName("MyProjectPageStandard", "1");
    if (all)
        Hub()->Slot_show_msg_notice_for_mat(QString::fromUtf8("删除方案成功"), true);
    else
        LogWarn("MyProjectPageStandard_OptBar: not every plan was deleted: " + ids.join(','));
}

void MyProjectPageStandard_OptBar::Slot_btn_item_rename_clicked()
{
}
