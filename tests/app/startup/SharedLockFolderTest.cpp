// Where the user has no runtime folder, the copies' lock once lay in the temp
// folder, which every user shares, or in the cache folder's "VOQVR"; later in
// the session's runtime folder where there was one, which a copy started from
// a terminal with su or by a cron job does not have while one started from
// the desktop does. Another user who makes a lock file in the temp folder
// (open to everyone) and holds it, a file of the wrong kind in the cache
// folder, or a runtime folder some copies have and others not, must move
// nothing: the lock lives in one place per user and home, a folder the
// program makes in the data folder, and copies started together end as
// exactly one. Where even that folder cannot be had, the copy that stays says
// so in a box and in its log, and the process list still leaves exactly one
// of this home's copies, whatever copies of another home run.

#include "app/helpers/ThisStringCommon.h"
#include "platform-sim/UpdateRoutes.h"
#include "support/SimServer.h"
#include "tests/app/startup/StartupTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

using namespace startuptest;

namespace {

struct Place
{
    const char *what;
    bool runtimeFolder;  // the session gives its runtime folder
    bool everyOther;     // to every other copy only (the rest started from a terminal)
    // What lies in the old places (the shared temp folder, the cache
    // folder's "VOQVR") and in the data folder before the copies start;
    // false when it cannot be made here.
    std::function<bool(const ProgramRun &, const QString &shared)> prepare;
    bool lockFolderUsable;  // the data folder's lock folder can be had
    bool anotherHomesCopy;  // a copy of the user's with another home runs meanwhile
};

// The case's name in the test's listing and messages.
void PrintTo(const Place &place, std::ostream *out)
{
    *out << place.what;
}

// What lies at a path, as lstat sees it.
QByteArray EntryOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    return QByteArray::number(qulonglong(st.st_ino)) + " " + QByteArray::number(st.st_mode, 8) + " "
           + QByteArray::number(st.st_uid);
}

// Another user's lock file in the shared temp folder, open to everyone (that
// user's where the test may give it away, as root), held by its maker: the
// descriptor that holds it, or -1.
int AnotherUsersHeldLockFile(const ProgramRun &run, const QString &shared)
{
    const QString lockFile = shared + "/" + run.name + "_Mutex." + QString::number(::getuid()) + ".lock";
    if (!WriteFile(lockFile, "") || ::chmod(QFile::encodeName(lockFile).constData(), 0666) != 0)
        return -1;
    (void)!::chown(QFile::encodeName(lockFile).constData(), 65534, 65534);
    const int held = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC);
    if (held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) != 0) {
        ::close(held);
        return -1;
    }
    return held;
}

class CopiesStartedTogether : public ::testing::TestWithParam<Place>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
        ASSERT_TRUE(run.Prepare(server.origin()));
        shared = run.dir.path() + "/tmp";
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        ASSERT_TRUE(QDir().mkpath(run.home + "/.cache"));
        held = AnotherUsersHeldLockFile(run, shared);
        ASSERT_GE(held, 0);
    }
    void TearDown() override
    {
        if (held >= 0)
            ::close(held);
        if (otherCopy.state() != QProcess::NotRunning) {
            otherCopy.kill();
            otherCopy.waitForFinished();
        }
    }

    // The environment of copy `i`.
    QProcessEnvironment Environment(const Place &place, int i) const
    {
        QProcessEnvironment env = run.Environment();
        if (!place.runtimeFolder || (place.everyOther && i % 2 == 1))
            env.remove("XDG_RUNTIME_DIR");
        env.insert("TMPDIR", shared);
        env.insert("XDG_CACHE_HOME", run.home + "/.cache");
        // The box of a copy without the lock is answered at once, and kept.
        env.insert("VOQVR_TEST_ANSWER", "0");
        env.insert("VOQVR_TEST_ANSWER_WAIT_MS", "50");
        env.insert("VOQVR_TEST_QUESTIONS", run.dir.path() + "/questions");
        return env;
    }

    // A copy of the program under another home of the user's, the same
    // executable name, started and listening; false when it did not start.
    bool StartAnotherHomesCopy()
    {
        if (!otherHome.Prepare(server.origin()))
            return false;
        otherHome.Start(otherCopy, {"/autoStart"});
        return otherCopy.waitForStarted() && otherHome.WaitUntilListening(otherCopy);
    }

    SimServer server;
    ProgramRun run;
    ProgramRun otherHome{QStringLiteral("other")};
    QProcess otherCopy;
    QString shared;
    int held = -1;
};

// Copies of the program started at the same moment (the same executable, the
// same HOME, as a person double-clicking twice or a log-on start beside a
// click): exactly one stays and goes on to listen, every other one leaves
// with 1. Repeated, since a single round may happen to be decided by timing.
TEST_P(CopiesStartedTogether, ExactlyOneStays)
{
    const Place &place = GetParam();
    ASSERT_TRUE(place.prepare(run, shared)) << "this case cannot be set up here";
    const QString cache = run.home + "/.cache/VOQVR";
    const QByteArray cacheBefore = EntryOf(cache);
    // Lock files in the shared folder (Qt may make its own runtime folder
    // there for the program, where the session gives none).
    const auto sharedLocks = [this] {
        return QDir(shared).entryList({"*.lock", "*VOQVR*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList sharedBefore = sharedLocks();
    if (place.anotherHomesCopy) {
        ASSERT_TRUE(StartAnotherHomesCopy()) << "the copy of the other home did not start";
    }
    const int kRounds = 5;
    const int kCopies = 2;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(run.dir.path() + "/questions");
        std::vector<std::unique_ptr<QProcess>> copies;
        for (int i = 0; i < kCopies; ++i) {
            copies.push_back(std::make_unique<QProcess>());
            copies.back()->setProcessEnvironment(Environment(place, i));
            copies.back()->setProcessChannelMode(QProcess::ForwardedChannels);
            // At log-on: a copy that leaves shows no box of its own.
            copies.back()->start(run.prog + run.name, {"/autoStart"});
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
        while (!listening && timer.elapsed() < 100000) {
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
        // The copy that stayed without a lock said so in a box; with one, no box.
        const QString questions = QString::fromUtf8(ReadFile(run.dir.path() + "/questions"));
        EXPECT_EQ(questions.count(QString::fromUtf8("程序无法建立运行锁")), place.lockFolderUsable ? 0 : 1)
            << questions.toStdString();
    }
    // The old places are as they were, and were not used.
    EXPECT_EQ(EntryOf(cache), cacheBefore);
    EXPECT_EQ(sharedLocks(), sharedBefore);
    // The lock lies in the data folder, never in the session's runtime folder.
    const QString lockFile = "/" + run.name + "_Mutex." + QString::number(::getuid()) + ".lock";
    if (place.lockFolderUsable) {
        EXPECT_TRUE(QFileInfo(run.Data() + "lock" + lockFile).isFile());
    }
    EXPECT_FALSE(QFileInfo::exists(run.dir.path() + lockFile));
    if (place.anotherHomesCopy) {
        EXPECT_EQ(otherCopy.state(), QProcess::Running) << "the copy of the other home ended";
    }
    const QString log = GbkToQString(ReadFile(run.Data() + "LOG_TEXT/test_log.pk").toStdString());
    EXPECT_FALSE(log.contains(shared)) << log.toStdString();
    EXPECT_FALSE(log.contains(cache)) << log.toStdString();
    if (!place.lockFolderUsable) {
        EXPECT_TRUE(log.contains("[Warn]TellOfMissingProgramMutex: this copy runs without the mutex " + run.name
                                 + "_Mutex: " + run.Data() + "lock is not a folder; the user is told"))
            << log.toStdString();
    }
}

const auto kNothing = [](const ProgramRun &, const QString &) { return true; };
const auto kNoLockFolder = [](const ProgramRun &run, const QString &) {
    return QDir().mkpath(run.Data()) && WriteFile(run.home + "/.cache/VOQVR", "a file")
           && WriteFile(run.Data() + "lock", "a file of the user's");
};

const Place kPlaces[] = {
    {"TheSessionsRuntimeFolder", true, false, kNothing, true, false},
    {"TheSessionsRuntimeFolderForEveryOtherCopyOnly", true, true, kNothing, true, false},
    {"NoRuntimeFolderTheCacheFoldersVOQVRAPlainFile", false, false,
     [](const ProgramRun &run, const QString &) { return WriteFile(run.home + "/.cache/VOQVR", "a file"); }, true,
     false},
    {"NoRuntimeFolderTheCacheFoldersVOQVRALinkToAnotherUsersFolder", false, false,
     [](const ProgramRun &run, const QString &) {
         const QString other = run.dir.path() + "/another-users";
         if (!QDir().mkpath(other))
             return false;
         // That user's where the test may give it away (as root); a folder
         // elsewhere all the same.
         (void)!::chown(QFile::encodeName(other).constData(), 65534, 65534);
         return ::symlink(QFile::encodeName(other).constData(), QFile::encodeName(run.home + "/.cache/VOQVR").constData())
                == 0;
     },
     true, false},
    {"NoPlaceAtAllTheDataFoldersLockFolderAPlainFile", false, false, kNoLockFolder, false, false},
    {"NoPlaceAtAllAndACopyOfAnotherHomeRuns", false, false, kNoLockFolder, false, true},
};

INSTANTIATE_TEST_SUITE_P(Places, CopiesStartedTogether, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<Place> &info) { return std::string(info.param.what); });

} // namespace

// Another user's held lock file in the shared temp folder does not stop a
// start, nor is it looked at: the lock lives in the data folder's lock folder,
// where a second copy of the user's finds the first and ends, saying why.
TEST(SharedLockFolder, AnotherUsersHeldLockFileDoesNotStopTheStart)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));
    const QString shared = run.dir.path() + "/tmp";
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const int held = AnotherUsersHeldLockFile(run, shared);
    ASSERT_GE(held, 0);
    const QString lockFile = shared + "/" + run.name + "_Mutex." + QString::number(::getuid()) + ".lock";
    const QByteArray before = EntryOf(lockFile);

    QProcessEnvironment env = run.Environment();
    env.remove("XDG_RUNTIME_DIR");
    env.insert("TMPDIR", shared);
    env.insert("XDG_CACHE_HOME", run.home + "/.cache");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(run.prog + run.name, QStringList());
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(run.WaitUntilListening(program)) << "the program did not start";

    // A second copy of the user's finds the first and ends, saying why.
    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(run.prog + run.name, {"/autoStart"});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 1);
    program.kill();
    program.waitForFinished();
    ::close(held);

    const QString own = run.Data() + "lock/" + QFileInfo(lockFile).fileName();
    EXPECT_TRUE(QFileInfo(own).isFile());
    const QString log = GbkToQString(ReadFile(run.Data() + "LOG_TEXT/test_log.pk").toStdString());
    EXPECT_TRUE(log.contains("[Info]ForwardToRunningCopy: this copy ends: another copy holds the mutex " + run.name
                             + "_Mutex (" + own + ")"))
        << log.toStdString();
    EXPECT_FALSE(log.contains("CreateProgramMutex")) << log.toStdString();
    EXPECT_FALSE(log.contains(shared)) << log.toStdString();
    // The other user's file is as it was.
    EXPECT_EQ(EntryOf(lockFile), before);
}

// A copy started from the desktop (with the session's runtime folder) and one
// started from a terminal with su or by a cron job (without it) on one home:
// whichever starts second finds the first by its lock in the data folder and
// ends with 1, saying so in its log.
TEST(SharedLockFolder, CopiesWithAndWithoutTheRuntimeFolderOnOneHomeEndAsOne)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));
    QProcessEnvironment desktop = run.Environment();
    ASSERT_TRUE(desktop.contains("XDG_RUNTIME_DIR"));
    QProcessEnvironment terminal = desktop;
    terminal.remove("XDG_RUNTIME_DIR");
    const struct
    {
        const char *what;
        QProcessEnvironment first;
        QProcessEnvironment second;
    } cases[] = {
        {"the desktop's copy runs, a terminal's starts", desktop, terminal},
        {"a terminal's copy runs, the desktop's starts", terminal, desktop},
    };
    const QString lockFile = run.Data() + "lock/" + run.name + "_Mutex." + QString::number(::getuid()) + ".lock";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(run.Data() + "LOG_TEXT/test_log.pk");
        QProcess first;
        first.setProcessEnvironment(c.first);
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(run.prog + run.name, QStringList());
        ASSERT_TRUE(first.waitForStarted());
        ASSERT_TRUE(run.WaitUntilListening(first)) << "the first copy did not start";

        QProcess second;
        second.setProcessEnvironment(c.second);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(run.prog + run.name, {"/autoStart"});
        const bool ended = second.waitForFinished(60000);
        if (!ended) {
            second.kill();
            second.waitForFinished();
        }
        EXPECT_TRUE(ended) << "the second copy stayed";
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 1);
        EXPECT_EQ(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();

        const QString log = GbkToQString(ReadFile(run.Data() + "LOG_TEXT/test_log.pk").toStdString());
        EXPECT_TRUE(log.contains("[Info]ForwardToRunningCopy: this copy ends: another copy holds the mutex " + run.name
                                 + "_Mutex (" + lockFile + ")"))
            << log.toStdString();
    }
}
