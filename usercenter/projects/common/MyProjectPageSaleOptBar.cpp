#include "usercenter/projects/common/MyProjectPageSaleOptBar.h"

#include "app/FileLogger.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/boxes/MyMsgBox_A.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>

MyProjectPageSaleOptBar::MyProjectPageSaleOptBar(QWidget *parent, const char *group, bool local_plans)
    : UserCenterOptBar(parent), group(group), local_plans(local_plans)
{
    btn_put_on_sale = AddBarButton("上架", 48);
    btn_put_off_sale = AddBarButton("下架", 48);
    if (local_plans)
        btn_item_share = AddBarButton("分享", 48);
    btn_item_delete = AddBarButton("删除", 48);
    btn_item_rename = AddBarButton("重命名", 58);
    QLabel *border = AddChooseAll();

    QList<MainPageVRSceneLiButtonHottest *> buttons{btn_put_on_sale, btn_put_off_sale};
    if (btn_item_share)
        buttons << btn_item_share;
    buttons << btn_item_delete << btn_item_rename;
    // A gap of 5 before each button, then the rest of the width.
    for (int i = 0; i < buttons.size(); ++i)
        layout->setColumnMinimumWidth(2 + 2 * i, 5);
    layout->setColumnStretch(2 + 2 * buttons.size(), 1);
    for (int i = 0; i < buttons.size(); ++i)
        layout->addWidget(buttons[i], 0, 3 + 2 * i);
    border->lower();

    connect(btn_put_on_sale, &MyButtonAlphaBack::clicked, this, &MyProjectPageSaleOptBar::Slot_btn_put_on_sale_clicked);
    connect(btn_put_off_sale, &MyButtonAlphaBack::clicked, this, &MyProjectPageSaleOptBar::Slot_btn_put_off_sale_clicked);
    connect(btn_item_delete, &MyButtonAlphaBack::clicked, this, &MyProjectPageSaleOptBar::Slot_btn_item_delete_clicked);
    connect(btn_item_rename, &MyButtonAlphaBack::clicked, this, &MyProjectPageSaleOptBar::Slot_btn_item_rename_clicked);
    ResetButtons();
}

void MyProjectPageSaleOptBar::ResetButtons()
{
    for (auto *button : {btn_put_on_sale, btn_put_off_sale, btn_item_share, btn_item_delete, btn_item_rename})
        if (button)
            button->setDisabledState(true);
    btn_choose_all->setState(1);
}

bool MyProjectPageSaleOptBar::IsAllTicked() const
{
    return btn_choose_all->state() == 2;
}

void MyProjectPageSaleOptBar::SetupForChoice(int sale_state, int project, int chosen)
{
    project_id = project;
    chosen_id = chosen;
    if (chosen != -1)
        btn_choose_all->setState(1);
    if (sale_state < 1 || sale_state > 3)
        return;
    const bool one = chosen >= 1;
    const bool oneOrAll = one || chosen == -1;
    // 1: plans not yet published; 2 and 3: published scenes (3: on sale).
    btn_put_on_sale->setDisabledState(sale_state != 1 || !one);
    btn_put_off_sale->setDisabledState(sale_state == 1 || !oneOrAll);
    if (btn_item_share)
        btn_item_share->setDisabledState(sale_state != 3 || !one);
    btn_item_delete->setDisabledState(!local_plans || sale_state != 1 || !oneOrAll);
    btn_item_rename->setDisabledState(true);
}

void MyProjectPageSaleOptBar::Confirm(const char *question, const char *ok, std::function<void()> then)
{
    auto *box = new MyMsgBox_A(400, 188, this);
    box->setText(QString(), QString::fromUtf8(question), QString());
    box->setButtonTexts(QString::fromUtf8(ok), QString());
    const QPointer<MyProjectPageSaleOptBar> bar(this);
    box->AskLater(this, [bar, then = std::move(then)](int confirmed) {
        if (bar && confirmed == 1)
            then();
    });
}

void MyProjectPageSaleOptBar::Slot_btn_put_off_sale_clicked()
{
    if (btn_put_off_sale->isDisabledState())
        return;
    Confirm("确认要将方案从VR场景库中下架吗?", "下架", [this] { PutOffSale(); });
}

void MyProjectPageSaleOptBar::PutOffSale()
{
    UiDriverManager::ApiStartLoading();
    QStringList ids;
    for (const QString &id : Voq_VR_DataDriver::instance()->GetText(Group(), "current_ids").split(','))
        if (!ids.contains(id))
            ids << id;
    // One request a scene, so that the notice tells whether every one went off sale.
    bool ok = true;
    for (const QString &id : ids)
        ok = Voq_VR_DataDriver::instance()->ApiSoldOutList(QStringList{id}) && ok;
    UiDriverManager::ApiCloseLoading();
    if (ok)
        MMSCMibSingleton<UiDriverManager>::instance()->Slot_show_msg_notice_for_mat(QString::fromUtf8("已下架场景"),
                                                                                   true);
    else
        LogWarn(QString::fromLatin1(metaObject()->className()) + ": not every scene went off sale: " + ids.join(','));
    emit signal_need_refresh(Voq_VR_DataDriver::instance()->GetText(Group(), "on_sale_status").toInt());
}

void MyProjectPageSaleOptBar::Slot_btn_item_delete_clicked()
{
}

void MyProjectPageSaleOptBar::Slot_btn_item_rename_clicked()
{
}
