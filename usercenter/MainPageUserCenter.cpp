#include "usercenter/MainPageUserCenter.h"

#include "shell/UiDriverManager.h"
#include "usercenter/account/UserCenterPageAccount.h"
#include "usercenter/projects/UserCenterPlanCardsPage.h"
#include "usercenter/scenes/UserCenterPageSceneLib.h"

#include <QLabel>
#include <QStackedLayout>

namespace {

const int kSceneLibEntry = 0;
const int kAccountEntry = 4;
const int kPlansEntry = 2;

} // namespace

MainPageUserCenter::MainPageUserCenter(QWidget *parent) : QWidget(parent)
{
    m_name = new QLabel(this);
    m_name->setStyleSheet("color:rgb(158,158,158);font:16px;");
    m_account = new UserCenterPageAccount(this);
    m_sceneLib = new UserCenterPageSceneLib(this);
    m_pages = new QStackedLayout(this);
    m_pages->addWidget(m_name);
    m_pages->addWidget(m_account);
    m_pages->addWidget(m_sceneLib);
    m_plans = new UserCenterPlanCardsPage(this);
    m_pages->addWidget(m_plans);
    ShowName();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->RegisterUi(this, UiDriverManager::UiUserCenterPage);
    connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, this, &MainPageUserCenter::Slot_ReloadUI);
}

void MainPageUserCenter::ShowName()
{
    m_name->setText(QStringLiteral("MainPageUserCenter (%1)").arg(m_entry));
    m_name->setAlignment(Qt::AlignCenter);
    QWidget *page = m_name;
    if (m_entry == kAccountEntry)
        page = m_account;
    else if (m_entry == kSceneLibEntry)
        page = m_sceneLib;
    else if (m_entry == kPlansEntry)
        page = m_plans;
    m_pages->setCurrentWidget(page);
}

void MainPageUserCenter::SwitchPage(int index)
{
    m_entry = index;
    ShowName();
}

void MainPageUserCenter::ReloadCurrentPage(bool toFirstPage)
{
    if (toFirstPage)
        SwitchPage(kSceneLibEntry);
    ++m_reloads;
    if (m_entry == kSceneLibEntry)
        m_sceneLib->Refresh(true, false);
    else if (m_entry == kAccountEntry)
        m_account->RequestBonusPointRefresh();
}

void MainPageUserCenter::Slot_ReloadUI(QString, QString)
{
    // The counts belong to the side menu, which is not built yet.
}
