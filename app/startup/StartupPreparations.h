#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The steps of start-up that guard and prepare the start, each called by main
// at its place in the sequence.

// The executable name counted among the running processes and recorded as
// the install path: "VOQVR.exe" (the executable "VOQVR" here).
QString StartupExecutableName();
// Another such name: the tests' build of the program gives each copy a name of
// its own, so copies started side by side do not count each other.
void SetStartupExecutableName(const QString &name);
// The name the running copies of this program are counted and ended under:
// this process's own executable file name when it differs from the name
// above (a copy the user renamed finds and reaches the copies of its own
// name), else StartupExecutableName(). The latter also when the process list
// cannot be read or does not show this process.
QString RunningCopyName();

// The named mutex of the copies of RunningCopyName(): "VOQVR_Mutex" for the
// usual name, the name's own for a renamed copy (as the counts go by name).
QString ProgramMutexName();

// The first count of running copies. True when another copy runs: the
// command line was then forwarded to it (unless started with "/autoStart")
// and main returns 1 at once. The named mutex decides which copy that is:
// this one takes it here and keeps it when no other copy holds it, so of
// copies started at the same moment exactly one stays. The mutex lives in the
// data folder, so copies of one user and one home find it whatever else their
// environments say. Where it cannot be had, the process list decides: a copy
// ends when an older one (started before it) of this user and this home runs,
// so again exactly one stays.
bool ForwardToRunningCopy(const QStringList &arguments, bool startedByAutoStart);

// Installs the crash handler.
void InstallStartupCrashHandler();

// The named mutex (ProgramMutexName()), kept for the life of the process.
void CreateProgramMutex();

// "install_path" = AppDir + the executable, in the registry key
// "HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node\VOQVR" and in Documents +
// "/VOQVR/VOQVR.ini", both written by the settings writer (SettingsWriteQueue):
// the call returns at once, without a file call. Failures are logged.
void RecordInstallPath();
QString InstallPathValue();

// The program (as the command line names it) and the current updater
// as firewall exceptions; the codes are ignored.
void AddStartupFirewallExceptions(const QString &programArgument);
// AppDir + "VOQVR_Updater_" + dotted version + "exe", as this system names it.
QString CurrentUpdaterPath();

// Qt's own texts (its dialogs' "Look in", "Open", "Cancel" ...) in Chinese:
// the system's qtbase_zh_CN catalogue from Qt's translations folder
// (QLibraryInfo::TranslationsPath, Debian's qttranslations5-l10n), installed
// on the application. The translator (the application's child), or nullptr
// when there is no catalogue there (logged; Qt's texts stay English).
class QTranslator;
QTranslator *InstallQtTranslation(QCoreApplication &app);

// The second count of running copies. True when another copy runs; the
// already-running dialog was shown (unless started with "/autoStart") and
// main returns 1. A copy that owns the named mutex is the one that runs:
// false at once. Without the mutex, only an older copy of this home counts,
// as at the first count.
bool SecondCountFindsRunningCopy(bool startedByAutoStart);

// A copy that runs on without the named mutex (its lock folder or file is not
// this user's own, or cannot be made) says so in the log and in a box, with
// the reason; nothing when it owns the mutex. The box waits in a local event
// loop: call from start-up itself, outside the construction of any
// process-wide object and with no lock held.
void TellOfMissingProgramMutex();

// The message box that tells the user the store's file cannot be used and
// asks whether it may be moved aside; true = "是". Asks on the GUI thread of
// a widget program only (false elsewhere, nobody asked).
bool AskAboutBrokenStore(const QString &file, const QString &reason, bool canMoveAside);

// The message box that tells the user another program is using the store's
// file; true = "重试" (look again), false = "取消" (go on without it while it
// is in use). Asks on the GUI thread of a widget program only (false
// elsewhere, nobody asked).
bool AskAboutStoreInUse(const QString &file);

// Before the first use of the local store (the UI hub's drivers, the update
// check), on the GUI thread and outside the construction of any process-wide
// object: a store file that cannot be used is told to the user, and moved
// aside when the user agrees, so the store starts empty; otherwise it is left
// as it is and the store runs without it. The store itself never asks: what
// runs while a question waits could ask for the store being built. A file
// another program holds locked is never called broken nor moved: the user is
// told it is in use and may look again. True when the store can start (a
// usable file, or none, or the broken one moved aside).
bool CheckLocalStoreFile();
