// The named mutex as a lock file: held while a process keeps it, gone with
// the process, and a name never leaves the lock folder.

#include "platform/NamedMutex.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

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
