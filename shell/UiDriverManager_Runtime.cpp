// The UI hub's side of a session: the task queue's requests and answers, the
// start and end of a session, and where scene packages lie on disk.
#include "shell/UiDriverManager.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/ToolConstants.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/CommonDataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/transfers/paths/ScenePackagePaths.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "drivers/AllDataDriverManager.h"
#include "drivers/news/HotNews_DataDriver.h"
#include "drivers/news/RollMessages_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "engine/UE4FileHandler.h"
#include "engine/UE4_Caller.h"
#include "legacy/collections/ListPageDriver.h"
#include "widgets/kit/loading/UiLoadingMask.h"

void UiDriverManager::ConnectDataDrivers()
{
    AllDataDriverManager *queue = MMSCMibSingleton<AllDataDriverManager>::instance();
    connect(this, &UiDriverManager::signal_data_driver_need_refresh_from_ui, queue,
            &AllDataDriverManager::slot_data_refresh_request_from_ui,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    connect(queue, &AllDataDriverManager::signal_data_refreshed_answer_to_ui, this,
            &UiDriverManager::slot_ui_need_refresh_from_data_driver,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    // A session taken up again by the retried sign-in: the older mini
    // window and bottom bar show the name again.
    connect(MMSCMibSingleton<Login_DataDriver>::instance(), &Login_DataDriver::signal_relogin_succ, this,
            &UiDriverManager::slot_relogin_set, Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

UserConfig *UiDriverManager::GetUserConfig() const
{
    CommonDataDriver *identity = qobject_cast<CommonDataDriver *>(GetUi(CommonDataDriver::UiId));
    return identity ? identity->GetUserConfig() : nullptr;
}

void UiDriverManager::LoadSceneFiltersAfterLogin()
{
    // Each load logs its own failures; the session starts whatever they return.
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetSceneQueryParams();
}

void UiDriverManager::LoadMaterialDataAfterLogin()
{
    Voq_VR_DataDriver *vr = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
    vr->ApiGetMaterialFilters();
    vr->ApiGetTagList();
    vr->ApiGetMyMaterialGroups();
}

bool UiDriverManager::IsLoggedIn() const
{
    return MMSCMibSingleton<Login_DataDriver>::instance()->IsLoggedIn()
           && MMSCMibSingleton<Login2_DataDriver>::instance()->IsLoggedIn();
}

void UiDriverManager::slot_ui_refresh_request_to_data_driver_args(int _ui_code, StringMap _args, bool _is_first)
{
    MMSCMibSingleton<AllDataDriverManager>::instance()->slot_setRequestArgs(_ui_code, _args);
    emit signal_data_driver_need_refresh_from_ui(_ui_code, _is_first);
}

void UiDriverManager::slot_ui_refresh_request_to_data_driver(int _ui_code, bool _is_first)
{
    emit signal_data_driver_need_refresh_from_ui(_ui_code, _is_first);
}

void UiDriverManager::slot_up_log_to_remote(QString _log)
{
    StringMap args;
    args.insert("log", _log);
    slot_ui_refresh_request_to_data_driver_args(AllDataDriverManager::TaskRemoteLog, args, false);
}

static StringMap SleepArgs(int n)
{
    StringMap args;
    args.insert("sleep", QString::number(n));
    return args;
}

void UiDriverManager::RequestRefreshPushMessages(int n)
{
    slot_ui_refresh_request_to_data_driver_args(AllDataDriverManager::TaskPushMessages, SleepArgs(n), false);
}

void UiDriverManager::RequestRefreshHotNews(int n)
{
    slot_ui_refresh_request_to_data_driver_args(AllDataDriverManager::TaskHotNews, SleepArgs(n), false);
}

void UiDriverManager::RequestRefreshRollMessages(int n)
{
    slot_ui_refresh_request_to_data_driver_args(AllDataDriverManager::TaskRollMessages, SleepArgs(n), false);
}

void UiDriverManager::RequestRefreshOnlineCount(int n)
{
    slot_ui_refresh_request_to_data_driver_args(AllDataDriverManager::TaskOnlineCount, SleepArgs(n), false);
}

void UiDriverManager::RequestKickedCheck(int n)
{
    slot_ui_refresh_request_to_data_driver_args(AllDataDriverManager::TaskKickedCheck, SleepArgs(n), false);
}

void UiDriverManager::RequestRefreshMyCategories()
{
    slot_ui_refresh_request_to_data_driver(AllDataDriverManager::TaskMyModelCategories, true);
}

void UiDriverManager::Slot_Upload_Record(int _type, int _id, int _flag)
{
    StringMap args;
    args.insert("id", QString::number(_id));
    args.insert("flag", QString::number(_flag));
    const int code = _type == 2 ? AllDataDriverManager::TaskMapsDownloadRecord
                                : AllDataDriverManager::TaskSceneDownloadRecord;
    slot_ui_refresh_request_to_data_driver_args(code, args, false);
}

void UiDriverManager::slot_ui_need_refresh_from_data_driver(int _ui_code)
{
    switch (_ui_code) {
    case AllDataDriverManager::TaskKickedCheck:
        // The session was taken over by another computer.
        Logout(1);
        Slot_ShowFormOnStageLevelByKeyName("FormUserKickedLogout", "");
        return;
    case AllDataDriverManager::TaskPushMessages:
        Slot_reload_unread_user_new_count();
        return;
    case AllDataDriverManager::TaskHotNews:
        Slot_hot_news_box_show(true);
        return;
    case AllDataDriverManager::TaskRollMessages:
        Slot_roll_msgs_box_show();
        return;
    case AllDataDriverManager::TaskMyModelCategories:
        // The SketchUp catalogue changed: the "my models" page's categories follow.
        if (ListPageDriver *driver = GetPageDriver(314))
            driver->LoadCategoryTree();
        if (GetUi(UiMiniMainMiddle))
            CallLegacyPart(UiMiniMainMiddle, "slot_ui_need_refresh_from_data_driver", "ReloadSideBarMenu");
        break;
    case AllDataDriverManager::TaskOnlineCount:
        LogInfo(QStringLiteral("UI可以刷新了-来自数据驱动中心的数据更新了-在线人数"));
        if (GetUi(UiMiniMainBottom))
            CallLegacyPart(UiMiniMainBottom, "slot_ui_need_refresh_from_data_driver", "ShowCount",
                           Q_ARG(int, MMSCMibSingleton<Login_DataDriver>::instance()->GetOnlineUserCount()));
        return;
    default:
        break;
    }
    // The older pages that show the other answers (rolling messages, category
    // page, mini window) are not part of the running program.
    MMSCMibSingleton<FileLogger>::instance()->Log(
        QString("UiDriverManager::slot_ui_need_refresh_from_data_driver:%1").arg(_ui_code), FileLogger::Info);
}

void UiDriverManager::Slot_ShowFormOnStageLevelByKeyName(QString key_name, QString str_json_data)
{
    emit Signal_ShowFormOnStageLevelByKeyName(key_name, str_json_data);
}

void UiDriverManager::Slot_api_start_loading()
{
    ++m_loadsInProgress;
    if (auto *mask = qobject_cast<::UiLoadingMask *>(GetUi(UiLoadingMask)))
        mask->slot_turn_on_mask(true, "loading...");
}

void UiDriverManager::Slot_api_close_loading()
{
    // Loads overlap (a page change while a page loads, a detail request):
    // the mask goes with the last of them.
    m_loadsInProgress = qMax(0, m_loadsInProgress - 1);
    if (m_loadsInProgress > 0)
        return;
    if (auto *mask = qobject_cast<::UiLoadingMask *>(GetUi(UiLoadingMask)))
        mask->slot_turn_on_mask(false, "loading...");
}

QString UiDriverManager::GetModelDownloadDir() const
{
    return MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();
}

QString UiDriverManager::GetUE4SceneDirInEngineDir() const
{
    return ScenePlayerPaths::SceneFolder(GetModelDownloadDir());
}

QString UiDriverManager::GetUE4SceneFilePathFromUrlInDowmloadDir(const QString &url) const
{
    return ScenePackagePaths::DownloadedPath(GetModelDownloadDir(), url);
}

QString UiDriverManager::GetUE4EngineDirPath() const
{
    return GetModelDownloadDir() + QString::fromStdString(UE4_ENGINE_DIR) + QString::fromStdString(UE4_BUILD_DIR);
}

void UiDriverManager::ShowAppTrayMessage(const QString &msg, bool silent)
{
    if (silent)
        return;
    ShowMessageToTrayIconBubble(1, QStringLiteral("Nimbrel:"), msg, QString());
}

void UiDriverManager::ShowMessageToTrayIconBubble(int type, const QString &title, const QString &message,
                                                  const QString &other)
{
    emit signal_ShowMessageToTrayIconBubble(type, title, message, other);
}

void UiDriverManager::ShowTaskTrayMessage(const QString &message)
{
    ShowMessageToTrayIconBubble(1, QStringLiteral("Quorvan云设计_我的任务:"), message, QString());
}

void UiDriverManager::ShowCollectionTrayMessage(const QString &message)
{
    ShowMessageToTrayIconBubble(1, QStringLiteral("Quorvan云设计_我的收藏:"), message, QString());
}

// ----- News -------------------------------------------------------------------

QString UiDriverManager::GetHotNewsUrl(int channel)
{
    return MMSCMibSingleton<HotNews_DataDriver>::instance()->GetHotNewsUrl(channel);
}

void UiDriverManager::GetNextRollMessage(QString &title, QString &url, bool forward)
{
    MMSCMibSingleton<RollMessages_DataDriver>::instance()->GetNextRollMessage(title, url, forward);
}
