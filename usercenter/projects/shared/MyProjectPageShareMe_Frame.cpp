#include "usercenter/projects/shared/MyProjectPageShareMe_Frame.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "engine/UE4_Caller.h"
#include "shell/UiDriverManager.h"
#include "usercenter/projects/shared/MyProjectPageShareMeListView.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>

MyProjectPageShareMe_Frame::MyProjectPageShareMe_Frame(QWidget *parent) : QWidget(parent), owner(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    layout->setRowMinimumHeight(0, 8);
    layout->setRowStretch(2, 1);
    layout->setRowMinimumHeight(3, 35);
    layout->setColumnStretch(1, 1);
    list_view = new MyProjectPageShareMeListView(this, 0);
    no_result = new Ui_ShowNoResult(this);
    no_result->hide();
    page_bar = new SelectPagesBar(300, 3, this);
    page_bar->setPageCount(1);
    layout->addWidget(list_view, 2, 1);
    layout->addWidget(no_result, 2, 1, Qt::AlignCenter);
    layout->addWidget(page_bar, 3, 1, Qt::AlignCenter);

    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    UE4_Caller *player = MMSCMibSingleton<UE4_Caller>::instance();
    connect(list_view, &VRSceneListViewBase_ViewTable::signals_no_result, this,
            &MyProjectPageShareMe_Frame::slot_no_result);
    connect(page_bar, &SelectPagesBar::currentPageChanged, list_view,
            &PageVRSceneLibListView_ViewTable::Slot_SelectPageChanged);
    connect(page_bar, &SelectPagesBar::currentPageChanged, this, &MyProjectPageShareMe_Frame::signal_page_changed);
    connect(list_view, &PageVRSceneLibListView_ViewTable::signals_SelectBarNeedChanged, this,
            &MyProjectPageShareMe_Frame::Slot_SelectBarNeedChange);
    connect(list_view, &MyProjectPageShareMeListView::signal_item_choose_new, this,
            &MyProjectPageShareMe_Frame::signal_item_choosed);
    connect(hub, &UiDriverManager::Signal_NewDownloadingSceneNotice, list_view,
            &PageVRSceneLibListView_ViewTable::Slot_change_ItemDownloadStart);
    connect(hub, &UiDriverManager::signals_ItemDownloadFinished, list_view,
            &PageVRSceneLibListView_ViewTable::Slot_change_item_to_loaded_state);
    connect(player, &UE4_Caller::signalSceneFinishedInstall, list_view,
            &PageVRSceneLibListView_ViewTable::Slot_change_SceneFinishedInstall, Qt::QueuedConnection);
    connect(player, &UE4_Caller::signalSceneConfigFinishedInstall, list_view,
            &PageVRSceneLibListView_ViewTable::Slot_change_SceneConfigFinishedInstall, Qt::QueuedConnection);
}

void MyProjectPageShareMe_Frame::Reload(int)
{
    list_view->Reload();
}

int MyProjectPageShareMe_Frame::GetRowCount() const
{
    return list_view->GetRowCount();
}

QStringList MyProjectPageShareMe_Frame::GetChosenIds()
{
    return list_view->GetChosenIds();
}

void MyProjectPageShareMe_Frame::slot_no_result(bool is_no_result)
{
    no_result->setVisible(is_no_result);
}

void MyProjectPageShareMe_Frame::Slot_SelectBarNeedChange(int page, int count)
{
    page_bar->setPageCount(count);
    page_bar->setCurrentPage(page, false);
}

void MyProjectPageShareMe_Frame::slot_my_item_clicked(int, QString)
{
}

void MyProjectPageShareMe_Frame::slot_choose_item_all(bool all)
{
    list_view->slot_solo_item_choosed(0, all);
}
