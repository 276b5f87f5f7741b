#include "usercenter/projects/shared/MyProjectPageShareMe_OptBar.h"

#include "app/FileLogger.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/boxes/MyMsgBox_A.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>

namespace {

bool Confirm(QWidget *parent, const char *title, const char *question, const char *ok)
{
    MyMsgBox_A box(400, 188, parent);
    box.setText(QString::fromUtf8(title), QString::fromUtf8(question), QString());
    box.setButtonTexts(QString::fromUtf8(ok), QString());
    return box.exec() == 1;
}

} // namespace

MyProjectPageShareMe_OptBar::MyProjectPageShareMe_OptBar(QWidget *parent) : UserCenterOptBar(parent)
{
    btn_item_delete = AddBarButton("删除", 48);
    btn_item_rename = AddBarButton("重命名", 58);
    btn_item_rename->hide();
    // This bar does not lower the frame: it stays above the select-all box.
    AddChooseAll();

    layout->setColumnMinimumWidth(6, 5);
    layout->setColumnMinimumWidth(8, 5);
    for (int column = 0; column <= 9; ++column)
        layout->setColumnStretch(column, 0);
    layout->setColumnStretch(10, 1);
    layout->addWidget(btn_item_delete, 0, 7);
    layout->addWidget(btn_item_rename, 0, 9);

    connect(btn_item_delete, &MyButtonAlphaBack::clicked, this,
            &MyProjectPageShareMe_OptBar::Slot_btn_item_delete_clicked);
    connect(btn_item_rename, &MyButtonAlphaBack::clicked, this,
            &MyProjectPageShareMe_OptBar::Slot_btn_item_rename_clicked);
    ResetButtons();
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

void MyProjectPageShareMe_OptBar::Slot_btn_put_on_sale_clicked()
{
    UiDriverManager::instance()->Slot_ShowFormOnStageLevelByKeyName("FormUserUploadProjectScene",
                                              QString("%1|%2").arg(project_id).arg(current_id));
}

void MyProjectPageShareMe_OptBar::Slot_btn_put_off_sale_clicked()
{
    if (!Confirm(this, "下载场景", "确认要将方案从VR场景库中下架吗?", "下架"))
        return;
    UiDriverManager::ApiStartLoading();
    Voq_VR_DataDriver::instance()->ApiSoldOutList(Voq_VR_DataDriver::instance()
                                                      ->GetText(Voq_VR_DataDriver::kShareMeGroup, "current_ids")
                                                      .split(',', Qt::SkipEmptyParts));
    UiDriverManager::ApiCloseLoading();
    UiDriverManager::instance()->Slot_show_msg_notice_for_mat(QString::fromUtf8("已下架场景"));
    emit signal_need_refresh(
        Voq_VR_DataDriver::instance()->GetText(Voq_VR_DataDriver::kShareMeGroup, "on_sale_status").toInt());
}

void MyProjectPageShareMe_OptBar::Slot_btn_item_delete_clicked()
{
    if (btn_item_delete->isDisabledState())
        return;
    if (!Confirm(this, "删除分享", "确认要将分享删除吗?", "删除"))
        return;
    UiDriverManager::ApiStartLoading();
    const QStringList ids = Voq_VR_DataDriver::instance()
                                ->GetText(Voq_VR_DataDriver::kShareMeGroup, "current_ids")
                                .split(',', Qt::SkipEmptyParts);
    QStringList shareIds;
    for (const QString &id : ids) {
        // The share ids come from the server and go into a form: numbers only.
        const QString shareId = Voq_VR_DataDriver::instance()->GetText(Voq_VR_DataDriver::kShareIdGroup, id).trimmed();
        bool number = false;
        if (shareId.toLongLong(&number) > 0 && number)
            shareIds << shareId;
    }
    const bool ok = Voq_VR_DataDriver::instance()->ApiDeleteRoomShare(shareIds.join(','));
    UiDriverManager::ApiCloseLoading();
    UiDriverManager::instance()->Slot_GenericReloadUIByKeyName("MyProjectPageShareMe", "1");
    if (!ok)
        return;
    UiDriverManager::instance()->Slot_show_msg_notice_for_mat(QString::fromUtf8("删除分享成功"));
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
        UiDriverManager::instance()->DeleteLoadedSceneFile(sceneId, uri);
    }
}

void MyProjectPageShareMe_OptBar::Slot_btn_item_rename_clicked()
{
}
