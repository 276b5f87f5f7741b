#include "data/session/UiHub.h"

#include "app/FileLogger.h"

#include <atomic>

namespace {

std::atomic<UiHub *> g_installed{nullptr};
std::atomic<UiHub::Maker> g_maker{nullptr};
std::atomic<UiHub::PackageRemover> g_remover{nullptr};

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

void UiHub::SetPackageRemover(PackageRemover remover)
{
    g_remover.store(remover, std::memory_order_release);
}

void UiHub::RemoveScenePackageFiles(int sceneId, const QString &url)
{
    const PackageRemover remover = g_remover.load(std::memory_order_acquire);
    if (!remover) {
        LogWarn(QStringLiteral("UiHub: no remover of scene packages in this program; the files of %1 are left")
                    .arg(url));
        return;
    }
    remover(sceneId, url);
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
