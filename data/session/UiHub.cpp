#include "data/session/UiHub.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/helpers/ThisSystemCommon.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "data/transfers/paths/TransferPaths.h"

#include <atomic>

namespace {

std::atomic<UiHub *> g_installed{nullptr};
std::atomic<UiHub::Maker> g_maker{nullptr};

// Answers while no hub is installed: the engine's calls change nothing and
// its connections to this object never fire.
class QuietUiHub : public UiHub
{
public:
    void RegisterUi(QWidget *, int) override {}
    void BumpUiVersion(const QString &) override {}
    void ShowAppTrayMessage(const QString &, bool) override {}
    void ShowMessageToTrayIconBubble(int, const QString &, const QString &, const QString &) override {}
    void ShowTaskTrayMessage(const QString &) override {}
    UserConfig *GetUserConfig() const override { return nullptr; }
    void SaveLastLogin(const std::string &, const std::string &) override {}
    QString GetModelDownloadDir() const override { return QString(); }
    QString GetUE4SceneDirInEngineDir() const override { return QString(); }
    QString GetUE4SceneFilePathFromUrlInDowmloadDir(const QString &) const override { return QString(); }
    void SaveProjectSceneFromPlayer(const Json::Value &) override {}
    void SetFrandleDownloadProgressBar(QProgressBar *) override {}
    void Slot_ShowFormOnStageLevelByKeyName(QString, QString) override {}
    void Slot_GenericReloadUIByKeyName(QString, QString) override {}
    void Slot_show_msg_notice(QString, bool) override {}
    void Slot_show_msg_notice_for_mat(QString, bool) override {}
    void Slot_show_msg_notice_pic_for_mat(QString) override {}
    void Slot_show_album_page(int) override {}
    void Slot_transfer_history_page_switch(int) override {}
    void slot_ui_refresh_request_to_data_driver_args(int, StringMap, bool) override {}
    void Slot_push_message_box_show() override {}
    void Slot_SkpFile_Finishedloading(int, bool) override {}
    void Slot_api_start_loading() override {}
    void Slot_api_finish_loading(StringMap) override {}
    void Slot_AfterCheckedInstalledVRFrandle() override {}
};

UiHub *QuietHub()
{
    // Made once and kept for the life of the process, like the hub itself.
    static UiHub *const quiet = [] {
        LogWarn(QStringLiteral("UiHub: no hub in this program; the quiet hub answers"));
        return static_cast<UiHub *>(new QuietUiHub());
    }();
    return quiet;
}

} // namespace

UiHub::~UiHub()
{
    UiHub *self = this;
    g_installed.compare_exchange_strong(self, nullptr);
}

UiHub *UiHub::Instance()
{
    if (UiHub *hub = g_installed.load(std::memory_order_acquire))
        return hub;
    if (Maker maker = g_maker.load(std::memory_order_acquire))
        return maker();
    return QuietHub();
}

void UiHub::SetMaker(Maker maker)
{
    g_maker.store(maker, std::memory_order_release);
}

UiHub *UiHub::Install()
{
    return g_installed.exchange(this, std::memory_order_acq_rel);
}

void UiHub::Reinstall(UiHub *hub)
{
    g_installed.store(hub, std::memory_order_release);
}

QPoint UiHub::GetMainWindowGlobalPos() const
{
    return QPoint();
}

QString UiHub::GetOwnScenePackagePath(int, const QString &) const
{
    return QString();
}

void UiHub::RemoveScenePackageFiles(int sceneId, const QString &url)
{
    const QString sceneDir = GetUE4SceneDirInEngineDir();
    const QString downloadDir = GetModelDownloadDir();
    const QString installed = ScenePlayerPaths::InstalledPackage(downloadDir, url);
    // A downloaded package goes only when its record names it: a file of that
    // name the program did not write is the user's.
    const QString own = GetOwnScenePackagePath(sceneId, url);
    // Only names directly inside their folders: a name taken from a server
    // address must not reach another folder.
    OffThreadJob::Pool()->start(QRunnable::create([sceneDir, installed, downloadDir, own] {
        ThisSystemCommon::RunCaught("UiHub::RemoveScenePackageFiles", [&] {
            TransferPaths::RemoveFileInside(sceneDir, installed);
            if (!own.isEmpty())
                TransferPaths::RemoveFileInside(downloadDir, own);
        });
    }));
}

void UiHub::ApiStartLoading()
{
    emit Instance()->signal_api_start_loading();
}

void UiHub::ApiCloseLoading()
{
    emit Instance()->signal_api_close_loading();
}

#include "moc_UiHub.cpp"
