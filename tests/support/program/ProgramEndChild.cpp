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
//
// It prints "result key=value" lines. Run with HOME set to a folder of the
// test's: the log goes below it.
#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/startup/CrashHandling.h"
#include "app/startup/ProgramEnd.h"
#include "app/startup/StartupPreparations.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <unistd.h>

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
                         "early-signal | settings\n");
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

} // namespace

int main(int argc, char **argv)
{
    // Never longer than this, whatever happens.
    alarm(60);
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
