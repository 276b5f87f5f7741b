/*
 * Finds the start-up script folders of 3ds Max and copies a plug-in script into them, removes it
 * again, or reads its version. Install and Uninstall share one path: collect the folders, build
 * the target name, and check ownership before touching an existing file. Ownership rests on a
 * record file that maps a target path to the MD5 of what was written there. A problem in one
 * folder does not stop the work on the others; it only turns the result to false.
 */
#include "legacy/plugins/PluginInstaller3dsmax.h"

#include "app/FileLogger.h"
#include "app/ToolConstants.h"
#include "app/helpers/ThisFileCommon.h"
#include "legacy/plugins/PluginInstallEnvironment.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>

namespace {

// The file system takes "/" on every platform; the installation variables'
// values end with a separator.
const char kStartupSubfolder[] = "scripts/Startup";

QString PluginName()
{
    return QString::fromStdString(MAX_INIT_SCRIPT);
}

} // namespace

PluginInstaller3dsmax::PluginInstaller3dsmax(QObject *parent)
    : QObject(parent), m_parent(parent)
{
}

// The environment has priority, and the slower walk through the settings tree runs only when it
// yields nothing. An empty list makes Install and Uninstall return false.
QStringList PluginInstaller3dsmax::GetStartupFolders()
{
    QStringList folders;
    FindStartupFoldersFromEnvironment(folders);
    if (folders.isEmpty())
        FindStartupFoldersFromIni(folders);
    return folders;
}

void PluginInstaller3dsmax::FindStartupFoldersFromEnvironment(QStringList &folders)
{
    const QStringList entries = PluginInstallEnvironment::Current()->SystemEnvironment();
    for (const QString &entry : entries) {
        if (!entry.contains(QStringLiteral("ADSK_3DSMAX_"), Qt::CaseInsensitive) || !entry.contains(QLatin1Char('=')))
            continue;
        const QStringList parts = entry.split(QLatin1Char('='));
        // Only the variable's name is tested here, so ADSK_3DSMAX_SDK_X=... is dropped while an
        // install path containing "SDK" is kept.
        if (parts.size() < 2 || parts.at(0).contains(QStringLiteral("SDK"), Qt::CaseInsensitive))
            continue;
        // A value of "C:/Max/" gives "C:/Max/scripts/Startup".
        folders << parts.at(1) + QLatin1String(kStartupSubfolder);
    }
}

void PluginInstaller3dsmax::FindStartupFoldersFromIni(QStringList &folders)
{
    const QString base = PluginInstallEnvironment::Current()->DataLocation() + QString::fromStdString(MAX_SETTINGS_SUBPATH);
    if (!QFileInfo(base).isDir()) {
        m_errorText = QStringLiteral("3dsmax 未安装");
        return;
    }
    QStringList inis;
    QDirIterator walk(base, {QStringLiteral("*.ini")}, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        if (QFileInfo(path).absoluteFilePath().contains(QStringLiteral("3dsmax.ini"), Qt::CaseInsensitive))
            inis << path;
    }
    for (const QString &ini : qAsConst(inis)) {
        QFile file(ini);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QTextStream in(&file);
        in.setCodec("UTF-8");
        while (!in.atEnd()) {
            const QString line = in.readLine();
            // The second test is needed because "Additional Startup Scripts" also contains the
            // shorter text.
            if (!line.contains(QStringLiteral("Startup Scripts"), Qt::CaseInsensitive)
                || line.contains(QStringLiteral("Additional Startup Scripts"), Qt::CaseInsensitive))
                continue;
            const QStringList parts = line.split(QLatin1Char('='));
            // Takes only a line with exactly one "=", a folder that exists and one not yet listed,
            // since several ini files may name the same folder.
            if (parts.size() == 2 && !folders.contains(parts.at(1)) && QFileInfo::exists(parts.at(1)))
                folders << parts.at(1);
            // The first matching line settles the file, even when its folder was rejected, so an
            // ini adds at most one folder.
            break;
        }
    }
}

// The new content goes to a temporary file that commit() renames over the target, so a failure
// before that leaves the old file untouched.
bool PluginInstaller3dsmax::ReplaceWithCopy(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The temporary file beside the target gets a name of its own and goes
    // again when the copy fails: nothing else in the folder is touched.
    // Unbuffered, so a short write (a full disk) shows in write()'s count
    // rather than being lost in a later flush.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(64 * 1024);
        // An empty chunk before the end of the file means that reading failed. An empty source
        // never enters the loop and gives an empty target.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();  // the temporary file goes with `out`
            return false;
        }
    }
    return out.commit();
}

namespace {

// Cleaning the path first gives "a//b" and "a/b" the same key. Hashing it keeps slashes out of the
// key, which QSettings would read as group separators.
QString RecordKey(const QString &target)
{
    const QByteArray path = QDir::cleanPath(QFileInfo(target).absoluteFilePath()).toUtf8();
    return QStringLiteral("installed/") + QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Md5).toHex());
}

} // namespace

// True only when the file still has the recorded digest, so a copy edited after installation no
// longer counts as the client's. Links are refused first because isFile() follows them.
bool PluginInstaller3dsmax::IsOurs(const QString &target)
{
    const QFileInfo info(target);
    if (info.isSymLink() || !info.isFile())
        return false;
    QSettings record(PluginInstallEnvironment::Current()->RecordFile(), QSettings::IniFormat);
    const QByteArray written = record.value(RecordKey(target)).toByteArray();
    return !written.isEmpty() && written == ThisFileCommon::GetWholeFileMd5Hex(target);
}

// An empty digest deletes the entry. The sync writes the change out at once.
void PluginInstaller3dsmax::Remember(const QString &target, const QByteArray &digest)
{
    QSettings record(PluginInstallEnvironment::Current()->RecordFile(), QSettings::IniFormat);
    if (digest.isEmpty())
        record.remove(RecordKey(target));
    else
        record.setValue(RecordKey(target), digest);
    record.sync();
}

bool PluginInstaller3dsmax::Install(const QString &pluginPath)
{
    const QStringList folders = GetStartupFolders();
    if (folders.isEmpty())
        return false;
    bool allCurrent = true;
    for (const QString &folder : folders) {
        const QString target = folder + QLatin1Char('/') + PluginName();
        const QFileInfo targetInfo(target);
        LogWarn(QStringLiteral("_plugin_path=%1,_f_path=%2").arg(pluginPath, target));
        // exists() follows links and is false for a dangling one, so links need their own test.
        if (targetInfo.exists() || targetInfo.isSymLink()) {
            if (!targetInfo.isSymLink() && ThisFileCommon::IsSameFile(pluginPath, target)) {
                // Recording an identical file lets a later update or Uninstall recognise it
                // through IsOurs.
                Remember(target, ThisFileCommon::GetWholeFileMd5Hex(target));
                continue;  // the client's own text already
            }
            if (!IsOurs(target)) {
                LogWarn(QStringLiteral("PluginInstaller3dsmax: %1 was not written by the client; left as it is").arg(target));
                allCurrent = false;
                continue;
            }
            // A recorded copy is replaced only when the plug-in is newer: a source from 10:00
            // leaves a target from 11:00 in place, and equal times do too.
            if (QFileInfo(pluginPath).lastModified() <= targetInfo.lastModified())
                continue;
        }
        // The old copy stays in place until the new one is whole.
        if (!ReplaceWithCopy(pluginPath, target)) {
            LogWarn(QStringLiteral("copy error:_plugin_path=%1,_f_path=%2").arg(pluginPath, target));
            allCurrent = false;
            continue;
        }
        // Hashed from the target after the commit, as IsOurs will later compare against that file.
        Remember(target, ThisFileCommon::GetWholeFileMd5Hex(target));
    }
    return allCurrent;
}

bool PluginInstaller3dsmax::Uninstall()
{
    const QStringList folders = GetStartupFolders();
    if (folders.isEmpty())
        return false;
    bool allGone = true;
    for (const QString &folder : folders) {
        const QString target = folder + QLatin1Char('/') + PluginName();
        const QFileInfo info(target);
        // A target that is already absent counts as gone and does not affect the result.
        if (!info.exists() && !info.isSymLink())
            continue;
        if (!IsOurs(target)) {
            LogWarn(QStringLiteral("PluginInstaller3dsmax: %1 was not written by the client; not removed").arg(target));
            allGone = false;
            continue;
        }
        if (!QFile::remove(target)) {
            allGone = false;
            continue;
        }
        // Reached only after a successful removal; a failed one keeps its record, so the next
        // attempt still passes IsOurs.
        Remember(target, QByteArray());
    }
    return allGone;
}

// The first line with "-version:" decides: "-version:1.2" gives "1.2", untrimmed, while a second
// colon in the line gives an empty string. A file that cannot be opened or has no such line gives
// one too.
QString PluginInstaller3dsmax::ReadPluginVersion(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QString();
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.contains(QStringLiteral("-version:"), Qt::CaseInsensitive))
            continue;
        const QStringList parts = line.split(QLatin1Char(':'));
        return parts.size() == 2 ? parts.at(1) : QString();
    }
    return QString();
}
