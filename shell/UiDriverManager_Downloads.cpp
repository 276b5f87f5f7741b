// The UI hub's side of scene package transfers: starting one on the
// catalogue driver's file downloader and taking its end back.
#include "shell/UiDriverManager.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "shell/TopBar.h"

namespace {

const int kUserCenterTab = 321;

} // namespace

void UiDriverManager::Slot_DownloadSceneFile(int _id, QString _skp_url, qint64 startPoint, qint64 endPoint)
{
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    const bool installed = MMSCMibSingleton<UE4_Caller>::instance()->IsScenePackageInstalled(_skp_url);
    if (!installed) {
        cache->AddLoadingModelFile(_id);
        MMSCMibSingleton<TransferHistory_DataDriver>::instance()->AddSceneDownloadRecord(_id);
        // A resume fetches from startPoint on: the range goes in front of the address.
        const QString url = startPoint >= 0 ? QStringLiteral("%1,%2%3").arg(startPoint).arg(endPoint).arg(_skp_url)
                                            : _skp_url;
        MMSCMibSingleton<SkItem_DataDriver>::instance()->EnqueueSkpDownload(_id, url, false);
    }
    cache->UpdateSceneCounts();
    if (startPoint < 0) {
        if (auto *bar = qobject_cast<TopBar *>(GetUi(UiTopBar)))
            bar->Slot_set_tab_hint_on(kUserCenterTab, true);
        emit Signal_NewDownloadingSceneNotice(_id);
    }
    if (installed)
        Slot_SkpFile_Finishedloading(_id, true);
}

void UiDriverManager::Slot_SkpFile_Finishedloading(int _id, bool _is_result_ok)
{
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    if (_is_result_ok)
        cache->AddLoadedScene(_id);
    cache->RemoveLoadingModelFile(_id);
    cache->UpdateSceneCounts();
    Slot_GenericReloadUIByKeyName(QStringLiteral("SceneLoadedListView"), QString());
    emit signals_ItemDownloadFinished(_id, _is_result_ok);
}

void UiDriverManager::ChangeSkpDownloaderSavePath()
{
    MMSCMibSingleton<SkItem_DataDriver>::instance()->RefreshSkpFolders();
}
