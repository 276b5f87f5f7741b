#include "app/AppPaths.h"
#include "app/ProgramEndBudget.h"

#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/SettingsWriteQueue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>

#include <sys/stat.h>

QString AppDir;
QString UserDataDir;

QString DefaultUserDataDir()
{
    return QDir::homePath() + "/VOQVR_Data" + "/";
}

namespace {

// The path as the system calls take it, without final slashes: "folder/"
// would make lstat follow a link named folder.
QByteArray NativePath(const QString &path)
{
    QString clean = path;
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return QFile::encodeName(clean);
}

// Takes the bits outside `allowed` off the entry lstat described; the owner's
// own narrowing stays. Links never reach here.
void Tighten(const QByteArray &native, mode_t mode, mode_t allowed)
{
    const mode_t current = mode & 07777;
    if ((current & ~allowed) != 0)
        ::chmod(native.constData(), current & allowed);
}

void MakePrivateTree(const QString &folder)
{
    if (!MakePrivateDir(folder) || QFileInfo(folder).isSymLink())
        return;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (!entry.isSymLink())
            MakePrivateTree(entry.absoluteFilePath());
    }
}

} // namespace

bool MakePrivateDir(const QString &path)
{
    const QByteArray native = NativePath(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            return false;
        // The umask can only narrow 0700 further.
        if (::mkdir(native.constData(), 0700) == 0)
            return true;
        return QFileInfo(path).isDir();
    }
    if (S_ISLNK(st.st_mode))
        return QFileInfo(path).isDir();
    if (!S_ISDIR(st.st_mode))
        return false;
    Tighten(native, st.st_mode, 0700);
    return true;
}

bool MakeFolderPath(const QString &path)
{
    return MakeFolderPath(path, UserDataDir);
}

bool MakeFolderPath(const QString &path, const QString &dataFolder)
{
    const QString target = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(target).isDir())
        return true;
    const QString data = dataFolder.isEmpty() ? QString() : QDir::cleanPath(QDir(dataFolder).absolutePath());
    if (data.isEmpty() || !target.startsWith(data + QLatin1Char('/')))
        return QDir().mkpath(target);
    // Inside the data folder: each missing level is made private. The
    // levels are looked at from the target up to the first one there (each
    // look may take a slow disk's while), then the missing ones made
    // downwards; one made meanwhile by another is taken as MakePrivateDir
    // takes it.
    QStringList missing{target};
    QString level = QFileInfo(target).path();
    while (level != data && !QFileInfo(level).isDir()) {
        missing.prepend(level);
        level = QFileInfo(level).path();
    }
    if (level == data && !MakePrivateDir(data))
        return false;
    for (const QString &folder : qAsConst(missing)) {
        // The umask can only narrow 0700 further.
        if (::mkdir(NativePath(folder).constData(), 0700) != 0 && !(errno == EEXIST && MakePrivateDir(folder)))
            return false;
    }
    return true;
}

void MakePrivateFile(const QString &path)
{
    const QByteArray native = NativePath(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    Tighten(native, st.st_mode, 0600);
}

void MakeDataFolderPrivate(const QString &dataFolder, const QStringList &fileFolders)
{
    MakePrivateTree(dataFolder);
    QStringList folders{dataFolder};
    folders += fileFolders;
    for (const QString &folder : folders) {
        if (QFileInfo(folder).isSymLink())
            continue;
        const QFileInfoList files =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QFileInfo &file : files)
            MakePrivateFile(file.absoluteFilePath());
    }
}

QString ApplicationFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

namespace {

std::atomic<bool> &OpenTimeLater()
{
    static std::atomic<bool> later{false};
    return later;
}

} // namespace

QString ProgramDir()
{
    return AppDir.isEmpty() ? ApplicationFolder() + "/" : AppDir;
}

QString UpdatePackageDir(const QString &dataDir)
{
    QString folder = dataDir;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("update/");
}

bool MakeUpdatePackageDir(const QString &dataDir)
{
    // An existing data folder keeps its mode: start-up of the main program sees to it.
    if (!QFileInfo(dataDir).isDir() && !MakePrivateDir(dataDir))
        return false;
    const QString folder = UpdatePackageDir(dataDir);
    if (!MakePrivateDir(folder))
        return false;
    struct stat st {};
    return ::lstat(NativePath(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The program folder as start-up set it (the running program's own folder
// before that), without its final "/".
AppPaths::AppPaths() : AppPaths(QDir::cleanPath(ProgramDir())) {}

AppPaths::AppPaths(const QString &appFolder)
{
    appDir = appFolder + "/";
    userDataDir = DefaultUserDataDir();
    MakePrivateDir(userDataDir);

    // The Windows version question has one answer on this platform: every
    // supported system is newer than the oldest one the program knew.
    isVistaOrLater = true;

    settingsFile = userDataDir + "settings.ini";
    Files()->Open(settingsFile);
    Files()->Value(settingsFile, "paths/dialog_default", lastDialogDir);
    if (lastDialogDir.isEmpty())
        lastDialogDir = QDir::homePath();

    const QString modeFile = appDir + "mode_config.ini";
    if (QFile::exists(modeFile)) {
        QSettings mode(modeFile, QSettings::IniFormat);
        if (mode.value("RUN_MODE").toString() == "Dev") {
            isDevMode = true;
            ue4ProcessName = mode.value("UE4_PROCESS_NAME").toString();
        }
    }

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        documentsIniFile = documents + "/VOQVR/VOQVR.ini";

    tmpFile = userDataDir + "tmp.ini";
    isFirstRun = !QFile::exists(tmpFile);
    Files()->Open(tmpFile);
    if (!OpenTimeLater())
        RecordOpenTime();
}

void AppPaths::SetOpenTimeRecordedLater(bool later)
{
    OpenTimeLater() = later;
}

void AppPaths::RecordOpenTime()
{
    Files()->Set(tmpFile, "last_open_time", QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"));
}

SettingsWriteQueue *AppPaths::Files()
{
    return MMSCMibSingleton<SettingsWriteQueue>::instance();
}

AppPaths::~AppPaths()
{
    if (SettingsWriteQueue *writer = MMSCMibSingleton<SettingsWriteQueue>::existing())
        writer->Finish(kDeleteWaitMs);
}

bool AppPaths::FinishWrites(int boundMs)
{
    if (Files()->Finish(boundMs))
        return true;
    LogWarn(QStringLiteral("AppPaths: settings writes still queued after %1 ms; settings.ini or tmp.ini may lack "
                           "the latest values")
                .arg(boundMs));
    return false;
}

void AppPaths::FinishWritesAtProgramEnd()
{
    SettingsWriteQueue::EndOfProgram();
}

void AppPaths::SetLastDialogDir(const QString &filePath)
{
    // A path with a drive letter ("D:/work/a/b.png") counts as absolute, as it
    // does for the paths other copies of the program stored.
    const QFileInfo info(filePath);
    const bool drivePath = filePath.size() > 2 && filePath.at(0).isLetter() && filePath.at(1) == ':';
    lastDialogDir = drivePath ? info.path() : info.absolutePath();
    Files()->Set(settingsFile, "paths/dialog_default", lastDialogDir);
}

void AppPaths::SetValue(const QString &key, const QString &value)
{
    Files()->Set(tmpFile, key, value);
}

void AppPaths::GetValue(const QString &key, QString &value) const
{
    Files()->Value(tmpFile, key, value);
}
