#include "engine/UE4FileHandler.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/ServerConfig.h"
#include "app/ToolConstants.h"
#include "data/session/UiHub.h"
#include "data/transfers/paths/ScenePackagePaths.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "data/transfers/paths/TransferPaths.h"
#include "drivers/transfers/ScenePackageFiles.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "platform/archives/Format7zHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

const char kPakSuffix[] = ".pak";
const char kSuccessText[] = "Everything is Ok";

bool IsPakAddress(const QString &url)
{
    return url.right(4).toLower() == QLatin1String(kPakSuffix);
}

// Writes the 7z signature over the first six bytes of a package that is
// there (opening for writing would create one); any thread.
bool WriteArchiveSignature(const QString &filePath)
{
    QFile file(filePath);
    if (!QFileInfo(filePath).isFile() || !file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    const QByteArray signature = QByteArray::fromHex("377ABCAF271C");
    const bool written = file.seek(0) && file.write(signature) == signature.size();
    file.close();
    return written;
}

// What writing the signature came to, taken on the thread that wrote it.
struct SignatureWritten
{
    bool written = false;
    int error = 0;        // errno when not written
    bool isFile = false;  // the package was there
};

} // namespace

bool IsScenePackageInstalled(const QString &url)
{
    const QString installed = ScenePlayerPaths::InstalledPackage(UiHub::Instance()->GetModelDownloadDir(), url);
    return !installed.isEmpty() && QFileInfo(installed).isFile();
}

UE4FileHandler::UE4FileHandler(QObject *owner, int sceneId) : QObject(owner), m_owner(owner), m_sceneId(sceneId)
{
    if (m_owner)
        connect(this, SIGNAL(Signal_FinishSceneInstall(int, bool)), m_owner, SLOT(Slot_SceneFinishedInstall(int, bool)));
}

QString UE4FileHandler::DownloadedPackagePath(const QString &url) const
{
    // The file name comes from the scene's record (or, for an older one, the
    // server's address): it must name a file inside the download folder.
    return ScenePackageFiles::OwnPath(m_sceneId, url);
}

void UE4FileHandler::InstallScenePackage(const QString &url)
{
    m_url = url;
    if (IsScenePackageInstalled(url)) {
        qDebug() << "已经下载过了";
        Report(true);
        return;
    }
    if (IsPakAddress(url)) {
        CopyPakPackage(url);
        return;
    }
    const QString path = DownloadedPackagePath(url);
    if (path.isEmpty()) {
        LogWarn(QStringLiteral("UE4FileHandler::InstallScenePackage found no package of its own for scene %1").arg(m_sceneId));
        Fail(InstallFailure(InstallFailure::NoPackage));
        return;
    }
    // The package is opened for its signature on a pool thread: it may sit
    // on a slow disk, and the window does not wait for that.
    OffThreadJob::Run(
        this,
        [path] {
            SignatureWritten result;
            errno = 0;
            result.written = WriteArchiveSignature(path);
            result.error = result.written ? 0 : errno;
            result.isFile = result.written || QFileInfo(path).isFile();
            return result;
        },
        [this, path](const SignatureWritten &result) {
            if (!result.written) {
                LogWarn(QStringLiteral("UE4FileHandler::InstallScenePackage found no package of scene %1 at %2")
                            .arg(m_sceneId)
                            .arg(path));
                Fail(result.isFile ? InstallFailure::OfFile(result.error) : InstallFailure(InstallFailure::NoPackage));
                return;
            }
            ExtractScenePackage(path);
        });
}

bool UE4FileHandler::RestoreArchiveSignature(const QString &filePath)
{
    return WriteArchiveSignature(filePath);
}

void UE4FileHandler::ExtractScenePackage(const QString &filePath)
{
    const QString target = UiHub::Instance()->GetUE4SceneDirInEngineDir();
    MakeFolderPath(target);
    // The archive holds the player package under the address's name, also
    // when it was downloaded as "name (1).voqvr".
    QString pakName = m_url.isEmpty() ? QFileInfo(filePath).fileName() : ScenePackagePaths::PakName(m_url);
    pakName.replace(QString::fromStdString(SCENE_PACKAGE_EXT), QLatin1String(kPakSuffix), Qt::CaseInsensitive);
    m_pakOfRunningUnpack = pakName.isEmpty() ? QString() : TransferPaths::JoinInside(target, pakName);

    // The shipped program's name; the wrapper falls back to the configured
    // 7-Zip program when there is none beside the client.
    QString program = ProgramDir() + QString::fromStdString(EXT_TOOLS_DIR) + QString::fromStdString(SCENE_7Z_EXE_NAME);
    program.replace(QLatin1Char('\\'), QLatin1Char('/'));
    auto *unpacker = new Format7zHandler(program, QString::fromStdString(ServerConfig::ScenePackagePassphrase()), this);
    connect(unpacker, &Format7zHandler::Signal_return_back_handle_result, this, &UE4FileHandler::slot_ExtractFinished);
    unpacker->Call7zWithArgs(false, filePath, target);
}

void UE4FileHandler::CopyPakPackage(const QString &url)
{
    const QString source = DownloadedPackagePath(url);
    const QString sceneDir = UiHub::Instance()->GetUE4SceneDirInEngineDir();
    MakeFolderPath(sceneDir);
    const QString target =
        source.isEmpty() ? QString() : ScenePlayerPaths::InstalledPackage(UiHub::Instance()->GetModelDownloadDir(), url);
    // One step: the player never sees a half-copied package, and the
    // downloaded file goes only once the package is in place.
    errno = 0;
    if (target.isEmpty() || !TransferPaths::MoveReplacing(source, target)) {
        const int error = errno;
        LogWarn(QStringLiteral("UE4FileHandler::CopyPakPackage cannot install the package of scene %1").arg(m_sceneId));
        Fail(source.isEmpty() || !QFileInfo(source).isFile() ? InstallFailure(InstallFailure::NoPackage)
                                                              : InstallFailure::OfFile(error));
        return;
    }
    Report(true);
}

void UE4FileHandler::slot_CalledProcessLog(QString _outLog)
{
    qDebug().noquote() << _outLog;
    if (_outLog.contains(QLatin1String(kSuccessText)))
        qDebug() << "Succ:解密解压已完成";
    else
        qDebug() << "Fail:解密解压失败";
}

void UE4FileHandler::slot_ExtractFinished(bool success, QString output)
{
    if (success) {
        Report(true);
        return;
    }
    // What a failed run wrote may be cut short; a ".pak" left behind would
    // count as installed.
    if (!m_pakOfRunningUnpack.isEmpty())
        QFile::remove(m_pakOfRunningUnpack);
    const InstallFailure failure = InstallFailure::OfUnpack(output);
    LogWarn(QStringLiteral("UE4FileHandler::ExtractScenePackage failed for scene %1: %2")
                .arg(m_sceneId)
                .arg(failure.UserText()));
    Fail(failure);
}

void UE4FileHandler::Fail(const InstallFailure &failure)
{
    if (!m_reported)
        m_failure = failure.IsFailure() ? failure : InstallFailure(InstallFailure::Other);
    Report(false);
}

void UE4FileHandler::Report(bool ok)
{
    if (m_reported)
        return;
    m_reported = true;
    if (!ok && !m_failure.IsFailure())
        m_failure = InstallFailure(InstallFailure::Other);
    emit Signal_FinishSceneInstall(m_sceneId, ok);
}

void UE4FileHandler::RemoveOffThread(const QString &package)
{
    // Freeing a package's gigabyte takes the file system a while, which is
    // not the window's to wait for. The file leaves its name at once, so a
    // new download of the scene never meets it. A file left under such a
    // name by a run that ended first goes with the next package's removal.
    static std::atomic<int> counter{0};
    const QFileInfo info(package);
    const QString suffix = info.suffix();
    const qint64 pid = QCoreApplication::applicationPid();
    const QString doomed = info.path() + QLatin1Char('/') + info.completeBaseName()
                           + QStringLiteral(".removing-%1-%2").arg(pid).arg(++counter)
                           + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    if (std::rename(QFile::encodeName(package).constData(), QFile::encodeName(doomed).constData()) != 0) {
        QFile::remove(package);
        return;
    }
    const QString folder = info.path();
    OffThreadJob::Pool()->start(QRunnable::create([doomed, folder, pid] {
        QFile::remove(doomed);
        RemoveEarlierRunsLeftovers(folder, pid);
    }));
}

void UE4FileHandler::RemoveEarlierRunsLeftovers(const QString &folder, qint64 pid)
{
    // Only names this removal makes, of another process: this run's own are
    // each being removed by their own job.
    static const QRegularExpression doomedName(QStringLiteral("\\.removing-(\\d+)-\\d+(\\.[^.]*)?$"));
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.removing-*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch match = doomedName.match(entry.fileName());
        if (match.hasMatch() && match.captured(1).toLongLong() != pid && !entry.isSymLink())
            QFile::remove(entry.absoluteFilePath());
    }
}

QString UE4FileHandler::CachedPackageUrl(int sceneId)
{
    std::string text;
    MMSCMibSingleton<Cache_DataDriver>::instance()->GetItemJsonText(sceneId, &text);
    Json::Value item;
    ThisJsonCommon::Parse(text, &item);
    return ThisJsonCommon::ToText(ThisJsonCommon::Member(item, "ue4Uri"));
}

void UE4FileHandler::AfterInstall(int sceneId, const QString &url, bool ok, const InstallFailure &failure,
                                  const QString &trace)
{
    UiHub *hub = UiHub::Instance();
    const InstallFailure cause = ok ? InstallFailure() : failure.IsFailure() ? failure : InstallFailure(InstallFailure::Other);
    hub->ShowAppTrayMessage(ok ? QStringLiteral("场景文件安装完毕") : cause.NoticeText(), true);
    // The package goes once installed, or when another try could not do
    // better with it; only the scene's own package is ever removed.
    const bool kept = !ok && cause.KeepsPackage();
    const QString package = sceneId > 0 && !url.isEmpty() ? ScenePackageFiles::OwnPath(sceneId, url) : QString();
    const bool removed = !kept && !package.isEmpty() && QFileInfo(package).isFile();
    if (removed) {
        RemoveOffThread(package);
        qDebug().noquote() << trace + ",delete=" + package;
    }
    // Recorded after the transfer's own end, which was posted before this
    // install could end.
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    QMetaObject::invokeMethod(
        history, [history, sceneId, cause, kept] { history->SetSceneInstallOutcome(sceneId, cause.Code(), kept); },
        Qt::QueuedConnection);
}

#include "moc_UE4FileHandler.cpp"
