// The UI hub's side of scene package transfers: starting one on the
// catalogue driver's file downloader and taking its end back.
#include "shell/UiDriverManager.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/records/ItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/transfers/base/DownloadFailure.h"
#include "data/transfers/loops/SkpFileLoopDownloader2.h"
#include "data/transfers/paths/ScenePackagePaths.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "data/transfers/paths/TransferPaths.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "drivers/transfers/ScenePackageFiles.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/UE4FileHandler.h"
#include "engine/UE4_Caller.h"
#include "shell/TopBar.h"
#include "store/LocalStoreDataDriver.h"
#include "widgets/kit/boxes/MyMsgBox.h"
#include "widgets/kit/boxes/MyMsgBox_A.h"

#include <memory>

namespace {

const int kUserCenterTab = 321;
const int kMaxSceneDownloads = 8;
const int kTransferPaused = 5;  // a transfer record's result: paused by the user or the logout
const char kDownloadTitle[] = "下载场景";
const char kPaymentFailed[] = "远程错误-下载验证失败";

using Removal = UE4FileHandler::Removal;

// A box of 400 x 240 with one line; the answer is not needed.
void TellInBox(const QString &text)
{
    MyMsgBox box(400, 240, nullptr);
    box.setText(QString::fromUtf8(kDownloadTitle), text);
    box.exec();
}

// A box of 400 x 188 over the veil with two lines (and its OK text); true when accepted.
bool AskInBox(const QString &first, const QString &second, const QString &ok = QString())
{
    MyMsgBox_A box(400, 188, nullptr);
    box.setText(QString::fromUtf8(kDownloadTitle), first, second);
    box.setButtonTexts(ok, QString());
    return box.exec() == 1;
}

int SessionInt(const QString &key)
{
    bool ok = false;
    const int value = MMSCMibSingleton<Login_DataDriver>::instance()->GetUserInfoValue(key).toInt(&ok);
    return ok ? value : -3;
}

// The balance as a number; "???" (not known) and other texts count as 0.
double BalanceValue()
{
    return MMSCMibSingleton<Login2_DataDriver>::instance()->GetBonusPointsText().toDouble();
}

QString BalanceText()
{
    return MMSCMibSingleton<Login2_DataDriver>::instance()->GetBonusPointsText();
}

// Pays for the scene. False, with the text to show, when the payment was
// refused; charged tells whether the reply said it was paid for now.
bool PayForScene(int id, const QString &sceneName, QString &reply, bool *charged = nullptr)
{
    bool success = false;
    bool needPayReply = true;
    reply.clear();
    if (!MMSCMibSingleton<Login2_DataDriver>::instance()->APIPayForScene(id, sceneName, success, needPayReply, reply))
        reply = QString::fromUtf8(kPaymentFailed);
    if (charged)
        *charged = needPayReply && success;
    return !(needPayReply && !success);
}

} // namespace

void UiDriverManager::ShowRechargeBox(const QString &reply)
{
    if (AskInBox(reply, QStringLiteral("点击[充值]将转到充值页面"), QStringLiteral("充值")))
        Slot_ShowFormOnStageLevelByKeyName(QStringLiteral("FormUserCharge"), QString());
}

void UiDriverManager::Slot_DownloadScene(int p_id_, QString file_url_, QString sceneName, qint64 startPoint,
                                         qint64 endPoint)
{
    DownloadScene(p_id_, file_url_, sceneName, startPoint, endPoint, {});
}

QString UiDriverManager::SceneName(int sceneId, const QString &recordName)
{
    const ItemDataModel cached = MMSCMibSingleton<Cache_DataDriver>::instance()->GetItem(sceneId);
    if (cached.Get_Id() == sceneId && !cached.Get_Name().isEmpty())
        return cached.Get_Name();
    return recordName;
}

void UiDriverManager::DownloadScene(int p_id_, const QString &file_url_, const QString &recordName, qint64 startPoint,
                                    qint64 endPoint, std::function<void()> after)
{
    const QString sceneName = SceneName(p_id_, recordName);
    // Every end of the press, whatever it was, tells after (when given).
    auto ended = [after] {
        if (after)
            after();
    };
    // A download that failed or was cut off is not running: it is taken up
    // again, from what is on disk. The transfer history's memory decides (the
    // store keeps what it holds): the press never waits for the store.
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    if (history->GetDownloadingIds(false).contains(p_id_)) {
        TellInBox(QStringLiteral("亲，[%1]已经在下载中了，去[用户中心]可以看到下载任务记录。").arg(sceneName));
        return ended();
    }
    // A press while the scene is being looked at already is not a second one.
    if (m_scenesBeingJudged.contains(p_id_)) {
        LogInfo(QStringLiteral("UiDriverManager::Slot_DownloadScene: scene %1 is being checked already").arg(p_id_));
        return ended();
    }
    // A package kept from a failed install installs again: paid for and
    // downloaded already. A worker looks at it; the rest follows its answer.
    m_scenesBeingJudged.insert(p_id_);
    InstallKeptScenePackage(p_id_, file_url_,
                            [this, p_id_, file_url_, sceneName, startPoint, endPoint, ended](bool current,
                                                                                           bool installing) {
                                if (!current)
                                    return ended();
                                m_scenesBeingJudged.remove(p_id_);
                                if (installing)
                                    return ended();
                                DownloadSceneNotKept(p_id_, file_url_, sceneName, startPoint, endPoint, ended);
                            });
}

void UiDriverManager::DownloadSceneNotKept(int p_id_, const QString &file_url_, const QString &sceneName,
                                           qint64 startPoint, qint64 endPoint, std::function<void()> ended)
{
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    const QList<int> downloading = history->GetDownloadingIds(false);
    const QList<int> unfinished = history->GetDownloadingIds(true);
    if (downloading.contains(p_id_)) {
        TellInBox(QStringLiteral("亲，[%1]已经在下载中了，去[用户中心]可以看到下载任务记录。").arg(sceneName));
        return ended();
    }
    if (downloading.size() >= kMaxSceneDownloads) {
        TellInBox(QStringLiteral("亲，当前下载任务过多，超过限制(%1个)，去[用户中心]可以看到下载任务记录，请删一些再试。")
                      .arg(kMaxSceneDownloads));
        return ended();
    }
    // The package is saved under the name its address ends with: a name that
    // cannot be a file here (a control character, a separator, "..") is
    // refused before anything is paid for.
    if (ScenePackagePaths::FileName(file_url_).isEmpty()) {
        LogWarn(QStringLiteral("UiDriverManager::Slot_DownloadScene: refused scene %1: its package address names no "
                               "plain file name (%2)")
                    .arg(QString::number(p_id_), file_url_));
        TellInBox(QStringLiteral("亲，[%1]的场景文件名无效，无法下载。").arg(sceneName));
        return ended();
    }
    // So is a download the folder cannot take (no room for a name of its
    // own, a folder that cannot be written): nothing is paid, reported or
    // announced for it, and the notice says only why. The folder may sit on
    // a slow disk: a worker judges it, and the rest follows in its answer.
    if (m_scenesBeingJudged.contains(p_id_)) {
        LogInfo(QStringLiteral("UiDriverManager::Slot_DownloadScene: scene %1 is being checked already").arg(p_id_));
        return ended();
    }
    m_scenesBeingJudged.insert(p_id_);
    const bool resume = startPoint < 0 && unfinished.contains(p_id_);
    JudgeSceneDownload(p_id_, file_url_,
                       [this, p_id_, file_url_, sceneName, startPoint, endPoint, resume,
                        ended](bool current, const ScenePackageFiles::Verdict &verdict) {
                           if (!current)
                               return ended();
                           m_scenesBeingJudged.remove(p_id_);
                           if (RefusedSceneDownload(p_id_, file_url_, verdict))
                               return ended();
                           PayAndStartSceneDownload(p_id_, file_url_, sceneName, startPoint, endPoint, resume, verdict,
                                                    ended);
                       });
}

void UiDriverManager::PayAndStartSceneDownload(int sceneId, const QString &url, const QString &sceneName,
                                               qint64 startPoint, qint64 endPoint, bool resume,
                                               const ScenePackageFiles::Verdict &verdict, std::function<void()> ended)
{
    const double price = MMSCMibSingleton<Cache_DataDriver>::instance()->GetItem(sceneId).GetPrice();
    QString message = QStringLiteral("开始下载");
    const bool paying = price > 0;
    if (paying && !PayBeforeDownload(sceneId, sceneName, price, message)) {
        ended();
        return;
    }

    // The checks run again as it starts when a box may have been open
    // meanwhile (the payment's); else the worker's verdict still holds, and
    // the disk (slow, perhaps) is not asked twice. A download that did not
    // start is neither announced nor reported.
    auto announce = [this, sceneId, message, ended](bool started) {
        if (started) {
            Slot_show_msg_notice(message, true);
            Slot_Upload_Record(1, sceneId, 1);
        }
        ended();
    };
    const ScenePackageFiles::Verdict *judged = paying ? nullptr : &verdict;
    if (resume)
        ResumeSceneDownload(sceneId, url, announce, judged);
    else
        StartSceneDownload(sceneId, url, startPoint, endPoint, announce, false, judged);
}

bool UiDriverManager::IsPackageInstalledNow(const ScenePackageFiles::Verdict &verdict) const
{
    return verdict.installed && !MMSCMibSingleton<UE4_Caller>::instance()->IsPakBeingRemoved(verdict.pak);
}

void UiDriverManager::JudgeSceneDownload(int sceneId, const QString &url, SceneDownloadAnswer answer)
{
    // The records are read here, where they live; the worker only looks at the disk.
    const ScenePackageFiles::Choice choice = ScenePackageFiles::ChoiceFor(sceneId, url);
    const quint64 epoch = m_sceneJudgeEpoch;
    const quint64 removals = MMSCMibSingleton<UE4_Caller>::instance()->PakRemovalsBegun();
    // A download the user asked for: its look goes before the background's jobs.
    OffThreadJob::RunFirst(
        this, [choice] { return ScenePackageFiles::Choose(choice); },
        [this, epoch, removals, answer](ScenePackageFiles::Verdict verdict) {
            // A delete that began meanwhile may have taken the package the
            // worker saw: it is not installed then.
            if (MMSCMibSingleton<UE4_Caller>::instance()->PakRemovalsBegun() != removals)
                verdict.installed = false;
            answer(epoch == m_sceneJudgeEpoch, verdict);
        });
}

bool UiDriverManager::RefusedSceneDownload(int sceneId, const QString &url, const ScenePackageFiles::Verdict &verdict)
{
    // An installed package is not downloaded: no file is written for it.
    if (IsPackageInstalledNow(verdict))
        return false;
    if (!verdict.name.isEmpty() || ScenePackagePaths::FileName(url).isEmpty())
        return false;
    LogWarn(QStringLiteral("UiDriverManager: refused the download of scene %1: %2 (%3)")
                .arg(QString::number(sceneId), verdict.refusal, GetModelDownloadDir()));
    Slot_show_msg_notice(QStringLiteral("传输失败：") + verdict.refusal, false);
    return true;
}

bool UiDriverManager::PayBeforeDownload(int id, const QString &sceneName, double price, QString &message)
{
    bool needPay = true;
    ApiStartLoading();
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->IsSceneNeedPay(id, &needPay);
    MMSCMibSingleton<Login_DataDriver>::instance()->APIGetBrandInfos();
    ApiCloseLoading();

    const int bid = SessionInt(QStringLiteral("bid"));
    const int sceneNum = SessionInt(QStringLiteral("scene_num"));
    const int sceneNumRemain = SessionInt(QStringLiteral("scene_num_remain"));
    bool payWithPoints = bid <= 0;
    if (bid > 0) {
        if (sceneNum >= 0 && sceneNumRemain == 0) {
            payWithPoints = true;  // the quota is used up
        } else if (sceneNum > 0 && sceneNumRemain > 0) {
            QString reply;
            bool charged = false;
            if (!PayForScene(id, sceneName, reply, &charged)) {
                ShowRechargeBox(reply);
                return false;
            }
            if (charged)
                message = QStringLiteral("开始下载，剩余下载次数为:%1").arg(reply);
            return true;
        }
    }
    if (!payWithPoints)
        return true;

    if (!needPay)
        return AskInBox(QStringLiteral("您已对此场景付费，再次下载不会重复扣除积分"), QStringLiteral("确定下载?"));

    Login2_DataDriver *session = MMSCMibSingleton<Login2_DataDriver>::instance();
    session->APIGetBonusPoints();
    const QString text = QStringLiteral("下载此单空间所需积分为%1，您的积分余额为%2").arg(price).arg(BalanceText());
    if (BalanceValue() < price) {
        if (AskInBox(text, QStringLiteral("积分不足，请充值"), QStringLiteral("充值")))
            Slot_ShowFormOnStageLevelByKeyName(QStringLiteral("FormUserCharge"), QString());
        return false;
    }
    if (!AskInBox(text, QStringLiteral("确定下载?(已下载过则不会重复扣积分)")))
        return false;
    QString reply;
    if (!PayForScene(id, sceneName, reply)) {
        ShowRechargeBox(reply);
        return false;
    }
    session->APIGetBonusPoints();
    message = QStringLiteral("开始下载，剩余积分%1").arg(BalanceText());
    return true;
}

void UiDriverManager::InstallKeptScenePackage(int sceneId, const QString &url,
                                               std::function<void(bool current, bool installing)> answer)
{
    // The record is read here, where it lives; the worker only looks at the file.
    TransferDataModel record;
    if (!MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetUnfinishedDownload(sceneId, &record)) {
        answer(true, false);
        return;
    }
    const quint64 epoch = m_sceneJudgeEpoch;
    ScenePackageFiles::FindKeptPackage(
        this, record, url,
        [this, sceneId, epoch, answer](const QString &kept) {
            // A logout meanwhile: nothing of the last session installs now.
            if (epoch != m_sceneJudgeEpoch)
                return answer(false, false);
            if (kept.isEmpty())
                return answer(true, false);
            UE4_Caller *caller = MMSCMibSingleton<UE4_Caller>::instance();
            if (!caller->IsSceneInstalling(sceneId)) {
                Slot_show_msg_notice(QStringLiteral("开始安装"), true);
                caller->InstallDownloadedPackage(sceneId);
            }
            answer(true, true);
        },
        true);
}

void UiDriverManager::Slot_ReDownloadSceneFile(int _id, QString _skp_url, qint64 loaded_size)
{
    // What arrived is what the partial file holds. The figure a record keeps
    // may lag behind it (progress is stored once a second, and not at all in
    // a crash's last second) or, after the machine went down, run ahead of
    // it; a resume beyond the file's end would leave a hole in the package.
    Q_UNUSED(loaded_size);
    ResumeSceneDownload(_id, _skp_url);
}

void UiDriverManager::ResumeSceneDownload(int sceneId, const QString &url, std::function<void(bool)> done,
                                          const ScenePackageFiles::Verdict *judged)
{
    // The verdict is kept for the answer, which may come later.
    const std::shared_ptr<const ScenePackageFiles::Verdict> verdict =
        judged ? std::make_shared<const ScenePackageFiles::Verdict>(*judged) : nullptr;
    InstallKeptScenePackage(sceneId, url, [this, sceneId, url, done, verdict](bool current, bool installing) {
        if (!current || installing) {
            if (done)
                done(current && installing);
            return;
        }
        // From what the partial file holds, as the worker finds it.
        StartSceneDownload(sceneId, url, -1, -1, done, true, verdict.get());
    });
}

void UiDriverManager::ResumeSceneDownloads(const QList<int> &sceneIds)
{
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    for (int id : sceneIds) {
        const QString url = UE4FileHandler::CachedPackageUrl(id);
        if (url.isEmpty()) {
            LogWarn(QStringLiteral("UiDriverManager::ResumeSceneDownloads: scene %1 has no package address").arg(id));
            continue;
        }
        cache->AddLoadingModelFile(id);
        // One the folder cannot take is not downloading: the notice said why.
        ResumeSceneDownload(id, url, [cache, id](bool started) {
            if (!started)
                cache->RemoveLoadingModelFile(id);
        });
    }
}

QList<int> UiDriverManager::PauseSceneDownloads()
{
    // Stored paused while the session still names the account, so that
    // nothing of it lands under the next one; the ends the downloader then
    // reports find the records paused.
    const QList<int> ids = MMSCMibSingleton<TransferHistory_DataDriver>::instance()->PauseSceneDownloads();
    // A download still being checked on a worker starts nothing now.
    ++m_sceneJudgeEpoch;
    m_scenesBeingJudged.clear();
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    for (int id : ids)
        cache->RemoveLoadingModelFile(id);
    return ids;
}

void UiDriverManager::DeleteLoadedSceneFile(QString _url)
{
    DeleteLoadedSceneFile(0, _url);
}

void UiDriverManager::DeleteLoadedSceneFile(int sceneId, QString _url)
{
    if (_url.isEmpty())
        return;
    // The address's file name is outside input: only a plain one names our
    // files. The paths are made as text here; the worker that moves the
    // files judges them on the disk first.
    const QString folder = GetModelDownloadDir();
    const QString name = ScenePackagePaths::FileName(_url);
    if (folder.isEmpty() || name.isEmpty() || TransferPaths::JoinInsideAsText(folder, name).isEmpty()) {
        LogWarn(QStringLiteral("UiDriverManager::DeleteLoadedSceneFile: refused file name of %1").arg(_url));
        return;
    }
    const QString pak =
        TransferPaths::JoinInsideAsText(ScenePlayerPaths::SceneFolder(folder), ScenePackagePaths::PakName(_url));
    // Only a downloaded package the scene's record names is the program's.
    const QString own = sceneId > 0 ? ScenePackageFiles::OwnName(sceneId, _url) : QString();
    const QString package = own.isEmpty() ? QString() : TransferPaths::JoinInsideAsText(folder, own);
    // The player package stays while a downloaded scene of any account still
    // names it: the store's writer looks (after the removal of the scene
    // handed off before), and the removal goes on in its answer. Meanwhile
    // the package counts as being removed, so neither an install nor a
    // download's look takes it for installed.
    UE4_Caller *player = MMSCMibSingleton<UE4_Caller>::instance();
    player->BeginPakRemoval(pak);
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostRead(
        this,
        [url = _url](LocalStoreDataDriver *store) {
            QMap<int, ListItemDataModel> scenes;
            store->GetAllLoadedScenes(scenes);
            for (const ListItemDataModel &scene : qAsConst(scenes)) {
                if (QString::fromStdString(scene.GetJson()).contains(url, Qt::CaseInsensitive))
                    return true;
            }
            return false;
        },
        [sceneId, pak, package, folder](bool inUse) {
            UE4_Caller *player = MMSCMibSingleton<UE4_Caller>::instance();
            player->RemoveSceneFilesAside(sceneId, inUse ? QString() : pak, package, folder);
            player->EndPakRemoval(pak);
        });
}

void UiDriverManager::Slot_DownloadSceneFile(int _id, QString _skp_url, qint64 startPoint, qint64 endPoint)
{
    StartSceneDownload(_id, _skp_url, startPoint, endPoint);
}

void UiDriverManager::StartSceneDownload(int _id, const QString &_skp_url, qint64 startPoint, qint64 endPoint,
                                         std::function<void(bool)> done, bool fromPartial,
                                         const ScenePackageFiles::Verdict *judged)
{
    if (judged) {
        TakeSceneVerdict(_id, _skp_url, startPoint, endPoint, std::move(done), fromPartial, true, *judged);
        return;
    }
    JudgeSceneDownload(_id, _skp_url,
                       [this, _id, _skp_url, startPoint, endPoint, done, fromPartial](
                           bool current, const ScenePackageFiles::Verdict &verdict) {
                           TakeSceneVerdict(_id, _skp_url, startPoint, endPoint, done, fromPartial, current, verdict);
                       });
}

void UiDriverManager::TakeSceneVerdict(int _id, const QString &_skp_url, qint64 startPoint, qint64 endPoint,
                                       std::function<void(bool)> done, bool fromPartial, bool current,
                                       const ScenePackageFiles::Verdict &verdict)
{
    if (current && !verdict.resumes && !verdict.name.isEmpty()
        && ScenePackageFiles::ChoiceFor(_id, _skp_url).held.contains(verdict.name)) {
        // Another download took the name while the worker looked: it is
        // chosen again.
        StartSceneDownload(_id, _skp_url, startPoint, endPoint, std::move(done), fromPartial);
        return;
    }
    qint64 start = startPoint;
    // The last 1000 bytes are fetched again.
    if (fromPartial)
        start = verdict.partialSize > 1001 ? verdict.partialSize - 1000 : -1;
    const bool started = current && StartJudgedSceneDownload(_id, _skp_url, start, endPoint, verdict);
    if (done)
        done(started);
}

bool UiDriverManager::StartJudgedSceneDownload(int _id, const QString &_skp_url, qint64 startPoint, qint64 endPoint,
                                               const ScenePackageFiles::Verdict &verdict)
{
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    const bool installed = IsPackageInstalledNow(verdict);
    if (!installed) {
        // The file the download writes was chosen by the worker: the
        // program's own partial file goes on, and a new download never
        // takes the name of a file that is not the program's.
        const bool resumes = verdict.resumes;
        const QString &file = verdict.name;
        if (file.isEmpty() && !ScenePackagePaths::FileName(_skp_url).isEmpty()) {
            LogWarn(QStringLiteral("UiDriverManager::Slot_DownloadSceneFile: scene %1 not downloaded: %2 (%3)")
                        .arg(QString::number(_id), verdict.refusal, GetModelDownloadDir()));
            Slot_show_msg_notice(QStringLiteral("传输失败：") + verdict.refusal, false);
            return false;
        }
        if (!resumes)
            startPoint = -1;
        cache->AddLoadingModelFile(_id);
        // A resume fetches from startPoint on: the range goes in front of the address.
        const QString url = startPoint >= 0 ? QStringLiteral("%1,%2%3").arg(startPoint).arg(endPoint).arg(_skp_url)
                                            : _skp_url;
        LogInfo(QStringLiteral("UiDriverManager::StartSceneDownload:scene %1 %2 %3 (file %4)")
                    .arg(QString::number(_id), cache->GetItem(_id).Get_Name(),
                         startPoint >= 0 ? QStringLiteral("resumes at byte %1").arg(startPoint) : QStringLiteral("starts"),
                         file));
        // The record comes before the file: a resume goes on in the scene's
        // record, from the bytes it keeps, and the download (which makes the
        // file) is queued only once the store's writer has committed that.
        const quint64 start = ++m_lastSceneDownloadStart;
        m_sceneDownloadStarts.insert(_id, start);
        auto recordId = std::make_shared<int>(0);
        *recordId = MMSCMibSingleton<TransferHistory_DataDriver>::instance()->AddSceneDownloadRecord(
            _id, qMax<qint64>(0, startPoint), file, this, [this, _id, url, file, recordId, start](bool committed) {
                BeginSceneDownload(_id, *recordId, start, url, file, committed);
            });
    }
    cache->UpdateSceneCounts();
    if (startPoint < 0) {
        if (auto *bar = qobject_cast<TopBar *>(GetUi(UiTopBar)))
            bar->Slot_set_tab_hint_on(kUserCenterTab, true);
        emit Signal_NewDownloadingSceneNotice(_id);
    }
    if (installed)
        Slot_SkpFile_Finishedloading(_id, true);
    return true;
}

void UiDriverManager::BeginSceneDownload(int sceneId, int recordId, quint64 start, const QString &url,
                                         const QString &file, bool committed)
{
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    // Paused, deleted or started again while the record was on its way: that
    // one's own end or start takes it from here.
    if (m_sceneDownloadStarts.value(sceneId) != start || !history->IsRunningRecord(sceneId, recordId))
        return;
    m_sceneDownloadStarts.remove(sceneId);
    if (!committed) {
        // No record, no file: the download ends before it began.
        LogWarn(QStringLiteral("UiDriverManager: the download of scene %1 could not be recorded; not started").arg(sceneId));
        history->slot_ModelFile_Finishedloading(sceneId, false);
        Slot_SkpFile_Finishedloading(sceneId, false);
        return;
    }
    MMSCMibSingleton<SkItem_DataDriver>::instance()->EnqueueSkpDownload(sceneId, url, false, file);
    // Every card of the scene follows the download from now on, however it
    // started (a press, a resume at the sign-in, the transfer list).
    emit Signal_SceneDownloadRuns(sceneId);
}

void UiDriverManager::Slot_SkpFile_Finishedloading(int _id, bool _is_result_ok)
{
    // The scene becomes a loaded one when the player bridge has installed its
    // package (UE4_Caller::Slot_SceneFinishedInstall), not when it arrived.
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    const QString deleted = m_deletedDownloads.take(_id);
    if (!_is_result_ok) {
        TellFailedSceneDownload(_id);
        // A download deleted while a worker still wrote it leaves its part now.
        if (!deleted.isEmpty())
            RemoveUnusedPartialPackage(_id, deleted);
    }
    cache->RemoveLoadingModelFile(_id);
    cache->UpdateSceneCounts();
    Slot_GenericReloadUIByKeyName(QStringLiteral("SceneLoadedListView"), QString());
    emit signals_ItemDownloadFinished(_id, _is_result_ok);
}

void UiDriverManager::TellFailedSceneDownload(int sceneId)
{
    TransferDataModel record;
    if (!MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetUnfinishedDownload(sceneId, &record)
        || record.Get_ResultType() == kTransferPaused)
        return;
    const DownloadFailure failure =
        MMSCMibSingleton<SkItem_DataDriver>::instance()->GetSkpFileDownloader()->GetLastFailure(sceneId);
    if (failure.GetCause() == DownloadFailure::Stopped)
        return;
    const QString name = MMSCMibSingleton<Cache_DataDriver>::instance()->GetItem(sceneId).Get_Name().trimmed();
    QString text = QStringLiteral("传输失败");
    if (!name.isEmpty())
        text = QStringLiteral("[%1]").arg(ThisStringCommon::ElideText(name, 22)) + text;
    if (!failure.UserText().isEmpty())
        text += QStringLiteral("：") + failure.UserText();
    Slot_show_msg_notice(text, false);
}

void UiDriverManager::RemoveUnusedPartialPackage(int sceneId, const QString &url)
{
    // As text: the worker that removes it judges it on the disk (a file that
    // is not there, or not a plain file, is left alone).
    const QString folder = GetModelDownloadDir();
    const QString own = ScenePackageFiles::OwnName(sceneId, url);
    const QString package = own.isEmpty() || folder.isEmpty() ? QString() : TransferPaths::JoinInsideAsText(folder, own);
    if (url.isEmpty() || package.isEmpty())
        return;
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostRead(
        this,
        [](LocalStoreDataDriver *store) {
            QList<QPair<TransferDataModel, QString>> records;
            store->GetSceneDownloadRecords(records);
            return records;
        },
        [this, sceneId, url, own, folder, package](const QList<QPair<TransferDataModel, QString>> &records) {
            // Another unfinished download of any user (or this scene's own,
            // started again) that writes the same file keeps it.
            for (const auto &record : records) {
                if (ScenePackageFiles::IsUnfinishedDownload(record.first)
                    && ScenePackageFiles::OwnNameOf(record.first, record.second) == own)
                    return;
            }
            if (MMSCMibSingleton<UE4_Caller>::instance()->IsSceneInstalling(sceneId))
                return;
            if (MMSCMibSingleton<SkItem_DataDriver>::instance()->GetSkpFileDownloader()->IsDownloading(sceneId)) {
                m_deletedDownloads.insert(sceneId, url);
                return;
            }
            // Removed by a worker (set aside first, then removed); the record
            // forgets the file once it is off its name.
            OffThreadJob::Run(
                this,
                [folder, package] {
                    return TransferPaths::StaysInsideOnDisk(folder, package) ? UE4FileHandler::RemovePackage(package)
                                                                               : Removal::None;
                },
                [sceneId, package](Removal removed) {
                    if (removed == Removal::Failed)
                        LogWarn(QStringLiteral("UiDriverManager::RemoveUnusedPartialPackage: delete fail-%1").arg(package));
                    else if (removed == Removal::Gone)
                        MMSCMibSingleton<TransferHistory_DataDriver>::instance()->ForgetScenePackage(sceneId, package);
                });
        });
}

void UiDriverManager::ChangeSkpDownloaderSavePath()
{
    MMSCMibSingleton<SkItem_DataDriver>::instance()->RefreshSkpFolders();
}
