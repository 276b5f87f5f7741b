// Where the user has no runtime folder, the copies' lock once lay in the temp
// folder, which every user shares, or in the cache folder's "VOQVR". Another
// user who makes a lock file there (open to everyone) and holds it, or a file
// of the wrong kind in the cache folder, must move nothing: the lock lives in
// one place per user, a folder the program makes in the user's data folder,
// and copies started together end as exactly one. Where even that folder
// cannot be had, the copy that stays says so in a box and in its log, and the
// process list still leaves exactly one.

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
    // What lies in the old places (the shared temp folder, the cache
    // folder's "VOQVR") and in the data folder before the copies start;
    // false when it cannot be made here.
    std::function<bool(const ProgramRun &, const QString &shared)> prepare;
    bool lockFolderUsable;  // the data folder's lock folder can be had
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
    }

    QProcessEnvironment Environment(const Place &place) const
    {
        QProcessEnvironment env = run.Environment();
        if (!place.runtimeFolder)
            env.remove("XDG_RUNTIME_DIR");
        env.insert("TMPDIR", shared);
        env.insert("XDG_CACHE_HOME", run.home + "/.cache");
        // The box of a copy without the lock is answered at once, and kept.
        env.insert("VOQVR_TEST_ANSWER", "0");
        env.insert("VOQVR_TEST_ANSWER_WAIT_MS", "50");
        env.insert("VOQVR_TEST_QUESTIONS", run.dir.path() + "/questions");
        return env;
    }

    SimServer server;
    ProgramRun run;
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
    const QProcessEnvironment env = Environment(place);
    const int kRounds = 5;
    const int kCopies = 2;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(run.dir.path() + "/questions");
        std::vector<std::unique_ptr<QProcess>> copies;
        for (int i = 0; i < kCopies; ++i) {
            copies.push_back(std::make_unique<QProcess>());
            copies.back()->setProcessEnvironment(env);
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
            listening = running.size() == 1
                        && (UdpPortBoundBy(running[0]->processId(), run.ports.first)
                            || UdpPortBoundBy(running[0]->processId(), run.ports.second));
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
    const QString lockFile = "/" + run.name + "_Mutex." + QString::number(::getuid()) + ".lock";
    if (!place.runtimeFolder && place.lockFolderUsable) {
        EXPECT_TRUE(QFileInfo(run.Data() + "lock" + lockFile).isFile());
    }
    if (place.runtimeFolder) {
        EXPECT_TRUE(QFileInfo(run.dir.path() + lockFile).isFile());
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

const Place kPlaces[] = {
    {"TheSessionsRuntimeFolder", true, [](const ProgramRun &, const QString &) { return true; }, true},
    {"NoRuntimeFolderTheCacheFoldersVOQVRAPlainFile", false,
     [](const ProgramRun &run, const QString &) { return WriteFile(run.home + "/.cache/VOQVR", "a file"); }, true},
    {"NoRuntimeFolderTheCacheFoldersVOQVRALinkToAnotherUsersFolder", false,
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
     true},
    {"NoPlaceAtAllTheDataFoldersLockFolderAPlainFile", false,
     [](const ProgramRun &run, const QString &) {
         return QDir().mkpath(run.Data()) && WriteFile(run.home + "/.cache/VOQVR", "a file")
                && WriteFile(run.Data() + "lock", "a file of the user's");
     },
     false},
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
