#include "engine/UE4FileHandler.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"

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
#include "engine/UE4_Caller.h"
#include "platform/archives/Format7zHandler.h"
#include "store/LocalStoreDataDriver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRunnable>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kPakSuffix[] = ".pak";
// A package being removed is first set aside in a folder of the program's
// own beside it: "<folder>/.voqvr-removing-XXXXXXXXXXXX", holding the mark
// ".voq-removing" (its first line kSetAsideHead, then the token the store
// records with the folder, then the name set aside, for a reader).
const char kSetAsidePrefix[] = ".voqvr-removing-";
const char kSetAsideMark[] = ".voq-removing";
const char kSetAsideHead[] = "VOQVR: set aside for removal";
const qint64 kSetAsideMarkMax = 64 * 1024;
const int kSetAsideAttempts = 4;
const int kSetAsideNameLength = 12;
const int kSetAsideTokenLength = 32;
const char kNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const char kTokenCharacters[] = "0123456789abcdef";

int SessionUserId()
{
    return MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
}

QString RandomText(int length, const char *characters)
{
    const int count = int(std::strlen(characters));
    QString text;
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(characters[QRandomGenerator::system()->bounded(count)]);
    return text;
}

// Runs job on the store's writer thread, after the jobs posted before, and
// returns its result; a worker's only (the calling thread waits for it). A
// job the store drops unrun (the program's end) answers Result{}: only the
// job holds the promise, so dropping it breaks the promise and ends the wait.
template <typename Result>
Result OnStore(std::function<Result(LocalStoreDataDriver *)> job)
{
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostJob(
        [promise = std::move(promise), job](LocalStoreDataDriver *store) {
            Result value{};
            ThisSystemCommon::RunCaught("UE4FileHandler: a store job", [&] { value = job(store); });
            promise->set_value(value);
        });
    try {
        return result.get();
    } catch (const std::future_error &) {
        LogWarn(QStringLiteral("UE4FileHandler: a store job was dropped at the program's end"));
        return Result{};
    }
}

bool RecordSetAside(const UE4FileHandler::SetAside &aside)
{
    const LocalStoreDataDriver::SetAsideRow row{aside.folder, aside.token, aside.fileName};
    return OnStore<bool>([row](LocalStoreDataDriver *store) { return store->RecordSetAside(row); });
}

// Through the write queue; nothing waits for it.
void ForgetSetAside(const QString &folder)
{
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostJob(
        [folder](LocalStoreDataDriver *store) { store->ForgetSetAside(folder); });
}

struct StoredSetAsides
{
    bool read = false;
    QList<LocalStoreDataDriver::SetAsideRow> rows;
};

StoredSetAsides StoredRecords()
{
    return OnStore<StoredSetAsides>([](LocalStoreDataDriver *store) {
        StoredSetAsides stored;
        stored.read = store->GetSetAsides(stored.rows);
        return stored;
    });
}

// The set-aside folders a removal of this run is still at work on: the
// sign-in's clean-up leaves them to it.
class BusyFolders
{
public:
    void Take(const QString &folder)
    {
        QMutexLocker lock(&m_mutex);
        m_folders.insert(folder);
    }
    void Leave(const QString &folder)
    {
        QMutexLocker lock(&m_mutex);
        m_folders.remove(folder);
    }
    bool Holds(const QString &folder)
    {
        QMutexLocker lock(&m_mutex);
        return m_folders.contains(folder);
    }

private:
    QMutex m_mutex;
    QSet<QString> m_folders;
};

BusyFolders &BusySetAsides()
{
    static BusyFolders folders;
    return folders;
}

// Removes what the record says was set aside in its folder, the mark and
// the folder, once the folder is the one made for it (a folder, not a link,
// whose mark holds the record's token); the record is forgotten once nothing
// of it is left to remove, or when the folder is not the one it names (that
// folder then stays as it is). False when the file set aside could not be
// removed.
bool ClearSetAsideFolder(const UE4FileHandler::SetAside &aside)
{
    struct stat info;
    const QByteArray folder = QFile::encodeName(aside.folder);
    if (::lstat(folder.constData(), &info) != 0) {
        // Gone already: nothing is left to remove. Else (a disk that does
        // not answer) the record stays for the next sign-in.
        const bool gone = errno == ENOENT;
        if (gone)
            ForgetSetAside(aside.folder);
        return gone;
    }
    const QString markPath = aside.folder + QLatin1Char('/') + QLatin1String(kSetAsideMark);
    QList<QByteArray> lines;
    if (S_ISDIR(info.st_mode) && ScenePackageFiles::IsPlainFileOnDisk(markPath)) {
        QFile mark(markPath);
        if (mark.open(QIODevice::ReadOnly))
            lines = mark.read(kSetAsideMarkMax).split('\n');
    }
    if (lines.size() < 2 || lines.at(0) != kSetAsideHead || lines.at(1) != aside.token.toLatin1()) {
        LogInfo(QStringLiteral("UE4FileHandler: %1 is not the folder the program set aside there; left as it is")
                    .arg(aside.folder));
        ForgetSetAside(aside.folder);
        return true;
    }
    // The name comes from the record: only a plain one names a file inside.
    const QString &name = aside.fileName;
    if (!TransferPaths::IsPlainFileName(name) || name == QLatin1String(kSetAsideMark)) {
        LogWarn(QStringLiteral("UE4FileHandler: the record of %1 names no file inside it; nothing removed by it")
                    .arg(aside.folder));
    } else {
        const QString path = aside.folder + QLatin1Char('/') + name;
        if (ScenePackageFiles::IsPlainFileOnDisk(path) && !QFile::remove(path)) {
            LogWarn(QStringLiteral("UE4FileHandler: %1, set aside for removal, could not be removed; "
                                   "tried again at the next sign-in")
                        .arg(path));
            return false;
        }
    }
    QFile::remove(markPath);
    // Anything else put there stays, and so does the folder then.
    if (::rmdir(folder.constData()) != 0)
        LogWarn(QStringLiteral("UE4FileHandler: %1 holds files the program did not set aside; left").arg(aside.folder));
    ForgetSetAside(aside.folder);
    return true;
}

bool IsPakAddress(const QString &url)
{
    return url.right(4).toLower() == QLatin1String(kPakSuffix);
}

// Writes the 7z signature over the first six bytes of a package that is
// there (opening for writing would create one, so none is made) and is a
// plain file (judged on what was opened: one look at the disk less); any
// thread.
bool WriteArchiveSignature(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    struct stat opened {};
    if (::fstat(file.handle(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return false;
    const QByteArray signature = QByteArray::fromHex("377ABCAF271C");
    const bool written = file.seek(0) && file.write(signature) == signature.size();
    file.close();
    return written;
}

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

namespace {

// What the worker made ready for an install, taken on its thread: the
// player package already there, or the package's signature written back and
// the scene folder made (with the 7-Zip program to run), or the player
// package moved into place; else why not.
struct InstallPrepared
{
    bool installed = false;    // the scene folder holds the player package already
    bool ready = false;        // an archive ready to unpack, or a player package moved
    int error = 0;             // errno when not ready
    bool packageIsFile = false;
    QString package;           // the downloaded package's path
    QString pak;               // the player package's path in the scene folder
    QString program;           // the 7-Zip program to run
};

// The 7-Zip program shipped beside the client; a worker looks for it on the
// disk (Format7zHandler::ResolveProgram), else the configured one is run.
QString ShippedUnpacker()
{
    QString program = ProgramDir() + QString::fromStdString(EXT_TOOLS_DIR) + QString::fromStdString(SCENE_7Z_EXE_NAME);
    program.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return program;
}

} // namespace

void UE4FileHandler::InstallScenePackage(const QString &url)
{
    m_url = url;
    m_userId = SessionUserId();
    UiHub *hub = UiHub::Instance();
    m_downloadFolder = hub->GetModelDownloadDir();
    m_sceneFolder = hub->GetUE4SceneDirInEngineDir();
    m_packageName = ScenePackageFiles::OwnName(m_sceneId, url);
    // As text here; the worker checks it against the disk.
    const QString pak = TransferPaths::JoinInsideAsText(ScenePlayerPaths::SceneFolder(m_downloadFolder),
                                                        ScenePackagePaths::PakName(url));
    if (pak.isEmpty() || (!IsPakAddress(url) && m_packageName.isEmpty())) {
        LogWarn(QStringLiteral("UE4FileHandler::InstallScenePackage found no package of its own for scene %1").arg(m_sceneId));
        Fail(InstallFailure(InstallFailure::NoPackage));
        return;
    }
    // The record comes before the first file: the install is recorded under
    // way by the store's writer, and the worker makes its files only in that
    // answer (a sign-in finishes or undoes an install the program's end cut).
    // Nothing waits for the store here; an install it could not record makes
    // no file.
    const LocalStoreDataDriver::InstallUnderWayRow row{m_sceneId, m_userId, pak};
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostRead(
        this, [row](LocalStoreDataDriver *store) { return store->RecordInstallBegins(row); },
        [this](bool recorded) {
            if (!recorded) {
                LogWarn(QStringLiteral("UE4FileHandler::InstallScenePackage: the install of scene %1 could not be "
                                       "recorded; nothing installed")
                            .arg(m_sceneId));
                Fail(InstallFailure(InstallFailure::Other));
                return;
            }
            Prepare();
        });
}

void UE4FileHandler::Prepare()
{
    // Every look at the disk and every file made is a pool worker's: the
    // package may sit on a slow disk, and the window does not wait for it.
    // The install is the user's own work: ahead of the background's jobs.
    const bool isPak = IsPakAddress(m_url);
    const bool replaces = m_replacesInstalled;
    const QString folder = m_downloadFolder;
    const QString name = m_packageName;
    const QString sceneDir = m_sceneFolder;
    const QString url = m_url;
    const QString shipped = isPak ? QString() : ShippedUnpacker();
    OffThreadJob::RunFirst(
        this,
        [isPak, replaces, folder, name, sceneDir, url, shipped] {
            InstallPrepared result;
            result.pak = ScenePlayerPaths::InstalledPackage(folder, url);
            if (!replaces && !result.pak.isEmpty() && QFileInfo(result.pak).isFile()) {
                result.installed = true;
                return result;
            }
            result.package = name.isEmpty() || folder.isEmpty() ? QString() : TransferPaths::JoinInside(folder, name);
            errno = 0;
            if (isPak) {
                // One step: the player never sees a half-copied package, and
                // the downloaded file goes only once the package is in place.
                // On another file system the move copies the whole package.
                MakeFolderPath(sceneDir);
                result.ready = !result.package.isEmpty() && !result.pak.isEmpty()
                               && TransferPaths::MoveReplacing(result.package, result.pak);
            } else {
                result.ready = !result.package.isEmpty() && !result.pak.isEmpty() && WriteArchiveSignature(result.package)
                               && (MakeFolderPath(sceneDir) || QFileInfo(sceneDir).isDir());
                result.program = Format7zHandler::ResolveProgram(shipped);
            }
            result.error = result.ready ? 0 : errno;
            // Why not, when not: the cause depends on what is there.
            result.packageIsFile = !result.ready && !result.package.isEmpty() && QFileInfo(result.package).isFile();
            return result;
        },
        [this, isPak](const InstallPrepared &result) {
            if (result.installed) {
                qDebug() << "已经下载过了";
                Report(true);
                return;
            }
            if (!result.ready) {
                LogWarn(QStringLiteral("UE4FileHandler::InstallScenePackage cannot install the package of scene %1 (%2)")
                            .arg(m_sceneId)
                            .arg(result.package));
                Fail(result.packageIsFile ? InstallFailure::OfFile(result.error) : InstallFailure(InstallFailure::NoPackage));
                return;
            }
            if (isPak) {
                Report(true);
                return;
            }
            m_pakOfRunningUnpack = result.pak;
            ExtractScenePackage(result.package, result.program);
        });
}

bool UE4FileHandler::RestoreArchiveSignature(const QString &filePath)
{
    return WriteArchiveSignature(filePath);
}

void UE4FileHandler::ExtractScenePackage(const QString &filePath, const QString &program)
{
    // The archive holds the player package under the address's name, also
    // when it was downloaded as "name (1).voqvr" (m_pakOfRunningUnpack).
    const QString target = m_sceneFolder;
    auto *unpacker = new Format7zHandler(program, QString::fromStdString(ServerConfig::ScenePackagePassphrase()), this);
    unpacker->SetProgramResolved(true);
    connect(unpacker, &Format7zHandler::Signal_return_back_handle_result, this, &UE4FileHandler::slot_ExtractFinished);
    unpacker->Call7zWithArgs(false, filePath, target);
}

void UE4FileHandler::slot_CalledProcessLog(QString _outLog)
{
    // A piece of the output says nothing of the run's end: the verdict is
    // traced once it ended (slot_ExtractFinished).
    qDebug().noquote() << _outLog;
}

void UE4FileHandler::slot_ExtractFinished(bool success, QString output)
{
    // Judged on the whole run: its exit code and its complete output.
    if (success) {
        qDebug() << "Succ:解密解压已完成";
        Report(true);
        return;
    }
    qDebug() << "Fail:解密解压失败";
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

UE4FileHandler::Removal UE4FileHandler::RemovePackage(const QString &package)
{
    const SetAside aside = SetAsidePackage(package);
    if (aside.outcome == Removal::Gone)
        RemoveSetAside(aside);
    return aside.outcome;
}

UE4FileHandler::SetAside UE4FileHandler::SetAsidePackage(const QString &package)
{
    // A link or folder of the user's under the package's name is not the package.
    if (!ScenePackageFiles::IsPlainFileOnDisk(package))
        return SetAside();
    const QFileInfo info(package);
    SetAside aside = MakeSetAsideFolderFor(info.path(), info.fileName(), true);
    if (aside.folder.isEmpty()) {
        LogWarn(QStringLiteral("UE4FileHandler: %1 could not be set aside for removal; left").arg(package));
        aside.outcome = Removal::Failed;
        return aside;
    }
    // One step: from here on the name is free, and only this file goes.
    if (std::rename(QFile::encodeName(package).constData(),
                    QFile::encodeName(aside.folder + QLatin1Char('/') + aside.fileName).constData())
        != 0) {
        LogWarn(QStringLiteral("UE4FileHandler: %1 could not be moved aside for removal (%2); left")
                    .arg(package, QString::fromLocal8Bit(std::strerror(errno))));
        RemoveSetAside(aside);
        aside.outcome = Removal::Failed;
        return aside;
    }
    aside.outcome = Removal::Gone;
    return aside;
}

UE4FileHandler::SetAside UE4FileHandler::MakeSetAsideFolder(const QString &folder, const QString &fileName)
{
    return MakeSetAsideFolderFor(folder, fileName, false);
}

UE4FileHandler::SetAside UE4FileHandler::MakeSetAsideFolderFor(const QString &folder, const QString &fileName,
                                                               bool removedNow)
{
    // The name is one of the folder's own files: nothing leads out of it.
    if (!TransferPaths::IsPlainFileName(fileName) || fileName == QLatin1String(kSetAsideMark))
        return SetAside();
    for (int attempt = 0; attempt < kSetAsideAttempts; ++attempt) {
        SetAside aside;
        aside.folder = QDir::cleanPath(folder) + QLatin1Char('/') + QLatin1String(kSetAsidePrefix)
                       + RandomText(kSetAsideNameLength, kNameCharacters);
        aside.token = RandomText(kSetAsideTokenLength, kTokenCharacters);
        aside.fileName = fileName;
        // A sign-in's clean-up of this run leaves it to the removal at work.
        if (removedNow)
            BusySetAsides().Take(aside.folder);
        // Recorded before the folder is there: whatever cuts the removal
        // short, the folder is one the record names. Without a store the
        // removal still goes on; a folder it leaves then stays the user's.
        const bool recorded = RecordSetAside(aside);
        const QByteArray path = QFile::encodeName(aside.folder);
        // mkdir makes the folder new, readable by the program's user alone:
        // no folder that was there before is ever taken for it.
        if (::mkdir(path.constData(), 0700) != 0) {
            const int error = errno;
            if (recorded)
                ForgetSetAside(aside.folder);
            BusySetAsides().Leave(aside.folder);
            if (error == EEXIST)
                continue;
            return SetAside();
        }
        const QByteArray mark = QFile::encodeName(aside.folder + QLatin1Char('/') + QLatin1String(kSetAsideMark));
        const QByteArray text = QByteArray(kSetAsideHead) + '\n' + aside.token.toLatin1() + '\n'
                                + QFile::encodeName(fileName) + '\n';
        const int fd = ::open(mark.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const bool written = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
        if (fd >= 0)
            ::close(fd);
        if (!written) {
            ::unlink(mark.constData());
            ::rmdir(path.constData());
            if (recorded)
                ForgetSetAside(aside.folder);
            BusySetAsides().Leave(aside.folder);
            return SetAside();
        }
        return aside;
    }
    return SetAside();
}

bool UE4FileHandler::RemoveSetAside(const SetAside &aside)
{
    if (aside.folder.isEmpty())
        return true;
    const bool done = ClearSetAsideFolder(aside);
    BusySetAsides().Leave(aside.folder);
    return done;
}

void UE4FileHandler::RemoveSetAsidePackages(const QString &folder)
{
    const StoredSetAsides stored = StoredRecords();
    if (!stored.read) {
        LogWarn(QStringLiteral("UE4FileHandler: the record of what was set aside for removal cannot be read; "
                               "nothing removed"));
        return;
    }
    QSet<QString> known;
    for (const LocalStoreDataDriver::SetAsideRow &row : stored.rows) {
        known.insert(QDir::cleanPath(row.folder));
        // A removal of this run still at work on it.
        if (BusySetAsides().Holds(row.folder))
            continue;
        SetAside aside;
        aside.folder = row.folder;
        aside.token = row.token;
        aside.fileName = row.fileName;
        ClearSetAsideFolder(aside);
    }
    // A folder merely named like one, whatever its mark says, is the user's.
    if (folder.isEmpty())
        return;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QLatin1String(kSetAsidePrefix) + QLatin1Char('*')},
                                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString path = QDir::cleanPath(entry.absoluteFilePath());
        if (!known.contains(path))
            LogInfo(QStringLiteral("UE4FileHandler: %1 is not in the program's record of what it set aside; left as it is")
                        .arg(path));
    }
}

void UE4FileHandler::RemoveSetAsidePackagesOffThread(const QString &folder)
{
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
                                  const QString &trace, int userId, bool recordsLoaded)
{
    UiHub *hub = UiHub::Instance();
    const InstallFailure cause = ok ? InstallFailure() : failure.IsFailure() ? failure : InstallFailure(InstallFailure::Other);
    hub->ShowAppTrayMessage(ok ? QStringLiteral("场景文件安装完毕") : cause.NoticeText(), true);
    // The package goes once installed, or when another try could not do
    // better with it; only the scene's own package is ever removed (a worker
    // looks at the disk).
    const bool kept = !ok && cause.KeepsPackage();
    const QString name = sceneId > 0 && !url.isEmpty() ? ScenePackageFiles::OwnName(sceneId, url) : QString();
    const QString package = kept || name.isEmpty() ? QString() : TransferPaths::JoinInsideAsText(hub->GetModelDownloadDir(), name);
    // Recorded after the transfer's own end, which was posted before this
    // install could end: the outcome, the downloaded scene, then the end of
    // the install's record, each after the one before on the store's writer.
    // The package goes only once they are written, so an end that drops them
    // leaves it for the next sign-in (which installs it again) rather than a
    // player package no record owns.
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    QMetaObject::invokeMethod(
        history,
        [history, sceneId, cause, kept, ok, recordsLoaded, userId, package, trace] {
            history->SetSceneInstallOutcome(sceneId, cause.Code(), kept);
            if (ok && recordsLoaded)
                MMSCMibSingleton<Cache_DataDriver>::instance()->AddLoadedScene(sceneId);
            UE4_Caller *bridge = MMSCMibSingleton<UE4_Caller>::instance();
            MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostRead(
                bridge, [sceneId, userId](LocalStoreDataDriver *store) { return store->RecordInstallEnds(sceneId, userId); },
                [bridge, sceneId, package, trace](bool) {
                    if (package.isEmpty())
                        return;
                    qDebug().noquote() << trace + ",delete=" + package;
                    bridge->RemoveSceneFilesAside(sceneId, QString(), package);
                });
        },
        Qt::QueuedConnection);
}

#include "moc_UE4FileHandler.cpp"
