/*
 * Shows the ordinary material page as a name label above its list and enters it at the UI hub
 * under the material centre id. A reload reaches the list by two roads, a direct Refresh or the
 * hub's reload signal carrying the list's key name, and both start again at page one.
 */
#include "library/MainPageMatCenter.h"

#include "library/PageMatCenterListView.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QLabel>

MainPageMatCenter::MainPageMatCenter() : I_MainPageMatCenter(nullptr)
{
    m_name = new QLabel("MainPageMatCenter", this);
    m_name->setStyleSheet("color:rgb(158,158,158);font:16px;");
    m_list = new PageMatCenterListView(this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_name, 0, 0, Qt::AlignCenter);
    grid->addWidget(m_list, 1, 0);
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->RegisterUi(this, UiDriverManager::UiMatCenterPage);
    connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, this, &MainPageMatCenter::Slot_ReloadUI);
}

// Both flags are ignored: the list returns to its first page even when reset is false.
void MainPageMatCenter::Refresh(bool, bool)
{
    m_list->ReloadFromFirstPage();
}

void MainPageMatCenter::Slot_ReloadUI(QString key_name, QString)
{
    if (key_name == QLatin1String("PageMatCenterListView"))
        m_list->ReloadFromFirstPage();
}
