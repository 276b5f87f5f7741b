// The program's end as the tests of the log and of the end signals see it
// from outside:
//
//   lines COUNT THREADS   THREADS threads log COUNT lines each ("line T I"),
//                         then main returns at once
//   crash COUNT HOW       the crash handler installed, COUNT lines logged
//                         ("before the crash I"), then a crash: "abort" or
//                         "segv"
//   signals               the end on SIGTERM, SIGHUP and SIGINT, as the
//                         program's; prints "result ready=yes" once its main
//                         loop runs and "result end=ran" from aboutToQuit
//   early-signal          the same, with a SIGTERM to itself before the main
//                         loop, while a local loop of start-up runs
//   settings              a first start's settings (tmp.ini's open time), the
//                         folder a file dialog opened (settings.ini) and the
//                         install path's records (the registry's ini, the
//                         Documents folder's) set as the program sets them,
//                         "result set=yes" printed, then main returns at once
//                         through the program's end of the settings writer
//   held BOUND WHERE      the end's steps as the program's main takes them,
//                         its watchdog keeping a bound of BOUND ms; prints
//                         "result ready=yes" once its main loop runs, then
//                         one step never ends: the file $HOME/held is synced
//                         (with the slow disk preloaded, a sync that never
//                         returns) on the GUI thread at once (WHERE "gui"),
//                         at aboutToQuit ("aboutToQuit") or in exit's
//                         handlers ("exit"), the end coming from a signal;
//                         "quit": the program quits itself, held at
//                         aboutToQuit
//   setting BOUND         the same end, with the settings files' writer of
//                         the program: once its main loop runs it sets
//                         "paths/dialog_default" in settings.ini (printing
//                         "result set=" the value), and the end comes from a
//                         signal
//   pool-job WHEN         main's end as the program's, with a job of the
//                         program's pool (OffThreadJob) running at the
//                         application's end: WHEN "in-time" ends within the
//                         pool's share of the end (printing "result
//                         job=ended"); "late" outlives it, waiting for a
//                         static of the program to be destroyed, which
//                         tells it and lets it look before it goes (the job
//                         then prints "result static=seen going")
//   shader-cache WHICH    links an OpenGL shader program as Qt's scene graph
//                         does (the web engine's views), with the program's
//                         application attributes (WHICH "program") or Qt's
//                         own ("qt"); prints "result linked=yes|no"; needs
//                         an X display
//
// It prints "result key=value" lines. Run with HOME set to a folder of the
// test's: the log goes below it.
#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/MMSCMibSingleton.h"
#include "app/startup/CrashHandling.h"
#include "app/startup/AppStartup.h"
#include "app/startup/ProgramEnd.h"
#include "app/startup/ProgramEndWatchdog.h"
#include "app/startup/StartupPreparations.h"
#include "support/program/CacheableShaderLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

void Print(const char *key, const QString &value)
{
    std::printf("result %s=%s\n", key, value.toUtf8().constData());
    std::fflush(stdout);
}

int Usage()
{
    std::fprintf(stderr, "usage: program_end_child lines COUNT THREADS | crash COUNT abort|segv | signals | "
                         "early-signal | settings | held BOUND gui|aboutToQuit|exit|quit | setting BOUND | "
                         "pool-job in-time|late | shader-cache program|qt\n");
    return 2;
}

int LogLines(int count, int threads)
{
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([t, count] {
            for (int i = 0; i < count; ++i)
                LogInfo(QStringLiteral("line %1 %2").arg(t).arg(i));
        });
    }
    for (std::thread &w : writers)
        w.join();
    Print("logged", QString::number(count * threads));
    return 0;
}

[[noreturn]] void Crash(int count, const QString &how)
{
    InstallCrashHandler();
    for (int i = 0; i < count; ++i)
        LogInfo(QStringLiteral("before the crash %1").arg(i));
    if (how == "abort")
        std::abort();
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int *>(address) = 1;
    std::abort();
}

// What the log file holds now, as written.
QByteArray LogNow()
{
    MMSCMibSingleton<FileLogger>::instance()->Flush();
    QFile file(UserDataDir + "LOG_TEXT/test_log.pk");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int SetSettingsAndEnd()
{
    qAddPostRoutine(&AppPaths::FinishWritesAtProgramEnd);
    AppDir = QDir::homePath() + QStringLiteral("/program/");
    AppPaths *paths = MMSCMibSingleton<AppPaths>::instance();
    paths->SetLastDialogDir(QDir::homePath() + QStringLiteral("/pictures/wall.png"));
    RecordInstallPath();
    Print("set", "yes");
    return 0;
}

int RunUntilSignalled(QCoreApplication &app, bool early)
{
    ProgramEnd::EndOnSignals([] { QCoreApplication::quit(); }, true);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
        LogInfo("ProgramEndChild: aboutToQuit ran");
        Print("end", "ran");
    });
    if (early) {
        // A local loop of start-up (a box, a synchronous request) turns while
        // the signal is read; it ends on its own once the signal was taken.
        ::kill(::getpid(), SIGTERM);
        QEventLoop startUp;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&startUp] {
            if (LogNow().contains("during start-up"))
                startUp.quit();
        });
        look.start(5);
        startUp.exec();
        Print("start-up loop", "ended");
    }
    ProgramEnd::MainLoopRuns();
    QTimer::singleShot(0, &app, [] { Print("ready", "yes"); });
    return QCoreApplication::exec();
}

// A step of the end that never ends: a sync of $HOME/held, which the test's
// slow disk never lets return.
void HoldOnTheSlowDisk()
{
    const QByteArray path = QFile::encodeName(QDir::homePath() + "/held");
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ::fdatasync(fd);
    ::close(fd);
    Print("held", "returned");
}

// main's end as the program's (app/main.cpp): the watchdog first, the signals
// caught, the application's end, then exit's.
int RunBounded(int argc, char **argv, const QString &mode, int boundMs, const QString &where)
{
    if (where == "exit")
        std::atexit(&HoldOnTheSlowDisk);
    ProgramEndWatchdog::Start(boundMs);
    ProgramEnd::CatchSignals();
    int status = 0;
    {
        QCoreApplication app(argc, argv);
        UserDataDir = DefaultUserDataDir();
        MakePrivateDir(UserDataDir);
        ProgramEnd::EndOnSignals([] { QCoreApplication::quit(); }, true);
        if (where == "aboutToQuit" || where == "quit")
            QObject::connect(&app, &QCoreApplication::aboutToQuit, &HoldOnTheSlowDisk);
        if (mode == "setting")
            qAddPostRoutine(&AppPaths::FinishWritesAtProgramEnd);
        ProgramEnd::MainLoopRuns();
        QTimer::singleShot(0, &app, [mode, where] {
            if (mode == "setting") {
                const QString picked = QDir::homePath() + QStringLiteral("/选的/a.png");
                MMSCMibSingleton<AppPaths>::instance()->SetLastDialogDir(picked);
                Print("set", QFileInfo(picked).absolutePath());
            }
            Print("ready", "yes");
            if (where == "gui")
                HoldOnTheSlowDisk();
            if (where == "quit")
                QCoreApplication::quit();
        });
        status = QCoreApplication::exec();
        ProgramEndWatchdog::Reached(ProgramEndWatchdog::Stage::ApplicationEnd);
    }
    ProgramEndWatchdog::Reached(ProgramEndWatchdog::Stage::Exit);
    return status;
}

// A static of the program whose end a job of the pool can see: its
// destructor tells a job that waits for it, and gives that job a moment to
// look at it before it is gone.
struct WatchedStatic
{
    QSemaphore going;
    QSemaphore looked;
    std::atomic<bool> watched{false};
    ~WatchedStatic()
    {
        if (!watched.load())
            return;
        going.release();
        looked.tryAcquire(1, 5000);
    }
};

WatchedStatic &Watched()
{
    static WatchedStatic watched;
    return watched;
}

// main's end as the program's, with a job of the pool running at the
// application's end.
int RunPoolJobAtTheEnd(int argc, char **argv, const QString &when)
{
    ProgramEndWatchdog::Start();
    ProgramEnd::CatchSignals();
    // Made before the application: it goes among the statics, at exit.
    WatchedStatic &watched = Watched();
    OffThreadJob::SetProgramEndWaitMs(300);
    int status = 0;
    {
        QCoreApplication app(argc, argv);
        UserDataDir = DefaultUserDataDir();
        MakePrivateDir(UserDataDir);
        ProgramEnd::EndOnSignals([] { QCoreApplication::quit(); }, true);
        QSemaphore started;
        if (when == "late") {
            watched.watched = true;
            OffThreadJob::Run(
                &app,
                [&watched, &started] {
                    started.release();
                    watched.going.acquire();
                    Print("static", "seen going");
                    watched.looked.release();
                    return true;
                },
                [](bool) {});
        } else {
            OffThreadJob::Run(
                &app,
                [&started] {
                    started.release();
                    QThread::msleep(50);
                    Print("job", "ended");
                    return true;
                },
                [](bool) {});
        }
        started.acquire();
        ProgramEnd::MainLoopRuns();
        QTimer::singleShot(0, &app, [] {
            Print("ready", "yes");
            QCoreApplication::quit();
        });
        status = QCoreApplication::exec();
        ProgramEndWatchdog::Reached(ProgramEndWatchdog::Stage::ApplicationEnd);
    }
    ProgramEndWatchdog::Reached(ProgramEndWatchdog::Stage::Exit);
    Print("main", "returns");
    return status;
}

// Whether a shader program links, made as Qt's scene graph makes its own
// (a cacheable one); Qt's disk cache, when on, keeps it below
// $XDG_CACHE_HOME.
[[noreturn]] void LinkShaderProgram(int argc, char **argv, bool programAttributes)
{
    if (programAttributes)
        AppStartup::SetApplicationAttributes();
    QGuiApplication app(argc, argv);
    const bool linked = LinkCacheableShaderProgram();
    Print("linked", linked ? "yes" : "no");
    // The cache, if any, is written by now. Ended without taking the display
    // connection down under the OpenGL driver's threads, which the thread
    // run would read as the X library's lock destroyed while held.
    std::_Exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    // Never longer than this, whatever happens.
    alarm(60);
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    if (given.value(0) == "held" && given.size() == 3)
        return RunBounded(argc, argv, given.value(0), given.value(1).toInt(), given.value(2));
    if (given.value(0) == "setting" && given.size() == 2)
        return RunBounded(argc, argv, given.value(0), given.value(1).toInt(), QString());
    if (given.value(0) == "pool-job" && given.size() == 2)
        return RunPoolJobAtTheEnd(argc, argv, given.value(1));
    if (given.value(0) == "shader-cache" && given.size() == 2)
        LinkShaderProgram(argc, argv, given.value(1) == "program");
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
    const QString mode = args.value(0);
    if (mode == "lines" && args.size() == 3)
        return LogLines(args.value(1).toInt(), args.value(2).toInt());
    if (mode == "crash" && args.size() == 3)
        Crash(args.value(1).toInt(), args.value(2));
    if (mode == "signals" && args.size() == 1)
        return RunUntilSignalled(app, false);
    if (mode == "early-signal" && args.size() == 1)
        return RunUntilSignalled(app, true);
    if (mode == "settings" && args.size() == 1)
        return SetSettingsAndEnd();
    return Usage();
}
