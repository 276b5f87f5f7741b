// The named mutex as a lock file: held while a process keeps it, gone with
// the process, owned by one process at a time, and a name never leaves the
// lock folder.

#include "platform/NamedMutex.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

TEST(NamedMutex, HeldAfterCreateAndFreeForOtherNames)
{
    QTemporaryDir dir;
    LockFileNamedMutex mutex(dir.path());
    EXPECT_FALSE(mutex.IsHeld("VOQVR_Mutex"));
    ASSERT_TRUE(mutex.Create("VOQVR_Mutex"));
    EXPECT_TRUE(mutex.IsHeld("VOQVR_Mutex"));
    EXPECT_FALSE(mutex.IsHeld("Other_Mutex"));
    // A second copy may create it as well; the mark stays.
    EXPECT_TRUE(mutex.Create("VOQVR_Mutex"));
    EXPECT_TRUE(mutex.IsHeld("VOQVR_Mutex"));
}

TEST(NamedMutex, GoesAwayWithTheProcessThatHeldIt)
{
    QTemporaryDir dir;
    LockFileNamedMutex mutex(dir.path());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls after fork: the lock file, then exit.
        LockFileNamedMutex inChild(dir.path());
        ::_exit(inChild.Create("Child_Mutex") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(QFileInfo::exists(mutex.LockFilePath("Child_Mutex")));
    EXPECT_FALSE(mutex.IsHeld("Child_Mutex"));
}

TEST(NamedMutex, NamesStayInsideTheLockFolder)
{
    QTemporaryDir dir;
    LockFileNamedMutex mutex(dir.path());
    for (const QString &name : {QString("../../etc/passwd"), QString("a/b"), QString(".hidden"), QString("名字")}) {
        const QString path = mutex.LockFilePath(name);
        EXPECT_EQ(QFileInfo(path).absolutePath(), dir.path()) << name.toStdString();
        EXPECT_TRUE(mutex.Create(name)) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path));
    }
}

TEST(NamedMutex, FakeRemembersCreatedNames)
{
    FakeNamedMutex fake;
    NamedMutex::SetCurrent(&fake);
    EXPECT_FALSE(NamedMutex::Current()->IsHeld("VOQVR_Mutex"));
    NamedMutex::Current()->Create("VOQVR_Mutex");
    EXPECT_TRUE(fake.IsHeld("VOQVR_Mutex"));
    NamedMutex::SetCurrent(nullptr);
}

TEST(NamedMutex, OwnedByOneOpenerAtATime)
{
    QTemporaryDir dir;
    LockFileNamedMutex first(dir.path());
    EXPECT_EQ(first.Own("VOQVR_Mutex"), NamedMutex::Claim::Owned);
    EXPECT_TRUE(first.OwnedHere("VOQVR_Mutex"));
    EXPECT_EQ(first.Own("VOQVR_Mutex"), NamedMutex::Claim::Owned);  // again: still its own
    EXPECT_TRUE(first.Create("VOQVR_Mutex"));                       // the later mark keeps it
    EXPECT_TRUE(first.IsHeld("VOQVR_Mutex"));

    {
        // Another opener (as another process would) finds it held, also
        // after marking it itself; other names stay free.
        LockFileNamedMutex second(dir.path());
        EXPECT_EQ(second.Own("VOQVR_Mutex"), NamedMutex::Claim::HeldElsewhere);
        EXPECT_FALSE(second.OwnedHere("VOQVR_Mutex"));
        EXPECT_EQ(second.Own("Other_Mutex"), NamedMutex::Claim::Owned);
    }
    {
        // A shared mark of another holder keeps it from being owned.
        LockFileNamedMutex marker(dir.path());
        ASSERT_TRUE(marker.Create("Marked_Mutex"));
        EXPECT_EQ(first.Own("Marked_Mutex"), NamedMutex::Claim::HeldElsewhere);
    }
    EXPECT_EQ(first.Own("Marked_Mutex"), NamedMutex::Claim::Owned);  // the marker went

    // Free again once its owner goes.
    std::unique_ptr<LockFileNamedMutex> owner = std::make_unique<LockFileNamedMutex>(dir.path());
    ASSERT_EQ(owner->Own("Going_Mutex"), NamedMutex::Claim::Owned);
    owner.reset();
    EXPECT_FALSE(first.IsHeld("Going_Mutex"));
    EXPECT_EQ(first.Own("Going_Mutex"), NamedMutex::Claim::Owned);
}

TEST(NamedMutex, UnavailableWhereNoLockFileCanBeMade)
{
    QTemporaryDir dir;
    LockFileNamedMutex nowhere(dir.path() + "/missing");
    EXPECT_EQ(nowhere.Own("VOQVR_Mutex"), NamedMutex::Claim::Unavailable);
    EXPECT_FALSE(nowhere.OwnedHere("VOQVR_Mutex"));
}

// Processes that try at the same moment (released together from one pipe):
// exactly one owns it, every round.
TEST(NamedMutex, OfProcessesTryingAtOnceExactlyOneOwnsIt)
{
    QTemporaryDir dir;
    const int kRounds = 20;
    const int kProcesses = 4;
    for (int round = 0; round < kRounds; ++round) {
        const QString name = QString("Race_%1_Mutex").arg(round);
        int start[2];
        int done[2];
        int hold[2];
        ASSERT_EQ(::pipe(start), 0);
        ASSERT_EQ(::pipe(done), 0);
        ASSERT_EQ(::pipe(hold), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(start[1]);
                ::close(done[0]);
                ::close(hold[1]);
                LockFileNamedMutex inChild(dir.path());
                char go = 0;
                if (::read(start[0], &go, 1) != 1)
                    ::_exit(9);
                const NamedMutex::Claim claim = inChild.Own(name);
                const char result = claim == NamedMutex::Claim::Owned           ? 'o'
                                    : claim == NamedMutex::Claim::HeldElsewhere ? 'h'
                                                                                : 'u';
                if (::write(done[1], &result, 1) != 1)
                    ::_exit(9);
                // Holds what it got until every one has tried (the parent
                // closes the pipe).
                if (::read(hold[0], &go, 1) < 0)
                    ::_exit(9);
                ::_exit(0);
            }
            children.push_back(child);
        }
        ::close(start[0]);
        ::close(done[1]);
        ::close(hold[0]);
        const QByteArray go(kProcesses, 'g');
        ASSERT_EQ(::write(start[1], go.constData(), go.size()), go.size());
        QByteArray results;
        char result = 0;
        while (results.size() < kProcesses && ::read(done[0], &result, 1) == 1)
            results.append(result);
        ::close(hold[1]);
        ::close(start[1]);
        ::close(done[0]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
        }
        EXPECT_EQ(results.count('o'), 1) << round << " " << results.constData();
        EXPECT_EQ(results.count('h'), kProcesses - 1) << round << " " << results.constData();
    }
}
