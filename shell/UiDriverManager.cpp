// The UI hub's registry of interface parts, page switching, popup and reload
// routing, the UI version counters and the forwarding to the main window.
#include "shell/UiDriverManager.h"

#include "app/FileLogger.h"
#include "app/startup/Twins_Process_Caller.h"
#include "drivers/AllDataDriverManager.h"
#include "data/session/CommonDataDriver.h"
#include "data/session/SessionSecrets.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "login/LoginScreen.h"
#include "shell/MainMiddle.h"
#include "shell/MainWindow.h"
#include "shell/TopBar.h"

#include <QDebug>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

UiHub *MakeHub()
{
    return MMSCMibSingleton<UiDriverManager>::instance();
}

// The engine's first call to UiHub::Instance() creates the hub, as a first
// MMSCMibSingleton<UiDriverManager>::instance() does.
[[maybe_unused]] const bool kHubMakerSet = (UiHub::SetMaker(&MakeHub), true);

} // namespace

UiDriverManager::UiDriverManager()
{
    Install();
}

void UiDriverManager::Init()
{
    if (m_inited)
        return;
    m_inited = true;
    LogInfo("UiDriverManager::Init");
    // Worker threads (list loads, the login attempt) ask for tray messages
    // and the loading mask through these; the widgets are touched on the GUI
    // thread.
    connect(this, &UiDriverManager::signal_ShowMessageToTrayIconBubble, this,
            &UiDriverManager::slot_ShowMessageToTrayIconBubble, Qt::QueuedConnection);
    connect(this, &UiDriverManager::signalAutoLogin, this, &UiDriverManager::showAutoLogin, Qt::QueuedConnection);
    connect(this, &UiDriverManager::signal_api_start_loading, this, &UiDriverManager::Slot_api_start_loading,
            Qt::QueuedConnection);
    connect(this, &UiDriverManager::signal_api_close_loading, this, &UiDriverManager::Slot_api_close_loading,
            Qt::QueuedConnection);
    // A second copy's messages (its command line) arrive on the socket's signal.
    connect(MMSCMibSingleton<Twins_Process_Caller>::instance(), &Twins_Process_Caller::signalMessageAvailable, this,
            &UiDriverManager::slot_udp_msg_from_twins_process, Qt::QueuedConnection);
    // The first data drivers, the client identity and the task queue.
    MMSCMibSingleton<AllDataDriverManager>::instance()->Init();
    ConnectDataDrivers();
}

// ----- Registry --------------------------------------------------------------

bool UiDriverManager::IsPageId(int uiId)
{
    return (uiId >= UiFirstLegacyPage && uiId <= UiLastLegacyPage && uiId != 311)
           || (uiId >= UiSceneLibPage && uiId <= UiUserCenterPage);
}

bool UiDriverManager::IsKnownUiId(int uiId)
{
    if (IsPageId(uiId))
        return true;
    switch (uiId) {
    case UiTopBar:
    case UiBottomBar:
    case UiMainMiddle:
    case UiLoginScreen:
    case UiPushToast:
    case UiMiniMain:
    case UiHotNewsWindow:
    case UiSettingsWindow:
    case UiUserNewsBox:
    case UiUploadModelWindow:
    case UiUE4UploadTool:
    case UiUE4UploadMatTool:
    case UiDetailPopup:
    case UiMiniMainTop:
    case UiMiniMainMiddle:
    case UiMiniMainBottom:
    case UiTopCollections:
    case UiFrontLevelContainer:
    case UiActionNotice:
    case UiStageLevelContainer:
    case UiLoadingMask:
    case UiCommonDataDriver:
        return true;
    default:
        return false;
    }
}

void UiDriverManager::RegisterUi(QWidget *ui, int uiId)
{
    if (!IsKnownUiId(uiId))
        return;
    QMutexLocker lock(&m_registryMutex);
    m_uis.insert(uiId, QPointer<QWidget>(ui));
    if (IsPageId(uiId))
        m_pages.insert(uiId, QPointer<QWidget>(ui));
}

QWidget *UiDriverManager::GetUi(int uiId) const
{
    // Also read from the login thread (GetUserConfig).
    QMutexLocker lock(&m_registryMutex);
    return m_uis.value(uiId).data();
}

QWidget *UiDriverManager::GetRegisteredUi(int uiId) const
{
    QMutexLocker lock(&m_registryMutex);
    return m_pages.value(uiId).data();
}

void UiDriverManager::UnregisterPage(int uiId)
{
    if (!IsPageId(uiId))
        return;
    QMutexLocker lock(&m_registryMutex);
    m_uis.remove(uiId);
    m_pages.remove(uiId);
}

void UiDriverManager::SetMainWindow(MainWindow *window)
{
    m_mainWindow = window;
}

MainWindow *UiDriverManager::GetMainWindow() const
{
    return m_mainWindow.data();
}

bool UiDriverManager::BuildMainWindow()
{
    // The sign-in's loads use the catalogue driver from their worker thread.
    MMSCMibSingleton<AllDataDriverManager>::instance()->StartCatalogueDriver();
    return m_mainWindow && m_mainWindow->BuildContent();
}

void UiDriverManager::BuildMainWindowThen(QObject *context, std::function<void()> then)
{
    MMSCMibSingleton<AllDataDriverManager>::instance()->StartCatalogueDriver();
    if (!m_mainWindow) {
        then();
        return;
    }
    m_mainWindow->WhenContentBuilt(context, std::move(then));
}

LoginScreen *UiDriverManager::GetLoginScreen() const
{
    return qobject_cast<LoginScreen *>(GetUi(UiLoginScreen));
}

CommonDataDriver *UiDriverManager::GetCommonDataDriver() const
{
    return qobject_cast<CommonDataDriver *>(GetUi(UiCommonDataDriver));
}

void UiDriverManager::BumpUiVersion(const QString &key)
{
    QMutexLocker lock(&m_uiVersionMutex);
    m_uiVersions[key] += 1;
}

int UiDriverManager::GetUiVersion(const QString &key) const
{
    QMutexLocker lock(&m_uiVersionMutex);
    return m_uiVersions.value(key, 0);
}

// ----- Pages -----------------------------------------------------------------

void UiDriverManager::SwitchPage(int _page_id, bool)
{
    ++m_pageSwitches;
    if (_page_id == UiMatCenterPage)
        MountMatCentreIfDue();
    QMap<int, QPointer<QWidget>> pages;
    {
        QMutexLocker lock(&m_registryMutex);
        pages = m_pages;
    }
    // Shown and hidden outside the lock: a page's show handling may ask the
    // registry again.
    for (auto it = pages.constBegin(); it != pages.constEnd(); ++it) {
        if (it.value())
            it.value()->setVisible(it.key() == _page_id);
    }
}

bool UiDriverManager::CallPage(int pageId, const char *method, QGenericArgument a, QGenericArgument b)
{
    if (pageId == UiMatCenterPage)
        MountMatCentreIfDue();
    QWidget *page = GetRegisteredUi(pageId);
    if (!page)
        return false;
    if (QMetaObject::invokeMethod(page, method, Qt::DirectConnection, a, b))
        return true;
    LogWarn(QString("UiDriverManager::CallPage:%1 has no %2").arg(pageId).arg(method));
    return false;
}

void UiDriverManager::Slot_TopBar_TabNavigation_Switch(int pageId)
{
    m_currentTab = pageId;
    if (pageId == UiSceneLibPage || pageId == UiMatCenterPage)
        CallPage(pageId, "Refresh", Q_ARG(bool, true), Q_ARG(bool, false));
    else if (pageId == UiUserCenterPage) {
        CallPage(pageId, "ReloadCurrentPage", Q_ARG(bool, true));
        const quint64 switches = m_pageSwitches;
        QTimer::singleShot(kPageSwitchPauseMs, this, [this, pageId, switches] {
            if (m_pageSwitches == switches)
                SwitchPage(pageId);
        });
        return;
    }
    SwitchPage(pageId);
}

void UiDriverManager::Slot_CityFilterChanged(int cityId)
{
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->SetText("ApiGetSceneQueryParams", "CurrentCityId",
                                                              QString::number(cityId));
    if (m_currentTab == UiSceneLibPage || m_currentTab == UiMatCenterPage)
        CallPage(m_currentTab, "Refresh", Q_ARG(bool, false), Q_ARG(bool, false));
}

void UiDriverManager::Slot_AvatarClickedToUserAccount()
{
    CallPage(UiUserCenterPage, "SwitchPage", Q_ARG(int, 4));
    CallPage(UiUserCenterPage, "ReloadCurrentPage", Q_ARG(bool, false));
}

void UiDriverManager::Slot_DownloadingItemClickedToTransferHistory()
{
    emit Signal_NewDownloadingSceneNotice(-1);
    if (auto *bar = qobject_cast<TopBar *>(GetUi(UiTopBar)))
        bar->SelectTab(UiUserCenterPage);
}

// ----- Popups and reloads ----------------------------------------------------

void UiDriverManager::Slot_GenericReloadUIByKeyName(QString key_name, QString json_data)
{
    qDebug().noquote() << QString("UiDriverManager::Slot_GenericReloadUIByKeyName===%1,%2")
                              .arg(key_name, SessionSecrets::Masked(json_data));
    emit Signal_GenericReloadUIByKeyName(key_name, json_data);
}

void UiDriverManager::Slot_ShowTheCollectionsPopForm(int pageType)
{
    if (auto *host = qobject_cast<MainMiddle *>(GetUi(UiMainMiddle)))
        host->Slot_ShowCollectionsPopForm(pageType);
}

void UiDriverManager::Slot_ShowTagsForm(int pageType)
{
    if (auto *host = qobject_cast<MainMiddle *>(GetUi(UiMainMiddle)))
        host->Slot_ShowTagsForm(pageType);
}

void UiDriverManager::Slot_show_msg_notice(QString _msg, bool isStateOk)
{
    ShowTextNotice(_msg, isStateOk, 0);
}

void UiDriverManager::Slot_show_msg_notice_for_mat(QString _msg, bool isStateOk)
{
    ShowTextNotice(_msg, isStateOk, 220);
}

void UiDriverManager::Slot_show_msg_notice_pic_for_mat(QString _msg)
{
    if (QWidget *notice = GetUi(UiActionNotice))
        QMetaObject::invokeMethod(notice, "ShowLimitNotice", Q_ARG(QString, _msg), Q_ARG(int, 220));
}

void UiDriverManager::Slot_show_msg_notice_pic_for_scene(QString)
{
    if (QWidget *notice = GetUi(UiActionNotice))
        QMetaObject::invokeMethod(notice, "ShowLimitNotice", Q_ARG(QString, QStringLiteral("sceneLimite")), Q_ARG(int, 0));
}

void UiDriverManager::Slot_hide_msg_notice()
{
    if (QWidget *notice = GetUi(UiActionNotice))
        notice->hide();
}

void UiDriverManager::ShowTextNotice(const QString &msg, bool isStateOk, int offset)
{
    // By name: whatever is registered as the notice answers to these slots.
    QWidget *notice = GetUi(UiActionNotice);
    if (!notice)
        return;
    // What the person was told, for support and for the scripts that drive
    // the program from outside.
    LogInfo(QStringLiteral("notice|") + msg);
    const QString icon = isStateOk ? QStringLiteral(":images/voqvr/notice/ic_notice.png")
                                   : QStringLiteral(":images/voqvr/notice/ic_notice_error.png");
    QMetaObject::invokeMethod(notice, "SetNoticeIcon", Q_ARG(QString, icon));
    QMetaObject::invokeMethod(notice, "ShowNotice", Q_ARG(QString, msg), Q_ARG(int, offset));
}

// ----- Older mini window -----------------------------------------------------

void UiDriverManager::Slot_show_album_page(int flag)
{
    SwitchPage(316);
    if (flag != 0)
        return;
    if (QWidget *middle = GetUi(UiMiniMainMiddle))
        QMetaObject::invokeMethod(middle, "SwitchPage", Q_ARG(int, 1000006));
}

void UiDriverManager::Slot_transfer_history_page_switch(int page)
{
    if (QWidget *bottom = GetUi(UiMiniMainBottom))
        QMetaObject::invokeMethod(bottom, "ShowTransferHistory", Q_ARG(int, page), Q_ARG(bool, false));
}

// ----- Main window forwarding ------------------------------------------------

void UiDriverManager::WindowShowSmall()
{
    if (m_mainWindow)
        m_mainWindow->showSmall();
}

void UiDriverManager::WindowCloseHide()
{
    if (m_mainWindow)
        m_mainWindow->McloseHide();
}

void UiDriverManager::Qclose()
{
    if (m_mainWindow)
        m_mainWindow->Qclose();
}

void UiDriverManager::slot_ShowMessageToTrayIconBubble(int type, QString _title, QString _msg, QString _other)
{
    if (m_mainWindow)
        m_mainWindow->Slot_ShowMessageToTrayIconBubble(type, _title, _msg, _other);
}

void UiDriverManager::MainWindowMousePress(QMouseEvent *event)
{
    if (m_mainWindow)
        m_mainWindow->DragMousePress(event);
}

void UiDriverManager::MainWindowMouseMove(QMouseEvent *event)
{
    if (m_mainWindow)
        m_mainWindow->DragMouseMove(event);
}

void UiDriverManager::MainWindowMouseRelease(QMouseEvent *event)
{
    if (m_mainWindow)
        m_mainWindow->DragMouseRelease(event);
}

QPoint UiDriverManager::GetMainWindowGlobalPos() const
{
    return m_mainWindow ? m_mainWindow->mapToGlobal(QPoint(0, 0)) : QPoint();
}

void UiDriverManager::ShowMainWindow()
{
    if (m_mainWindow)
        m_mainWindow->iconActivated(QSystemTrayIcon::Trigger);
}
