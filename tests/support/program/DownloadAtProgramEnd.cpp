// One download and the program's end under it, for the tests of what a
// download keeps when the program ends (the application object's end):
//
//   saving URL TARGET HOLD_MS [END_MS]
//                               a whole file, synced as it is saved; the
//                               program ends as soon as it is being saved,
//                               its save held HOLD_MS longer on the pool (a
//                               slow sync); END_MS: how long the program's
//                               end waits for saves (the download thread's
//                               and the job pool's bounds alike)
//   partial URL TARGET BYTES [user]
//                               kept partial, its writer made to lag; the
//                               program ends once BYTES have arrived; "user":
//                               in the user's lane (its own download thread)
//   refused URL TARGET          a start where no thread can be started
//
// It prints "result key=value" lines, then ends by returning from main.
// Run with HOME set to a folder of the test's: the log goes below it.
#include "app/AppPaths.h"
#include "app/OffThreadJob.h"
#include "data/transfers/base/DownloadThread.h"
#include "data/transfers/base/MyHttpDownloader.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QSemaphore>
#include <QTimer>
#include <QUrl>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>

namespace {

void Print(const char *key, const QString &value)
{
    std::printf("result %s=%s\n", key, value.toUtf8().constData());
    std::fflush(stdout);
}

int Usage()
{
    std::fprintf(stderr, "usage: download_at_program_end saving URL TARGET HOLD_MS [END_MS] | "
                         "partial URL TARGET BYTES [user] | refused URL TARGET\n");
    return 2;
}

// Runs the event loop until done() holds.
void RunUntil(const std::function<bool()> &done)
{
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            QCoreApplication::quit();
    });
    poll.start();
    QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    // Never longer than this, whatever the download does (no thread may be
    // there to watch it).
    alarm(60);
    // Declared before the application object: it lets the pool go after the
    // application's end has begun waiting for it.
    std::thread releaser;
    auto gate = std::make_shared<QSemaphore>();
    {
        QCoreApplication app(argc, argv);
        const QStringList args = app.arguments().mid(1);
        const QString mode = args.value(0);
        const bool fits = mode == "refused" ? args.size() == 3
                          : mode == "saving"  ? args.size() == 4 || args.size() == 5
                                              : args.size() == 4 || (args.size() == 5 && args.value(4) == "user");
        if (!fits)
            return Usage();
        UserDataDir = DefaultUserDataDir();
        MakePrivateDir(UserDataDir);
        // Where the GUI thread's watch is preloaded (a test of which thread
        // makes the end's file calls), it watches this thread, the
        // application's, to the process's end.
        if (auto arm = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "voq_gui_watch_arm")))
            Print("armed", QString::number(arm()));
        const QUrl url(args.value(1));
        const QString target = args.value(2);

        // As the program's own download objects (those of its process-wide
        // drivers), it outlives the application object.
        static MyHttpDownloader w;
        static int ends = 0;
        static qint64 received = 0;
        QObject::connect(&w, &MyHttpDownloader::DownAllFinished, [] { ++ends; });
        QObject::connect(&w, &MyHttpDownloader::Signal_ProgressChanged,
                         [](int, qint64 done, qint64) { received = done; });
        w.SetTask(1, url.toString());
        if (mode == "refused") {
            const bool started = w.StartDownload(url, target);
            Print("started", started ? "yes" : "no");
            Print("ends", QString::number(ends));
            Print("error", w.GetErrorText());
            w.CancelDownload();
            Print("cancel", "returned");
            return 0;
        }
        if (mode == "saving") {
            const int holdMs = args.value(3).toInt();
            if (args.size() == 5) {
                DownloadThread::SetProgramEndWaitMs(args.value(4).toInt());
                OffThreadJob::SetProgramEndWaitMs(args.value(4).toInt());
            }
            if (holdMs > 0) {
                // Every pool thread waits for the releaser: the save waits as
                // long as a slow sync would.
                for (int i = 0; i < OffThreadJob::Pool()->maxThreadCount(); ++i)
                    OffThreadJob::Pool()->start(QRunnable::create([gate] { gate->acquire(); }));
            }
            if (!w.StartDownload(url, target))
                return 4;
            RunUntil([] { return w.IsSaving() || ends > 0; });
            Print("state", w.IsSaving() ? "saving" : "ended");
            if (holdMs > 0) {
                releaser = std::thread([gate, holdMs] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                    gate->release(OffThreadJob::Pool()->maxThreadCount());
                });
            }
        } else if (mode == "partial") {
            const qint64 bytes = args.value(3).toLongLong();
            w.SetKeepPartial(true);
            w.SetWriteAheadBytes(1);
            if (args.value(4) == "user")
                w.SetLane(TransferLane::User);
            if (!w.StartDownload(url, target))
                return 4;
            RunUntil([bytes] { return received >= bytes || ends > 0; });
            Print("state", ends > 0 ? "ended" : "receiving");
            Print("received", QString::number(received));
        } else {
            return Usage();
        }
        // The program ends with the download as it is: the application
        // object's end takes care of it.
    }
    if (releaser.joinable())
        releaser.join();
    return 0;
}
