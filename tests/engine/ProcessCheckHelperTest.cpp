// Process checks of the player bridges and the readiness of the scene player,
// over a process table and windows the test lists.
#include "engine/BridgeFixture.h"
#include "engine/PlayerReadiness.h"
#include "engine/ProcessCheckHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>


namespace {

const QByteArray kPlayer = "Nimbrel-Win32-Shipping";
// This program's engine folders: below its download folder and its program folder.
const QString kDownloads = "/srv/voq/downloads/";
const QString kProgram = "/opt/voq/";

PlayerProcesses OwnPlayer()
{
    return PlayerProcesses(" Nimbrel-Win32-Shipping.exe ", {kDownloads + "nbEngine/", kProgram + "nbEngine/"});
}

// Where a listed process runs from, and with which home.
enum class From
{
    Downloads,     // this program's engine below the download folder
    Program,       // its engine below the program folder (the 4.12 build)
    OtherCopy,     // another copy's engine below its own home
    OtherHome,     // this program's engine folder, started with another home
    UnknownHome,   // this program's engine folder, its start not readable
    LikeOurs,      // a folder whose name only starts like the engine folder
    NoPath,        // a table that knows no path
};

void AddFrom(FakeProcessTable &table, qint64 pid, const QByteArray &name, From from)
{
    const QByteArray build = "/WindowsNoEditor/Nimbrel/Binaries/Win32/" + name;
    switch (from) {
    case From::Downloads: table.AddProgram(pid, QFile::encodeName(kDownloads) + "nbEngine" + build); break;
    case From::Program: table.AddProgram(pid, QFile::encodeName(kProgram) + "nbEngine" + build); break;
    case From::OtherCopy:
        table.AddProgram(pid, "/home/other/VOQVR_Data/downloads/nbEngine" + build);
        table.SetHomeFolder(pid, "/home/other");
        break;
    case From::OtherHome:
        table.AddProgram(pid, QFile::encodeName(kProgram) + "nbEngine" + build);
        table.SetHomeFolder(pid, "/home/other");
        break;
    case From::UnknownHome:
        table.AddProgram(pid, QFile::encodeName(kDownloads) + "nbEngine" + build);
        table.SetHomeFolder(pid, QString());
        break;
    case From::LikeOurs: table.AddProgram(pid, QFile::encodeName(kDownloads) + "nbEngine.old" + build); break;
    case From::NoPath: table.Add(pid, name); break;
    }
}

class ProcessCheckTest : public ::testing::Test
{
protected:
    void SetUp() override { ProcessTable::SetCurrent(&table); }
    void TearDown() override { ProcessTable::SetCurrent(nullptr); }
    FakeProcessTable table;
};

TEST_F(ProcessCheckTest, CountsOwnCopiesWithCaseAndEndsOneOfThreeOwn)
{
    const struct
    {
        const char *label;
        QList<QPair<QByteArray, From>> processes;  // pids 11, 12, ... in this order
        bool running;
        QList<qint64> ended;
    } rows[] = {
        {"none", {}, false, {}},
        {"one", {{kPlayer, From::Downloads}}, true, {}},
        {"two, one of each engine folder", {{kPlayer, From::Downloads}, {kPlayer, From::Program}}, true, {}},
        {"three: the first is ended", {{kPlayer, From::Downloads}, {kPlayer, From::Downloads}, {kPlayer, From::Program}},
         false, {11}},
        {"other letter case is not counted",
         {{"nimbrel-win32-shipping", From::Downloads}, {kPlayer, From::Downloads}, {kPlayer, From::Downloads}}, true, {}},
        {"but it is the one ended",
         {{"nimbrel-win32-shipping", From::Downloads},
          {kPlayer, From::Downloads},
          {kPlayer, From::Downloads},
          {kPlayer, From::Downloads}},
         false, {11}},
        {"names that only contain it",
         {{"Nimbrel-Win32-Shipping-old", From::Downloads}, {"xNimbrel-Win32-Shipping", From::Downloads},
          {kPlayer, From::Downloads}},
         true, {}},
        {"with the Windows suffix", {{"Nimbrel-Win32-Shipping.exe", From::Downloads}}, true, {}},
        // Another copy of the program (another home) runs players of the same
        // name: from its own engine folder, or from a folder both share.
        {"another copy's players are not counted",
         {{kPlayer, From::OtherCopy}, {kPlayer, From::OtherHome}, {kPlayer, From::OtherCopy},
          {kPlayer, From::Downloads}},
         true, {}},
        {"nor ended, three of them and none of ours",
         {{kPlayer, From::OtherCopy}, {kPlayer, From::OtherCopy}, {kPlayer, From::OtherHome}}, false, {}},
        {"three of ours beside them: one of ours is ended",
         {{kPlayer, From::OtherCopy}, {kPlayer, From::OtherHome}, {kPlayer, From::Downloads},
          {kPlayer, From::Downloads}, {kPlayer, From::Program}},
         false, {13}},
        {"a case-blind end never takes another copy's",
         {{"nimbrel-win32-shipping", From::OtherCopy}, {"NIMBREL-WIN32-SHIPPING", From::OtherHome},
          {kPlayer, From::Downloads}, {kPlayer, From::Downloads}, {kPlayer, From::Downloads}},
         false, {13}},
        {"a start that cannot be read, a folder that only starts like ours, no path",
         {{kPlayer, From::UnknownHome}, {kPlayer, From::LikeOurs}, {kPlayer, From::NoPath}}, false, {}},
    };
    for (const auto &row : rows) {
        table = FakeProcessTable();
        for (int i = 0; i < row.processes.size(); ++i)
            AddFrom(table, 11 + i, row.processes.at(i).first, row.processes.at(i).second);
        ProcessCheckHelper check(OwnPlayer(), nullptr);
        EXPECT_EQ(check.GetExeName(), "Nimbrel-Win32-Shipping.exe") << row.label;
        EXPECT_EQ(check.IsRunning(), row.running) << row.label;
        EXPECT_EQ(check.IsRunningResult(), row.running) << row.label;
        EXPECT_EQ(table.Terminated(), row.ended) << row.label;
    }
}

TEST_F(ProcessCheckTest, AnAnswerStaysUntilCopiesAreCountedAgain)
{
    AddFrom(table, 11, kPlayer, From::Downloads);
    ProcessCheckHelper check(OwnPlayer(), nullptr);
    EXPECT_TRUE(check.IsRunning());
    ASSERT_TRUE(table.Terminate(11));
    // No process counted: the earlier answer stays.
    EXPECT_TRUE(check.IsRunning());
    for (qint64 pid : {12, 13, 14})
        AddFrom(table, pid, kPlayer, From::Downloads);
    EXPECT_FALSE(check.IsRunning());
    EXPECT_TRUE(check.IsRunning());  // two are left
}

TEST_F(ProcessCheckTest, KillingByNamePartEndsEveryOwnNameThatContainsItButThisProgram)
{
    table.SetCurrentPid(99);
    AddFrom(table, 11, kPlayer, From::Downloads);
    AddFrom(table, 12, "Nimbrel-Win32-Shipping-old", From::Downloads);
    AddFrom(table, 13, "xNimbrel-Win32-Shipping", From::Program);
    AddFrom(table, 14, "nimbrel-win32-shipping", From::Downloads);
    AddFrom(table, 15, "VOQVR", From::Downloads);
    AddFrom(table, 16, kPlayer, From::OtherCopy);
    AddFrom(table, 17, kPlayer, From::OtherHome);
    AddFrom(table, 18, kPlayer, From::NoPath);
    AddFrom(table, 99, kPlayer, From::Downloads);
    EXPECT_EQ(KillProcessesContainingName("Nimbrel-Win32-Shipping.exe", OwnPlayer()), 3);
    EXPECT_EQ(table.Terminated(), (QList<qint64>{11, 12, 13}));
    table.SetReadable(false);
    EXPECT_EQ(KillProcessesContainingName("Nimbrel-Win32-Shipping.exe", OwnPlayer()), 0);
}

// The system names a process's executable with every link resolved; an
// engine folder named through a link (a download folder on another drive)
// still holds it.
TEST_F(ProcessCheckTest, AnEngineFolderNamedThroughALinkHoldsItsPlayers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/drive/downloads/nbEngine"));
    ASSERT_TRUE(QFile::link(dir.path() + "/drive/downloads", dir.path() + "/downloads"));
    const QString real = QFileInfo(dir.path() + "/drive/downloads").canonicalFilePath();
    table.AddProgram(11, QFile::encodeName(real + "/nbEngine/WindowsNoEditor/Nimbrel/Binaries/Win32/") + kPlayer);
    const PlayerProcesses throughLink("Nimbrel-Win32-Shipping.exe", {dir.path() + "/downloads/nbEngine/"});
    QList<ProcessEntry> own;
    ASSERT_TRUE(throughLink.List(&own));
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own.first().pid, 11);
    // A relative folder names none.
    const PlayerProcesses relative("Nimbrel-Win32-Shipping.exe", {"nbEngine/"});
    EXPECT_TRUE(relative.Folders().isEmpty());
    ASSERT_TRUE(relative.List(&own));
    EXPECT_TRUE(own.isEmpty());
}

// The task-list way reads the system's process list through the process
// layer: this test program's own name is there.
TEST_F(ProcessCheckTest, TheTaskListWayFindsARunningProgram)
{
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    ProcessCheckHelper check(PlayerProcesses(own, {}), nullptr);
    EXPECT_FALSE(check.IsRunningResult());
    check.CheckByTaskList();
    EXPECT_TRUE(WaitUntil([&] { return check.IsRunningResult(); }));
}

// ----- Readiness of the scene player -----

class ReadinessTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BridgeTest::SetUp());
        QObject::connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble, &context,
                         [this](int, QString, QString message, QString) { bubbles << message; });
        caller->SetPauseFunction([this](int ms, std::function<void()> then) {
            waits << ms;
            QTimer::singleShot(0, &context, std::move(then));
        });
    }
    void ShowWindow(const char *title = UE4_Caller::kWindowTitleSM5) { windows.Add(77, UE4_Caller::kWindowClass, title); }

    QObject context;
    QStringList bubbles;
    QList<int> waits;
};

TEST_F(ReadinessTest, ReadyNeedsProcessAndWindowAndBringsTheWindowToTheFront)
{
    const struct
    {
        const char *label;
        int copies;
        const char *title;  // null: no window
        bool toFront;
        bool ready;
    } rows[] = {
        {"nothing", 0, nullptr, true, false},
        {"a window without a process", 0, UE4_Caller::kWindowTitleSM5, true, false},
        {"a process without a window", 1, nullptr, true, false},
        {"both", 1, UE4_Caller::kWindowTitleSM5, true, true},
        {"both, the SM4 title", 2, UE4_Caller::kWindowTitleSM4, false, true},
        {"another title", 1, "Nimbrel (64-bit, PCD3D_SM5)", true, false},
        {"three copies", 3, UE4_Caller::kWindowTitleSM5, true, false},
    };
    for (const auto &row : rows) {
        processes = FakeProcessTable();
        windows = FakeWindowFinder();
        for (int i = 0; i < row.copies; ++i)
            processes.AddProgram(100 + i, PlayerExecutableBelow(root));
        if (row.title)
            ShowWindow(row.title);
        caller->ResetState();
        EXPECT_EQ(caller->CheckUE4ClientReady(row.toFront), row.ready) << row.label;
        EXPECT_EQ(caller->IsUE4ClientRunningNow(), row.ready) << row.label;
        const bool fronted = row.ready && row.toFront;
        EXPECT_EQ(windows.Restored(), fronted ? QList<quint64>{77} : QList<quint64>{}) << row.label;
        EXPECT_EQ(windows.Raised(), fronted ? QList<quint64>{77} : QList<quint64>{}) << row.label;
        EXPECT_EQ(processes.Terminated().size(), row.copies >= 3 ? 1 : 0) << row.label;
        // Two copies are left of three: the next check finds the player.
        EXPECT_EQ(caller->IsUE4ClientRunning(), row.ready || (row.copies >= 3 && row.title)) << row.label;
    }
    // The tray texts of the checks are silent.
    EXPECT_TRUE(bubbles.isEmpty());
    // A failed check never clears an earlier success.
    processes = FakeProcessTable();
    ShowWindow();
    processes.AddProgram(1, PlayerExecutableBelow(root));
    ASSERT_TRUE(caller->CheckUE4ClientReady(false));
    windows.Clear();
    EXPECT_FALSE(caller->CheckUE4ClientReady(false));
    EXPECT_TRUE(caller->IsUE4ClientRunningNow());
}

// A look of the player that takes its time: the bridge's clock moves on by
// lookMs at each look for the window with the first title, as a busy
// machine's looks take longer.
class SlowLookWindowFinder : public WindowFinder
{
public:
    SlowLookWindowFinder(WindowFinder &inner, std::atomic<qint64> &clock, qint64 lookMs)
        : m_inner(inner), m_clock(clock), m_lookMs(lookMs)
    {
    }
    Handle Find(const QString &windowClass, const QString &title) override
    {
        if (title == QLatin1String(UE4_Caller::kWindowTitleSM5))
            m_clock += m_lookMs;
        return m_inner.Find(windowClass, title);
    }
    bool Restore(Handle window) override { return m_inner.Restore(window); }
    bool Raise(Handle window) override { return m_inner.Raise(window); }

private:
    WindowFinder &m_inner;
    std::atomic<qint64> &m_clock;
    qint64 m_lookMs;
};

// The start gives up on a player that never shows up once 60 s have passed
// on a monotonic clock since it was asked for (its first look), its polls
// 300 ms apart: on a busy machine, where each look takes longer, fewer polls
// are made and the give-up comes when it does on a quiet one (within one
// poll), not after a number of polls.
TEST_F(ReadinessTest, APlayerThatNeverShowsUpIsGivenUpAfterSixtySeconds)
{
    const struct
    {
        const char *label;
        qint64 lookMs;
        int polls;
        qint64 givenUpAtMs;
    } rows[] = {
        // The look before the start, then each poll and its pause.
        {"looks that take no time", 0, 200, 60000},
        {"looks of 250 ms each", 250, 109, 250 + 109 * 550},
        {"looks of 2 s each", 2000, 26, 2000 + 26 * 2300},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        processes = FakeProcessTable();
        processes.AddProgram(100, PlayerExecutableBelow(root));  // a process, but never a window
        std::atomic<qint64> clock{1000000};
        SlowLookWindowFinder slow(windows, clock, row.lookMs);
        WindowFinder::SetCurrent(&slow);
        caller->SetClock([&clock] { return clock.load(); });
        caller->SetPauseFunction([&](int ms, std::function<void()> then) {
            waits << ms;
            clock += ms;
            QTimer::singleShot(0, &context, std::move(then));
        });
        caller->SetUePort(0);
        caller->ResetState();
        waits.clear();
        bubbles.clear();
        const qint64 pressed = clock;
        EXPECT_EQ(StartAnswer(caller, home.path() + "/missing/Nimbrel.exe", true), "not up");
        WindowFinder::SetCurrent(&windows);
        caller->SetClock(nullptr);
        // Each poll followed by its 300 ms pause, until 60 s have passed.
        EXPECT_EQ(waits.size(), row.polls);
        EXPECT_EQ(waits.count(300), waits.size());
        EXPECT_EQ(clock - pressed, row.givenUpAtMs);
        EXPECT_GE(clock - pressed, PlayerReadiness::kStartWaitMs);
        EXPECT_LT(clock - pressed, PlayerReadiness::kStartWaitMs + PlayerReadiness::kPollWaitMs + row.lookMs);
        EXPECT_TRUE(bubbles.isEmpty());
        EXPECT_TRUE(caller->IsLoginNeeded());
        EXPECT_FALSE(caller->IsUE4ReadyToCommunicate());
    }
    EXPECT_EQ(LogText().count("[Warn]启动场景失败:Error 10000"), 3);
}

// A player found running said its hello to an earlier run: it listens at the
// port it told then, and only there. Without that port it counts as running
// but not listening: nothing may go to port 0.
TEST_F(ReadinessTest, ARunningPlayerIsUsedWithThePortItAnnouncedInAnEarlierRun)
{
    const struct
    {
        const char *label;
        QString stored;
        int port;
    } rows[] = {
        {"a stored port", "45678", 45678},
        {"none", "", 0},
        {"not a number", "x1", 0},
        {"out of range", "70000", 0},
    };
    ShowWindow();
    processes.AddProgram(100, PlayerExecutableBelow(root));
    for (const auto &row : rows) {
        caller->SetUePort(0);
        caller->ResetState();
        waits.clear();
        MMSCMibSingleton<AppPaths>::instance()->SetValue("uePort", row.stored);
        EXPECT_EQ(StartAnswer(caller, home.path() + "/missing/Nimbrel.exe", false), "up") << row.label;
        EXPECT_TRUE(waits.isEmpty()) << row.label;
        EXPECT_EQ(caller->GetUePort(), row.port) << row.label;
        EXPECT_EQ(caller->IsUE4ReadyToCommunicate(), row.port != 0) << row.label;
        EXPECT_TRUE(caller->IsUE4ClientRunningNow()) << row.label;
    }
    // A port known in this run is kept.
    caller->SetUePort(40001);
    MMSCMibSingleton<AppPaths>::instance()->SetValue("uePort", "45678");
    EXPECT_EQ(StartAnswer(caller, home.path() + "/missing/Nimbrel.exe", false), "up");
    EXPECT_EQ(caller->GetUePort(), 40001);
}

// The player's start polls look for its process and window on a worker (a
// scan of /proc and an X connection each): a look held there leaves the
// window's events running.
class HeldWindowFinder : public WindowFinder
{
public:
    explicit HeldWindowFinder(WindowFinder &inner) : m_inner(inner) {}
    Handle Find(const QString &windowClass, const QString &title) override
    {
        threads << QThread::currentThread();
        // Held until the GUI thread has handled a timer, two seconds at most.
        if (threads.size() == 1)
            answeredFirst = released.tryAcquire(1, 2000);
        return m_inner.Find(windowClass, title);
    }
    bool Restore(Handle window) override { return m_inner.Restore(window); }
    bool Raise(Handle window) override { return m_inner.Raise(window); }

    QList<QThread *> threads;
    QSemaphore released;
    bool answeredFirst = false;

private:
    WindowFinder &m_inner;
};

TEST_F(ReadinessTest, ThePollsLookForThePlayerOnAWorkerWhileTheWindowAnswers)
{
    ShowWindow();
    processes.AddProgram(100, PlayerExecutableBelow(root));
    HeldWindowFinder held(windows);
    WindowFinder::SetCurrent(&held);
    QTimer::singleShot(0, &context, [&] { held.released.release(); });
    caller->SetUePort(40001);
    caller->ResetState();
    EXPECT_EQ(StartAnswer(caller, home.path() + "/missing/Nimbrel.exe", true), "up");
    WindowFinder::SetCurrent(&windows);
    ASSERT_FALSE(held.threads.isEmpty());
    EXPECT_TRUE(held.answeredFirst);
    EXPECT_FALSE(held.threads.contains(QThread::currentThread()));
    // Its answer as before: up, brought to the front.
    EXPECT_TRUE(caller->IsUE4ClientRunningNow());
    EXPECT_TRUE(windows.Raised().contains(77));
}

// Starting the player forks this process and waits for the child's exec: a
// worker does it, and the caller goes on before it has. With every worker of
// the player's pool held, the call returns without the start having been
// tried (a start that fails says so in a log line, from where it ran); once
// they are let go, a worker makes it, and a start that can be made starts
// the program.
TEST_F(ReadinessTest, ThePlayerIsStartedByAWorker)
{
    static QMutex triedMutex;
    static QList<QThread *> tried;
    {
        QMutexLocker lock(&triedMutex);
        tried.clear();
    }
    // Every worker of the player's pool held, each known to hold its worker.
    // Shared with the jobs: a test that fails early leaves them their
    // semaphores until their bounded waits end.
    const auto holding = std::make_shared<QSemaphore>();
    const auto hold = std::make_shared<QSemaphore>();
    const int workers = PlayerReadiness::Pool()->maxThreadCount();
    for (int i = 0; i < workers; ++i)
        PlayerReadiness::Pool()->start(QRunnable::create([holding, hold] {
            holding->release();
            AcquireWithin(*hold);
        }));
    for (int i = 0; i < workers; ++i)
        ASSERT_TRUE(AcquireWithin(*holding));
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (!text.contains(QLatin1String("held start : cannot start")))
            return;
        QMutexLocker lock(&triedMutex);
        tried << QThread::currentThread();
    });
    const auto triedSoFar = [] {
        QMutexLocker lock(&triedMutex);
        return tried;
    };
    PlayerReadiness::StartOffThread(home.path() + "/missing/player", {}, QStringLiteral("held start"));
    // The call has returned, and the start waits for a worker.
    EXPECT_TRUE(triedSoFar().isEmpty());
    hold->release(workers);
    EXPECT_TRUE(WaitUntil([&] { return !triedSoFar().isEmpty(); }));
    qInstallMessageHandler(before);
    const QList<QThread *> seen = triedSoFar();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_NE(seen.at(0), QThread::currentThread());

    const QString marker = home.path() + "/started";
    const QString program = home.path() + "/player.sh";
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch \"$1\"\n");
    }
    ASSERT_TRUE(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    PlayerReadiness::StartOffThread(program, {marker}, QStringLiteral("test"));
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(marker); }));
    EXPECT_TRUE(PlayerReadiness::Pool()->waitForDone(30000));
}

} // namespace
