#include "usercenter/MainPageUserCenter.h"

#include "shell/UiDriverManager.h"
#include "usercenter/account/UserCenterPageAccount.h"
#include "usercenter/materials/UserCenterPageMat.h"
#include "usercenter/projects/UserCenterPlanCardsPage.h"
#include "usercenter/projects/standard/MyProjectPageStandard.h"
#include "usercenter/scenes/UserCenterPageSceneLib.h"

#include <QLabel>
#include <QStackedLayout>

namespace {

const int kSceneLibEntry = 0;
const int kMaterialsEntry = 1;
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
    m_standard = new MyProjectPageStandard(this);
    m_pages->addWidget(m_standard);
    m_materials = new UserCenterPageMat(this);
    m_pages->addWidget(m_materials);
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
        page = m_showCustomPlans ? static_cast<QWidget *>(m_plans) : m_standard;
    else if (m_entry == kMaterialsEntry)
        page = m_materials;
    m_pages->setCurrentWidget(page);
}

void MainPageUserCenter::SwitchPage(int index)
{
    m_entry = index;
    m_showCustomPlans = false;
    ShowName();
    if (m_entry == kPlansEntry)
        m_standard->Refresh(false);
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
    else if (m_entry == kMaterialsEntry)
        m_materials->Refresh();
}

void MainPageUserCenter::Slot_ReloadUI(QString key_name, QString str_json)
{
    // A sibling-tool project to show: its plan cards take entry 2 until the
    // entry is chosen again. Project 0 names none: the standard plans stay.
    if (key_name == QLatin1String("UserCenterPageMyProject/CustomGroups") && m_entry == kPlansEntry
        && str_json.toInt() >= 1) {
        m_showCustomPlans = true;
        ShowName();
    }
    // The counts belong to the side menu, which is not built yet.
}
