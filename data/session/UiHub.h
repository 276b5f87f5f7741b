#pragma once

#include "data/net/StringMap.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <string>

class QProgressBar;
class QWidget;
class UserConfig;

namespace Json {
class Value;
}

// What the engine (data/, drivers/, engine/, store/) asks of the UI hub, and
// nothing more: tray bubbles, notices, reloads and popups by key name, the
// loading mask, a few scene paths, and the log-out and download-finished
// signals. The hub itself (UiDriverManager, in the window layer) derives from
// this face and installs itself when it is created, so the engine never
// includes the window layer: the windows depend on the engine, never the other
// way round.
//
// Threads and connections are the hub's: what a member says there holds for
// the installed hub (the slots run where they are called; the loading mask and
// the tray bubbles reach the GUI thread queued).
class UiHub : public QObject
{
    Q_OBJECT

public:
    ~UiHub() override;

    // The installed hub. When none is installed yet, the window layer's maker
    // creates it (as the hub has always come into being on its first use);
    // without a maker (a program that links no windows) a quiet hub answers:
    // its operations do nothing, its paths are empty and its signals are never
    // emitted.
    static UiHub *Instance();

    // How the window layer makes its hub on first use. Set before main runs
    // by every program that links the hub.
    using Maker = UiHub *(*)();
    static void SetMaker(Maker maker);

    // Loading mask from any thread: each emits the signal that reaches the
    // installed hub's slot queued, on the GUI thread.
    static void ApiStartLoading();
    static void ApiCloseLoading();

    // The UI ids, under which parts of the interface register. Any other id
    // is ignored by RegisterUi (among them 8, 311 and 318, under which older
    // pages still register).
    enum UiId {
        UiTopBar = 1,
        UiBottomBar = 2,
        UiMainMiddle = 3,
        UiLoginScreen = 4,
        UiPushToast = 5,
        UiMiniMain = 6,
        UiHotNewsWindow = 7,
        UiSettingsWindow = 9,
        UiUserNewsBox = 10,
        UiUploadModelWindow = 11,
        UiUE4UploadTool = 12,
        UiUE4UploadMatTool = 13,
        UiFirstLegacyPage = 300,
        UiModelSearchPage = 312,  // the older catalogue's model search results
        UiLastLegacyPage = 317,
        UiSceneLibPage = 319,
        UiMatCenterPage = 320,
        UiUserCenterPage = 321,
        UiDetailPopup = 398,
        UiMiniMainTop = 601,
        UiMiniMainMiddle = 602,
        UiMiniMainBottom = 603,
        UiTopCollections = 90001,
        UiFrontLevelContainer = 90002,
        UiActionNotice = 90003,
        UiStageLevelContainer = 90004,
        UiLoadingMask = 99999,
        UiCommonDataDriver = 100000,
    };

    // Parts of the interface register under the hub's fixed numeric UI ids.
    virtual void RegisterUi(QWidget *ui, int uiId) = 0;
    // UI version counters by key: pages that saw a lower counter reload.
    virtual void BumpUiVersion(const QString &key) = 0;

    // Tray notices: a bubble titled with the program's name unless silent; the
    // general form; the bubble of the user's tasks.
    virtual void ShowAppTrayMessage(const QString &msg, bool silent = false) = 0;
    virtual void ShowMessageToTrayIconBubble(int type, const QString &title, const QString &message,
                                             const QString &other) = 0;
    virtual void ShowTaskTrayMessage(const QString &message) = 0;

    // The main window's panel (the login screen's too), inside its 5-pixel
    // shadow border; the message boxes centre on it and veil it.
    static constexpr int MainPanelWidth = 1120;
    static constexpr int MainPanelHeight = 750;

    // The main window's top left on the screen (the message boxes centre on
    // it); (0, 0) while there is no main window.
    virtual QPoint GetMainWindowGlobalPos() const;

    // The login's configuration and the remembered login (local 8-bit text).
    virtual UserConfig *GetUserConfig() const = 0;
    virtual void SaveLastLogin(const std::string &account, const std::string &password) = 0;

    // Scene packages: the model download folder, the player's scene folder and
    // where a package address lands in the download folder. Where a package is
    // installed and which program plays it are rules of their own
    // (ScenePlayerPaths) on the download folder.
    virtual QString GetModelDownloadDir() const = 0;
    virtual QString GetUE4SceneDirInEngineDir() const = 0;
    virtual QString GetUE4SceneFilePathFromUrlInDowmloadDir(const QString &url) const = 0;
    // Removes, off the GUI thread, a scene's player package and its own
    // downloaded package of url (a package the server replaced), through the
    // remover the layer above hands in (the player bridge's one road for a
    // delete: the files moved off their names first, so a file a new
    // download puts there is never taken, and the record forgets the
    // package), with or without the windows. Without a remover nothing is
    // removed: never by name.
    void RemoveScenePackageFiles(int sceneId, const QString &url);
    using PackageRemover = void (*)(int sceneId, const QString &url);
    static void SetPackageRemover(PackageRemover remover);

    // The player bridges: a plan the player saved, the sibling tool's set-up
    // progress.
    virtual void SaveProjectSceneFromPlayer(const Json::Value &plan) = 0;
    virtual void SetFrandleDownloadProgressBar(QProgressBar *bar) = 0;

signals:
    // Emitted first when the session ends.
    void signal_LogOut();
    // A scene or model file download has ended.
    void signals_ItemDownloadFinished(int _id, bool _is_ok);
    // The loading mask asked for on any thread; reach the hub queued.
    void signal_api_start_loading();
    void signal_api_close_loading();

public slots:
    virtual void Slot_ShowFormOnStageLevelByKeyName(QString key_name, QString str_json_data) = 0;
    virtual void Slot_GenericReloadUIByKeyName(QString key_name, QString json_data) = 0;
    virtual void Slot_show_msg_notice(QString _msg, bool isStateOk = true) = 0;
    virtual void Slot_show_msg_notice_for_mat(QString _msg, bool isStateOk = true) = 0;
    virtual void Slot_show_msg_notice_pic_for_mat(QString _msg) = 0;
    virtual void Slot_show_album_page(int flag) = 0;
    virtual void Slot_transfer_history_page_switch(int page) = 0;
    virtual void slot_ui_refresh_request_to_data_driver_args(int _ui_code, StringMap _args, bool _is_first) = 0;
    virtual void Slot_push_message_box_show() = 0;
    virtual void Slot_SkpFile_Finishedloading(int _id, bool _is_result_ok) = 0;
    virtual void Slot_api_start_loading() = 0;
    virtual void Slot_api_finish_loading(StringMap _args) = 0;
    virtual void Slot_AfterCheckedInstalledVRFrandle() = 0;

protected:
    UiHub() = default;
    // Makes this the hub Instance() returns; the hub's destructor takes it
    // back. The hub installed before (or null).
    UiHub *Install();
    // Installs an earlier hub again (a test's hub that stood in for a while).
    static void Reinstall(UiHub *hub);
};
