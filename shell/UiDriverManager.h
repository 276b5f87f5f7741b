#pragma once

#include "app/MMSCMibSingleton.h"
#include "data/net/StringMap.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// The UI hub: the one mediator between pages, popups, the tray and the data
// drivers. Pages register under numeric UI ids; drivers reach pages only
// through the hub's signals and slots. One instance, created by start-up
// before the main window, living until the process ends.
class UserConfig;

class UiDriverManager : public QObject, public MMSCMibSingleton<UiDriverManager>
{
    Q_OBJECT

public:
    UiDriverManager();

    // Called once by start-up on the GUI thread right after the instance was
    // created: connects the hub's own signals, the instance channel and the
    // data drivers.
    void Init();
    bool IsInited() const { return m_inited; }

    // UI registry by numeric id. A later registration under the same id
    // replaces the earlier one; a destroyed widget is forgotten.
    void RegisterUi(QWidget *ui, int uiId);
    QWidget *GetUi(int uiId) const;

    // UI version counters by key: pages that saw a lower counter reload. The
    // platform login raises "UiVer_Public". A key never raised reads 0.
    void BumpUiVersion(const QString &key);
    int GetUiVersion(const QString &key) const;

    // ----- Session and task queue (UiDriverManager_Runtime.cpp) -----

    // Connects the hub's task requests to the task queue and its answers
    // back to the hub (direct connections, same thread).
    void ConnectDataDrivers();
    // The process-wide configuration of the client identity (UI id 100000);
    // null before it exists.
    UserConfig *GetUserConfig() const;
    // Data loads of a new session, on the login worker thread before the
    // login is reported: after an online login the transfer history is read
    // again (the content drivers' loads join as they are built).
    void LoadDataAfterLogin();
    // GUI-thread start of a new session: on a first run the engine's
    // prerequisites are installed; the downloaded scenes are checked against
    // the server, the task timer starts, the engine copy is brought up to date
    // and unused scene packages are removed, and the kick-out check is queued.
    void OnLoginSucceeded();
    // Ends the session: the task queue stops and both sessions are cleared.
    // Mode 1 leaves the login window alone.
    void Logout(int mode);
    bool IsLoggedIn() const;

    // Task codes posted with {"sleep": n}; n ticks pass before the task runs.
    void RequestRefreshPushMessages(int n);
    void RequestRefreshHotNews(int n);
    void RequestRefreshRollMessages(int n);
    void RequestRefreshOnlineCount(int n);
    void RequestKickedCheck(int n);
    // Code 800, first in the queue.
    void RequestRefreshMyCategories();

    // Scene packages: the model download folder, the player's scene folder
    // below it, and where a package address lands in each (the address's
    // file name; in the player's folder with ".voqvr" turned into ".pak").
    QString GetModelDownloadDir() const;
    QString GetUE4SceneDirInEngineDir() const;
    QString GetUE4SceneFilePathFromUrlInEngineDir(const QString &url) const;
    QString GetUE4SceneFilePathFromUrlInDowmloadDir(const QString &url) const;
    // The scene player's executable for a scene's engine version: for "4.8"
    // (or none) the engine copy below the model download folder, for any other
    // the program folder's 4.12 build.
    QString GetUE4EngineExePath(const QString &ue4Version) const;

    // Tray notices: a bubble titled "Nimbrel:" unless silent (then nothing is
    // shown); the general form is passed on to the tray icon's owner.
    void ShowAppTrayMessage(const QString &msg, bool silent = false);
    void ShowMessageToTrayIconBubble(int type, const QString &title, const QString &message, const QString &other);

signals:
    // Broadcast of Slot_GenericReloadUIByKeyName: every page reloads the area
    // the key names ("UserCenterPageAccount/Nick", "TopBar/Avatar", ...).
    void Signal_GenericReloadUIByKeyName(QString key_name, QString json_data);
    // Task requests to the task queue: code and whether it goes first.
    void signal_data_driver_need_refresh_from_ui(int _ui_code, bool _is_first);
    // The popup overlay shows the form of the key, refreshed with the text.
    void Signal_ShowFormOnStageLevelByKeyName(QString key_name, QString str_json_data);
    // Emitted first by Logout.
    void signal_LogOut();
    // A tray balloon: type 1 is an information icon shown for 5000 ms.
    void signal_ShowMessageToTrayIconBubble(int type, QString title, QString message, QString other);

public slots:
    void Slot_GenericReloadUIByKeyName(QString key_name, QString json_data);
    // Text notice in the notice bubble (UI id 90003) with the success or the
    // failure icon; nothing happens while no bubble is registered. The bubble
    // offers the invokable SetNoticeIcon(QString) and ShowNotice(QString, int).
    void Slot_show_msg_notice(QString _msg, bool isStateOk = true);

    // Answers of the task queue (see AllDataDriverManager's task codes).
    void slot_ui_need_refresh_from_data_driver(int _ui_code);
    // Stores the arguments of a code, then queues it.
    void slot_ui_refresh_request_to_data_driver_args(int _ui_code, StringMap _args, bool _is_first);
    void slot_ui_refresh_request_to_data_driver(int _ui_code, bool _is_first);
    // Code 100 with {"log": text}.
    void slot_up_log_to_remote(QString _log);
    // A download report: type 2 (texture) posts 302, any other type 301.
    void Slot_Upload_Record(int _type, int _id, int _flag);
    void Slot_ShowFormOnStageLevelByKeyName(QString key_name, QString str_json_data);
    // The loading mask of the model-library queries (shown by the main
    // window, which connects to these when it has one).
    void Slot_api_start_loading();
    void Slot_api_finish_loading(StringMap _args);

private:
    bool m_inited = false;
    QMap<int, QPointer<QWidget>> m_uis;
    mutable QMutex m_uiVersionMutex;
    QMap<QString, int> m_uiVersions;
};
