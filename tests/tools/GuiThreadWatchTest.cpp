// The watch of the GUI thread (tools/gui-watch/GuiThreadWatch.c) with a small
// Qt program (tests/support/program/GuiWatchProbe.cpp): preloaded as the
// roads preload it, it arms at the end of the program's first paint, writes
// down the file calls that thread makes from then on (the C library's own
// look at its zone file too), none of another thread's and none from before;
// and the roads' judge (tools/gui-watch/judge.py) names their stacks and
// fails on what its list does not cover.
#include "support/SlowDiskPreload.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

namespace {

struct WatchRun
{
    bool ended = false;
    int exitCode = -1;
    QString output;
};

WatchRun RunWatchProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    WatchRun run;
    run.ended = process.waitForFinished(120000);
    if (!run.ended)
        process.kill();
    process.waitForFinished(5000);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

bool WriteWatchFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString WatchProbeName()
{
    return QFileInfo(QStringLiteral(VOQ_GUI_WATCH_PROBE)).fileName();
}

// The probe's folder: the files it reads, and the folder it lists.
bool MakeProbeFolder(const QString &folder)
{
    for (const char *name : {"before.txt", "own.txt", "allowed.txt", "thread.txt"}) {
        if (!WriteWatchFile(folder + "/" + name, name))
            return false;
    }
    return QDir(folder).mkpath("listed") && WriteWatchFile(folder + "/listed/one", "1");
}

WatchRun RunProbe(const QString &folder, const QString &logs, const QString &meant)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", SlowDiskPreload(VOQ_GUI_WATCH_LIBRARY));
    env.insert("VOQ_GUI_WATCH_LOG", logs);
    env.insert("VOQ_GUI_WATCH_PROGRAM", meant);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The C library looks at its zone file at each local time only while
    // TZ is unset.
    env.remove("TZ");
    return RunWatchProgram(VOQ_GUI_WATCH_PROBE, {folder}, env);
}

QString LogText(const QString &logs)
{
    QString text;
    for (const QFileInfo &log : QDir(logs).entryInfoList({"watch-*.log"}, QDir::Files)) {
        QFile file(log.filePath());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// "call <n> <time> <system call> <kind>\t<path>" lines of the log.
int CallsOn(const QString &log, const QString &kind, const QString &path)
{
    int n = 0;
    for (const QString &line : log.split('\n')) {
        if (line.startsWith("call ") && line.endsWith("\t" + path) && line.contains(" " + kind + "\t"))
            ++n;
    }
    return n;
}

// ThreadSanitizer's runtime stands in front of every signal handler, and its
// own calls there would be the watch's.
#if defined(__SANITIZE_THREAD__)
#define SKIP_UNDER_THREAD_SANITIZER() GTEST_SKIP() << "the watch's signal handler is not run behind ThreadSanitizer's"
#else
#define SKIP_UNDER_THREAD_SANITIZER()
#endif

TEST(GuiThreadWatch, ArmsInTheProgramMeantAtItsFirstPaint)
{
    SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char *name;
        QString meant;
        bool armed;
    };
    const std::vector<Case> cases = {
        {"the program meant", WatchProbeName(), true},
        // Another program meant: the probe is left alone, no log.
        {"another program meant", QStringLiteral("VOQVR"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QTemporaryDir logs;
        ASSERT_TRUE(folder.isValid() && logs.isValid());
        ASSERT_TRUE(MakeProbeFolder(folder.path()));
        const WatchRun probe = RunProbe(folder.path(), logs.path(), c.meant);
        ASSERT_TRUE(probe.ended);
        ASSERT_EQ(probe.exitCode, 0) << probe.output.toStdString();
        const QString log = LogText(logs.path());
        if (c.armed && log.contains("\nrefused "))
            GTEST_SKIP() << "the kernel refused the watch: " << log.toStdString();
        EXPECT_TRUE(probe.output.contains(c.armed ? "armed=1" : "armed=0")) << probe.output.toStdString();
        EXPECT_EQ(log.isEmpty(), !c.armed) << log.toStdString();
        if (!c.armed)
            continue;
        const QString dir = QDir(folder.path()).canonicalPath();
        // The read before the first paint, and the other thread's, are not
        // the watched thread's after it.
        EXPECT_FALSE(log.contains("before.txt")) << log.toStdString();
        EXPECT_FALSE(log.contains("thread.txt")) << log.toStdString();
        EXPECT_EQ(CallsOn(log, "open", dir + "/own.txt"), 1) << log.toStdString();
        EXPECT_GE(CallsOn(log, "read", dir + "/own.txt"), 1) << log.toStdString();
        EXPECT_GE(CallsOn(log, "list", dir + "/listed"), 1) << log.toStdString();
        // What the C library does inside itself: its zone file, looked at for
        // the local time.
        EXPECT_GE(CallsOn(log, "stat", "/etc/localtime") + CallsOn(log, "open", "/etc/localtime"), 1)
            << log.toStdString();
        EXPECT_TRUE(log.contains("\nmaps\n")) << log.toStdString();
    }
}

TEST(GuiThreadWatch, TheJudgeNamesTheStacksAndFailsWhatItsListDoesNotCover)
{
    SKIP_UNDER_THREAD_SANITIZER();
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty() || QStandardPaths::findExecutable("addr2line").isEmpty())
        GTEST_SKIP() << "needs python3 and addr2line on the PATH";
    QTemporaryDir folder;
    QTemporaryDir logs;
    ASSERT_TRUE(folder.isValid() && logs.isValid());
    ASSERT_TRUE(MakeProbeFolder(folder.path()));
    const WatchRun probe = RunProbe(folder.path(), logs.path(), WatchProbeName());
    ASSERT_TRUE(probe.ended);
    ASSERT_EQ(probe.exitCode, 0) << probe.output.toStdString();
    if (LogText(logs.path()).contains("\nrefused "))
        GTEST_SKIP() << "the kernel refused the watch";
    const QString dir = QDir(folder.path()).canonicalPath();

    struct Case
    {
        const char *name;
        QByteArray list;
        int status;
        QStringList printed;
        QStringList notPrinted;
    };
    const std::vector<Case> cases = {
        {"an empty list: every call is printed with its stack",
         "",
         1,
         {"GuiWatchProbeReadsAFile", "GuiWatchProbeConvertsLocalTime", "GuiWatchProbeListsAFolder", "/etc/localtime",
          dir + "/own.txt", dir + "/allowed.txt", "__tzfile_read"},
         {"every call is on the list"}},
        {"the probe's reads of allowed.txt through QFile on the list",
         "[probe's reads]\nwhy = a test\ncalls = open read stat\npaths = " + dir.toUtf8()
             + "/allowed*\nvia = QFile\n",
         1,
         {"on the list of Qt's own: probe's reads", dir + "/own.txt"},
         {dir + "/allowed.txt"}},
        {"the path on the list, but not made through its caller",
         "[fonts only]\ncalls = any\npaths = " + dir.toUtf8() + "/*\nvia = libfontconfig\n",
         1,
         {dir + "/allowed.txt", dir + "/own.txt"},
         {"on the list of Qt's own"}},
        {"another kind of call only",
         "[writes]\ncalls = write\npaths = *\n",
         1,
         {dir + "/own.txt"},
         {"on the list of Qt's own"}},
        {"every call on the list", "[all]\ncalls = any\npaths = *\n", 0, {"every call is on the list"}, {"#1:"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString list = folder.filePath("allowed.ini");
        ASSERT_TRUE(WriteWatchFile(list, c.list));
        const WatchRun judge = RunWatchProgram(python, {VOQ_GUI_WATCH_JUDGE, logs.path(), "--allow", list},
                                     QProcessEnvironment::systemEnvironment());
        ASSERT_TRUE(judge.ended);
        EXPECT_EQ(judge.exitCode, c.status) << judge.output.toStdString();
        // What the judge prints after its counts: the calls not on the list.
        const QString notOnTheList = judge.output.mid(judge.output.indexOf("not on the list"));
        for (const QString &text : c.printed)
            EXPECT_TRUE(judge.output.contains(text)) << text.toStdString() << "\n" << judge.output.toStdString();
        for (const QString &text : c.notPrinted)
            EXPECT_FALSE((text.startsWith(dir) ? notOnTheList : judge.output).contains(text))
                << text.toStdString() << "\n" << judge.output.toStdString();
    }

    // No log at all: the watch did not watch.
    QTemporaryDir none;
    const WatchRun judge = RunWatchProgram(python, {VOQ_GUI_WATCH_JUDGE, none.path()}, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(judge.exitCode, 2) << judge.output.toStdString();
}

} // namespace
