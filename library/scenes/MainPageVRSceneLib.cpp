#include "library/scenes/MainPageVRSceneLib.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "library/scenes/PageVRSceneLibListView.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>

MainPageVRSceneLib::MainPageVRSceneLib(QWidget *parent) : QWidget(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setContentsMargins(20, 20, 0, 0);
    m_listView = new PageVRSceneLibListView(this);
    m_grid->addWidget(m_listView, 0, 0);
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiSceneLibPage);
}

void MainPageVRSceneLib::Refresh(bool, bool)
{
    m_listView->Reload();
}
