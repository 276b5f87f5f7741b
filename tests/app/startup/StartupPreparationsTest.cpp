// The start-up preparations: each step over the platform fakes, and the
// program itself started as a person would start it, in an empty HOME against
// the stand-in platform: the update hand-over (with the data-folder migration,
// the log trimming, the old updaters and the first store), a normal start that
// goes on to listen, and the crash trigger.

#include "app/AppPaths.h"
#include "app/SettingsWriteQueue.h"
#include "app/startup/StartupHousekeeping.h"
#include "app/startup/StartupPreparations.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/startup/Twins_Process_Caller.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/UpdateRoutes.h"
#include "platform/NamedMutex.h"
#include "platform/ProcessTable.h"
#include "platform/Registry.h"
#include "support/AnsweringAsker.h"
#include "support/DataDirTest.h"
#include "support/ProgramLog.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "tests/app/startup/StartupTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QTranslator>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace startuptest;

namespace {

struct UsePreparationTable
{
    explicit UsePreparationTable(ProcessTable *table) { ProcessTable::SetCurrent(table); }
    ~UsePreparationTable() { ProcessTable::SetCurrent(nullptr); }
};

struct UseMutex
{
    explicit UseMutex(NamedMutex *mutex) { NamedMutex::SetCurrent(mutex); }
    ~UseMutex() { NamedMutex::SetCurrent(nullptr); }
};

// What in the data folder is open to others: folders wider than 0700 anywhere
// below it, and with filesToo files wider than 0600 in it and in the log and
// avatar folders. Links are not followed.
QStringList OpenToOthers(const QString &data, bool filesToo = true)
{
    QStringList open;
    QDirIterator it(data, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList paths{data};
    while (it.hasNext())
        paths << it.next();
    for (const QString &path : paths) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        const QString folder = QFileInfo(path).absolutePath() + "/";
        const bool privateFile = filesToo && (folder == data || folder == data + "LOG_TEXT/" || folder == data + "HeadImage/");
        if ((S_ISDIR(st.st_mode) && (st.st_mode & 077)) || (S_ISREG(st.st_mode) && privateFile && (st.st_mode & 0177)))
            open << QString("%1 %2").arg(path).arg(st.st_mode & 07777, 0, 8);
    }
    return open;
}

QByteArray GbkText(const char *utf8)
{
    const std::string bytes = QStringToGbk(QString::fromUtf8(utf8));
    return QByteArray(bytes.data(), int(bytes.size()));
}

} // namespace

// Where no named mutex can be had, the count of running copies decides.
TEST(StartupPreparations, FirstCountForwardsOnlyFromASecondCopy)
{
    // Both ports are this test's own: what a step sends reaches no neighbour.
    QUdpSocket listener;
    QUdpSocket fallback;
    ASSERT_TRUE(listener.bind(QHostAddress(QHostAddress::LocalHost), quint16(0)));
    ASSERT_TRUE(fallback.bind(QHostAddress(QHostAddress::LocalHost), quint16(0)));
    Twins_Process_Caller::SetPorts(listener.localPort(), fallback.localPort());
    // The test's sockets answer nothing: the sender does not wait for them.
    Twins_Process_Caller::SetAnswerWaitMs(0);
    const QByteArray exe = ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8());
    const QStringList args{"/opt/voq/VOQVR", "/external", "frandle", "1#A12"};

    const struct
    {
        const char *label;
        int copies;
        bool autoStart;
        bool second;
        QByteArray sent;
    } cases[] = {
        {"only this copy", 1, false, false, ""},
        {"another copy runs", 2, false, true, "show cmd from twins call|/external|frandle|1#A12"},
        {"another copy, started at log-on", 2, true, true, ""},
        {"process list unreadable", -1, false, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FakeProcessTable table;
        for (int i = 0; i < c.copies; ++i)
            table.Add(100 + i, exe);
        table.SetReadable(c.copies >= 0);
        UsePreparationTable use(&table);
        FakeNamedMutex mutex;
        mutex.SetUnavailable(true);
        UseMutex useMutex(&mutex);
        EXPECT_EQ(ForwardToRunningCopy(args, c.autoStart), c.second);
        // A marker of our own follows, so whatever the step sent is read first.
        QUdpSocket().writeDatagram("marker", QHostAddress::LocalHost, listener.localPort());
        QByteArray got;
        while (got != "marker") {
            if (!listener.hasPendingDatagrams()) {
                ASSERT_TRUE(listener.waitForReadyRead(5000));
            }
            QByteArray datagram(int(listener.pendingDatagramSize()), '\0');
            listener.readDatagram(datagram.data(), datagram.size());
            got = datagram;
            if (got != "marker") {
                EXPECT_EQ(got, c.sent);
                EXPECT_FALSE(c.sent.isEmpty()) << "nothing was to be sent";
            }
        }
    }
    Twins_Process_Caller::SetAnswerWaitMs(Twins_Process_Caller::kAnswerWaitMs);
}

// A copy the user renamed counts the copies of its own file name: a second
// start of it finds the first one (started earlier), and the usual name
// stays as it was.
TEST(StartupPreparations, ARenamedCopyCountsTheCopiesOfItsOwnName)
{
    const QByteArray usual = ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8());
    const QByteArray renamed = "VOQVR (2)";
    const struct
    {
        const char *label;
        QByteArray self;             // this process's executable ("" when the table lacks it)
        QList<QByteArray> others;    // the other processes' executables
        bool second;
        QString counted;
    } cases[] = {
        {"renamed, alone", renamed, {}, false, "VOQVR (2)"},
        {"renamed, beside another renamed copy", renamed, {renamed}, true, "VOQVR (2)"},
        {"renamed, beside the usual program only", renamed, {usual}, false, "VOQVR (2)"},
        {"usual, beside a renamed copy only", usual, {renamed}, false, StartupExecutableName()},
        {"usual, beside another usual copy", usual, {usual}, true, StartupExecutableName()},
        {"this process not in the table", "", {usual}, false, StartupExecutableName()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FakeProcessTable table;
        table.SetCurrentPid(4000);
        if (!c.self.isEmpty())
            table.Add(4000, c.self, 700);
        qint64 pid = 5000;
        for (const QByteArray &other : c.others)
            table.Add(pid++, other, 600);
        UsePreparationTable use(&table);
        EXPECT_EQ(RunningCopyName(), c.counted);
        EXPECT_EQ(ProgramMutexName(), ProcessTable::NativeExecutableName(c.counted) + "_Mutex");
        // Without a mutex the count of the name decides.
        FakeNamedMutex none;
        none.SetUnavailable(true);
        {
            UseMutex useMutex(&none);
            EXPECT_EQ(ForwardToRunningCopy({"/opt/voq/x", "/autoStart"}, true), c.second);
            EXPECT_EQ(SecondCountFindsRunningCopy(true), c.second);
        }
        // With one, the other copies of the counted name hold its mutex.
        FakeNamedMutex mutex;
        bool anotherOfTheName = false;
        for (const QByteArray &other : c.others) {
            if (other == ProcessTable::NativeExecutableName(c.counted.toUtf8())) {
                mutex.HoldElsewhere(QString::fromUtf8(other) + "_Mutex");
                anotherOfTheName = true;
            }
        }
        UseMutex useMutex(&mutex);
        EXPECT_EQ(ForwardToRunningCopy({"/opt/voq/x", "/autoStart"}, true), anotherOfTheName);
    }
}

// The named mutex picks the copy that stays: the copy that owns it stays
// whatever the count says (copies started at the same moment count each
// other), a copy that finds it held leaves; where none can be had, the count
// decides as before. The second count never sends the owner away.
TEST(StartupPreparations, TheMutexPicksTheCopyThatStays)
{
    const QByteArray exe = ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8());
    const struct
    {
        const char *label;
        int copies;
        bool heldElsewhere;
        bool unavailable;
        bool second;
    } cases[] = {
        {"alone, the mutex free", 1, false, false, false},
        {"another copy counted, the mutex free: this one stays", 2, false, false, false},
        {"another copy holds the mutex", 2, true, false, true},
        {"the mutex held, this copy alone in the list", 1, true, false, true},
        {"no mutex, alone", 1, false, true, false},
        {"no mutex, another copy counted", 2, false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FakeProcessTable table;
        for (int i = 0; i < c.copies; ++i)
            table.Add(100 + i, exe);
        UsePreparationTable use(&table);
        FakeNamedMutex mutex;
        mutex.SetUnavailable(c.unavailable);
        if (c.heldElsewhere)
            mutex.HoldElsewhere("VOQVR_Mutex");
        UseMutex useMutex(&mutex);
        EXPECT_EQ(ForwardToRunningCopy({"/opt/voq/VOQVR"}, true), c.second);
        if (c.second)
            continue;
        EXPECT_EQ(mutex.OwnedHere("VOQVR_Mutex"), !c.unavailable);
        CreateProgramMutex();
        // A copy started since is counted, and leaves at its own first count.
        table.Add(200, exe);
        EXPECT_EQ(SecondCountFindsRunningCopy(true), c.unavailable);
    }
}

class StepAside : public DataDirTest
{
};

// A copy that ends because another copy is first says why in its log: the
// first count (the mutex held by another copy, or none to be had and another
// process of the name counted) and the second count. At the first count the
// data folder is not set yet; the log goes to the folder that is there.
TEST_F(StepAside, ACopyThatEndsSaysWhyInItsLog)
{
    const QByteArray exe = ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8());
    QTemporaryDir dir;
    const QString lockFolder = dir.path() + "/run";
    // Neither it nor the folder it lies in can be made.
    const QString missing = dir.path() + "/missing/deeper/lock";
    QDir().mkpath(lockFolder);
    const QString dataDir = UserDataDir;
    const QString lockFile = LockFileNamedMutex(lockFolder).LockFilePath("VOQVR_Mutex");
    const struct
    {
        const char *label;
        int copies;
        QString folder;
        bool heldElsewhere;
        bool firstCount;
        QString line;
    } cases[] = {
        {"another copy holds the mutex", 1, lockFolder, true, true,
         "[Info]ForwardToRunningCopy: this copy ends: another copy holds the mutex VOQVR_Mutex (" + lockFile
             + "); started with /autoStart, it forwards nothing"},
        {"no mutex, another copy counted", 2, missing, false, true,
         "[Info]ForwardToRunningCopy: this copy ends: the mutex VOQVR_Mutex cannot be had ("
             + LockFileNamedMutex(missing).LockFilePath("VOQVR_Mutex") + "; " + dir.path()
             + "/missing/deeper cannot be made (No such file or directory)) and an older process named VOQVR.exe "
               "of this home runs (100); started with /autoStart, it forwards nothing"},
        {"the second count", 2, lockFolder, false, false,
         "[Info]SecondCountFindsRunningCopy: this copy ends: an older process named VOQVR.exe of this home runs "
         "(100) and the mutex VOQVR_Mutex is not this copy's ("
             + lockFile + ")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(dataDir + "LOG_TEXT/test_log.pk");
        FakeProcessTable table;
        for (int i = 0; i < c.copies; ++i)
            table.Add(100 + i, exe);
        UsePreparationTable use(&table);
        LockFileNamedMutex running(c.folder);
        if (c.heldElsewhere) {
            ASSERT_EQ(running.Own("VOQVR_Mutex"), NamedMutex::Claim::Owned);
        }
        LockFileNamedMutex mine(c.folder);
        UseMutex useMutex(&mine);
        // As at the first count: no data folder set yet.
        UserDataDir.clear();
        if (c.firstCount) {
            EXPECT_TRUE(ForwardToRunningCopy({"/opt/voq/VOQVR"}, true));
        } else {
            UserDataDir = dataDir;
            EXPECT_TRUE(SecondCountFindsRunningCopy(true));
        }
        EXPECT_EQ(UserDataDir, dataDir);
        const QStringList lines = LogText().split("\r\n", Qt::SkipEmptyParts);
        EXPECT_TRUE(lines.contains(c.line)) << LogText().toStdString();
    }
}

// A copy that runs without the mutex (its lock folder is not a folder of the
// user's own) says so: in the log, once the data folder is there, and in a
// box, with the reason; a copy that owns the mutex says nothing.
TEST_F(StepAside, ACopyWithoutTheMutexSaysSoInTheLogAndABox)
{
    FakeProcessTable table;
    table.Add(100, ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8()));
    UsePreparationTable use(&table);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/lock";
    ASSERT_TRUE(WriteFile(folder, "a file of the user's"));
    LockFileNamedMutex mine(folder);
    UseMutex useMutex(&mine);
    AnsweringAsker asker;
    EXPECT_FALSE(ForwardToRunningCopy({"/opt/voq/VOQVR"}, true));
    CreateProgramMutex();
    EXPECT_FALSE(SecondCountFindsRunningCopy(true));
    TellOfMissingProgramMutex();
    const QString why = folder + " is not a folder";
    EXPECT_TRUE(LogText().contains("[Warn]CreateProgramMutex: there is no mutex VOQVR_Mutex: " + why
                                   + "; the process list tells the copies apart, the oldest staying"))
        << LogText().toStdString();
    EXPECT_TRUE(LogText().contains("[Warn]TellOfMissingProgramMutex: this copy runs without the mutex VOQVR_Mutex: "
                                   + why + "; the user is told"))
        << LogText().toStdString();
    ASSERT_EQ(asker.questions().size(), 1);
    EXPECT_TRUE(asker.questions().first().text.contains(QString::fromUtf8("原因：") + why))
        << asker.questions().first().text.toStdString();
    EXPECT_EQ(ReadFile(folder), "a file of the user's");

    // With the mutex there is nothing to tell.
    asker.clear();
    QTemporaryDir usable;
    LockFileNamedMutex owned(usable.path());
    UseMutex useOwned(&owned);
    EXPECT_FALSE(ForwardToRunningCopy({"/opt/voq/VOQVR"}, true));
    TellOfMissingProgramMutex();
    EXPECT_TRUE(asker.questions().isEmpty());
}

// Where no mutex can be had, the process list picks the copy that stays: the
// oldest (by the tick it started at, then the lower process number). Copies
// started together agree on it, at both counts; a copy started between the
// two counts is younger and never sends this one away (counting it would have
// made both go).
TEST(StartupPreparations, WithoutAMutexTheOldestCopyStays)
{
    const QByteArray exe = ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8());
    const qint64 self = 4000;
    const struct
    {
        const char *label;
        qint64 selfStart;
        QList<QPair<qint64, qint64>> others;  // pid, start tick
        bool leaves;
    } cases[] = {
        {"alone", 500, {}, false},
        {"another started earlier", 500, {{5000, 499}}, true},
        {"another started later", 500, {{3000, 501}}, false},
        {"the same tick, this one numbered lower", 500, {{5000, 500}}, false},
        {"the same tick, the other numbered lower", 500, {{3000, 500}}, true},
        {"two others, both later", 500, {{5000, 600}, {5001, 700}}, false},
        {"two others, one earlier", 500, {{5000, 600}, {3000, 100}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FakeProcessTable table;
        table.SetCurrentPid(self);
        table.Add(self, exe, c.selfStart);
        for (const auto &other : c.others)
            table.Add(other.first, exe, other.second);
        UsePreparationTable use(&table);
        FakeNamedMutex none;
        none.SetUnavailable(true);
        UseMutex useMutex(&none);
        EXPECT_EQ(ForwardToRunningCopy({"/opt/voq/x", "/autoStart"}, true), c.leaves);
        EXPECT_EQ(SecondCountFindsRunningCopy(true), c.leaves);
        if (c.leaves)
            continue;
        // A copy started since, at a later tick, leaves by itself.
        table.Add(6000, exe, c.selfStart + 1000);
        EXPECT_FALSE(SecondCountFindsRunningCopy(true));
    }
}

// Without a mutex the process list counts only the copies that share this
// copy's data folder: this user's started with this home. A copy of another
// home (with its own data folder and lock), or one whose environment cannot
// be read, started before two copies of this home that start together, sends
// neither away: the older of the two stays, at both counts, as when it is
// not there. An older copy of this home sends both away.
TEST(StartupPreparations, WithoutAMutexOnlyTheCopiesOfThisHomeCount)
{
    const QByteArray exe = ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8());
    const struct
    {
        const char *label;
        QString home;  // of the copy started first; "" unreadable
        QList<bool> stays;  // of the two copies of this home, 4000 and 4001
    } cases[] = {
        {"a copy of another home", "/home/someone-else", {true, false}},
        {"a copy of a home below this one", QDir::homePath() + "/nested", {true, false}},
        {"a copy whose environment cannot be read", "", {true, false}},
        {"an older copy of this home", QDir::homePath(), {false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QList<bool> stays;
        for (qint64 self : {4000, 4001}) {
            FakeProcessTable table;
            table.SetCurrentPid(self);
            table.Add(100, exe, 10);
            table.SetHomeFolder(100, c.home);
            table.Add(4000, exe, 500);
            table.Add(4001, exe, 500);
            UsePreparationTable use(&table);
            FakeNamedMutex none;
            none.SetUnavailable(true);
            UseMutex useMutex(&none);
            const bool leaves = ForwardToRunningCopy({"/opt/voq/x", "/autoStart"}, true);
            EXPECT_EQ(SecondCountFindsRunningCopy(true), leaves) << self;
            stays << !leaves;
        }
        EXPECT_EQ(stays, c.stays);
    }
}

// A copy that ends at the first count beside a first start under way (the
// data folder holds only the lock folder the running copy's lock made) writes
// no log there: the folder stays new, and the data of an older version still
// moves into it when the running copy gets that far.
TEST(StartupPreparations, ACopyThatEndsBesideAFirstStartLeavesTheDataFolderNew)
{
    TempHome home;
    const QString oldDataDir = UserDataDir;
    UserDataDir.clear();
    FakeProcessTable table;
    table.Add(100, ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8()));
    UsePreparationTable use(&table);
    LockFileNamedMutex running(LockFileNamedMutex::OwnFolder());
    ASSERT_EQ(running.Own("VOQVR_Mutex"), NamedMutex::Claim::Owned);
    const QString data = home.path() + "/VOQVR_Data";
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    ASSERT_EQ(QDir(data).entryList(all), QStringList{"lock"});

    LockFileNamedMutex mine(LockFileNamedMutex::OwnFolder());
    {
        UseMutex useMutex(&mine);
        EXPECT_TRUE(ForwardToRunningCopy({"/opt/voq/VOQVR"}, true));
    }
    EXPECT_EQ(UserDataDir, QString());
    FlushProgramLog();
    EXPECT_EQ(QDir(data).entryList(all), QStringList{"lock"});

    // The running copy's move of the older version's data.
    QTemporaryDir program;
    ASSERT_TRUE(WriteFile(program.path() + "/LOG_TEXT/test_log.pk", "an older version's log"));
    MigrateUserDataFolder(program.path(), data);
    EXPECT_EQ(ReadFile(data + "/LOG_TEXT/test_log.pk"), "an older version's log");
    UserDataDir = oldDataDir;
}

// Qt's own dialogs speak Chinese: the avatar's file dialog among them
// ("Look in", "File name", "Open", "Cancel" before), from the system's
// catalogue of Qt's texts.
TEST(StartupPreparations, QtsOwnTextsAreChinese)
{
    TempHome home;  // a file dialog keeps its settings under HOME
    QTranslator *translator = InstallQtTranslation(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "no qtbase_zh_CN.qm among Qt's translations (qttranslations5-l10n)";
    const auto chinese = [](const QString &text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff; });
    };
    const struct
    {
        const char *context;
        const char *text;
    } texts[] = {
        {"QFileDialog", "Look in:"},
        {"QFileDialog", "File &name:"},
        {"QFileDialog", "&Open"},
        {"QPlatformTheme", "Cancel"},
        {"QPlatformTheme", "OK"},
    };
    for (const auto &t : texts) {
        const QString shown = QCoreApplication::translate(t.context, t.text);
        EXPECT_TRUE(chinese(shown)) << t.context << " " << t.text << ": " << shown.toStdString();
    }
    // A file dialog of Qt's own, as the program's file pickers make them.
    {
        QFileDialog dialog(nullptr, QString::fromUtf8("选择照片"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        auto *lookIn = dialog.findChild<QLabel *>("lookInLabel");
        ASSERT_NE(lookIn, nullptr);
        EXPECT_TRUE(chinese(lookIn->text())) << lookIn->text().toStdString();
        auto *fileName = dialog.findChild<QLabel *>("fileNameLabel");
        ASSERT_NE(fileName, nullptr);
        EXPECT_TRUE(chinese(fileName->text())) << fileName->text().toStdString();
    }
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

TEST(StartupPreparations, SecondCountAtLogOnLeavesSilently)
{
    const QByteArray exe = ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8());
    FakeProcessTable table;
    table.Add(100, exe);
    UsePreparationTable use(&table);
    FakeNamedMutex mutex;
    mutex.SetUnavailable(true);
    UseMutex useMutex(&mutex);
    EXPECT_FALSE(SecondCountFindsRunningCopy(false));
    table.Add(101, exe);
    EXPECT_TRUE(SecondCountFindsRunningCopy(true));  // no dialog with "/autoStart"
}

// The install path's records are written by the settings writer.
bool SettingsWritten()
{
    return MMSCMibSingleton<SettingsWriteQueue>::instance()->Finish(kOtherProcessBoundMs);
}

TEST(StartupPreparations, InstallPathGoesToTheRegistryAndTheDocumentsIni)
{
    TempHome home;
    AppDir = "/opt/voq/";
    FakeRegistry registry;
    Registry::SetCurrent(&registry);
    RecordInstallPath();
    ASSERT_TRUE(SettingsWritten());
    EXPECT_EQ(InstallPathValue(), "/opt/voq/VOQVR");
    EXPECT_EQ(registry.GetValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\VOQVR", "install_path").toString(),
              "/opt/voq/VOQVR");
    const QString ini = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/VOQVR/VOQVR.ini";
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value("install_path").toString(), "/opt/voq/VOQVR");

    // A registry that refuses the write (no rights) changes nothing else.
    QFile::remove(ini);
    registry.SetReadOnly(true);
    AppDir = "/srv/voq/";
    RecordInstallPath();
    ASSERT_TRUE(SettingsWritten());
    EXPECT_EQ(registry.GetValue(RegistryKeys::kVoqvrKey, "install_path").toString(), "/opt/voq/VOQVR");
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value("install_path").toString(), "/srv/voq/VOQVR");
    Registry::SetCurrent(nullptr);
}

// Every start records the install path; a path already recorded is not
// written again (each write syncs the file), one that changed is.
TEST(StartupPreparations, AnUnchangedInstallPathIsNotWrittenAgain)
{
    TempHome home;
    const QString registryFile = home.path() + "/registry.ini";
    IniRegistry registry(registryFile);
    Registry::SetCurrent(&registry);
    const QString ini = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/VOQVR/VOQVR.ini";
    auto inode = [](const QString &path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    AppDir = "/opt/voq/";
    RecordInstallPath();
    ASSERT_TRUE(SettingsWritten());
    const ino_t registryBefore = inode(registryFile);
    const ino_t iniBefore = inode(ini);
    ASSERT_NE(registryBefore, ino_t(0));
    ASSERT_NE(iniBefore, ino_t(0));
    RecordInstallPath();
    ASSERT_TRUE(SettingsWritten());
    EXPECT_EQ(inode(registryFile), registryBefore);  // a write replaces the file
    EXPECT_EQ(inode(ini), iniBefore);

    AppDir = "/srv/voq/";
    RecordInstallPath();
    EXPECT_EQ(registry.GetValue(RegistryKeys::kVoqvrKey, "install_path").toString(), "/srv/voq/VOQVR");
    ASSERT_TRUE(SettingsWritten());
    EXPECT_EQ(registry.GetValue(RegistryKeys::kVoqvrKey, "install_path").toString(), "/srv/voq/VOQVR");
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value("install_path").toString(), "/srv/voq/VOQVR");
    EXPECT_NE(inode(registryFile), registryBefore);
    Registry::SetCurrent(nullptr);
}

TEST(StartupPreparations, MutexIsCreatedAndKept)
{
    FakeProcessTable table;
    table.SetCurrentPid(4000);
    table.Add(4000, ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8()));
    UsePreparationTable use(&table);
    FakeNamedMutex mutex;
    UseMutex useMutex(&mutex);
    CreateProgramMutex();
    EXPECT_TRUE(mutex.IsHeld("VOQVR_Mutex"));
    EXPECT_EQ(StartupExecutableName(), "VOQVR.exe");

    // Taken at the first count, it stays this copy's own.
    QTemporaryDir dir;
    LockFileNamedMutex lockFiles(dir.path());
    NamedMutex::SetCurrent(&lockFiles);
    EXPECT_FALSE(ForwardToRunningCopy({"/opt/voq/VOQVR"}, true));
    CreateProgramMutex();
    EXPECT_TRUE(lockFiles.OwnedHere("VOQVR_Mutex"));
    LockFileNamedMutex another(dir.path());
    EXPECT_EQ(another.Own("VOQVR_Mutex"), NamedMutex::Claim::HeldElsewhere);
}

TEST(StartupPreparations, ProgramHandsOverToANewerVersionAfterPreparingTheDataFolder)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 7, 0, 0, "版本 1.1.7.7\n修正");
    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));
    ASSERT_TRUE(CopyProgram(BuiltProgram("voq-updater-stub"), run.prog + "VOQVR_Updater_1.1.7.6"));
    ASSERT_TRUE(WriteFile(run.prog + "VOQVR_Updater_1.1.7.5", "old updater"));
    ASSERT_TRUE(WriteFile(run.prog + "VOQVR_Updater_1.1.7.7", "a later one"));
    // Data of an older version in the program folder, with a log over the limit.
    // The part that must go is a byte no log line holds: logged lines name the
    // temporary folder, whose random name may hold any letter.
    QByteArray bigLog(10485760 + 7, '\x01');
    bigLog.replace(bigLog.size() - 5120, 5120, QByteArray(5120, 't'));
    ASSERT_TRUE(WriteFile(run.prog + "LOG_TEXT/test_log.pk", bigLog));
    ASSERT_TRUE(WriteFile(run.prog + "HeadImage/me.png", "avatar"));

    QProcess program;
    run.Start(program);
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    // The updater was started with the eight fields and the notes were written.
    ASSERT_TRUE(WaitForFile(run.prog + "VOQVR_Updater_1.1.7.6.args"));
    const QByteArray args = ReadFile(run.prog + "VOQVR_Updater_1.1.7.6.args");
    EXPECT_TRUE(args.startsWith("1\nNO#VOQVR_patch_1.1.7.7.zip#")) << args.constData();
    EXPECT_TRUE(args.endsWith("#" + QByteArray::fromStdString(sim::md5HexUpper(sim::installerPackage("1.1.7.7").content)) + "#v\n"))
        << args.constData();
    const QString data = run.home + "/VOQVR_Data/";
    EXPECT_EQ(ReadFile(data + "v"), GbkText("版本 1.1.7.7\n修正"));

    // The old data moved, the big log was cut to its end, old updaters went.
    // Lines logged before the cut count to the end that is kept, lines logged
    // after it follow: only the tail of the old log is left.
    const QByteArray log = ReadFile(data + "LOG_TEXT/test_log.pk");
    EXPECT_FALSE(log.contains('\x01'));
    EXPECT_TRUE(log.contains(QByteArray(2048, 't')));
    EXPECT_LT(log.size(), 5120 + 8192);
    EXPECT_EQ(ReadFile(data + "HeadImage/me.png"), "avatar");
    EXPECT_FALSE(QFileInfo::exists(run.prog + "LOG_TEXT"));
    EXPECT_FALSE(QFileInfo::exists(run.prog + "VOQVR_Updater_1.1.7.5"));
    EXPECT_TRUE(QFileInfo::exists(run.prog + "VOQVR_Updater_1.1.7.7"));
    EXPECT_TRUE(QFileInfo::exists(run.prog + run.name));

    // Everything the first start made in the data folder is the user's alone,
    // the moved old data too.
    EXPECT_EQ(OpenToOthers(data).join("\n").toStdString(), "");

    // The install path was recorded.
    EXPECT_EQ(QSettings(run.home + "/.config/VOQVR/registry.ini", QSettings::IniFormat)
                  .value("HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VOQVR/install_path")
                  .toString(),
              run.prog + run.name);
    EXPECT_EQ(QSettings(run.home + "/Documents/VOQVR/VOQVR.ini", QSettings::IniFormat).value("install_path").toString(),
              run.prog + run.name);

    // The open time was written after the first paint, before the hand-over.
    EXPECT_TRUE(QSettings(data + "tmp.ini", QSettings::IniFormat).contains("last_open_time"));

    // The first start created the store with its tables and first settings.
    ASSERT_TRUE(QFileInfo::exists(data + "u"));
    StoreFile store(data + "u");
    EXPECT_EQ(store.Count("select count(*) from sqlite_master where type='table'"), 22);
    EXPECT_EQ(store.Count("select count(*) from kv_user_setting"), 17);

    const auto requests = server->requestsTo("/rest/pub/published/");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "name=&ver=117600");
}

TEST(StartupPreparations, ProgramWithTheCurrentVersionGoesOnToListen)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));
    ASSERT_TRUE(CopyProgram(BuiltProgram("voq-updater-stub"), run.prog + "VOQVR_Updater_1.1.7.6"));

    QProcess program;
    run.Start(program);
    ASSERT_TRUE(program.waitForStarted());
    // Listening comes after the update check: once the channel's port is
    // bound by the program, the check has let start-up go on.
    EXPECT_TRUE(run.WaitUntilListening(program));
    EXPECT_EQ(server->hits("/rest/pub/published/"), 1);
    EXPECT_FALSE(QFileInfo::exists(run.prog + "VOQVR_Updater_1.1.7.6.args"));
    EXPECT_FALSE(QFileInfo::exists(run.home + "/VOQVR_Data/v"));
    EXPECT_TRUE(QFileInfo::exists(run.home + "/VOQVR_Data/u"));
    program.kill();
    program.waitForFinished();
    // Folders only: a killed program may leave a settings lock file behind,
    // which the next start makes private with the rest.
    EXPECT_EQ(OpenToOthers(run.home + "/VOQVR_Data/", false).join("\n").toStdString(), "");
}

// The switches the start-up tests use are in the tests' build of the program
// only: the shipped program holds neither name.
TEST(StartupPreparations, ShippedProgramHasNoTestSwitches)
{
    const QByteArray shipped = ReadFile(BuiltProgram("VOQVR"));
    const QByteArray testBuild = ReadFile(BuiltProgram("VOQVR_testbuild"));
    ASSERT_FALSE(shipped.isEmpty());
    ASSERT_FALSE(testBuild.isEmpty());
    for (const char *name :
         {"VOQVR_TEST_CRASH", "VOQVR_EXE_NAME", "VOQVR_TEST_ANSWER", "VOQVR_TEST_QUESTIONS", "VOQVR_TEST_STOP_BEFORE_APP",
          "VOQVR_TEST_HOLD_GUI", "VOQVR_TEST_SHADER_LINKED"}) {
        EXPECT_FALSE(shipped.contains(name)) << name;
        EXPECT_TRUE(testBuild.contains(name)) << name;
    }
}

TEST(StartupPreparations, CrashTriggerLeavesADumpAndTheFatalEntry)
{
    SimServer server;
    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));
    for (const QString &how : {QString("segv"), QString("abort")}) {
        SCOPED_TRACE(how.toStdString());
        QDir(run.home + "/VOQVR_Data/LOG_TEXT").removeRecursively();
        QProcess program;
        run.Start(program, {}, how);
        ASSERT_TRUE(program.waitForFinished(120000));
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);

        const QString logs = run.home + "/VOQVR_Data/LOG_TEXT/";
        const QStringList dumps = QDir(logs).entryList({"*.dmp"}, QDir::Files);
        ASSERT_EQ(dumps.size(), 1);
        const QByteArray dump = ReadFile(logs + dumps.first());
        EXPECT_TRUE(dump.contains("prod: voqvr")) << dump.left(300).constData();
        EXPECT_TRUE(dump.contains("\nstack:\n"));
        const QByteArray fatal = ReadFile(logs + "fatal_error.pk");
        EXPECT_TRUE(fatal.contains(GbkText("致命——错误: _1000_0_0_异常代码："))) << fatal.constData();
        // Each log takes its own time line, which may be a millisecond apart;
        // the entry after it is the same.
        const auto afterTime = [](const QByteArray &entry) { return entry.mid(entry.indexOf("\r\n")); };
        EXPECT_EQ(afterTime(ReadFile(logs + "error.pk")), afterTime(fatal));
    }
}

// The program writes its console lines to whoever started it; when that
// reader goes away (a closed console, a tool that read a few lines and quit),
// its next line fails, and the program runs on.
TEST(StartupPreparations, TheProgramRunsOnWhenItsConsoleReaderGoes)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));
    // The program's output comes to this test, which stops reading it.
    QProcess program;
    program.setProcessEnvironment(run.Environment());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(run.prog + run.name, QStringList());
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForReadyRead(60000)) << "the program writes console lines at start";
    program.closeReadChannel(QProcess::StandardOutput);
    // Start-up goes on writing lines (the update check, the listener).
    EXPECT_TRUE(run.WaitUntilListening(program));
    EXPECT_EQ(program.state(), QProcess::Running) << "exit code " << program.exitCode();
    program.kill();
    program.waitForFinished();
}

// Copies of the program started at the same moment (the same executable, the
// same HOME, as a person double-clicking twice or a log-on start beside a
// click): exactly one stays and goes on to listen, every other one leaves
// with 1. Each copy counts the others by name, so the count alone sent all of
// them away most of the time; the named mutex picks the one. Repeated, since
// a single round may happen to be decided by timing.
TEST(StartupPreparations, OfCopiesStartedAtTheSameMomentExactlyOneStays)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));
    const int kRounds = 5;
    const int kCopies = 3;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<QProcess>> copies;
        for (int i = 0; i < kCopies; ++i) {
            copies.push_back(std::make_unique<QProcess>());
            run.Start(*copies.back());
        }
        for (auto &copy : copies)
            ASSERT_TRUE(copy->waitForStarted());
        // Every copy but one leaves with 1; the one left goes on to listen
        // (the last step of start-up, after the second count). The limit
        // only keeps a broken run from hanging.
        QElapsedTimer timer;
        timer.start();
        std::vector<QProcess *> running;
        bool listening = false;
        while (!listening && timer.elapsed() < 120000) {
            running.clear();
            for (auto &copy : copies) {
                if (copy->state() != QProcess::NotRunning && !copy->waitForFinished(10))
                    running.push_back(copy.get());
            }
            if (running.empty())
                break;
            listening = running.size() == 1 && run.Listens(running[0]->processId());
        }
        ASSERT_FALSE(running.empty()) << "every copy left";
        ASSERT_EQ(running.size(), 1u) << "more than one copy stayed";
        EXPECT_TRUE(listening) << "the copy that stayed did not go on to listen";
        for (auto &copy : copies) {
            if (copy.get() == running[0])
                continue;
            EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(copy->exitCode(), 1);
        }
        QProcess *stayed = running[0];
        stayed->kill();
        stayed->waitForFinished();
    }
}
