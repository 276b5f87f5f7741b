// The UI hub's side of scene package transfers: starting one on the
// catalogue driver's file downloader and taking its end back.
#include "shell/UiDriverManager.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "shell/TopBar.h"
#include "widgets/kit/boxes/MessageAsker.h"

namespace {

const int kUserCenterTab = 321;
const int kMaxDownloads = 8;

} // namespace

void UiDriverManager::Slot_DownloadScene(int p_id_, QString file_url_, QString sceneName, qint64 startPoint,
                                         qint64 endPoint)
{
    QList<int> downloading;
    MMSCMibSingleton<Cache_DataDriver>::instance()->GetDownloadingSceneIds(&downloading, true);
    const QString title = QStringLiteral("下载场景");
    if (downloading.contains(p_id_)) {
        MessageAsker::Warn(title, QStringLiteral("亲，[%1]已经在下载中了，去[用户中心]可以看到下载任务记录。").arg(sceneName));
        return;
    }
    if (downloading.size() >= kMaxDownloads) {
        MessageAsker::Warn(title, QStringLiteral("亲，当前下载任务过多，超过限制(%1个)，去[用户中心]可以看到下载任务记录，"
                                                 "请删一些再试。")
                                      .arg(kMaxDownloads));
        return;
    }
    Slot_DownloadSceneFile(p_id_, file_url_, startPoint, endPoint);
    Slot_show_msg_notice(QStringLiteral("开始下载"), true);
    Slot_Upload_Record(1, p_id_, 1);
}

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
