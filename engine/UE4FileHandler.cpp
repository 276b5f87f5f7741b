#include "engine/UE4FileHandler.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/ServerConfig.h"
#include "app/ToolConstants.h"
#include "app/helpers/ThisSystemCommon.h"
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
#include <QRunnable>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kPakSuffix[] = ".pak";
const char kSuccessText[] = "Everything is Ok";
// A package being removed is first set aside in a folder of the program's
// own beside it: "<folder>/.voqvr-removing-XXXXXX", holding the mark
// ".voq-removing" (its first line kSetAsideHead, then the names set aside).
const char kSetAsidePrefix[] = ".voqvr-removing-";
const char kSetAsideMark[] = ".voq-removing";
const char kSetAsideHead[] = "VOQVR: set aside for removal";
const qint64 kSetAsideMarkMax = 64 * 1024;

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

namespace {

// What moving a player package into the scene folder came to, taken on the
// thread that moved it.
struct PakMoved
{
    bool moved = false;
    int error = 0;            // errno when not moved
    bool sourceIsFile = false;
};

} // namespace

void UE4FileHandler::CopyPakPackage(const QString &url)
{
    const QString source = DownloadedPackagePath(url);
    const QString sceneDir = UiHub::Instance()->GetUE4SceneDirInEngineDir();
    const QString target =
        source.isEmpty() ? QString() : ScenePlayerPaths::InstalledPackage(UiHub::Instance()->GetModelDownloadDir(), url);
    // One step: the player never sees a half-copied package, and the
    // downloaded file goes only once the package is in place. A pool worker
    // takes it: on another file system the move copies the whole package,
    // and even a rename may wait on a slow disk.
    OffThreadJob::Run(
        this,
        [source, sceneDir, target] {
            PakMoved result;
            MakeFolderPath(sceneDir);
            errno = 0;
            result.moved = !target.isEmpty() && TransferPaths::MoveReplacing(source, target);
            result.error = result.moved ? 0 : errno;
            result.sourceIsFile = !source.isEmpty() && QFileInfo(source).isFile();
            return result;
        },
        [this](const PakMoved &result) {
            if (!result.moved) {
                LogWarn(QStringLiteral("UE4FileHandler::CopyPakPackage cannot install the package of scene %1").arg(m_sceneId));
                Fail(result.sourceIsFile ? InstallFailure::OfFile(result.error) : InstallFailure(InstallFailure::NoPackage));
                return;
            }
            Report(true);
        });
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
    const InstallFailure failure = InstallFailure::OfUnpack(output);
    LogWarn(QStringLiteral("UE4FileHandler::ExtractScenePackage failed for scene %1: %2")
                .arg(m_sceneId)
                .arg(failure.UserText()));
    if (m_pakOfRunningUnpack.isEmpty()) {
        Fail(failure);
        return;
    }
    // What a failed run wrote may be cut short; a ".pak" left behind would
    // count as installed. A worker removes it (it may be large), and the
    // failure is told once it is gone.
    const QString pak = m_pakOfRunningUnpack;
    OffThreadJob::Run(
        this, [pak] { return QFile::remove(pak); }, [this, failure](bool) { Fail(failure); });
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
    // Freeing a package's gigabyte takes the file system a while, and
    // renaming on a slow disk may too: neither is the window's to wait for.
    // The record no longer names the package by the time the worker runs, so
    // no new download takes it up meanwhile.
    if (package.isEmpty())
        return;
    OffThreadJob::Pool()->start(QRunnable::create([package] {
        ThisSystemCommon::RunCaught("UE4FileHandler::RemoveOffThread", [&] { RemovePackage(package); });
    }));
}

void UE4FileHandler::RemovePackage(const QString &package)
{
    // A link or folder of the user's under the package's name is not the package.
    if (!ScenePackageFiles::IsPlainFileOnDisk(package))
        return;
    const QFileInfo info(package);
    const QString folder = info.path();
    // Set aside first, in a folder made new for it whose mark names it: a
    // removal that does not get through is finished at the next start, from
    // the mark, and nothing else ever is.
    const QString aside = MakeSetAsideFolder(folder, info.fileName());
    if (aside.isEmpty()
        || std::rename(QFile::encodeName(package).constData(),
                       QFile::encodeName(aside + QLatin1Char('/') + info.fileName()).constData()) != 0) {
        if (!TransferPaths::RemoveFileInside(folder, package))
            LogWarn(QStringLiteral("UE4FileHandler::RemovePackage: %1 could not be removed").arg(package));
    }
    if (!aside.isEmpty())
        RemoveSetAsideFolder(aside);
}

QString UE4FileHandler::MakeSetAsideFolder(const QString &folder, const QString &fileName)
{
    if (!TransferPaths::IsPlainFileName(fileName) || fileName == QLatin1String(kSetAsideMark))
        return QString();
    // mkdtemp makes the folder new, readable by the program's user alone:
    // no folder that was there before is ever taken for it.
    QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kSetAsidePrefix) + "XXXXXX");
    if (!::mkdtemp(path.data()))
        return QString();
    const QString made = QFile::decodeName(path);
    const QByteArray mark = QFile::encodeName(made + QLatin1Char('/') + QLatin1String(kSetAsideMark));
    // The name as the disk has it, as it is read back.
    const QByteArray text = QByteArray(kSetAsideHead) + '\n' + QFile::encodeName(fileName) + '\n';
    const int fd = ::open(mark.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool written = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
    if (fd >= 0)
        ::close(fd);
    if (!written) {
        ::unlink(mark.constData());
        ::rmdir(path.constData());
        return QString();
    }
    return made;
}

bool UE4FileHandler::RemoveSetAsideFolder(const QString &aside)
{
    struct stat info;
    const QByteArray folder = QFile::encodeName(aside);
    if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // The mark: a file (not a link) the program wrote, its first line the
    // program's own, then the names of the files it set aside there.
    const QString markPath = aside + QLatin1Char('/') + QLatin1String(kSetAsideMark);
    if (!ScenePackageFiles::IsPlainFileOnDisk(markPath))
        return false;
    QFile mark(markPath);
    if (!mark.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = mark.read(kSetAsideMarkMax).split('\n');
    mark.close();
    if (lines.isEmpty() || lines.first() != kSetAsideHead)
        return false;
    bool allGone = true;
    for (int i = 1; i < lines.size(); ++i) {
        const QString name = QFile::decodeName(lines.at(i));
        if (name.isEmpty() || !TransferPaths::IsPlainFileName(name) || name == QLatin1String(kSetAsideMark))
            continue;
        const QString path = aside + QLatin1Char('/') + name;
        if (ScenePackageFiles::IsPlainFileOnDisk(path) && !QFile::remove(path)) {
            allGone = false;
            LogWarn(QStringLiteral("UE4FileHandler: %1, set aside for removal, could not be removed").arg(path));
        }
    }
    // The mark stays with what could not be removed, for the next start.
    if (!allGone)
        return true;
    QFile::remove(markPath);
    // Anything else put there stays, and so does the folder then.
    if (::rmdir(folder.constData()) != 0)
        LogWarn(QStringLiteral("UE4FileHandler: %1 holds files the program did not set aside; left").arg(aside));
    return true;
}

void UE4FileHandler::RemoveSetAsidePackages(const QString &folder)
{
    // Only a folder holding the program's mark is its own: a name that
    // merely looks like one is the user's and stays.
    const QFileInfoList entries = QDir(folder).entryInfoList({QLatin1String(kSetAsidePrefix) + QLatin1Char('*')},
                                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!RemoveSetAsideFolder(entry.absoluteFilePath()))
            LogInfo(QStringLiteral("UE4FileHandler: %1 holds no mark of the program's; left as it is")
                        .arg(entry.absoluteFilePath()));
    }
}

void UE4FileHandler::RemoveSetAsidePackagesOffThread(const QString &folder)
{
    if (folder.isEmpty())
        return;
    OffThreadJob::Pool()->start(QRunnable::create([folder] {
        ThisSystemCommon::RunCaught("UE4FileHandler::RemoveSetAsidePackages", [&] { RemoveSetAsidePackages(folder); });
    }));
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
