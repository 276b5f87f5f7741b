#include "usercenter/projects/custom/MyProjectPageCustomGroups.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroups_ViewTable.h"
#include "widgets/kit/boxes/MyMsgBox.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"

#include <QGridLayout>

MyProjectPageCustomGroups::MyProjectPageCustomGroups(QWidget *parent)
    : PagedListFrame(parent, BarInGrid), owner(parent), key_name("MyProjectPageCustomGroups")
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    layout->setRowMinimumHeight(0, 8);
    view_table = new MyProjectPageCustomGroups_ViewTable(this);
    label_no_result = AddNoResult(false);
    AddPageBar(true);
    PlaceListAboveBar(layout, view_table);

    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    ConnectPaging(view_table);
    connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, this, &MyProjectPageCustomGroups::Slot_ReloadUI);
    connect(this, &MyProjectPageCustomGroups::Signal_ShowFormUserUploadMat, hub,
            &UiDriverManager::Signal_ShowFormOnStageLevelByKeyName);
}

void MyProjectPageCustomGroups::Reload()
{
    view_table->ReloadFromFirstPage();
}

void MyProjectPageCustomGroups::Slot_ReloadUI(QString key, QString)
{
    if (key == key_name)
        Reload();
}

void MyProjectPageCustomGroups::slot_my_item_clicked(int id, QString)
{
    emit signal_LoadListPage(QString::number(id));
}

void MyProjectPageCustomGroups::slot_album_delete(int _id)
{
    MyMsgBox box(400, 240, this);
    box.setText(QString::fromUtf8("删除分组"), QString::fromUtf8("删除分组将同时删除分组下素材!是否删除?"));
    if (box.exec() != 1 || _id == 0)
        return;
    UiDriverManager::ApiStartLoading();
    const bool ok = MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiDeleteGroup(_id);
    UiDriverManager::ApiCloseLoading();
    MMSCMibSingleton<UiDriverManager>::instance()->ShowAppTrayMessage(
        QString::fromUtf8(ok ? "分组删除成功" : "分组删除失败"), true);
}

void MyProjectPageCustomGroups::Slot_SelectBarNeedChange(int page, int count)
{
    PagedListFrame::Slot_SelectBarNeedChange(page, count);
    emit signal_list_data_changed();
}

void MyProjectPageCustomGroups::Slot_mbtn_upload_mat_clicked()
{
    emit Signal_ShowFormUserUploadMat("FormUserUploadMat", QString());
}

void MyProjectPageCustomGroups::Slot_mbtn_create_group_clicked()
{
    emit Signal_ShowFormUserUploadMat("FormUserCreateGroup", QString());
}
