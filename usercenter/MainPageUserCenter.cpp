#include "usercenter/MainPageUserCenter.h"

#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QLabel>

MainPageUserCenter::MainPageUserCenter(QWidget *parent) : QWidget(parent)
{
    m_name = new QLabel(this);
    m_name->setStyleSheet("color:rgb(158,158,158);font:16px;");
    (new QGridLayout(this))->addWidget(m_name, 0, 0, Qt::AlignCenter);
    ShowName();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->RegisterUi(this, UiDriverManager::UiUserCenterPage);
    connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, this, &MainPageUserCenter::Slot_ReloadUI);
}

void MainPageUserCenter::ShowName()
{
    m_name->setText(QStringLiteral("MainPageUserCenter (%1)").arg(m_entry));
}

void MainPageUserCenter::SwitchPage(int index)
{
    m_entry = index;
    ShowName();
}

void MainPageUserCenter::ReloadCurrentPage(bool)
{
    ++m_reloads;
}

void MainPageUserCenter::Slot_ReloadUI(QString, QString)
{
    // The counts belong to the side menu, which is not built yet.
}
