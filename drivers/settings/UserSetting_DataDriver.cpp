#include "drivers/settings/UserSetting_DataDriver.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisSystemCommon.h"
#include "app/helpers/UnpackFolders.h"
#include "platform/Drives.h"
#include "data/session/UiHub.h"
#include "store/LocalStoreDataDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QMutexLocker>
#include <QFile>

#include <cctype>

namespace {

const char kStoreFolderName[] = "VOQVR_Store/";
// Drives after F: are never chosen for the store folder.
const char kLastStoreDrive = 'F';

QString WithFinalSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// "\" counts as a separator in the folder texts of a move.
QString AbsoluteFolder(const QString &folder)
{
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return WithFinalSlash(QDir::cleanPath(QDir(path).absolutePath()));
}

} // namespace

UserSetting_DataDriver::UserSetting_DataDriver()
{
    Init();
}

QString UserSetting_DataDriver::StoredFolder()
{
    QMutexLocker guard(&m_storedMutex);
    if (!m_storedRead) {
        LocalStoreDataDriver::instance()->ModelFileDownloadDirPath(m_storedFolder, true);
        m_storedRead = true;
    }
    return m_storedFolder;
}

void UserSetting_DataDriver::KeepStoredFolder(const QString &folder)
{
    QMutexLocker guard(&m_storedMutex);
    m_storedFolder = folder;
    m_storedRead = true;
}

bool UserSetting_DataDriver::FolderIsThere(const QString &folder)
{
    // The GUI thread takes the verdict of the last look at this folder (the
    // start's, before the first window, or a worker's since): it never waits
    // for the disk. Every other caller looks again and keeps its verdict.
    const QCoreApplication *app = QCoreApplication::instance();
    const bool guiThread = app && QThread::currentThread() == app->thread();
    {
        QMutexLocker guard(&m_storedMutex);
        if (guiThread && m_seenFolders.contains(folder))
            return m_seenFolders.value(folder);
    }
    const bool there = QDir(folder).exists();
    QMutexLocker guard(&m_storedMutex);
    m_seenFolders.insert(folder, there);
    return there;
}

QString UserSetting_DataDriver::GetModelDownloadDir()
{
    const QString stored = StoredFolder();
    if (!stored.isEmpty() && FolderIsThere(stored))
        return WithFinalSlash(stored);

    const QString pictures = UserConfig().imagesDir;
    if (FolderIsThere(pictures + "/client"))
        return pictures;

    // Without a better drive, a store folder of its own in the user data
    // folder: beside the picture cache, not in it, so that the cache and the
    // downloads never share a folder.
    QString chosen = UserDataDir + kStoreFolderName;
    const QString drive = PickStoreDrive();
    const char homeDrive = Drives::LetterOf(QDir::homePath());
    if (!drive.isEmpty() && drive.at(0).toUpper() != QLatin1Char(homeDrive)) {
        // The drive's root is its mount point here; a mount point the user may
        // not write to gives no store folder there.
        const QString storeFolder = Drives::ToLocalPath(drive + kStoreFolderName);
        if (QDir().mkpath(storeFolder))
            chosen = storeFolder;
        else
            LogWarn(QStringLiteral("UserSetting_DataDriver::GetModelDownloadDir cannot create %1").arg(storeFolder));
    }
    SetModelDownloadDir(chosen);
    return WithFinalSlash(chosen);
}

void UserSetting_DataDriver::SetModelDownloadDir(const QString &folder)
{
    QString value = WithFinalSlash(folder);
    LocalStoreDataDriver::instance()->ModelFileDownloadDirPath(value, false);
    KeepStoredFolder(value);
    if (MakeFolderPath(value)) {
        QMutexLocker guard(&m_storedMutex);
        m_seenFolders.insert(value, true);
    }
    UiHub::Instance()->ShowAppTrayMessage(
        QStringLiteral("当前默认模型下载存放目录:%1").arg(value), true);
}

QString UserSetting_DataDriver::PickStoreDrive()
{
    DriveSpaceList drives;
    ThisSystemCommon::GetDriveSpaceList(drives);
    QString best;
    uint64_t bestFree = 0;
    for (auto it = drives.constBegin(); it != drives.constEnd(); ++it) {
        const char letter = char(std::toupper(static_cast<unsigned char>(it.key().empty() ? 0 : it.key()[0])));
        if (letter > kLastStoreDrive)
            continue;
        if (it.value()->freeAgain > bestFree) {
            bestFree = it.value()->freeAgain;
            best = QString::fromStdString(it.key());
        }
    }
    qDeleteAll(drives);
    return best;
}

bool UserSetting_DataDriver::MoveModelDownloadDir(const QString &newDir, const QString &oldDir)
{
    m_oldDir = AbsoluteFolder(oldDir);
    m_newDir = AbsoluteFolder(newDir);
    m_moveResult = true;
    MoveSketchUpFiles(m_oldDir);
    MoveUnpackedArchiveFolders(m_oldDir);
    return m_moveResult;
}

QString UserSetting_DataDriver::TargetOf(const QString &path) const
{
    return m_newDir + QDir(m_oldDir).relativeFilePath(QFileInfo(path).absoluteFilePath());
}

QFileInfoList UserSetting_DataDriver::EntriesToMove(const QString &folder) const
{
    // Links are not followed: a move takes only what lies in the old tree.
    QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    const QString newFolder = QDir::cleanPath(m_newDir);
    for (int i = entries.size() - 1; i >= 0; --i) {
        if (entries.at(i).isDir() && QDir::cleanPath(entries.at(i).absoluteFilePath()) == newFolder)
            entries.removeAt(i); // the new folder inside the old one: its files have arrived already
    }
    return entries;
}

void UserSetting_DataDriver::MoveSketchUpFiles(const QString &folder)
{
    for (const QFileInfo &entry : EntriesToMove(folder)) {
        if (entry.isDir()) {
            // A folder the program unpacked an archive into moves whole with
            // its archive (MoveUnpackedArchiveFolders), its SketchUp files too.
            if (!UnpackFolders::IsMarked(entry.absoluteFilePath(), UnpackFolders::Model))
                MoveSketchUpFiles(entry.absoluteFilePath());
            continue;
        }
        if (!entry.isFile() || !entry.completeSuffix().contains(QLatin1String("sk")))
            continue;
        const QString target = TargetOf(entry.absoluteFilePath());
        MakeFolderPath(QFileInfo(target).absolutePath());
        if (QFile::copy(entry.absoluteFilePath(), target)) {
            QFile::remove(entry.absoluteFilePath());
            continue;
        }
        m_moveResult = false;
        LogWarn(QStringLiteral("UserSetting_DataDriver::MoveSketchUpFiles cannot copy %1 to %2")
                    .arg(entry.absoluteFilePath(), target));
    }
}

void UserSetting_DataDriver::MoveUnpackedArchiveFolders(const QString &folder)
{
    for (const QFileInfo &entry : EntriesToMove(folder)) {
        if (entry.isDir()) {
            MoveUnpackedArchiveFolders(entry.absoluteFilePath());
            continue;
        }
        // The archives the program unpacks beside themselves.
        const QString suffix = entry.suffix().toLower();
        if (!entry.isFile() || (suffix != QLatin1String("zip") && suffix != QLatin1String("3vq")))
            continue;
        // Only the folder the program unpacked the archive into: a folder of
        // the user's under the archive's name is not it, and stays. An archive
        // without such a folder has nothing to move; it stays where it is
        // rather than being deleted unmoved.
        const QString archive = entry.absoluteFilePath();
        const QString unpacked = UnpackFolders::Current(archive, UnpackFolders::Model);
        if (unpacked.isEmpty())
            continue;
        // Into a folder made new beside where the archive would go: what lies
        // in the new folder under the archive's name stays as it is.
        const QString targetArchive = TargetOf(archive);
        if (QFileInfo(QFileInfo(targetArchive).absolutePath()).canonicalFilePath() == entry.absoluteDir().canonicalPath()) {
            // The same folder under another spelling: a move onto itself
            // would replace the folder by its copy and then delete both.
            m_moveResult = false;
            continue;
        }
        MakeFolderPath(QFileInfo(targetArchive).absolutePath());
        const QString made = UnpackFolders::MakeNew(targetArchive, UnpackFolders::Model);
        if (!made.isEmpty() && ThisFileCommon::CopyDirRecursive(unpacked, made, true, false)
            && !UnpackFolders::Finish(made, targetArchive, UnpackFolders::Model).isEmpty()) {
            QFile::remove(archive);
            UnpackFolders::RemoveAll(archive, UnpackFolders::Model);
            continue;
        }
        if (!made.isEmpty())
            ThisFileCommon::RemoveDirRecursive(made, false);
        m_moveResult = false;
        LogWarn(QStringLiteral("UserSetting_DataDriver::MoveUnpackedArchiveFolders cannot copy %1 to %2")
                    .arg(unpacked, QFileInfo(targetArchive).absolutePath()));
    }
}

int UserSetting_DataDriver::GetThumbFuncSwitch()
{
    int value = 0;
    LocalStoreDataDriver::instance()->ThumbFuncOnOffStatus(value, true);
    return value;
}

void UserSetting_DataDriver::SetThumbFuncSwitch(int value)
{
    LocalStoreDataDriver::instance()->ThumbFuncOnOffStatus(value, false);
}

int UserSetting_DataDriver::GetActiveDesktopSwitch()
{
    int value = 0;
    LocalStoreDataDriver::instance()->ActiveDesktopOnOffStatus(value, true);
    return value;
}

void UserSetting_DataDriver::SetActiveDesktopSwitch(int value)
{
    LocalStoreDataDriver::instance()->ActiveDesktopOnOffStatus(value, false);
}
