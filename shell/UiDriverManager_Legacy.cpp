// The UI hub's members for programs outside the client (the thumbnail helper,
// the SketchUp plug-in folders) and for the older pages and windows: the mini
// window, the catalogue pages, collections, tags, tasks and the tool windows.
// No page of the running program reaches these; the older pages register
// their parts under the legacy UI ids and call them. Every call into such a
// part goes by slot name, so a part that is not there is logged and skipped.
#include "shell/UiDriverManager.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisSystemCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "app/helpers/ThisZipCommon.h"
#include "data/records/ShowItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/transfers/paths/TransferPaths.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "drivers/models/Voq_Item_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "legacy/collections/ListPageDriver.h"
#include "legacy/download/FrontLevelWidgetsContainer.h"
#include "legacy/upload/WindowUE4UploadMatTool.h"
#include "legacy/upload/WindowUE4UploadTool.h"
#include "legacy/upload/max/WindowUploadModel.h"
#include "legacy/windows/WindowUserNewsBox.h"
#include "legacy/windows/WindowUserSetting.h"
#include "platform/JobChildLauncher.h"
#include "platform/ProcessTable.h"
#include "shell/MainWindow.h"
#include "shell/TopBar.h"
#include "store/LocalStoreDataDriver.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <thread>
#include <vector>

namespace {

const int kTbHelperWaitMs = 30000;

// The last path segment of an address (no query or fragment), percent-decoded;
// "" when that name could lead out of a folder.
QString SafeFileNameOfUrl(const QString &url, const char *caller)
{
    QString path = url;
    const int cut = path.indexOf(QRegExp(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    const QString name = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf('/') + 1).toUtf8());
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.contains(QStringLiteral(".."))) {
        LogWarn(QString("UiDriverManager::%1:refused the file name of an address").arg(caller));
        return QString();
    }
    return name;
}

std::wstring Wide(const QString &text)
{
    return text.toStdWString();
}

} // namespace

// ----- Thumbnail helper -------------------------------------------------------

QString UiDriverManager::TbHelperProgramPath()
{
    return ProgramDir() + ProcessTable::NativeExecutableName(QStringLiteral("VOQ_TbHelper.exe"));
}

void UiDriverManager::SwitchThumbnailHelper(bool on)
{
    // Taken here, not in the worker: two quick requests for the same state
    // would otherwise both see the old one and both run the helper.
    if (m_tbHelperOn.exchange(on) == on)
        return;
    std::thread([this, on] {
        ThisSystemCommon::RunCaught("UiDriverManager::CallSoftTbHelper", [&] { CallSoftTbHelper(on); });
    }).detach();
}

void UiDriverManager::CallSoftTbHelper(bool install)
{
    m_tbHelperOn = install;
    const QString program = TbHelperProgramPath();
    // The helper's work is the client's own: it ends with the client at the
    // latest, also when this thread gives up on it and ends first. Its exit
    // code means nothing to us and its output is not read.
    JobChildLauncher::Request request;
    request.program = QFile::encodeName(program);
    request.arguments = {request.program, "0", install ? "1" : "3", "2", "voq"};
    request.environment = JobChildLauncher::CurrentEnvironment();
    int error = 0;
    const pid_t pid = JobChildLauncher::StartAndWait(std::move(request), &error);
    if (pid <= 0) {
        LogWarn(QString("UiDriverManager::CallSoftTbHelper:could not start %1").arg(program));
    } else if (!JobChildLauncher::WaitForEnd(pid, kTbHelperWaitMs)) {
        // Given up, not ended: it runs on until it ends or the client ends.
        LogWarn(QStringLiteral("UiDriverManager::CallSoftTbHelper:the helper did not end in time"));
    }
    ++m_tbHelperRunsEnded;
}

void UiDriverManager::StartThumbnailHelperOnStartup()
{
    if (MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetThumbFuncSwitch() == 2 && !m_tbHelperOn)
        SwitchThumbnailHelper(true);
}

// ----- SketchUp plug-in folders -----------------------------------------------

void UiDriverManager::SetRoamingDataDir(const QString &dir)
{
    QMutexLocker guard(&m_roamingMutex);
    m_roamingDataDir = dir;
}

QString UiDriverManager::GetRoamingDataDir() const
{
    QMutexLocker guard(&m_roamingMutex);
    if (!m_roamingDataDir.isEmpty())
        return m_roamingDataDir;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QStringList UiDriverManager::GetSketchUpPluginDirs() const
{
    QStringList dirs;
    const QString base = QDir::fromNativeSeparators(GetRoamingDataDir());
    const QDir::Filters folders = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    if (!QDir(base).entryList(folders, QDir::Unsorted).contains(QStringLiteral("SketchUp")))
        return dirs;
    const QDir sketchUp(base + QStringLiteral("/SketchUp"));
    for (const QString &version : sketchUp.entryList(folders, QDir::Unsorted)) {
        if (version.contains(QStringLiteral("SketchUp")))
            dirs << QStringLiteral("%1/SketchUp/%2/SketchUp/Plugins").arg(base, version);
    }
    return dirs;
}

bool UiDriverManager::InstallSketchUpPlugin(QString zipPath)
{
    const QStringList dirs = GetSketchUpPluginDirs();
    if (dirs.isEmpty())
        return false;
    const std::wstring archive = Wide(zipPath);
    for (const QString &dir : dirs) {
        QDir().mkpath(dir);
        if (ThisZipCommon().ZipExtract(archive.c_str(), Wide(dir).c_str()) == 0) {
            LogWarn(QString("UiDriverManager::InstallSketchUpPlugin:could not unpack into %1").arg(dir));
            return false;
        }
    }
    return true;
}

// ----- Calls into the older pages ---------------------------------------------

bool UiDriverManager::CallLegacyPart(int uiId, const char *caller, const char *method, QGenericArgument a,
                                     QGenericArgument b)
{
    QWidget *part = GetUi(uiId);
    if (!part) {
        LogInfo(QString("UiDriverManager::%1:part %2 is not registered").arg(caller).arg(uiId));
        return false;
    }
    if (QMetaObject::invokeMethod(part, method, Qt::DirectConnection, a, b))
        return true;
    LogWarn(QString("UiDriverManager::%1:part %2 has no %3").arg(caller).arg(uiId).arg(method));
    return false;
}

void UiDriverManager::ShowLegacyWindow(int uiId, const char *caller, bool reload)
{
    QWidget *window = GetUi(uiId);
    if (!window) {
        LogInfo(QString("UiDriverManager::%1:window %2 is not registered").arg(caller).arg(uiId));
        return;
    }
    if (reload)
        QMetaObject::invokeMethod(window, "Reload", Qt::DirectConnection);
    window->show();
    window->raise();
}

// ----- Window modes and dragging ----------------------------------------------

void UiDriverManager::Slot_switch_normal_mini_mode()
{
    QWidget *mini = GetUi(UiMiniMain);
    if (!mini || !m_mainWindow) {
        LogInfo(QStringLiteral("UiDriverManager::Slot_switch_normal_mini_mode:no mini window"));
        return;
    }
    QWidget *host = GetUi(UiMainMiddle);
    QWidget *bottom = GetUi(UiBottomBar);
    if (!m_miniMode) {
        if (host)
            host->hide();
        if (bottom)
            bottom->hide();
        QMetaObject::invokeMethod(mini, "SetPanelVisible", Qt::DirectConnection, Q_ARG(bool, true));
        m_mainWindow->setFixedWidth(280);
        m_mainWindow->move(mini->mapToGlobal(QPoint(0, 0)));
    } else {
        QMetaObject::invokeMethod(mini, "SetPanelVisible", Qt::DirectConnection, Q_ARG(bool, false));
        QRect restore = m_mainWindow->GetRestoreRect();
        restore.moveLeft(m_mainWindow->x() - (restore.width() - 280));
        m_mainWindow->SetFixedGeometry(restore);
        if (host)
            host->show();
        if (bottom)
            bottom->show();
    }
    m_miniMode = !m_miniMode;
}

void UiDriverManager::Slot_switch_normal_max_size()
{
    ExitMiniModeIfActive();
    if (m_mainWindow)
        m_mainWindow->switch_normal_max_size();
}

void UiDriverManager::ExitMiniModeIfActive()
{
    if (m_miniMode)
        Slot_switch_normal_mini_mode();
}

// The drag monitor is made on the first drag: its tick looks whether the
// cursor has left the main window.
void UiDriverManager::Slot_timer_monitor_drag_start()
{
    if (!m_dragMonitorTimer) {
        m_dragMonitorTimer = new QTimer(this);
        connect(m_dragMonitorTimer, &QTimer::timeout, this, &UiDriverManager::Slot_timer_monitor_drag_done);
    }
    m_dragMonitorTimer->start(100);
}

bool UiDriverManager::IsCursorOutsideMainWindow() const
{
    if (!m_mainWindow)
        return false;
    const QRect bounds = m_mainWindow->frameGeometry();
    const QPoint cursor = QCursor::pos();
    return cursor.x() < bounds.left() || cursor.x() > bounds.right() + 1 || cursor.y() < bounds.top() ||
           cursor.y() > bounds.bottom() + 1;
}

void UiDriverManager::Slot_timer_monitor_drag_done()
{
    StopDragMonitor();
}

void UiDriverManager::StopDragMonitor()
{
    if (!m_mainWindow || !m_dragMonitorTimer)
        return;
    if (!IsCursorOutsideMainWindow())
        return;
    RaiseMainWindow(false);
    m_dragMonitorTimer->stop();
}

void UiDriverManager::RaiseMainWindow(bool on)
{
    if (m_mainWindow)
        ThisWidgetCommon::RaiseWindow(m_mainWindow, on);
}

// ----- Older pages and windows ------------------------------------------------

// The settings window is made on the first request, without parent (it
// registers itself), and kept; every request refills it from the stored
// settings before showing it.
void UiDriverManager::Slot_user_setting_box_show()
{
    if (!GetUi(UiSettingsWindow))
        new WindowUserSetting(nullptr);
    if (CallLegacyPart(UiSettingsWindow, "Slot_user_setting_box_show", "ReloadSettings"))
        GetUi(UiSettingsWindow)->showNormal();
}

void UiDriverManager::Slot_user_news_box_show()
{
    // Made on the first request, without parent (it registers itself), and
    // kept; a hidden or minimised box is refilled and shown, a shown one hidden.
    if (!GetUi(UiUserNewsBox))
        new WindowUserNewsBox(nullptr);
    QWidget *box = GetUi(UiUserNewsBox);
    if (!box)
        return;
    if (box->isHidden() || box->isMinimized()) {
        CallLegacyPart(UiUserNewsBox, "Slot_user_news_box_show", "ReloadNews");
        box->showNormal();
    } else {
        box->hide();
    }
}

// The 3ds Max upload window is made on the first request, without parent (it
// registers itself), and kept; every request refills its form from the text.
void UiDriverManager::Slot_user_upload_model_show(QString _text)
{
    if (!GetUi(UiUploadModelWindow))
        new WindowUploadModel(nullptr);
    if (CallLegacyPart(UiUploadModelWindow, "Slot_user_upload_model_show", "ReloadThisUI", Q_ARG(QString, _text)))
        GetUi(UiUploadModelWindow)->showNormal();
}

namespace {

// Empties an upload tool's form (its ShowTool) and shows it normally.
void ShowUploadTool(QWidget *tool, const char *caller)
{
    if (!tool)
        return;
    if (!QMetaObject::invokeMethod(tool, "ShowTool", Qt::DirectConnection))
        LogWarn(QString("UiDriverManager::%1:%2 has no ShowTool").arg(caller, tool->metaObject()->className()));
    tool->showNormal();
}

} // namespace

// The UE4 upload tools are made on the first request, without parent (each
// registers itself), and kept; every request empties the form before showing.
void UiDriverManager::Slot_ue4_upload_tool_show()
{
    if (!GetUi(UiUE4UploadTool))
        new WindowUE4UploadTool(nullptr);
    ShowUploadTool(GetUi(UiUE4UploadTool), "Slot_ue4_upload_tool_show");
}

void UiDriverManager::Slot_ue4_upload_mat_tool_show()
{
    if (!GetUi(UiUE4UploadMatTool))
        new WindowUE4UploadMatTool(nullptr);
    ShowUploadTool(GetUi(UiUE4UploadMatTool), "Slot_ue4_upload_mat_tool_show");
}

void UiDriverManager::Slot_ShowDetailImage(QString _pic_path, QString _name)
{
    if (_pic_path.isEmpty())
        LogWarn(QString("%1,ShowDetailImage error").arg(_name));
    CallLegacyPart(UiFrontLevelContainer, "Slot_ShowDetailImage", "Slot_LoadDetailImage", Q_ARG(QString, _pic_path),
                   Q_ARG(QString, _name));
}

void UiDriverManager::Slot_ShowDetailAndDownload(ShowItemDataModel _item)
{
    if (_item.Get_BigThumb().isEmpty())
        LogWarn(QString("model id=%1,ShowDetailAndDownload error!").arg(_item.Get_Id()));
    auto *layer = qobject_cast<FrontLevelWidgetsContainer *>(GetUi(UiFrontLevelContainer));
    if (!layer) {
        LogInfo(QStringLiteral("UiDriverManager::Slot_ShowDetailAndDownload:no front-level layer"));
        return;
    }
    layer->Slot_LoadDetailImageAndDownload(_item);
}

void UiDriverManager::Slot_mini_middle_page_switch(int _type, bool _is_to_index)
{
    if (_is_to_index) {
        CallLegacyPart(UiMiniMainMiddle, "Slot_mini_middle_page_switch", "ShowMainMenu", Q_ARG(bool, true));
        return;
    }
    static const QMap<int, int> kMiniPages{{314, 1000003}, {315, 1000005}, {316, 1000006}};
    if (kMiniPages.contains(_type))
        CallLegacyPart(UiMiniMainMiddle, "Slot_mini_middle_page_switch", "SwitchPage", Q_ARG(int, kMiniPages.value(_type)));
    else
        CallLegacyPart(UiMiniMainTop, "Slot_mini_middle_page_switch", "SelectTabButton", Q_ARG(int, 1000000));
}

void UiDriverManager::Slot_transfer_history_btn_status_switch(bool _is_show_loading)
{
    CallLegacyPart(UiMiniMainBottom, "Slot_transfer_history_btn_status_switch",
                   "Slot_switch_status_btn_open_transfer_history", Q_ARG(bool, _is_show_loading));
}

void UiDriverManager::Slot_main_tmp_page_switch(int _page_id)
{
    CallLegacyPart(315, "Slot_main_tmp_page_switch", "SwitchPage", Q_ARG(int, _page_id));
}

void UiDriverManager::Slot_load_my_task_project(int _project_id)
{
    CallLegacyPart(315, "Slot_load_my_task_project", "ShowProjectIndex", Q_ARG(int, _project_id));
}

void UiDriverManager::Slot_load_my_task_component(int _project_id, int _component_id)
{
    CallLegacyPart(315, "Slot_load_my_task_component", "ShowComponents", Q_ARG(int, _project_id),
                   Q_ARG(int, _component_id));
}

void UiDriverManager::Slot_refresh_my_task_list_on_mini_main()
{
    CallLegacyPart(UiMiniMainMiddle, "Slot_refresh_my_task_list_on_mini_main", "RefreshTaskList", Q_ARG(bool, false));
}

void UiDriverManager::Slot_refresh_my_tags_list_on_mini_main()
{
    CallLegacyPart(UiMiniMainMiddle, "Slot_refresh_my_tags_list_on_mini_main", "ReloadTagsList");
}

void UiDriverManager::Slot_GatherCollection(int _id)
{
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetGatherItemId(_id);
    // The page host's collection slot has nothing to do.
}

void UiDriverManager::Slot_CollectionPage_Switch(int _page_type)
{
    CallLegacyPart(316, "Slot_CollectionPage_Switch", "SwitchPage", Q_ARG(int, _page_type));
}

void UiDriverManager::Slot_my_collections_page_switch(int _page_type)
{
    if (GetUi(316))
        Slot_CollectionPage_Switch(_page_type);
}

void UiDriverManager::Slot_CollectedSucc(int _id)
{
    emit signal_collect_a_object(_id);
}

void UiDriverManager::Slot_return_album_toplist()
{
    CallLegacyPart(UiMiniMainMiddle, "Slot_return_album_toplist", "slot_btn_back_to_main_menu_clicked");
}

void UiDriverManager::Slot_TagsPage_Switch(int)
{
    // The page host's tags slot has nothing to do.
}

void UiDriverManager::Slot_ShowTopAlbum(bool _is_show)
{
    CallLegacyPart(UiTopCollections, "Slot_ShowTopAlbum", "SetShown", Q_ARG(bool, _is_show));
}

void UiDriverManager::Slot_ShowTopAlbumToSearch(QString _keywords, int _tag_id)
{
    CallLegacyPart(UiTopCollections, "Slot_ShowTopAlbumToSearch", "ShowAlbums", Q_ARG(QString, _keywords),
                   Q_ARG(int, _tag_id));
}

void UiDriverManager::Slot_roll_msgs_box_show()
{
    CallLegacyPart(UiBottomBar, "Slot_roll_msgs_box_show", "StartRolling");
}

void UiDriverManager::slot_relogin_set(QString user_name)
{
    CallLegacyPart(UiMiniMainTop, "slot_relogin_set", "SetUserInfo", Q_ARG(QString, user_name), Q_ARG(QString, QString()));
    CallLegacyPart(UiBottomBar, "slot_relogin_set", "SetUserName", Q_ARG(QString, user_name));
}

void UiDriverManager::Slot_ModelTypeChooserButtonClick(int _page_type, int _id)
{
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetModelType(_id);
    CallLegacyPart(BrowsePageUi(_page_type), "Slot_ModelTypeChooserButtonClick", "ReloadPage");
    emit signal_ModelTypeChooserButtonClick(_id);
}

// ----- List-page drivers of the older catalogue pages -------------------------

namespace {

struct PageDriverSpec
{
    int pageId;
    int type;
    const char *name;
};

// The catalogue pages and the driver type of each.
const PageDriverSpec kPageDrivers[] = {
    {301, 1, "商品模型"}, {302, 2, "材质贴图"}, {303, 3, "建筑模型"},      {304, 4, "规划模型"},
    {305, 5, "景观园林"}, {306, 6, "展览道具"}, {307, 7, "工业游戏"},      {308, 8, "室内空间"},
    {309, 9, "其他单品"}, {310, 10, "节点详图"}, {312, 11, "搜索结果-模型"}, {314, 13, "我的模型"},
};

const int kTextureType = 2;
const int kTexturePage = 302;

} // namespace

int UiDriverManager::BrowsePageUi(int pageId)
{
    return pageId == kTextureType ? kTexturePage : pageId;
}

void UiDriverManager::CreatePageDrivers()
{
    QMap<int, QString> names;
    QMap<QString, std::shared_ptr<ListPageDriver>> drivers;
    for (const PageDriverSpec &spec : kPageDrivers) {
        const QString name = QString::fromUtf8(spec.name);
        names.insert(spec.pageId, name);
        drivers.insert(name, std::make_shared<ListPageDriver>(spec.type));
    }
    // The texture page registers as 302, but its parts name their page by the
    // catalogue's type: both names lead to the one driver.
    names.insert(kTextureType, names.value(kTexturePage));
    {
        QMutexLocker guard(&m_pageDriverNamesMutex);
        m_pageDriverNames = names;
    }
    QMutexLocker guard(&m_pageDriversMutex);
    m_pageDrivers = drivers;
}

ListPageDriver *UiDriverManager::GetPageDriver(int pageId) const
{
    QString name;
    {
        QMutexLocker guard(&m_pageDriverNamesMutex);
        name = m_pageDriverNames.value(pageId);
    }
    QMutexLocker guard(&m_pageDriversMutex);
    const std::shared_ptr<ListPageDriver> driver = m_pageDrivers.value(name);
    if (!driver)
        LogInfo(QString("UiDriverManager::GetPageDriver:page %1 has no list-page driver").arg(pageId));
    return driver.get();
}

int UiDriverManager::GetPageCount(int pageId)
{
    ListPageDriver *driver = GetPageDriver(pageId);
    return driver ? driver->GetPageCount() : 0;
}

void UiDriverManager::GetPageItems(int pageId, QMap<int, ShowItemDataModel> &out, int *firstPosition)
{
    if (ListPageDriver *driver = GetPageDriver(pageId))
        driver->GetPageItems(out, firstPosition);
}

UiDriverManager::PageCurrent UiDriverManager::GetPageCurrent(int pageId)
{
    ListPageDriver *driver = GetPageDriver(pageId);
    if (!driver)
        return PageCurrent(0, nullptr);
    return PageCurrent(driver->GetCurrentPage(), driver->GetRoot());
}

MenuItemDataModel *UiDriverManager::GetPageTotal(int pageId)
{
    ListPageDriver *driver = GetPageDriver(pageId);
    return driver ? driver->GetCurrentNode() : nullptr;
}

void UiDriverManager::SetPageResultList(int pageId, QMap<int, MenuItemDataModel *> &list)
{
    list.clear();
    if (ListPageDriver *driver = GetPageDriver(pageId))
        driver->GetSubCategories(list);
}

bool UiDriverManager::GetPageItem(int pageId, int position, ShowItemDataModel *out)
{
    ListPageDriver *driver = GetPageDriver(pageId);
    return driver && driver->GetItem(position, out);
}

void UiDriverManager::Slot_ThirdCtgMenuClick(int _page_id, int, MenuItemDataModel *_node)
{
    if (!_node)
        return;
    ListPageDriver *driver = GetPageDriver(_page_id);
    if (!driver)
        return;
    driver->SetCategoryNode(nullptr, _node);
    if (_page_id != UiHub::UiModelSearchPage)
        driver->SetKeyword(QString());
    if (GetCurrentPageId() != UiHub::UiModelSearchPage && GetUi(UiMiniMainTop))
        CallLegacyPart(UiMiniMainTop, "Slot_ThirdCtgMenuClick", "ClearSearch");
    CallLegacyPart(BrowsePageUi(_page_id), "Slot_ThirdCtgMenuClick", "ReloadPage");
}

// ----- Model downloads of the older catalogue ---------------------------------

bool UiDriverManager::Slot_Request_LoadPic_immediately(int _type, int _id, QString _url, bool _is_immediately)
{
    return MMSCMibSingleton<SkItem_DataDriver>::instance()->EnqueueThumbDownload(_type, _id, _url, _is_immediately);
}

void UiDriverManager::Slot_DownloadSkpFile(int _page_type, int _id)
{
    Slot_Upload_Record(1, _id, 1);
    {
        QMutexLocker guard(&m_modelPageTypesMutex);
        m_modelPageTypes.insert(_id, _page_type);
    }
    CallLegacyPart(UiBottomBar, "Slot_DownloadSkpFile", "StartDownloadSkpFile", Q_ARG(int, _id));
}

void UiDriverManager::Slot_DownloadSkpFile(int, int _id, QString _skp_url, int)
{
    MMSCMibSingleton<Cache_DataDriver>::instance()->AddLoadingModelFile(_id);
    // The transfer history shows the model by the file it becomes; its
    // folder button opens where that file lands.
    const QString path = GetModelDownloadPathFromUrl(_skp_url);
    MMSCMibSingleton<TransferHistory_DataDriver>::instance()->AddModelDownloadRecord(_id, QFileInfo(path).fileName(),
                                                                                     path);
    MMSCMibSingleton<SkItem_DataDriver>::instance()->EnqueueSkpDownload(_id, _skp_url, false);
    if (auto *bar = qobject_cast<TopBar *>(GetUi(UiTopBar)))
        bar->Slot_set_tab_hint_on(UiUserCenterPage, true);
    MMSCMibSingleton<Cache_DataDriver>::instance()->UpdateSceneCounts();
    CallLegacyPart(UiBottomBar, "Slot_DownloadSkpFile", "StartDownloadSkpFile", Q_ARG(int, _id));
}

int UiDriverManager::GetModelPageType(int modelId) const
{
    QMutexLocker guard(&m_modelPageTypesMutex);
    return m_modelPageTypes.value(modelId, -1);
}

int UiDriverManager::MakeVirtualItemId(int id, int type)
{
    return id * 100 + type % 100;
}

void UiDriverManager::Get_ItemFileDownloadProp(int _virtual_id, QMap<QString, QString> &_props)
{
    const int itemId = _virtual_id / 100;
    StringMap props;
    if (MMSCMibSingleton<Cache_DataDriver>::instance()->GetItemFileDownloadProp(itemId, &props))
        _props = props;
}

bool UiDriverManager::IsModelFileLoading(int _id, int)
{
    return MMSCMibSingleton<Cache_DataDriver>::instance()->IsModelFileLoading(_id);
}

bool UiDriverManager::VerifyModelDownload(int _model_id, QString &_ret_msg, QString &current_credit)
{
    return MMSCMibSingleton<Voq_Item_DataDriver>::instance()->ApiModelDownload(_model_id, _ret_msg, current_credit);
}

void UiDriverManager::SetItemState(int _id, int)
{
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    cache->RemoveLoadedScene(_id);
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->DeleteLoadedModel(_id);
    cache->UpdateSceneCounts();
}

bool UiDriverManager::CheckModelDownloadPermission(int _model_id, int _model_type)
{
    const int tag = MMSCMibSingleton<Login2_DataDriver>::instance()->GetCloudIdentityTag();
    QMap<QString, bool> permissions;
    if (!MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiCheckModelDownload(_model_id, tag, permissions))
        return false;
    if (_model_type == 2)
        return permissions.value(QStringLiteral("max"), false);
    if (_model_type == 1)
        return permissions.value(QStringLiteral("skp"), false);
    return false;
}

QString UiDriverManager::GetPicCachePathFromUrl(const QString &url) const
{
    QString relative = QUrl(url).path(QUrl::FullyDecoded);
    while (relative.startsWith('/'))
        relative.remove(0, 1);
    const QString path = TransferPaths::JoinInside(UserConfig().imagesDir, relative);
    if (path.isEmpty())
        LogWarn(QStringLiteral("UiDriverManager::GetPicCachePathFromUrl:refused an address outside the picture folder"));
    return path;
}

QString UiDriverManager::GetModelDownloadPathFromUrl(const QString &url) const
{
    const QString name = SafeFileNameOfUrl(url, "GetModelDownloadPathFromUrl");
    if (name.isEmpty())
        return QString();
    return TransferPaths::JoinInside(GetModelDownloadDir(), name);
}

namespace {

// "Chair.skp" up to "Chair (99).skp"; a folder with all of them taken gets no copy.
const int kMaxNumberedCopies = 99;

} // namespace

QString UiDriverManager::CopyModelToFolder(const ShowItemDataModel &item)
{
    const QString name = item.Get_Name();
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.contains(QStringLiteral(".."))) {
        LogWarn(QString("UiDriverManager::CopyModelToFolder:refused the name of model %1").arg(item.Get_Id()));
        return QString();
    }
    const QString downloaded = item.Get_Type() == 2 ? GetPicCachePathFromUrl(item.Get_Thumbnail())
                                                    : GetModelDownloadPathFromUrl(item.Get_SkpFile());
    if (downloaded.isEmpty())
        return QString();
    const QFileInfo source(downloaded);
    if (source.completeBaseName() == name)
        return downloaded;
    const QString suffix = source.suffix().isEmpty() ? QString() : QStringLiteral(".") + source.suffix();
    // The folder is one the user chose and may hold files of the user's own
    // under the item's name: such a file stays, and the copy takes the first
    // free name ("Chair (2).skp"). A file that already holds the same bytes
    // is an earlier copy of this model and serves again.
    for (int n = 1; n <= kMaxNumberedCopies; ++n) {
        const QString numbered = TransferPaths::NumberedName(name, suffix, n == 1 ? 0 : n);
        // A name whose text is refused is refused under every number.
        const QString target = TransferPaths::JoinInsideAsText(source.absolutePath(), numbered);
        if (target.isEmpty())
            return QString();
        // Taken in any form: that name stays the user's, and the next is tried.
        if (TransferPaths::IsTaken(target)) {
            const QFileInfo taken(target);
            if (!taken.isSymLink() && taken.isFile() && ThisFileCommon::IsSameFile(downloaded, target))
                return target;
            continue;
        }
        // The copy never replaces a file: one made meanwhile fails it, and the next name is tried.
        if (QFile::copy(downloaded, target))
            return target;
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
            break;
    }
    LogWarn(QString("UiDriverManager::CopyModelToFolder:could not copy model %1").arg(item.Get_Id()));
    return QString();
}

// ----- Operations without a caller --------------------------------------------

void UiDriverManager::ClearVrTmpFolder()
{
    const QString folder = TransferPaths::JoinInside(UserDataDir, QStringLiteral("vr_tmp"));
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

void UiDriverManager::ExecuteTest()
{
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetMaterialsByIds(QStringLiteral("329"));
}

void UiDriverManager::Slot_ExexuteTest()
{
    ExecuteTest();
}

void UiDriverManager::slot_test_in_test_version()
{
    ExecuteTest();
}

void UiDriverManager::slot_call_main_view_without_login()
{
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetSceneQueryParams();
}

void UiDriverManager::ClearLoadScenesDataWhenInit()
{
}

void UiDriverManager::Slot_Common_Action_Msg(QString _a, QString _b)
{
    emit Signal_Common_Action_Msg(_a, _b);
}

void UiDriverManager::EmitAutoLogin()
{
    emit signalAutoLogin();
}
