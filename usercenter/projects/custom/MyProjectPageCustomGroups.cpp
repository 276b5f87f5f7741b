#include "usercenter/projects/custom/MyProjectPageCustomGroups.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroups_ViewTable.h"
#include "widgets/kit/boxes/MyMsgBox.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>

MyProjectPageCustomGroups::MyProjectPageCustomGroups(QWidget *parent)
    : QWidget(parent), owner(parent), key_name("MyProjectPageCustomGroups")
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    layout->setRowMinimumHeight(0, 8);
    layout->setRowStretch(2, 1);
    layout->setRowMinimumHeight(3, 35);
    layout->setColumnStretch(1, 1);
    view_table = new MyProjectPageCustomGroups_ViewTable(this);
    label_no_result = new Ui_ShowNoResult(this);
    label_no_result->hide();
    page_bar = new SelectPagesBar(300, 3, this);
    page_bar->setPageCount(1);
    layout->addWidget(view_table, 2, 1);
    layout->addWidget(label_no_result, 2, 1, Qt::AlignCenter);
    layout->addWidget(page_bar, 3, 1, Qt::AlignCenter);

    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    connect(view_table, &VRSceneListViewBase_ViewTable::signals_no_result, this,
            &MyProjectPageCustomGroups::slot_no_result);
    connect(page_bar, &SelectPagesBar::currentPageChanged, view_table,
            &VRSceneListViewBase_ViewTable::Slot_SelectPageChanged);
    connect(view_table, &VRSceneListViewBase_ViewTable::signals_SelectBarNeedChanged, this,
            &MyProjectPageCustomGroups::Slot_SelectBarNeedChange);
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

void MyProjectPageCustomGroups::slot_no_result(bool is_no_result)
{
    label_no_result->setVisible(is_no_result);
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
    page_bar->setPageCount(count);
    page_bar->setCurrentPage(page, false);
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

void MyProjectPageCustomGroups::resizeEvent(QResizeEvent *)
{
}
