// Starts one program through the client's process layer, then waits to be
// ended, for the tests of which programs end with the client and which
// outlive it:
//
//   console-worker DIR PROGRAM   a ConsoleProcess started on a worker thread,
//                                which then ends (the object stays)
//   console-main DIR PROGRAM     a ConsoleProcess started on the main thread
//   waited-worker DIR PROGRAM    JobChildLauncher::StartAndWait on a plain
//                                thread that waits a moment for the program's
//                                end (as the thumbnail helper's thread does),
//                                gives up and ends
//   detached DIR PROGRAM         ProcessStarter::StartDetached, as the scene
//                                player and the updater are started
//
// PROGRAM gets DIR as its one argument and writes DIR/pid once it runs. Once
// it has, and the starting thread has ended, "ready" is printed. The probe
// then runs until it is killed, or until its standard input ends: then it
// returns from main, the process objects left to the program's end as the
// client's own end leaves them.
#include "platform/ConsoleProcess.h"
#include "platform/JobChildLauncher.h"
#include "platform/ProcessStarter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>

#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// What the probe leaves to its end, kept reachable (no leak to report).
ConsoleProcess *g_kept = nullptr;
QThread *g_worker = nullptr;

bool WaitForFile(const QString &path)
{
    const QDeadlineTimer bound(60000);
    while (!QFile::exists(path)) {
        if (bound.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

bool StartOnWorker(const QString &dir, const QString &program)
{
    g_worker = new QThread;
    g_worker->start();
    QObject *inWorker = new QObject;
    inWorker->moveToThread(g_worker);
    QMetaObject::invokeMethod(inWorker, [program, dir] {
        g_kept = new ConsoleProcess;
        g_kept->start(program, {dir});
    });
    const bool started = WaitForFile(dir + "/pid");
    g_worker->quit();
    g_worker->wait();
    delete inWorker;  // its thread has ended
    return started;
}

bool StartWaitedOnThread(const QString &dir, const QString &program)
{
    bool started = false;
    std::thread([&] {
        JobChildLauncher::Request request;
        request.program = QFile::encodeName(program);
        request.arguments = {request.program, QFile::encodeName(dir)};
        request.environment = JobChildLauncher::CurrentEnvironment();
        int error = 0;
        const pid_t pid = JobChildLauncher::StartAndWait(request, &error);
        started = pid > 0 && WaitForFile(dir + "/pid") && !JobChildLauncher::WaitForEnd(pid, 10);
    }).join();
    return started;
}

} // namespace

int main(int argc, char **argv)
{
    // Never left running for long by a broken test.
    alarm(120);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: job_children_probe console-worker|console-main|waited-worker|detached DIR PROGRAM\n");
        return 2;
    }
    const QString mode = args.at(1);
    const QString dir = args.at(2);
    const QString program = args.at(3);
    bool started = false;
    if (mode == "console-worker") {
        started = StartOnWorker(dir, program);
    } else if (mode == "console-main") {
        g_kept = new ConsoleProcess;
        g_kept->start(program, {dir});
        // The launcher's answer comes through the event loop; the program
        // runs meanwhile.
        started = WaitForFile(dir + "/pid");
    } else if (mode == "waited-worker") {
        started = StartWaitedOnThread(dir, program);
    } else if (mode == "detached") {
        started = ProcessStarter::StartDetached(program, {dir}) && WaitForFile(dir + "/pid");
    }
    if (!started) {
        std::fprintf(stderr, "job_children_probe: %s did not start\n", qPrintable(program));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char bytes[64];
        if (::read(STDIN_FILENO, bytes, sizeof bytes) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return app.exec();
}
