// What a download keeps when the program ends under it: a small program
// (support/program/DownloadAtProgramEnd.cpp) downloads from the stand-in of
// this test and ends at a chosen moment, and the test looks at what it left.

#include "data/transfers/TransferTestSupport.h"
#include "support/GuiThreadWatchRun.h"
#include "support/SlowDiskPreload.h"

#include <QMap>
#include <QProcess>

#include <sys/resource.h>

using namespace transfertest;

namespace {

struct ChildRun
{
    bool ended = false;  // on its own, within the bound
    int exitCode = -1;
    QString output;
    QMap<QString, QString> values;  // its "result key=value" lines
};

class DownloadsAtTheProgramsEnd : public SimFolderTest
{
protected:
    // Runs the program with HOME in the test's folder (and the variables of
    // `more`); with threadless, where the system gives it no thread: every
    // thread it asks for would need an impossible stack (its main thread
    // runs as ever).
    ChildRun Run(const QStringList &args, bool threadless = false, const QMap<QString, QString> &more = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        for (auto it = more.constBegin(); it != more.constEnd(); ++it)
            env.insert(it.key(), it.value());
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        rlimit before{};
        getrlimit(RLIMIT_STACK, &before);
        if (threadless) {
            rlimit huge = before;
            huge.rlim_cur = rlim_t(1) << 46;
            if (huge.rlim_max != RLIM_INFINITY && huge.rlim_max < huge.rlim_cur)
                huge.rlim_cur = huge.rlim_max;
            setrlimit(RLIMIT_STACK, &huge);
        }
        child.start(VOQ_DOWNLOAD_AT_PROGRAM_END, args);
        const bool started = child.waitForStarted(30000);
        if (threadless)
            setrlimit(RLIMIT_STACK, &before);
        ChildRun run;
        run.ended = started && child.waitForFinished(90000);
        if (!run.ended) {
            child.kill();
            child.waitForFinished(5000);
        }
        run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        run.output = QString::fromUtf8(child.readAll());
        for (const QString &line : run.output.split('\n')) {
            if (line.startsWith("result "))
                run.values.insert(line.mid(7).section('=', 0, 0), line.section('=', 1));
        }
        return run;
    }

    QTemporaryDir home;
};

TEST_F(DownloadsAtTheProgramsEnd, AFileBeingSavedIsSavedWhole)
{
    // Ended while the file that arrived whole is synced and renamed into
    // place: with a slow sync (the save pool held longer than the program
    // runs), and as it comes.
    struct Case
    {
        const char *name;
        int holdMs;
        qint64 size;
    };
    const std::vector<Case> cases = {
        {"slow sync", 1500, 3 * 1024 * 1024},
        {"a sync as it comes", 0, 32 * 1024 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = File("saved.bin");
        QFile::remove(target);
        const std::string path = "/static/gen/" + std::to_string(c.size) + "/saved.bin";
        const ChildRun run = Run({"saving", Url(path), target, QString::number(c.holdMs)});
        ASSERT_TRUE(run.ended) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        if (c.holdMs > 0) {
            EXPECT_EQ(run.values.value("state"), "saving") << run.output.toStdString();
            // Said in the log (echoed to the output).
            EXPECT_TRUE(run.output.contains("downloads saved or kept at the program's end")) << run.output.toStdString();
        }
        EXPECT_EQ(QFileInfo(target).size(), c.size);
        EXPECT_TRUE(ReadAll(target) == Generated("saved.bin", 0, c.size));
        EXPECT_EQ(FilesBelow(dir.path()), QStringList{"saved.bin"});
    }
}

// A save slower than the program's end waits: every sync below the test's
// folder takes a minute (the slow-disk library, as a slow or USB disk), and
// the program's end waits 300 ms. The program ends at its bound all the
// same, and what arrived is not in an unnamed file that goes with the
// process: the whole file is under its name, not yet synced, and the log
// says so.
TEST_F(DownloadsAtTheProgramsEnd, ASaveSlowerThanTheEndWaitsLeavesTheFileUnderItsName)
{
    const qint64 size = 3 * 1024 * 1024;
    const QString target = File("saved.bin");
    const std::string path = "/static/gen/" + std::to_string(size) + "/saved.bin";
    const QMap<QString, QString> slowSync = {
        {"LD_PRELOAD", SlowDiskPreload(QStringLiteral(VOQ_SLOW_DISK_LIBRARY))},
        {"VOQ_SLOW_DISK_MS", "60000"},
        {"VOQ_SLOW_DISK_CALLS", "sync"},
        {"VOQ_SLOW_DISK_UNDER", dir.path()},
    };
    const ChildRun run = Run({"saving", Url(path), target, "0", "300"}, false, slowSync);
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    ASSERT_EQ(run.values.value("state"), "saving") << run.output.toStdString();
    EXPECT_EQ(QFileInfo(target).size(), size);
    EXPECT_TRUE(ReadAll(target) == Generated("saved.bin", 0, size));
    EXPECT_EQ(FilesBelow(dir.path()), QStringList{"saved.bin"});
    EXPECT_TRUE(run.output.contains(QString("its %1 bytes are kept at %2, not yet synced").arg(size).arg(target)))
        << run.output.toStdString();
}

// The same end, with the GUI thread's watch on the application's thread: the
// link and the rename that put the bytes under their name are made by a
// thread of the end's own, never by the application's thread (which would
// wait there on a slow disk after its windows went).
TEST_F(DownloadsAtTheProgramsEnd, TheSaveIsKeptByAThreadOfTheEndsOwn)
{
    SKIP_WATCH_UNDER_THREAD_SANITIZER();
    const qint64 size = 3 * 1024 * 1024;
    const QString target = File("saved.bin");
    const std::string path = "/static/gen/" + std::to_string(size) + "/saved.bin";
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    const QMap<QString, QString> slowSyncWatched = {
        {"LD_PRELOAD", SlowDiskPreload(QStringLiteral(VOQ_SLOW_DISK_LIBRARY)) + " " + VOQ_GUI_WATCH_LIBRARY},
        {"VOQ_SLOW_DISK_MS", "60000"},
        {"VOQ_SLOW_DISK_CALLS", "sync"},
        {"VOQ_SLOW_DISK_UNDER", dir.path()},
        {"VOQ_GUI_WATCH_LOG", logs.path()},
    };
    const ChildRun run = Run({"saving", Url(path), target, "0", "300"}, false, slowSyncWatched);
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    bool refused = false;
    const QList<WatchedCall> calls = ReadWatchLogs(logs.path(), &refused);
    if (refused || run.values.value("armed") != "1")
        GTEST_SKIP() << "the kernel refused the watch: " << run.output.toStdString();
    ASSERT_EQ(run.values.value("state"), "saving") << run.output.toStdString();
    // Kept under its name, as before.
    EXPECT_EQ(QFileInfo(target).size(), size);
    EXPECT_TRUE(run.output.contains(QString("its %1 bytes are kept at %2, not yet synced").arg(size).arg(target)))
        << run.output.toStdString();
    QList<WatchedCall> placing;
    const QString folder = QDir(dir.path()).canonicalPath();
    for (const WatchedCall &call : calls) {
        const bool underFolder = call.path.startsWith(folder) || call.second.startsWith(folder)
                                 || call.path.startsWith(dir.path()) || call.second.startsWith(dir.path());
        if (underFolder && (call.kind == "rename" || call.syscall == "linkat" || call.syscall == "link"))
            placing << call;
    }
    EXPECT_TRUE(placing.isEmpty()) << WatchedCopyRun::Described(placing).toStdString();
}

TEST_F(DownloadsAtTheProgramsEnd, WhatArrivedOfAPartialFileIsKept)
{
    // The server sends 4,000,000 of 6,000,000 bytes and waits; the program
    // ends once 3,000,000 have arrived, its writer behind the reply. What
    // arrived counts what the reply read, also what waits in its buffer
    // behind the writer: that is written too. The same in either lane (the
    // user's downloads run on a thread of their own, which ends the same way).
    for (const QString &lane : {QString(), QStringLiteral("user")}) {
        SCOPED_TRACE(lane.isEmpty() ? "the background's lane" : "the user's lane");
        const std::string path = "/static/stall/6000000/4000000/part.bin";
        const QString target = File("part.bin");
        QFile::remove(target);
        QStringList args{"partial", Url(path), target, "3000000"};
        if (!lane.isEmpty())
            args << lane;
        const ChildRun run = Run(args);
        ASSERT_TRUE(run.ended) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        ASSERT_EQ(run.values.value("state"), "receiving") << run.output.toStdString();
        const qint64 received = run.values.value("received").toLongLong();
        const QByteArray kept = ReadAll(target);
        // Everything that had arrived is in the file, for a resume by range.
        EXPECT_GE(kept.size(), received);
        EXPECT_LE(kept.size(), 4000000);
        EXPECT_TRUE(kept == Generated("part.bin", 0, kept.size()));
        EXPECT_EQ(FilesBelow(dir.path()), QStringList{"part.bin"});
    }
}

TEST_F(DownloadsAtTheProgramsEnd, AStartWithoutAThreadIsRefusedAndACancelReturns)
{
#if defined(__SANITIZE_THREAD__)
    // The stack limit that leaves the child no thread also makes the kernel
    // lay its memory out the old way, where ThreadSanitizer cannot start
    // ("unexpected memory mapping"); the other builds run this test.
    GTEST_SKIP() << "ThreadSanitizer cannot run a program under this stack limit";
#endif
    const ChildRun run = Run({"refused", Url("/static/gen/1000/r.bin"), File("r.bin")}, true);
    ASSERT_TRUE(run.ended) << "a cancel waited for a thread that never ran: " << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.values.value("started"), "no");
    EXPECT_EQ(run.values.value("ends"), "1");
    EXPECT_EQ(run.values.value("error"), "Error:no thread for the download.");
    EXPECT_EQ(run.values.value("cancel"), "returned");
    EXPECT_TRUE(FilesBelow(dir.path()).isEmpty());
}

} // namespace
