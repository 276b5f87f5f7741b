#include "usercenter/projects/shared/MyProjectPageShareMe_OptBar.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/boxes/MyMsgBox_A.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char kGroup[] = "ApiGetShareMeSceneList";
const char kShareIdGroup[] = "ApiGetShareMeSceneList_shareId";

Voq_VR_DataDriver *Driver()
{
    return MMSCMibSingleton<Voq_VR_DataDriver>::instance();
}

UiDriverManager *Hub()
{
    return MMSCMibSingleton<UiDriverManager>::instance();
}

MainPageVRSceneLiButtonHottest *BarButton(QWidget *parent, const char *text, int width)
{
    auto *button = new MainPageVRSceneLiButtonHottest(MyProjectPageShareMe_OptBar::ButtonStyles(), parent);
    button->setText(QString::fromUtf8(text));
    button->setFixedSize(width, 25);
    return button;
}

bool Confirm(QWidget *parent, const char *title, const char *question, const char *ok)
{
    MyMsgBox_A box(400, 188, parent);
    box.setText(QString::fromUtf8(title), QString::fromUtf8(question), QString());
    box.setButtonTexts(QString::fromUtf8(ok), QString());
    return box.exec() == 1;
}

} // namespace

MyProjectPageShareMe_OptBar::MyProjectPageShareMe_OptBar(QWidget *parent) : QWidget(parent), owner(parent)
{
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    btn_item_delete = BarButton(this, "删除", 48);
    btn_item_rename = BarButton(this, "重命名", 58);
    btn_item_rename->hide();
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
    layout->setColumnMinimumWidth(6, 5);
    layout->setColumnMinimumWidth(8, 5);
    for (int column = 0; column <= 9; ++column)
        layout->setColumnStretch(column, 0);
    layout->setColumnStretch(10, 1);
    layout->addWidget(border, 0, 0, 1, 2);
    layout->addWidget(btn_choose_all, 0, 0, Qt::AlignCenter);
    layout->addWidget(label_all, 0, 1);
    layout->addWidget(btn_item_delete, 0, 7);
    layout->addWidget(btn_item_rename, 0, 9);

    connect(btn_item_delete, &MyButtonAlphaBack::clicked, this,
            &MyProjectPageShareMe_OptBar::Slot_btn_item_delete_clicked);
    connect(btn_item_rename, &MyButtonAlphaBack::clicked, this,
            &MyProjectPageShareMe_OptBar::Slot_btn_item_rename_clicked);
    connect(btn_choose_all, &My_button::clicked, this, &MyProjectPageShareMe_OptBar::Slot_btn_choose_all_clicked);
    ResetButtons();
}

StringMap MyProjectPageShareMe_OptBar::ButtonStyles()
{
    StringMap styles;
    styles.insert("enter_style", ".MainPageVRSceneLiButtonHottest{background: rgb(20,150,185);border:1px solid "
                                 "rgb(20,150,185);border-radius: 3.5px;}");
    styles.insert("leave_style", ".MainPageVRSceneLiButtonHottest{background: rgb(20,172,213);border:1px solid "
                                 "rgb(20,172,213);border-radius: 3.5px;}");
    styles.insert("enter_txt_style", "color: rgb(253,253,253);font:14px;");
    styles.insert("leave_txt_style", "color: rgb(253,253,253);font:14px;");
    const char disabled[] = ".MainPageVRSceneLiButtonHottest{background: rgb(245,245,245);border:1px solid "
                            "rgb(245,245,245);border-radius: 3.5px;}";
    styles.insert("enter_style_disabled", disabled);
    styles.insert("leave_style_disabled", disabled);
    styles.insert("enter_txt_style_disabled", "color: rgb(188,200,223);font:14px;");
    styles.insert("leave_txt_style_disabled", "color: rgb(188,200,223);font:14px;");
    return styles;
}

void MyProjectPageShareMe_OptBar::ResetButtons()
{
    btn_item_delete->setDisabledState(true);
    btn_item_rename->setDisabledState(true);
    btn_choose_all->setState(1);
}

void MyProjectPageShareMe_OptBar::SetCurrentItem(int projectId, int id)
{
    project_id = projectId;
    current_id = id;
    btn_item_delete->setDisabledState(!(id > 0 || id == -1));
    if (id != -1)
        btn_choose_all->setState(1);
}

void MyProjectPageShareMe_OptBar::Slot_btn_choose_all_clicked()
{
    const bool all = btn_choose_all->state() != 2;
    btn_choose_all->setState(all ? 2 : 1);
    emit signal_btn_choose_all_clicked(all);
}

void MyProjectPageShareMe_OptBar::Slot_btn_put_on_sale_clicked()
{
    Hub()->Slot_ShowFormOnStageLevelByKeyName("FormUserUploadProjectScene",
                                              QString("%1|%2").arg(project_id).arg(current_id));
}

void MyProjectPageShareMe_OptBar::Slot_btn_put_off_sale_clicked()
{
    if (!Confirm(this, "下载场景", "确认要将方案从VR场景库中下架吗?", "下架"))
        return;
    UiDriverManager::ApiStartLoading();
    Driver()->ApiSoldOutList(Driver()->GetText(kGroup, "current_ids").split(',', Qt::SkipEmptyParts));
    UiDriverManager::ApiCloseLoading();
    Hub()->Slot_show_msg_notice_for_mat(QString::fromUtf8("已下架场景"));
    emit signal_need_refresh(Driver()->GetText(kGroup, "on_sale_status").toInt());
}

void MyProjectPageShareMe_OptBar::Slot_btn_item_delete_clicked()
{
    if (btn_item_delete->isDisabledState())
        return;
    if (!Confirm(this, "删除分享", "确认要将分享删除吗?", "删除"))
        return;
    UiDriverManager::ApiStartLoading();
    const QStringList ids = Driver()->GetText(kGroup, "current_ids").split(',', Qt::SkipEmptyParts);
    QStringList shareIds;
    for (const QString &id : ids) {
        // The share ids come from the server and go into a form: numbers only.
        const QString shareId = Driver()->GetText(kShareIdGroup, id).trimmed();
        bool number = false;
        if (shareId.toLongLong(&number) > 0 && number)
            shareIds << shareId;
    }
    const bool ok = Driver()->ApiDeleteRoomShare(shareIds.join(','));
    UiDriverManager::ApiCloseLoading();
    Hub()->Slot_GenericReloadUIByKeyName("MyProjectPageShareMe", "1");
    if (!ok)
        return;
    Hub()->Slot_show_msg_notice_for_mat(QString::fromUtf8("删除分享成功"));
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    // Every ticked scene's download goes, also of a scene without a share id.
    for (const QString &id : ids) {
        const int sceneId = id.toInt();
        if (sceneId <= 0)
            continue;
        cache->RemoveLoadedScene(sceneId);
        Json::Value item;
        QString uri;
        if (ThisJsonCommon::Parse(cache->GetItem(sceneId).Get_ExpandJson(), &item))
            uri = ThisJsonCommon::GetString(item, "ue4Uri");
        LogInfo(QStringLiteral("MyProjectPageShareMe_OptBar: scene %1 no longer shared, its download goes").arg(id));
        Hub()->DeleteLoadedSceneFile(uri);
    }
}

void MyProjectPageShareMe_OptBar::Slot_btn_item_rename_clicked()
{
}
