// Where the user has no runtime folder, the copies' lock file would lie in the
// temp folder, which every user shares. Another user who makes that file
// (open to everyone) and holds its lock must not keep the program from
// starting: the program leaves that file alone, keeps its lock in a folder of
// the user's own and says so in its log; a second copy of the user's finds
// the first there and ends, saying why.

#include "app/helpers/ThisStringCommon.h"
#include "platform-sim/UpdateRoutes.h"
#include "support/SimServer.h"
#include "tests/app/startup/StartupTestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace startuptest;

TEST(SharedLockFolder, AnotherUsersHeldLockFileDoesNotStopTheStart)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));

    // The shared temp folder, with the lock file another user made: open to
    // everyone and, where this test may give it away (as root), that user's.
    const QString shared = run.dir.path() + "/tmp";
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString lockFile = shared + "/" + run.name + "_Mutex." + QString::number(::getuid()) + ".lock";
    ASSERT_TRUE(WriteFile(lockFile, ""));
    ASSERT_EQ(::chmod(QFile::encodeName(lockFile).constData(), 0666), 0);
    const bool givenAway = ::chown(QFile::encodeName(lockFile).constData(), 65534, 65534) == 0;
    // Its maker holds the lock for good.
    const int held = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(lockFile).constData(), &before), 0);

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

    const QString own = run.home + "/.cache/VOQVR/" + QFileInfo(lockFile).fileName();
    const QString log = GbkToQString(ReadFile(run.Data() + "LOG_TEXT/test_log.pk").toStdString());
    // Another user's file in a sticky folder may not even be opened (the
    // kernel's protected_regular); a file of this user's open to everyone is
    // opened and passed over.
    const QStringList reasons = givenAway ? QStringList{"belongs to user 65534", "cannot be opened (Permission denied)"}
                                          : QStringList{"may be written by others (mode 0666)"};
    const QRegularExpression made("\\[Warn\\]CreateProgramMutex: the usual lock file of " + run.name
                                  + "_Mutex is not used: " + QRegularExpression::escape(lockFile)
                                  + " (.*); the mutex lives in " + QRegularExpression::escape(own) + "\r\n");
    const QRegularExpressionMatch match = made.match(log);
    ASSERT_TRUE(match.hasMatch()) << log.toStdString();
    EXPECT_TRUE(reasons.contains(match.captured(1))) << match.captured(1).toStdString();
    EXPECT_TRUE(log.contains("[Info]ForwardToRunningCopy: this copy ends: another copy holds the mutex " + run.name
                             + "_Mutex (" + own + "; " + lockFile + " " + match.captured(1) + ")"))
        << log.toStdString();
    // The other user's file is as it was.
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(lockFile).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
}
