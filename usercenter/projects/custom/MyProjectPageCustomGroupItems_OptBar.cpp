#include "usercenter/projects/custom/MyProjectPageCustomGroupItems_OptBar.h"

#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"

#include <QFileInfo>
#include <QUrl>

MyProjectPageCustomGroupItems_OptBar::MyProjectPageCustomGroupItems_OptBar(QWidget *parent)
    : MyProjectPageSaleOptBar(parent, "ApiGetMySceneList", false)
{
}

void MyProjectPageCustomGroupItems_OptBar::Slot_btn_put_on_sale_clicked()
{
    if (btn_put_on_sale->isDisabledState())
        return;
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    Json::Value project;
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetCustomProjectJson(project_id, project);
    const QString address = ThisJsonCommon::GetString(project, "downloadAddress");
    const QString suffix = QFileInfo(QUrl(address).path()).suffix();
    if (!suffix.contains("pak", Qt::CaseInsensitive)) {
        hub->Slot_show_msg_notice_for_mat(QString::fromUtf8("无效的操作或数据"), false);
        return;
    }
    hub->Slot_ShowFormOnStageLevelByKeyName("FormUserUploadProjectScene", QString("%1|%2").arg(project_id).arg(chosen_id));
}
