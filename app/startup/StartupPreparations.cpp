#include "app/startup/StartupPreparations.h"

#include "app/AppPaths.h"
#include "app/startup/CrashHandling.h"
#include "app/startup/PK_ProcessCout.h"
#include "app/startup/StartupHousekeeping.h"
#include "app/startup/StartupWarmUp.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/ToolConstants.h"
#include "app/startup/Twins_Process_Caller.h"
#include "app/UserConfig.h"
#include "app/startup/WindowsFirewall.h"
#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/SettingsWriteQueue.h"
#include "platform/NamedMutex.h"
#include "platform/ProcessTable.h"
#include "platform/Registry.h"
#include "store/LocalStore.h"
#include "app/helpers/MessageAsker.h"

#include <QApplication>

#include <algorithm>
#include <QCoreApplication>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>


namespace {

QString &ExecutableNameSetting()
{
    static QString name = QString::fromStdString(APP_EXE_NAME);
    return name;
}

// The running copies of the name that share this copy's data folder: the
// table lists this user's processes alone, and of those the copies started
// with this home count. A copy of another home keeps its own data folder and
// lock, and must not send this home's copies away (each would find it older
// and leave). One whose environment cannot be read is no copy of the user's
// program. False when the list cannot be read.
bool CopiesOfThisHome(const QString &copyName, QList<ProcessEntry> *copies)
{
    const std::string name = QStringToGbk(copyName);
    QList<ProcessEntry> named;
    if (!ProcessesByName(name.c_str(), &named))
        return false;
    const ProcessTable *table = ProcessTable::Current();
    const qint64 self = table->CurrentPid();
    const QString home = QDir::homePath();
    for (const ProcessEntry &p : named) {
        if (p.pid == self || table->HomeFolder(p.pid) == home)
            copies->append(p);
    }
    return true;
}

// Whether another copy of the name with this home runs that started before
// this one: by the tick each started at, the lower process number first within
// one tick. Copies that see each other agree on which is oldest, so of copies
// started at the same moment exactly one stays where no mutex can pick it.
// Where this process is not in the list or its start cannot be read, any other
// copy counted is taken for the older (the plain count: two or more). older:
// the other copy's process number, for the log.
bool AnOlderCopyRuns(const QString &copyName, qint64 *older = nullptr)
{
    QList<ProcessEntry> copies;
    if (!CopiesOfThisHome(copyName, &copies))
        return false;
    const ProcessTable *table = ProcessTable::Current();
    const qint64 self = table->CurrentPid();
    const bool listed = std::any_of(copies.cbegin(), copies.cend(), [self](const ProcessEntry &p) { return p.pid == self; });
    const qint64 selfStart = listed ? table->StartTicks(self) : -1;
    if (selfStart < 0) {
        if (copies.size() < 2)
            return false;
        if (older)
            *older = copies.first().pid == self ? copies.last().pid : copies.first().pid;
        return true;
    }
    for (const ProcessEntry &p : copies) {
        if (p.pid == self)
            continue;
        const qint64 start = table->StartTicks(p.pid);
        // One that ended since the list was read is no copy.
        if (start < 0)
            continue;
        if (start < selfStart || (start == selfStart && p.pid < self)) {
            if (older)
                *older = p.pid;
            return true;
        }
    }
    return false;
}

QString MutexNameOf(const QString &copyName)
{
    return ProcessTable::NativeExecutableName(copyName) + "_Mutex";
}

// Where the mutex lives, and why it cannot be had there (when it cannot), for
// the log.
QString MutexPlace(const QString &name)
{
    const NamedMutex *mutex = NamedMutex::Current();
    const QString where = mutex->Where(name);
    const QString refusal = mutex->Refusal(name);
    if (where.isEmpty())
        return refusal.isEmpty() ? QString() : " (" + refusal + ")";
    return " (" + where + (refusal.isEmpty() ? QString() : "; " + refusal) + ")";
}

// Copies started at the same moment each count the other: the named mutex
// picks the one that stays, the copy that owns it. Only where no mutex can be
// had at all does the process list decide alone, the oldest copy staying.
// why: what decided, for the log.
bool AnotherCopyIsFirst(QString *why)
{
    const QString copyName = RunningCopyName();
    const QString name = MutexNameOf(copyName);
    switch (NamedMutex::Current()->Own(name)) {
    case NamedMutex::Claim::Owned:
        return false;
    case NamedMutex::Claim::HeldElsewhere:
        *why = "another copy holds the mutex " + name + MutexPlace(name);
        return true;
    case NamedMutex::Claim::Unavailable:
        break;
    }
    qint64 older = 0;
    if (!AnOlderCopyRuns(copyName, &older))
        return false;
    *why = "the mutex " + name + " cannot be had" + MutexPlace(name) + " and an older process named " + copyName
           + " of this home runs (" + QString::number(older) + ")";
    return true;
}

// A copy that ends at the first count has no data folder set yet (step 7):
// its log goes to the folder when there is one. A copy that ends makes
// nothing of the user's; without the folder the line is on the console alone.
// A data folder that holds the lock folder alone (the running copy's first
// start is under way) is still new, and the data of an older version moves
// into it: a log written there now would keep that data out.
void PrepareLogOfEarlyEnd()
{
    if (!UserDataDir.isEmpty())
        return;
    const QString folder = DefaultUserDataDir();
    if (!QFileInfo(folder).isDir())
        return;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries == QStringList{QFileInfo(LockFileNamedMutex::OwnFolder()).fileName()})
        return;
    UserDataDir = folder;
}

// Copies the text into a buffer of 1024 wide characters, as the firewall
// calls take it.
struct WideBuffer
{
    wchar_t text[1024];
    explicit WideBuffer(const QString &value)
    {
        const int n = value.left(1023).toWCharArray(text);
        text[n] = L'\0';
    }
};

} // namespace

QString StartupExecutableName()
{
    return ExecutableNameSetting();
}

void SetStartupExecutableName(const QString &name)
{
    ExecutableNameSetting() = name;
}

QString RunningCopyName()
{
    const QString configured = StartupExecutableName();
    // This process under its own file name: a copy renamed by the user
    // counts the copies of that name, the usual one the usual name.
    const QString own = QFile::decodeName(ProcessTable::Current()->OwnExeName());
    if (own.isEmpty() || own == ProcessTable::NativeExecutableName(configured))
        return configured;
    return own;
}

QString ProgramMutexName()
{
    return MutexNameOf(RunningCopyName());
}

bool ForwardToRunningCopy(const QStringList &arguments, bool startedByAutoStart)
{
    QString why;
    if (!AnotherCopyIsFirst(&why))
        return false;
    PrepareLogOfEarlyEnd();
    LogInfo("ForwardToRunningCopy: this copy ends: " + why
            + (startedByAutoStart ? QStringLiteral("; started with /autoStart, it forwards nothing")
                                  : QStringLiteral("; its command line goes to that copy")));
    if (!startedByAutoStart)
        Twins_Process_Caller::SendMessage(TwinsForwardText(arguments));
    return true;
}

void InstallStartupCrashHandler()
{
    InstallCrashHandler();
}

void CreateProgramMutex()
{
    // Kept already when the first count took it; otherwise made now, as a mark.
    const QString name = ProgramMutexName();
    NamedMutex *mutex = NamedMutex::Current();
    if (mutex->Create(name))
        return;
    // Said here, the data folder set: the first count came before it.
    const QString refusal = mutex->Refusal(name);
    if (refusal.isEmpty())
        return;
    LogWarn("CreateProgramMutex: there is no mutex " + name + ": " + refusal
            + "; the process list tells the copies apart, the oldest staying");
}

QString InstallPathValue()
{
    return AppDir + ProcessTable::NativeExecutableName(StartupExecutableName());
}

void RecordInstallPath()
{
    const QString value = InstallPathValue();
    Registry::Current()->SetValue(RegistryKeys::kVoqvrKey, RegistryKeys::kInstallPathValue, value);
    // A file that has the value already stays as it is.
    const QString documentsIni = MMSCMibSingleton<AppPaths>::instance()->GetDocumentsIniFile();
    if (!documentsIni.isEmpty())
        MMSCMibSingleton<SettingsWriteQueue>::instance()->Set(documentsIni, RegistryKeys::kInstallPathValue, value);
}

QString CurrentUpdaterPath()
{
    const UserConfig config;
    const QString name = "VOQVR_Updater_" + UpdaterDottedVersion(config.versionNumber / 100) + "exe";
    return AppDir + ProcessTable::NativeExecutableName(name);
}

void AddStartupFirewallExceptions(const QString &programArgument)
{
    const int init = InitWindowsFirewall();
    DebugStream() << "InitWindowsFirewall" << init;
    const WideBuffer program(programArgument);
    const int first = AddFirewallAuthorizedApp(program.text, program.text);
    DebugStream() << "AddFirewallAuthorizedApp" << first;
    const WideBuffer updater(CurrentUpdaterPath());
    const int second = AddFirewallAuthorizedApp(updater.text, updater.text);
    DebugStream() << "AddFirewallAuthorizedApp" << second;
}

QTranslator *InstallQtTranslation(QCoreApplication &app)
{
    // Read before the first window is painted.
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) || !app.installTranslator(translator)) {
        LogWarn("InstallQtTranslation: no qtbase_zh_CN.qm in " + folder + ": Qt's own texts stay in English");
        delete translator;
        return nullptr;
    }
    return translator;
}

bool SecondCountFindsRunningCopy(bool startedByAutoStart)
{
    // The owner of the mutex is the copy that stays: a copy started since
    // leaves at its own first count, and counting it here would make both go.
    const QString copyName = RunningCopyName();
    if (NamedMutex::Current()->OwnedHere(MutexNameOf(copyName)))
        return false;
    // Counted as at the first count: a copy started since is younger and
    // leaves at its own counts; both leaving would leave none.
    qint64 older = 0;
    if (!AnOlderCopyRuns(copyName, &older))
        return false;
    LogInfo("SecondCountFindsRunningCopy: this copy ends: an older process named " + copyName
            + " of this home runs ("
            + QString::number(older) + ") and the mutex " + MutexNameOf(copyName) + " is not this copy's"
            + MutexPlace(MutexNameOf(copyName))
            + (startedByAutoStart ? QString() : QStringLiteral("; the already-running box is shown first")));
    if (!startedByAutoStart) {
        // A box is a window: the start-up's workers it would race come first.
        StartupWarmUp::BeforeFirstWindow();
        ShowKillProcessQMessage();
    }
    return true;
}

void TellOfMissingProgramMutex()
{
    const QString name = ProgramMutexName();
    const NamedMutex *mutex = NamedMutex::Current();
    if (mutex->OwnedHere(name))
        return;
    const QString refusal = mutex->Refusal(name);
    LogWarn("TellOfMissingProgramMutex: this copy runs without the mutex " + name
            + (refusal.isEmpty() ? QString() : ": " + refusal) + "; the user is told");
    QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<QApplication *>(app) || QThread::currentThread() != app->thread())
        return;
    // A box is a window: the start-up's workers it would race come first.
    StartupWarmUp::BeforeFirstWindow();
    QString text = QString::fromUtf8("程序无法建立运行锁，无法确认只有一个程序在运行。");
    if (!refusal.isEmpty())
        text += QString::fromUtf8("\n\n原因：%1").arg(refusal);
    text += QString::fromUtf8("\n\n请确认该位置是您本人的文件夹。本次照常运行；同时启动的几个程序只保留最早启动的一个。");
    MessageAsker::Warn(QString::fromUtf8("提示"), text);
}

namespace {

QString BrokenStoreText(const QString &file, const QString &reason, bool canMoveAside)
{
    QString text = QString::fromUtf8("本地数据文件无法使用：\n%1\n\n原因：%2\n\n").arg(file, reason);
    if (canMoveAside)
        text += QString::fromUtf8("是否将它改名保留在原处，并以空的本地数据启动？\n"
                                  "选择“否”则文件保持原样，本次运行不使用本地数据。");
    else
        text += QString::fromUtf8("文件保持原样，本次运行不使用本地数据。");
    return text;
}

QString StoreInUseText(const QString &file)
{
    return QString::fromUtf8("本地数据文件正被另一个程序使用：\n%1\n\n"
                             "请关闭使用它的程序后选择“重试”。\n"
                             "选择“取消”则不再等待，文件保持原样；它仍被占用时，本次运行不使用本地数据。")
        .arg(file);
}

} // namespace

bool AskAboutStoreInUse(const QString &file)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<QApplication *>(app) || QThread::currentThread() != app->thread())
        return false;
    MessageQuestion question;
    question.title = QString::fromUtf8("提示");
    question.text = StoreInUseText(file);
    question.buttons << QString::fromUtf8("重试") << QString::fromUtf8("取消");
    question.defaultButton = 0;
    question.escapeButton = 1;
    return MessageAsker::Ask(question) == 0;
}

bool AskAboutBrokenStore(const QString &file, const QString &reason, bool canMoveAside)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<QApplication *>(app) || QThread::currentThread() != app->thread())
        return false;
    MessageQuestion question;
    question.title = QString::fromUtf8("提示");
    question.text = BrokenStoreText(file, reason, canMoveAside);
    if (!canMoveAside) {
        question.buttons << QString::fromUtf8("确定");
        question.escapeButton = 0;
        MessageAsker::Ask(question);
        return false;
    }
    question.buttons << QString::fromUtf8("是") << QString::fromUtf8("否");
    question.defaultButton = 1;
    question.escapeButton = 1;
    return MessageAsker::Ask(question) == 0;
}

bool CheckLocalStoreFile()
{
    const QString path = UserDataDir + "u";
    LocalStore::FileVerdict verdict = LocalStore::Examine(path);
    // Another program's lock: the file is whole and stays where it is; the
    // user may end that program and look again, or go on without it.
    while (verdict.inUse) {
        LogWarn("CheckLocalStoreFile: the local data file " + path + " cannot be used now (" + verdict.detail + ")");
        if (!AskAboutStoreInUse(path)) {
            LogWarn("CheckLocalStoreFile: " + path + " is left to the program that uses it; this run goes without "
                    "local data while it does");
            return false;
        }
        verdict = LocalStore::Examine(path);
    }
    if (verdict.usable)
        return true;
    LogWarn("CheckLocalStoreFile: the local data file " + path + " cannot be used (" + verdict.detail + ")");
    if (!AskAboutBrokenStore(path, verdict.reason, verdict.canMoveAside) || !verdict.canMoveAside) {
        LogWarn("CheckLocalStoreFile: " + path + " is left as it is; this run goes without local data");
        return false;
    }
    const QString aside = LocalStore::MoveAside(path);
    if (aside.isEmpty()) {
        LogWarn("CheckLocalStoreFile: " + path + " could not be moved aside; this run goes without local data");
        return false;
    }
    LogWarn("CheckLocalStoreFile: " + path + " moved aside to " + aside + "; starting with an empty store");
    return true;
}
