/*
 * Replaces the program's files with those of a downloaded package and restarts the program. The
 * download begins at once in automatic mode and otherwise on the window's signal; slot_downOver
 * then hands a package with code 1 to Apply. ReplaceAndRestart moves the old entries into a backup
 * folder, copies the unpacked ones in and, on failure, uses m_made and m_moved to undo exactly
 * what this run did. The steps depend on their order: the main program must be closed before
 * anything moves, and the backup goes only when the new files or the old ones are in place.
 */
#include "updater/SN_Updata.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/startup/PK_ProcessCout.h"
#include "platform/ProcessTable.h"
#include "platform/archives/ZipLibrary.h"
#include "updater/DownUrlFile.h"
#include "updater/UpdaterConsole.h"
#include "updater/windows/Down_loading_show_new.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

// How many times the user is asked to close the main program before the update gives up.
const int kCloseRounds = 10;

// An executable name of the program folder: one plain path component.
bool IsPlainName(const QString &name)
{
    // Refuses names such as "../x", which would lead out of the program folder once joined to it.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QDateTime ModifiedTime(const QString &path)
{
    // A missing file gives a null time, so a main program that the package brings for the first
    // time counts as changed.
    const QFileInfo info(path);
    return info.exists() ? info.lastModified() : QDateTime();
}

} // namespace

// The codes "v" and "s" both stand for VOQVR.exe; any other code is itself taken as the
// executable's name and is checked only in ReplaceAndRestart.
SN_Updata::SN_Updata(bool automatic, const QString &programCode, bool manual, QWidget *parent)
    : QWidget(parent),
      m_automatic(automatic),
      m_ops(UpdateFileOps::System()),
      m_starter(UpdaterHooks::StartDetached),
      m_mainExecutable(programCode == QLatin1String("v") || programCode == QLatin1String("s")
                           ? QStringLiteral("VOQVR.exe")
                           : programCode),
      m_manual(manual),
      m_programDir(QCoreApplication::applicationDirPath()),
      m_prompter(UpdaterHooks::ShowQuestion),
      m_quitter(UpdaterHooks::Quit)
{
}

SN_Updata::~SN_Updata()
{
    // During destruction this call runs SN_Updata's own DeleteWindow, even for a derived object,
    // so a derived class must free its own window.
    DeleteWindow();
}

bool SN_Updata::start(const QString &url, const QString &md5)
{
    if (m_automatic)
        return BeginDownload(url, md5);
    m_window = new Down_loading_show_new(m_manual);
    m_window->SetQuitter(m_quitter);
    m_window->show();
    m_window->SetProgress(0);
    m_window->SetDownloadArgs(url, md5);
    m_window->LoadReleaseNotes();
    // The download waits for this signal, so the phase cannot have ended yet and start returns
    // false.
    connect(m_window, &Down_loading_show_new::signal_begin_downloading, this, &SN_Updata::slot_down_start);
    return false;
}

bool SN_Updata::BeginDownload(const QString &url, const QString &md5)
{
    m_downloader = new DownUrlFile(this);
    // A limit of 0 or less leaves the downloader's own default in force.
    if (m_inactivityLimitMs > 0)
        m_downloader->SetInactivityLimitMs(m_inactivityLimitMs);
    // Connected before start, which may report its result inside the call; slot_downOver then
    // already runs and needs m_downloader set.
    connect(m_downloader, &DownUrlFile::send_message, this, &SN_Updata::slot_downOver);
    connect(m_downloader, &DownUrlFile::send_updateDataReadProgress, this, &SN_Updata::slot_updateDataReadProgress);
    m_downloader->SetExpectedMd5(md5);
    m_downloader->start(url);
    // True means the result was already handled and signal_updata_over() already emitted.
    return m_downloader->IsFinishedAtOnce();
}

void SN_Updata::DeleteWindow()
{
    delete m_window;
    m_window = nullptr;
}

void SN_Updata::slot_down_start(const QString &url, const QString &md5)
{
    BeginDownload(url, md5);
}

int SN_Updata::Percent(qint64 received, qint64 total)
{
    if (total <= 0 || received < 0)
        return -1;
    // Multiplied before dividing, since integer division would otherwise drop the fraction: 50 of
    // 200 gives 5000 / 200 = 25, while 50 / 200 would be 0.
    return int(received * 100 / total);
}

int SN_Updata::Unpack(const QString &zipPath, const QString &folder)
{
    ZipLibrary *zip = ZipLibrary::Loaded();
    // A library that is not loaded counts as a failed extraction, as callers take 0 for failure.
    return zip ? zip->ZipExtract(zipPath, folder) : 0;
}

void SN_Updata::slot_updateDataReadProgress(qint64 received, qint64 total)
{
    const int percent = Percent(received, total);
    if (percent >= 0 && !m_automatic && m_window)
        m_window->SetProgress(percent);
}

void SN_Updata::Over()
{
    if (m_over)
        return;
    // Set before the signal, so a slot that leads back here cannot emit it a second time.
    m_over = true;
    emit signal_updata_over();
}

void SN_Updata::slot_downOver(int code)
{
    // Other codes skip Apply and leave m_success as it is, but the phase still ends.
    if (code == 1 && Apply(m_downloader->GetLocalPath()))
        m_success = true;
    Over();
}

bool SN_Updata::WaitForMainProgramToClose()
{
    const QByteArray name = QByteArray::fromStdString(QStringToGbk(m_mainExecutable));
    // The count is taken before each prompt, so a program that is not running causes no question.
    for (int round = 0; round < kCloseRounds; ++round) {
        if (CountProcessesByName(name.constData()) == 0)
            break;
        m_prompter(QStringLiteral("更新提示"), QStringLiteral("请先退出%1程序").arg(m_mainExecutable));
    }
    // Counted once more, because the user may have closed the program in answer to the tenth
    // prompt.
    return CountProcessesByName(name.constData()) == 0;
}

bool SN_Updata::Apply(const QString &packagePath)
{
    // A failed run leaves the program folder as it found it, its own times
    // included: the backup and unpacked folders came and went inside it.
    UpdateFileOps::EntryTimes rootTimes;
    // Read before the backup folder is made, which would already change the folder's times. If
    // reading fails, nothing is written back later.
    const bool timesRead = m_ops->ReadTimes(m_programDir, &rootTimes);
    if (ReplaceAndRestart(packagePath))
        return true;
    if (timesRead && !m_ops->WriteTimes(m_programDir, rootTimes))
        qDebug() << "SN_Updata: the program folder's times could not be put back";
    return false;
}

bool SN_Updata::ReplaceAndRestart(const QString &packagePath)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString programDir = m_programDir;
    // Both folders lie inside the program folder, so moving entries to the backup and back is
    // normally a rename on one file system.
    const QString unpacked = programDir + QLatin1Char('/') + stamp + QStringLiteral("_zip");
    const QString backup = programDir + QLatin1Char('/') + stamp + QStringLiteral("_old");

    // The program code comes from the command line: it must name a file of
    // the program folder, nothing above or beside it.
    const QString executableName = ProcessTable::NativeExecutableName(m_mainExecutable);
    if (!IsPlainName(executableName)) {
        qDebug() << "SN_Updata: refused main executable name" << m_mainExecutable;
        return false;
    }
    const QString mainPath = programDir + QLatin1Char('/') + executableName;

    if (m_ops->TypeOf(backup) != UpdateFileOps::Kind::Folder && !m_ops->MakeFolder(backup, programDir))
        return false;
    // Taken before the main program's file can be moved, to be compared with the time after the
    // update.
    const QDateTime before = ModifiedTime(mainPath);

    // The empty backup folder stays when the main program does not close.
    if (!WaitForMainProgramToClose())
        return false;

    const int unpackResult = Unpack(packagePath, unpacked);
    // Nothing has been moved yet, so removing the two new folders is enough to undo the run.
    if (unpackResult == 0) {
        RemoveFolder(unpacked);
        RemoveFolder(backup);
        return false;
    }

    // RestoreBackup deletes what m_made lists and moves back what m_moved lists, so both must
    // describe this run only.
    m_moved.clear();
    m_made.clear();
    // Copying starts only when every target was moved away; a failure in either step leads to
    // RestoreBackup, which a success skips.
    const bool applied = BackupTargets(programDir, unpacked, backup) && ApplyPackage(unpacked, programDir);
    const bool restored = applied || RestoreBackup(backup, programDir);
    // Removed whatever the outcome, as restoring needs only the backup.
    RemoveFolder(unpacked);
    if (!restored) {
        // The backup holds the only copy of what is not back in place.
        UpdaterPrint(QStringLiteral("恢复备份未完成，被替换的文件保留在") + backup);
        return false;
    }
    RemoveFolder(backup);
    if (!applied)
        return false;

    const QDateTime after = ModifiedTime(mainPath);
    UpdaterPrint(QString::number(unpackResult));
    QStringList arguments;
    // SetTime gives copied files the package's times, so an equal time means the main program was
    // not in the package or carries the same time. Only a changed main program in a run that is
    // not automatic starts without "/autoStart".
    if (before != after) {
        if (m_automatic)
            arguments << QStringLiteral("/autoStart");
    } else {
        arguments << QStringLiteral("/autoStart");
    }
    m_starter(mainPath, arguments);
    return true;
}

bool SN_Updata::VisibleEntries(const QString &folder, QStringList *names)
{
    QStringList all;
    if (!m_ops->List(folder, &all))
        return false;
    names->clear();
    for (const QString &name : all) {
        // Dot-names and entries of kind Other are skipped for backup and copying alike, so neither
        // step touches a target the other does not know of.
        if (name.startsWith(QLatin1Char('.')))
            continue;
        if (m_ops->TypeOf(folder + QLatin1Char('/') + name) == UpdateFileOps::Kind::Other)
            continue;
        names->append(name);
    }
    return true;
}

bool SN_Updata::BackupTargets(const QString &programDir, const QString &unpacked, const QString &backup)
{
    QStringList names;
    if (!VisibleEntries(unpacked, &names))
        return false;
    // Only names the package brings are moved; everything else in the program folder stays where
    // it is.
    for (const QString &name : names) {
        const QString from = programDir + QLatin1Char('/') + name;
        if (m_ops->TypeOf(from) == UpdateFileOps::Kind::Missing)
            continue;
        // Moved whole, dot-files, modes, times and links included.
        if (!m_ops->Rename(from, backup + QLatin1Char('/') + name))
            return false;
        // Recorded only after the rename succeeded, so when a later entry fails, RestoreBackup
        // knows which ones to bring back.
        m_moved << name;
    }
    return true;
}

bool SN_Updata::ApplyPackage(const QString &unpacked, const QString &programDir)
{
    return CopyEntriesOver(unpacked, programDir);
}

bool SN_Updata::CopyEntriesOver(const QString &source, const QString &target)
{
    QStringList names;
    if (!VisibleEntries(source, &names))
        return false;
    // A failed entry does not stop the others; each result is worked out before it is joined with
    // ok, so the copy is always tried.
    bool ok = true;
    for (const QString &name : names) {
        const QString from = source + QLatin1Char('/') + name;
        const QString to = target + QLatin1Char('/') + name;
        // Has to be asked before copying, which would make the entry exist. An entry that is
        // already there is not recorded, so RestoreBackup will not delete it.
        if (m_ops->TypeOf(to) == UpdateFileOps::Kind::Missing)
            m_made << name;  // made by this run, whatever part of it gets written
        if (m_ops->TypeOf(from) == UpdateFileOps::Kind::Folder) {
            ok = CopyFolderOver(from, to, true) && ok;
            continue;
        }
        // An empty path tells RemoveFile there is nothing to remove. The time is set only after a
        // successful copy.
        const bool copied = RemoveFile(m_ops->TypeOf(to) == UpdateFileOps::Kind::Missing ? QString() : to)
                            && m_ops->Copy(from, to) && m_ops->SetTime(to, from);
        ok = copied && ok;
    }
    return ok;
}

bool SN_Updata::CopyFolderOver(const QString &source, const QString &target, bool overwrite)
{
    // An existing folder is merged into, while anything else in its place makes the copy depend on
    // MakeFolder. Unlike CopyEntriesOver, this method stops at the first failure.
    if (m_ops->TypeOf(target) != UpdateFileOps::Kind::Folder && !m_ops->MakeFolder(target, source))
        return false;
    QStringList names;
    if (!VisibleEntries(source, &names))
        return false;
    for (const QString &name : names) {
        const QString from = source + QLatin1Char('/') + name;
        const QString to = target + QLatin1Char('/') + name;
        if (m_ops->TypeOf(from) == UpdateFileOps::Kind::Folder) {
            if (!CopyFolderOver(from, to, overwrite))
                return false;
            continue;
        }
        if (overwrite && m_ops->TypeOf(to) != UpdateFileOps::Kind::Missing && !RemoveFile(to))
            return false;
        if (!m_ops->Copy(from, to) || !m_ops->SetTime(to, from))
            return false;
    }
    // Set last, because writing entries into the folder changes its modification time.
    return m_ops->SetTime(target, source);
}

bool SN_Updata::RestoreBackup(const QString &backup, const QString &programDir)
{
    bool ok = true;
    // What this run put in goes first, so every moved entry finds its place free.
    for (const QString &name : m_made) {
        const QString path = programDir + QLatin1Char('/') + name;
        const UpdateFileOps::Kind kind = m_ops->TypeOf(path);
        if (kind == UpdateFileOps::Kind::Missing)
            continue;  // its copy failed before anything was made
        // The removal comes before "&& ok", so it is tried even after an earlier one failed.
        ok = (kind == UpdateFileOps::Kind::Folder ? RemoveFolder(path) : RemoveFile(path)) && ok;
    }
    for (const QString &name : m_moved) {
        const QString to = programDir + QLatin1Char('/') + name;
        // An entry the run could not take away again keeps the old one in the backup.
        const bool back = m_ops->TypeOf(to) == UpdateFileOps::Kind::Missing
                          && m_ops->Rename(backup + QLatin1Char('/') + name, to);
        // The remaining entries are still brought back after a failure; the false result makes
        // ReplaceAndRestart keep the backup folder.
        ok = back && ok;
    }
    return ok;
}

bool SN_Updata::RemoveFolder(const QString &path)
{
    const UpdateFileOps::Kind kind = m_ops->TypeOf(path);
    if (kind == UpdateFileOps::Kind::Missing)
        return true;
    if (kind != UpdateFileOps::Kind::Folder)
        return RemoveFile(path);  // a link in a folder's place goes as a link
    QStringList names;
    // Uses the full list, not VisibleEntries, because dot-files and special entries must go too
    // before the folder itself can.
    bool ok = m_ops->List(path, &names);
    for (const QString &name : names) {
        const QString entry = path + QLatin1Char('/') + name;
        const bool removed = m_ops->TypeOf(entry) == UpdateFileOps::Kind::Folder ? RemoveFolder(entry) : RemoveFile(entry);
        ok = removed && ok;
    }
    // Tried even when an entry could not be removed; the result is true only if everything went.
    return m_ops->Remove(path) && ok;
}

bool SN_Updata::RemoveFile(const QString &path)
{
    if (path.isEmpty())
        return true;
    return m_ops->Remove(path);
}
