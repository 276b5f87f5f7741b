/*
 * Shows the brand account's material page as a name label above the brand list. It registers under
 * the same hub id as the ordinary page, so the hub knows either by one number, while the reload
 * signal tells them apart by key name. A direct Refresh and a matching signal both restart the
 * list at page one.
 */
#include "library/MainPageMatCenterForBrand.h"

#include "library/PageMatCenterListViewForBrand.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QLabel>

MainPageMatCenterForBrand::MainPageMatCenterForBrand() : I_MainPageMatCenter(nullptr)
{
    m_name = new QLabel("MainPageMatCenterForBrand", this);
    m_name->setStyleSheet("color:rgb(158,158,158);font:16px;");
    m_list = new PageMatCenterListViewForBrand(this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_name, 0, 0, Qt::AlignCenter);
    grid->addWidget(m_list, 1, 0);
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->RegisterUi(this, UiDriverManager::UiMatCenterPage);
    connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, this, &MainPageMatCenterForBrand::Slot_ReloadUI);
}

void MainPageMatCenterForBrand::Refresh(bool, bool)
{
    m_list->ReloadFromFirstPage();
}

// The signal carries reloads for other keys too, so a key that differs is passed over and the
// second argument goes unread.
void MainPageMatCenterForBrand::Slot_ReloadUI(QString key_name, QString)
{
    if (key_name == QLatin1String("PageMatCenterListViewForBrand"))
        m_list->ReloadFromFirstPage();
}
