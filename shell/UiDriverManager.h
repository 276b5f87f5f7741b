#pragma once

#include "app/MMSCMibSingleton.h"
#include "data/session/UiHub.h"
#include "data/net/StringMap.h"
#include "data/records/ShowItemDataModel.h"
#include "drivers/transfers/ScenePackageFiles.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

#include <string>

class AttributeDataModel;
class CommonDataDriver;
class ListPageDriver;
class MenuItemDataModel;
class LoginScreen;
class MainWindow;
class QMouseEvent;
class ShowItemDataModel;
class QProgressBar;
class QTimer;
class UserConfig;

namespace Json {
class Value;
}

// The UI hub: the one mediator between pages, popups, the tray and the data
// drivers. Parts of the interface register under fixed numeric UI ids; pages
// never hold pointers to each other: they ask the hub to switch the visible
// page, to show a popup by key name or to broadcast a reload by key name, and
// the hub forwards window commands to the main window. One instance, created
// by start-up before the main window, living until the process ends; GUI
// thread only, except where a member says otherwise. The engine reaches it
// only through its face, UiHub, which the constructor installs.
//
// The members live in several files by subject: the registry, pages, popups,
// reloads and window forwarding here (UiDriverManager.cpp); the start and end
// of a session (UiDriverManager_Session.cpp); the task queue and the scene
// paths (UiDriverManager_Runtime.cpp); what the player bridges ask of the hub
// (UiDriverManager_Player.cpp); scene package transfers
// (UiDriverManager_Downloads.cpp); the thumbnail helper, the SketchUp plug-in
// folders and what the older pages ask of the hub (UiDriverManager_Legacy.cpp).
class UiDriverManager : public UiHub, public MMSCMibSingleton<UiDriverManager>
{
    Q_OBJECT

public:
    // The pause between the user centre's refresh and its switch (see
    // Slot_TopBar_TabNavigation_Switch): the paint and the window system's
    // events get in between.
    static constexpr int kPageSwitchPauseMs = 2;

    UiDriverManager();

    // Called once by start-up on the GUI thread right after the instance was
    // created: the queued self-connections, the task queue and the data drivers.
    void Init();
    bool IsInited() const { return m_inited; }

    // ----- Registry (UiDriverManager.cpp) -----

    static bool IsKnownUiId(int uiId);
    // Ids 300 to 317 (not 311) and 319 to 321: the pages of the page map.
    static bool IsPageId(int uiId);
    // Stores the part under a known id (a later registration replaces the
    // earlier one; a destroyed part is forgotten); pages also go into the
    // page map. Unknown ids change nothing.
    void RegisterUi(QWidget *ui, int uiId) override;
    // The part registered under any known id, or null.
    QWidget *GetUi(int uiId) const;
    // The page map's entry under the registry lock, or null.
    QWidget *GetRegisteredUi(int uiId) const;
    // Forgets a page of the page map (the material centre page before it is
    // replaced at login).
    void UnregisterPage(int uiId);
    void SetMainWindow(MainWindow *window);
    MainWindow *GetMainWindow() const;
    // The main window's content (title bar, pages, overlay, mask, notice) is
    // made in slices while the login window waits and whole at sign-in:
    // built now (or its rest) when a main window is stored and its content
    // is not; true when it was built by this call. Makes the catalogue driver
    // first when start-up has not yet.
    bool BuildMainWindow();
    LoginScreen *GetLoginScreen() const;
    CommonDataDriver *GetCommonDataDriver() const;
    void SetCurrentPageId(int pageId) { m_currentTab = pageId; }
    int GetCurrentPageId() const { return m_currentTab; }

    // UI version counters by key: pages that saw a lower counter reload. The
    // platform login raises "UiVer_Public". A key never raised reads 0.
    void BumpUiVersion(const QString &key) override;
    int GetUiVersion(const QString &key) const;

    // Main window forwarding; each does nothing while no main window is stored.
    void MainWindowMousePress(QMouseEvent *event);
    void MainWindowMouseMove(QMouseEvent *event);
    void MainWindowMouseRelease(QMouseEvent *event);
    QPoint GetMainWindowGlobalPos() const override;
    // As a click on the tray icon.
    void ShowMainWindow();

    // ----- Session start and end (UiDriverManager_Session.cpp) -----

    // Creates the login window when there is none; shows it when the main
    // window is visible, hides it otherwise; then hides the main window.
    void ShowLoginScreen();
    // The tray click without a session: nothing while an attempt runs.
    void ShowLoginScreenNormal();
    // Remembers the login (local 8-bit text) in the user configuration and
    // saves it. Called by the login worker after both services accepted.
    void SaveLastLogin(const std::string &account, const std::string &password) override;
    // The data loads of a new session, on the login worker thread: touches
    // the drivers and the online-login flag only, never a widget.
    void LoadDataAfterLogin();
    // Wakes the catalogue picture downloaders after an online login.
    void Slot_Request_PicLoader_Actived();
    // GUI-thread start of a new session, in this order: on a first run the
    // engine's prerequisites; the tag icons; the material centre page for the
    // account; the package downloader's folder; the downloaded scenes checked
    // against the server and counted; the scene library tab; the task timer;
    // the engine copy brought up to date; the player's login; the kick-out
    // check; and, without a mobile number, the popup that asks for one.
    void OnLoginSucceeded();
    // Replaces the material centre page (UI id 320): the brand page for a
    // brand-only account (brand id above 0, material tag 2), else the
    // ordinary one; the old page is taken out of the page host and deleted.
    void MountUIDynamicallyOnLoginTime();
    // Makes the page a sign-in left to a later turn, if it is not made yet,
    // and puts it in the page host, if it is not there yet.
    void MountMatCentreIfDue();
    // The steps of MountUIDynamicallyOnLoginTime, each a turn's work: the
    // page, its grid (hosting makes it first when still missing), the host.
    void MakeMatCentrePage();
    void MakeMatCentreGridIfDue();
    void HostMatCentreIfDue();
    bool IsMatCentreDue() const { return m_matCentreDue || m_matCentreGridDue || m_matCentreHostDue; }
    static bool IsBrandOnlyAccount();
    // The title bar shows the user; the main window follows the login window:
    // hidden when it is hidden, shown otherwise.
    void UpdateTopBarUser(const std::string &displayName, const std::string &unused);
    // The "记住密码" switch and the start-with-the-system flag: kept in the
    // user configuration and in the settings table ("1" or "0").
    void SetAutoLogin(bool on);
    void SetAutoStart(bool on);
    bool IsOnlineLogin() const { return m_onlineLogin; }

    // ----- Session and task queue (UiDriverManager_Runtime.cpp) -----

    // Connects the hub's task requests to the task queue and its answers
    // back to the hub (direct connections, same thread), and the session's
    // retried sign-in to slot_relogin_set (queued).
    void ConnectDataDrivers();
    // The process-wide configuration of the client identity (UI id 100000);
    // null before it exists.
    UserConfig *GetUserConfig() const override;
    // Ends the session: the pages and drivers hear signal_LogOut, the player
    // logs out, the task queue stops, both sessions are cleared and the VR
    // driver forgets the session's data; any mode but 1 brings the login
    // window back; the scene library is the visible page afterwards. The
    // material centre page stays until the next login replaces it.
    void Logout(int mode);
    // Logout: the account's running and waiting scene downloads are stored
    // paused (5) and stopped; returns their scene ids.
    QList<int> PauseSceneDownloads();
    // Sign-in: the scenes whose download was waiting when the program ended
    // are queued again, each resuming from what is on disk.
    void ResumeSceneDownloads(const QList<int> &sceneIds);
    // The step of LoadDataAfterLogin that loads the VR scene filters.
    void LoadSceneFiltersAfterLogin();
    // The steps that load the material filters, the tags and the user's
    // material groups.
    void LoadMaterialDataAfterLogin();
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
    // below it (ScenePlayerPaths), and where a package address lands in the
    // download folder (ScenePackagePaths; "" for an address that names no
    // plain file).
    QString GetModelDownloadDir() const override;
    QString GetUE4SceneDirInEngineDir() const override;
    QString GetUE4SceneFilePathFromUrlInDowmloadDir(const QString &url) const override;
    // The 4.8 engine copy's folder below the model download folder.
    QString GetUE4EngineDirPath() const;

    // Tray notices: a bubble titled "Nimbrel:" unless silent (then nothing is
    // shown); the general form is passed on to the tray icon's owner.
    void ShowAppTrayMessage(const QString &msg, bool silent = false) override;
    void ShowMessageToTrayIconBubble(int type, const QString &title, const QString &message, const QString &other) override;
    // The bubble of the user's tasks (uploads, project transfers): type 1,
    // titled "Quorvan云设计_我的任务:".
    void ShowTaskTrayMessage(const QString &message) override;
    // The bubble of the user's collections: type 1, titled "Quorvan云设计_我的收藏:".
    void ShowCollectionTrayMessage(const QString &message);


    // The news window's address of a channel ("" when not stored).
    QString GetHotNewsUrl(int channel);
    // The next rolling message (title and address), forward or backward.
    void GetNextRollMessage(QString &title, QString &url, bool forward);

    // ----- Player bridges (UiDriverManager_Player.cpp) -----

    // A plan the scene player saved: stored in the user's plans on the
    // store's writer, and once it is the standard plan page reloads
    // ("MyProjectPageStandard", "1").
    void SaveProjectSceneFromPlayer(const Json::Value &plan) override;
    // The sibling tool's set-up progress goes to the title bar (which places
    // nothing).
    void SetFrandleDownloadProgressBar(QProgressBar *bar) override;
    // Deletes a plan the scene player saved (its row id, "createTime") from
    // the user's plans on the store's writer; when that worked, the GUI
    // thread tells the player (or its outbox), the standard plan page
    // reloads and the notice says so. The second text is not used.
    void DeleteProjectScene(QString rowId, QString unused, QString scene_info, QString user_project_name);
    // The same by the rows' SQLite row ids, all looked up and removed in one
    // job on the store's writer, with no reload and no notice. On its answer
    // the player is told of each plan removed (a row that is gone tells it
    // nothing), one request every kPlayerDeleteSpacingMs, and done(all) runs
    // on the GUI thread: false when a row was not there or not removed.
    void DeleteProjectScenesByRowIds(const QList<int> &rowids, std::function<void(bool all)> done);
    // The pause between two of those requests: the player takes them one
    // at a time.
    static constexpr int kPlayerDeleteSpacingMs = 300;


    // ----- Thumbnail helper and SketchUp plug-ins (UiDriverManager_Legacy.cpp) -----

    // The thumbnail helper program: in the program folder, under this
    // system's name for "VOQ_TbHelper.exe".
    static QString TbHelperProgramPath();
    // Installs ("on") or removes the helper's thumbnails on a worker thread,
    // unless the last state asked for is the same; returns at once. The state
    // is taken before the worker starts, so a second request for the same
    // state starts nothing.
    void SwitchThumbnailHelper(bool on);
    // The worker's body: runs the helper with "0", "1" (install) or "3",
    // "2", "voq" and waits for it at most 30 s.
    void CallSoftTbHelper(bool install);
    bool IsThumbnailHelperOn() const { return m_tbHelperOn; }
    // Helper runs that have ended (or were given up).
    int ThumbnailHelperRunsEnded() const { return m_tbHelperRunsEnded; }
    // The user's application-data folder where SketchUp keeps its versions
    // (default: the XDG data home).
    void SetRoamingDataDir(const QString &dir);
    QString GetRoamingDataDir() const;
    // "<data>/SketchUp/<version>/SketchUp/Plugins" of every version folder
    // (a sub-folder of "<data>/SketchUp" whose name holds "SketchUp").
    QStringList GetSketchUpPluginDirs() const;
    // Unpacks the archive into every plug-in folder; false when there is none
    // or one unpack fails.
    bool InstallSketchUpPlugin(QString zipPath);

    // ----- Older pages (UiDriverManager_Legacy.cpp) -----
    // Their parts register under the legacy UI ids; a call whose part is not
    // registered is logged and does nothing.

    void ExitMiniModeIfActive();
    bool IsMiniMode() const { return m_miniMode; }
    // Where the catalogue's picture and model file of an address land: the
    // picture folder plus the address's path, the download folder plus its
    // file name. "" (and a log line) for an address that would leave its folder.
    QString GetPicCachePathFromUrl(const QString &url) const;
    QString GetModelDownloadPathFromUrl(const QString &url) const;
    // The item's downloaded file (its picture for type 2, else its model
    // file) copied beside itself under the item's name and the file's own
    // suffix; a name taken by another file gets a number ("Chair (2).skp"),
    // nothing is overwritten. The resulting path, or "" when it cannot be made.
    QString CopyModelToFolder(const ShowItemDataModel &item);
    // The page type that asked for a model's download, -1 when none did.
    int GetModelPageType(int modelId) const;
    // An item id and a two-digit type as one number, and back.
    static int MakeVirtualItemId(int id, int type);
    void StartThumbnailHelperOnStartup();
    void ClearVrTmpFolder();
    void ExecuteTest();
    void EmitAutoLogin();

    // The list-page drivers of the older catalogue pages, one per catalogue,
    // found by page id (301 to 310, 312, 314). Nothing creates them in the
    // running program. A page without a driver is logged and gives nothing.
    // The albums and the user's projects have no such driver: their pages
    // page their own lists (albums, album contents, projects), and a list-page
    // driver pages only the model library.
    void CreatePageDrivers();
    // Reloads a catalogue page from its first page: its browse list loads the
    // driver's count and first page on its worker thread (a server request,
    // never on this thread), and when that load ends the page bar takes the
    // driver's page count and current page, and counted (when given) gets the
    // count of models found, on this thread. Only the newest load of a list
    // answers: a reload started meanwhile takes the place of this one. False,
    // and nothing done, for id 0 and for a page that is not registered or has
    // no browse list.
    bool ReloadPage(int pageId, std::function<void(int)> counted = {});
    // The driver of a page; the texture page's type 2 (its frame, filter bar,
    // grid and category menu name their page by it) reaches the texture
    // catalogue's driver as its page id 302 does.
    ListPageDriver *GetPageDriver(int pageId) const;
    // The registered page a page id of the browse parts stands for: 302 for
    // the texture page's type 2, any other id itself.
    static int BrowsePageUi(int pageId);
    int GetPageCount(int pageId);
    void GetPageItems(int pageId, QMap<int, ShowItemDataModel> &out, int *firstPosition);
    // What GetPageCurrent answers. Read as an int: the page the driver is on
    // (0 without a driver). Read as a node: the root of the driver's category
    // tree, which the side-bar menus show (null without a driver or before
    // its tree is loaded).
    class PageCurrent
    {
    public:
        PageCurrent(int page, MenuItemDataModel *root) : m_page(page), m_root(root) {}
        operator int() const { return m_page; }
        operator MenuItemDataModel *() const { return m_root; }
        int Page() const { return m_page; }
        MenuItemDataModel *Root() const { return m_root; }

    private:
        int m_page = 0;
        MenuItemDataModel *m_root = nullptr;
    };
    PageCurrent GetPageCurrent(int pageId);
    // The current category node of the page's driver (may be null).
    MenuItemDataModel *GetPageTotal(int pageId);
    // The driver's current sub-categories into list (emptied first).
    void SetPageResultList(int pageId, QMap<int, MenuItemDataModel *> &list);
    bool GetPageItem(int pageId, int position, ShowItemDataModel *out);
    // The page's attribute of that id with its values (empty when the page
    // has none such); the menu index is not used.
    void GetPageItem(AttributeDataModel &out, int pageId, int menuIndex, int attributeId);
    // Reloads the attributes of the page's current category into its driver;
    // out gets position (from 1) -> (attribute id, attribute name).
    void RefreshPageFromStore(int pageId, QMap<int, QPair<int, QString>> *out);
    // Opens the web page in the system browser, signed in.
    void SetLoginUserField(const QString &url);

signals:
    // Connected (queued) to showAutoLogin; nothing emits it.
    void signalAutoLogin();
    // Tray balloons asked for on any thread; reach the hub queued. Type 1 is
    // an information icon shown for 5000 ms.
    void signal_ShowMessageToTrayIconBubble(int type, QString _title, QString _msg, QString _other);
    // Task requests to the task queue: code and whether it goes first.
    void signal_data_driver_need_refresh_from_ui(int _ui_code, bool _is_first);
    // Broadcast of Slot_GenericReloadUIByKeyName: every page reloads the area
    // the key names ("UserCenterPageAccount/Nick", "TopBar/Avatar", ...).
    void Signal_GenericReloadUIByKeyName(QString key_name, QString json_data);
    // The popup overlay shows the form of the key, refreshed with the text.
    void Signal_ShowFormOnStageLevelByKeyName(QString key_name, QString str_json_data);
    // A scene download started (its id), or -1: open the transfer list.
    void Signal_NewDownloadingSceneNotice(int);
    // A scene's download runs now, whichever way it started (a new one or a
    // resume): its record is stored and its file is on its way.
    void Signal_SceneDownloadRuns(int sceneId);

    // The older pages: a collected item, the model type chooser, the search
    // count and a common action message (nothing listens to the last).
    void signal_collect_a_object(int _id);
    void signal_ModelTypeChooserButtonClick(int _id);
    void signal_show_search_result_count(int _count, int _flag);
    void Signal_Common_Action_Msg(QString _a, QString _b);

public slots:
    // ----- Pages (UiDriverManager.cpp) -----
    // Shows the page registered under the id and hides every other page of
    // the page map; an unknown id hides them all. _showNormalMode is not used.
    void SwitchPage(int _page_id, bool _showNormalMode = true);
    // A title-bar tab: the page refreshes, then shows. The user centre's
    // refresh restyles its hidden page in this turn of the event loop and the
    // switch (the page shown hidden, the centre shown) comes in the next,
    // kPageSwitchPauseMs later, unless another switch came first: the two
    // never hold the window together.
    void Slot_TopBar_TabNavigation_Switch(int pageId);
    // The city filter: stored for the scene queries; the visible library
    // page refreshes.
    void Slot_CityFilterChanged(int cityId);
    // The avatar: the user centre shows the account entry and reloads it.
    void Slot_AvatarClickedToUserAccount();
    // The downloading badge of a scene card: the transfer list of the user centre.
    void Slot_DownloadingItemClickedToTransferHistory();
    void Slot_ShowFormOnStageLevelByKeyName(QString key_name, QString str_json_data) override;
    void Slot_GenericReloadUIByKeyName(QString key_name, QString json_data) override;
    void Slot_ShowTheCollectionsPopForm(int pageType);
    void Slot_ShowTagsForm(int pageType);
    // Main window forwarding.
    void WindowShowSmall();
    void WindowCloseHide();
    void Qclose();
    void slot_ShowMessageToTrayIconBubble(int type, QString _title, QString _msg, QString _other);
    // Text notice in the notice bubble (UI id 90003) with the success or the
    // failure icon; nothing happens while no bubble is registered.
    void Slot_show_msg_notice(QString _msg, bool isStateOk = true) override;
    // The same notice 220 pixels to the right, as the user centre, plan,
    // account and material parts show it.
    void Slot_show_msg_notice_for_mat(QString _msg, bool isStateOk = true) override;
    // The older mini window: page 316 (albums) shows, and unless flag is set
    // the mini window's middle part opens its album page (1000006); the
    // transfer-history page (1 downloads, 3 uploads) of its bottom part. What
    // is not registered is left alone.
    void Slot_show_album_page(int flag) override;
    void Slot_transfer_history_page_switch(int page) override;
    // The material notice in its picture form: the bubble's limit picture of
    // the kind ("matLimite", "matLimite_VIP", ...; any other text shows the
    // first), 220 pixels to the right.
    void Slot_show_msg_notice_pic_for_mat(QString _msg) override;
    // The scene limit picture; the argument is not read.
    void Slot_show_msg_notice_pic_for_scene(QString _msg);
    void Slot_hide_msg_notice();

    // ----- Session (UiDriverManager_Session.cpp) -----
    // Creates the login window when there is none and fills it from the
    // remembered login; may start a login.
    void showAutoLogin();
    // The GUI-thread part of a new session (queued from the login worker).
    void slot_call_login_after_succ();
    void slot_logout(int mode);

    // ----- Task queue and loading mask (UiDriverManager_Runtime.cpp) -----

    // Answers of the task queue (see AllDataDriverManager's task codes):
    // 802 ends the session as kicked out, 300 and 500 reach the push count
    // and the news window; the legacy pages' answers are only logged.
    void slot_ui_need_refresh_from_data_driver(int _ui_code);
    // Stores the arguments of a code, then queues it.
    void slot_ui_refresh_request_to_data_driver_args(int _ui_code, StringMap _args, bool _is_first) override;
    void slot_ui_refresh_request_to_data_driver(int _ui_code, bool _is_first);
    // Code 100 with {"log": text}.
    void slot_up_log_to_remote(QString _log);
    // A new push message: the push toast (UI id 5) refreshes from the push
    // driver and shows it; nothing while no toast is registered.
    void Slot_push_message_box_show() override;

    // ----- Scene package transfers (UiDriverManager_Downloads.cpp) -----
    // Starts the transfer of a scene package without checks: an installed
    // package finishes at once; otherwise the scene is marked loading, gets
    // a download record and is queued on the catalogue driver's file
    // downloader (from startPoint on, when it is 0 or more: a resume).
    void Slot_DownloadSceneFile(int _id, QString _skp_url, qint64 startPoint = -1, qint64 endPoint = -1);
    // The end of a package transfer (queued from the file downloader): the
    // scene's states and counts, the downloaded-scene list, then
    // signals_ItemDownloadFinished.
    void Slot_SkpFile_Finishedloading(int _id, bool _is_result_ok) override;
    // The file downloader takes the current model download folder.
    void ChangeSkpDownloaderSavePath();
    // A download report: type 2 (texture) posts 302, any other type 301.
    void Slot_Upload_Record(int _type, int _id, int _flag);
    // The loading mask (UI id 99999) busy with "loading...", or hidden when
    // the last load that showed it has ended; nothing happens while no mask
    // is registered.
    void Slot_api_start_loading() override;
    void Slot_api_close_loading();
    void Slot_api_finish_loading(StringMap _args) override;

    // ----- Scene downloads and notices (UiDriverManager_Downloads.cpp,
    //       UiDriverManager_Notices.cpp) -----

    // The checked download of a scene: refused while it downloads or while 8
    // scenes download; a priced scene is paid from the brand quota or with
    // points after the user confirmed; then the transfer starts, the notice
    // says so and the download is reported (301). sceneName: the name of the
    // caller's record of the scene; what is sent and shown is SceneName's.
    void Slot_DownloadScene(int p_id_, QString file_url_, QString sceneName, qint64 startPoint = -1,
                            qint64 endPoint = -1);
    // The scene's name as a payment sends it and the boxes show it: the
    // cached record's (the one whose price is paid), else the name of the
    // caller's record; never a widget's text (cut, or markup).
    static QString SceneName(int sceneId, const QString &recordName);
    // The same; after runs once the press has ended, whatever came of it (a
    // refusal, a box answered, the transfer started or not): the disk's
    // checks run on a worker, so that may be later.
    void DownloadScene(int p_id_, const QString &file_url_, const QString &sceneName, qint64 startPoint,
                       qint64 endPoint, std::function<void()> after);
    // Resumes a scene download: 1000 bytes before what arrived, or from the
    // start when no more than 1001 bytes arrived. What arrived is what the
    // partial file on disk holds, whatever loaded_size (the record's figure) says.
    void Slot_ReDownloadSceneFile(int _id, QString _skp_url, qint64 loaded_size);
    // Deletes a downloaded scene's package and, when no loaded-scene row of
    // any user still names the address, its installed .pak. A file name that
    // is not plain deletes nothing. The downloaded package goes only when the
    // scene's record names it as the program's (ScenePackageFiles) and it is
    // a file (not a link or folder of the user's); without a scene id no
    // downloaded file is the program's. The call asks and returns: a pool
    // worker moves the files off their names (UE4FileHandler::SetAsidePackage)
    // and another removes what it moved; the record forgets the package (and
    // a failure is logged) on this thread once they are off their names.
    // Until then the .pak does not count as installed for a download started
    // meanwhile, and an install of it waits (UE4_Caller::BeginPakRemoval).
    void DeleteLoadedSceneFile(QString _url);
    void DeleteLoadedSceneFile(int sceneId, QString _url);
    // When the scene's package was kept from a failed install and is whole
    // (a worker looks at the file): installs it again from the disk (no
    // download, no payment) and answers installing true; false otherwise.
    // The answer comes on this thread, queued, with current false when the
    // session's downloads were paused meanwhile (a logout): nothing was
    // installed then, and the answer starts nothing. When the scene's record
    // alone says no package is kept, it answers (true, false) at once,
    // before this returns.
    void InstallKeptScenePackage(int sceneId, const QString &url,
                                 std::function<void(bool current, bool installing)> answer);
    // After a scene's download was deleted: the part of its package that
    // arrived goes, unless a download on this computer still needs it (an
    // unfinished one of any account of the scene or of the same package, the
    // scene being installed); one a worker is still writing goes when it has
    // ended. The store is asked after the delete's own write, so the deleted
    // record does not count.
    void RemoveUnusedPartialPackage(int sceneId, const QString &url);
    // The day's hot news: the news window (made on first use) shows for the
    // user, or the channels are fetched first (500) and this runs again.
    void Slot_hot_news_box_show(bool _is_show_delay = false);
    void Slot_hot_news_box_show_no_delay();
    // The unread push-message count for the older mini window and news box.
    void Slot_reload_unread_user_new_count();
    // A second copy's message: its outside command, or "show the window".
    void slot_udp_msg_from_twins_process(QString text);

    // ----- Player bridges (UiDriverManager_Player.cpp) -----

    // Opens a downloaded scene in the scene player with its cached record.
    void Slot_OpenScene(int _id, QString file_url);
    // Opens a plan of a downloaded scene (the plan's JSON text).
    void Slot_OpenProjectScene(int _id, QString file_url, QString scene_info, QString user_project_name);
    // An outside command "x|/external|frandle|cmd#arg": command 1 shows the
    // user's custom plans (user centre entry 2) and reloads
    // "UserCenterPageMyProject/CustomGroups" with arg. Other texts are ignored.
    void slot_external_msg_handler(QString text);
    // After the sibling tool's set-up: runs and clears the outside command a
    // second copy left in tmp.ini ("LastExternalAgrs").
    void Slot_AfterCheckedInstalledVRFrandle() override;
    // The user centre's button for the sibling tool: starts it when it is
    // installed, says so while its set-up downloads, else shows its
    // introduction ("FormIntroduceFrandle").
    void Slot_StartVRFrandle();

    // ----- Older pages (UiDriverManager_Legacy.cpp) -----
    void Slot_switch_normal_mini_mode();
    void Slot_switch_normal_max_size();
    void Slot_timer_monitor_drag_start();
    void Slot_timer_monitor_drag_done();
    void Slot_user_setting_box_show();
    void Slot_user_news_box_show();
    void Slot_user_upload_model_show(QString _text);
    void Slot_ue4_upload_tool_show();
    void Slot_ue4_upload_mat_tool_show();
    void Slot_ShowDetailImage(QString _pic_path, QString _name);
    void Slot_ShowDetailAndDownload(ShowItemDataModel _item);
    void Slot_mini_middle_page_switch(int _type, bool _is_to_index = false);
    void Slot_transfer_history_btn_status_switch(bool _is_show_loading);
    void Slot_main_tmp_page_switch(int _page_id);
    void Slot_load_my_task_project(int _project_id);
    void Slot_load_my_task_component(int _project_id, int _component_id);
    void Slot_refresh_my_task_list_on_mini_main();
    void Slot_refresh_my_tags_list_on_mini_main();
    void Slot_GatherCollection(int _id);
    void Slot_CollectionPage_Switch(int _page_type);
    void Slot_my_collections_page_switch(int _page_type);
    void Slot_CollectedSucc(int _id);
    void Slot_return_album_toplist();
    void Slot_TagsPage_Switch(int _page_type);
    void Slot_ShowTopAlbum(bool _is_show);
    void Slot_ShowTopAlbumToSearch(QString _keywords, int _tag_id);
    void Slot_roll_msgs_box_show();
    void slot_relogin_set(QString user_name);
    void Slot_ModelTypeChooserButtonClick(int _page_type, int _id);
    // The browse pages' filter bar and page selector: each sets its filter or
    // page on the page's list driver and reloads the page.
    void Slot_FilterMenuClick(int _page_id, int _menu_index, int _value_id, int _attribute_id, QString _text);
    void Slot_IsFreeChooserButtonClick(int _page_id, int _key);
    // The link chooser: models with a link only (2) or all (any other).
    void Slot_HasLinkChooserButtonClick(int _page_type, int _id);
    void Slot_StoreTypeGroupButtonClick(int _page_id, int _state);
    void Slot_SelectPageChanged(int _page_id, int _page);
    // A third-level category was chosen on a catalogue page: its driver takes
    // the node, the keyword goes (not on the search results, 312; nor does
    // the mini window's search text while 312 is the current tab) and the
    // page reloads. A null node does nothing.
    void Slot_ThirdCtgMenuClick(int _page_id, int _category_id, MenuItemDataModel *_node);
    // The mini window's key-word search of the model search page (312): the
    // key word (without single quotes) goes to the page's driver; the search
    // shows the mini window's main menu, reloads the page and switches to it,
    // and once the page has counted what it found, signal_show_search_result_count
    // carries the count (and 0) to the mini window's searcher.
    void Slot_key_search_changed(QString _key);
    void Slot_do_key_search();
    // The mini window's category menu: the node goes to the current tab's
    // driver; unless that tab is the search results (312), the key word and
    // the mini window's search text are cleared; the page reloads, its filter
    // menus are reset (not on 312, 314 and 315), the page host shows the
    // category's name and mini mode ends. A null node does nothing.
    void Slot_SideBarFilterMenuClick(int _menu_type, int _id, MenuItemDataModel *_node);
    bool Slot_Request_LoadPic_immediately(int _type, int _id, QString _url, bool _is_immediately);
    // The bottom bar's download of a model: reported (301), the page type kept.
    void Slot_DownloadSkpFile(int _page_type, int _id);
    // A model file of a catalogue grid: marked loading, a transfer record
    // (named by the file, with where it lands) added, queued on the file
    // downloader; the user centre tab shows its red dot and the counts refresh.
    void Slot_DownloadSkpFile(int _page_type, int _id, QString _skp_url, int _model_file_type);
    void Get_ItemFileDownloadProp(int _virtual_id, QMap<QString, QString> &_props);
    bool IsModelFileLoading(int _id, int _model_type);
    bool VerifyModelDownload(int _model_id, QString &_ret_msg, QString &current_credit);
    bool CheckModelDownloadPermission(int _model_id, int _model_type);
    // Drops a model file from the loaded-item cache and the local store, then
    // refreshes the loaded counters.
    void SetItemState(int _id, int _type);
    // True when the mouse cursor lies outside the main window's rectangle.
    bool IsCursorOutsideMainWindow() const;
    // The drag monitor's tick: once the cursor has left the main window, the
    // window stops being topmost (so the window beneath can take the drop)
    // and the monitor stops.
    void StopDragMonitor();
    // The main window topmost (true) or not (false); nothing without one.
    void RaiseMainWindow(bool on);
    QTimer *DragMonitorTimer() const { return m_dragMonitorTimer; }
    void Slot_ExexuteTest();
    void slot_test_in_test_version();
    void slot_call_main_view_without_login();
    void ClearLoadScenesDataWhenInit();
    void Slot_Common_Action_Msg(QString _a, QString _b);

private:
    // The paying steps of a checked download of a priced scene; false when
    // the download must not start. message becomes the notice's text.
    bool PayBeforeDownload(int id, const QString &sceneName, double price, QString &message);
    // "充值" opens the top-up form.
    void ShowRechargeBox(const QString &reply);
    // Whether the verdict found the address's .pak in the scene player and no
    // delete is removing it.
    bool IsPackageInstalledNow(const ScenePackageFiles::Verdict &verdict) const;
    // The disk's look a scene download needs (the player package, the file it
    // writes: ScenePackageFiles::Choose) runs on a worker; answer gets it on
    // this thread, with current false when the session's downloads were
    // paused meanwhile (a logout): such an answer starts nothing.
    using SceneDownloadAnswer = std::function<void(bool current, const ScenePackageFiles::Verdict &verdict)>;
    void JudgeSceneDownload(int sceneId, const QString &url, SceneDownloadAnswer answer);
    // The local checks of a scene download that can refuse it, before
    // anything is paid, reported or announced: a name of its own free in the
    // download folder and a folder that can be written
    // (ScenePackageFiles::FileForDownload, as the verdict tells it). True,
    // with the log line and the notice "传输失败：" and the reason, when it
    // is refused.
    bool RefusedSceneDownload(int sceneId, const QString &url, const ScenePackageFiles::Verdict &verdict);
    // Slot_DownloadScene once the worker's verdict passed: the payment, then
    // the start (a resume of an unfinished one), announced and reported once
    // it started. Without a payment (nothing of it asked or shown) the
    // start takes the verdict as it is; after one the disk is looked at again.
    void PayAndStartSceneDownload(int sceneId, const QString &url, const QString &sceneName, qint64 startPoint,
                                  qint64 endPoint, bool resume, const ScenePackageFiles::Verdict &verdict,
                                  std::function<void()> ended);
    // DownloadScene once no kept package installed instead: the checks that
    // can refuse it, the worker's verdict, then PayAndStartSceneDownload.
    void DownloadSceneNotKept(int sceneId, const QString &url, const QString &sceneName, qint64 startPoint,
                              qint64 endPoint, std::function<void()> ended);
    // Slot_DownloadSceneFile: the file judged on a worker (or, given judged,
    // that worker's verdict taken as it is), then StartJudgedSceneDownload;
    // done (when given) hears whether it started. fromPartial: the start
    // point is what the partial file holds, less 1000 bytes fetched again
    // (from the start when no more than 1001 arrived).
    void StartSceneDownload(int _id, const QString &_skp_url, qint64 startPoint, qint64 endPoint,
                            std::function<void(bool)> done = {}, bool fromPartial = false,
                            const ScenePackageFiles::Verdict *judged = nullptr);
    // StartSceneDownload's answer of the worker: a name another download took
    // meanwhile is chosen again; else the start, told to done.
    void TakeSceneVerdict(int _id, const QString &_skp_url, qint64 startPoint, qint64 endPoint,
                          std::function<void(bool)> done, bool fromPartial, bool current,
                          const ScenePackageFiles::Verdict &verdict);
    // True when the transfer started (or the package is installed and the
    // scene finished at once); false, with the notice, when the download
    // folder refused it.
    bool StartJudgedSceneDownload(int _id, const QString &_skp_url, qint64 startPoint, qint64 endPoint,
                                  const ScenePackageFiles::Verdict &verdict);
    // The store's answer to a scene download's record (recordId): committed,
    // the download is queued (its file made by it) and the cards told;
    // refused, it ends as a failure. Nothing when the record no longer runs.
    void BeginSceneDownload(int sceneId, int recordId, quint64 start, const QString &url, const QString &file,
                            bool committed);
    // Slot_ReDownloadSceneFile: done (when given) hears whether it started
    // (an install of the kept package counts). judged: as StartSceneDownload.
    void ResumeSceneDownload(int sceneId, const QString &url, std::function<void(bool)> done = {},
                             const ScenePackageFiles::Verdict *judged = nullptr);
    // A scene download that failed on its own (not paused, deleted or ended
    // with the session) is told in the notice, with its cause where the user
    // can act on it.
    void TellFailedSceneDownload(int sceneId);
    // The notice bubble with the state's icon and the text at a horizontal offset.
    void ShowTextNotice(const QString &msg, bool isStateOk, int offset);
    // Calls a page's slot by name (the pages offer Refresh(bool,bool),
    // ReloadCurrentPage(bool) and SwitchPage(int) as slots); nothing when
    // the page is not registered.
    bool CallPage(int pageId, const char *method, QGenericArgument a = QGenericArgument(),
                  QGenericArgument b = QGenericArgument());
    void SaveUserFlag(const QString &key, bool on);
    // showAutoLogin's part after the window is shown or hidden: the fields
    // from the remembered login, and the login it may start.
    void FillFromRememberedLogin(LoginScreen *login, bool created);

    // Calls a slot of an older page's part by name; logs and returns false
    // when the part is not registered.
    bool CallLegacyPart(int uiId, const char *caller, const char *method, QGenericArgument a = QGenericArgument(),
                        QGenericArgument b = QGenericArgument());
    // Shows (after a reload, when it has one) an older tool window.
    void ShowLegacyWindow(int uiId, const char *caller, bool reload);
    // The search text goes: the driver's key word (when there is a driver)
    // and the mini window's search box (when it is registered).
    void ClearKeySearch(ListPageDriver *driver, const char *caller);

    std::atomic<bool> m_tbHelperOn{false};
    std::atomic<int> m_tbHelperRunsEnded{0};
    QString m_roamingDataDir;
    mutable QMutex m_roamingMutex;
    bool m_miniMode = false;
    QTimer *m_dragMonitorTimer = nullptr;  // made by Init
    QMap<int, int> m_modelPageTypes;
    mutable QMutex m_modelPageTypesMutex;
    // Page id to driver name, and driver name to driver.
    QMap<int, QString> m_pageDriverNames;
    mutable QMutex m_pageDriverNamesMutex;
    QMap<QString, std::shared_ptr<ListPageDriver>> m_pageDrivers;
    mutable QMutex m_pageDriversMutex;
    bool m_inited = false;
    QPointer<MainWindow> m_mainWindow;
    // Every registered part by id; the page map holds ids 300 to 321 only.
    // The registry lock guards both: the login thread reads the parts
    // through GetUserConfig while the GUI thread registers them.
    mutable QMutex m_registryMutex;
    QMap<int, QPointer<QWidget>> m_uis;
    QMap<int, QPointer<QWidget>> m_pages;
    mutable QMutex m_uiVersionMutex;
    QMap<QString, int> m_uiVersions;
    int m_currentTab = -1;
    // SwitchPage calls so far: a deferred switch goes only if none came since.
    quint64 m_pageSwitches = 0;
    // A sign-in's material centre page is still to be made, made without
    // its grid yet, or made and still to be put in the page host (GUI thread).
    bool m_matCentreDue = false;
    bool m_matCentreGridDue = false;
    bool m_matCentreHostDue = false;
    // Loads that showed the loading mask and have not closed it yet.
    int m_loadsInProgress = 0;
    bool m_onlineLogin = false;
    // Scene downloads deleted while a worker still wrote them, with their
    // package address: the part goes when the download has ended.
    QMap<int, QString> m_deletedDownloads;
    // The latest start of each scene's download, by a number of its own: the
    // store's answer to an earlier start (paused and started again meanwhile)
    // queues nothing.
    QMap<int, quint64> m_sceneDownloadStarts;
    quint64 m_lastSceneDownloadStart = 0;
    // Counts the pauses of the session's downloads: a worker's verdict asked
    // before the last one starts nothing.
    quint64 m_sceneJudgeEpoch = 0;
    // Scenes whose pressed download waits for the worker's verdict: another
    // press meanwhile is not a second download.
    QSet<int> m_scenesBeingJudged;
    // The news window and the push toast, made on first use and kept.
    QPointer<QWidget> m_hotNews;
    QPointer<QWidget> m_pushToast;
};
