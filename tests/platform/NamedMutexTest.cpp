// The named mutex as a lock file: held while a process keeps it, gone with
// the process, owned by one process at a time, a name never leaves the lock
// folder, and a lock file that is not this user's own is never used.

#include "platform/NamedMutex.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

namespace {

// What lies at a path, as lstat sees it: type, owner, mode, inode.
struct Entry
{
    bool exists = false;
    mode_t mode = 0;
    uid_t owner = 0;
    ino_t inode = 0;
    bool operator==(const Entry &o) const
    {
        return exists == o.exists && mode == o.mode && owner == o.owner && inode == o.inode;
    }
};

Entry EntryAt(const QString &path)
{
    Entry entry;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return entry;
    entry.exists = true;
    entry.mode = st.st_mode;
    entry.owner = st.st_uid;
    entry.inode = st.st_ino;
    return entry;
}

bool MakeFile(const QString &path, mode_t mode)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A shared lock folder (as the temp folder is) and a folder of the user's own,
// not made yet.
struct LockFolders
{
    LockFolders()
    {
        shared = dir.path() + "/shared";
        own = dir.path() + "/home/.cache/VOQVR";
        QDir().mkpath(shared);
        ::chmod(QFile::encodeName(shared).constData(), 0755);
    }
    QTemporaryDir dir;
    QString shared;
    QString own;
};

// What a case puts where the lock file would be; false when it cannot here.
struct LockFileCase
{
    const char *what;
    std::function<bool(const LockFolders &, const QString &path)> make;
    bool used;  // the file there is this user's own and is used
};

void ExpectCase(const LockFileCase &c)
{
    SCOPED_TRACE(c.what);
    LockFolders folders;
    LockFileNamedMutex mutex(folders.shared, folders.own);
    const QString usual = mutex.LockFilePath("VOQVR_Mutex");
    ASSERT_TRUE(c.make(folders, usual));
    const Entry before = EntryAt(usual);
    // Another user's open file on it holds its lock, as one who made it could.
    const int other = ::open(QFile::encodeName(usual).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    const bool otherHolds = other >= 0 && !c.used && ::flock(other, LOCK_EX | LOCK_NB) == 0;

    EXPECT_EQ(mutex.Own("VOQVR_Mutex"), NamedMutex::Claim::Owned) << mutex.Refusal("VOQVR_Mutex").toStdString();
    const QString where = mutex.Where("VOQVR_Mutex");
    if (c.used) {
        EXPECT_EQ(where, usual);
        EXPECT_TRUE(mutex.Refusal("VOQVR_Mutex").isEmpty()) << mutex.Refusal("VOQVR_Mutex").toStdString();
        EXPECT_FALSE(QFileInfo::exists(folders.own));
    } else {
        EXPECT_EQ(QFileInfo(where).absolutePath(), folders.own);
        EXPECT_TRUE(mutex.Refusal("VOQVR_Mutex").startsWith(usual + " ")) << mutex.Refusal("VOQVR_Mutex").toStdString();
        EXPECT_EQ(EntryAt(folders.own).mode & 07777, mode_t(0700));
        EXPECT_EQ(EntryAt(where).mode & 07777, mode_t(0600));
    }
    if (!c.used && other >= 0) {
        EXPECT_TRUE(otherHolds);
    }
    // What lay there is left as it was.
    if (!c.used) {
        EXPECT_EQ(EntryAt(usual), before);
    }
    // Another copy of this user's looks where this one did, and finds it held.
    LockFileNamedMutex copy(folders.shared, folders.own);
    EXPECT_EQ(copy.Own("VOQVR_Mutex"), NamedMutex::Claim::HeldElsewhere);
    EXPECT_TRUE(copy.IsHeld("VOQVR_Mutex"));
    if (other >= 0)
        ::close(other);
}

} // namespace

// A lock file is used only when it is this user's own: a plain file of this
// user that nobody else may write and that has no other name, opened never
// through a link. Anything else in its place (held or not by whoever made it)
// is left as it is, and the lock lives in a folder of the user's own.
TEST(NamedMutex, OnlyALockFileOfThisUsersOwnIsUsed)
{
    const LockFileCase cases[] = {
        {"none yet", [](const LockFolders &, const QString &) { return true; }, true},
        {"ours, 0600", [](const LockFolders &, const QString &path) { return MakeFile(path, 0600); }, true},
        {"ours, 0644", [](const LockFolders &, const QString &path) { return MakeFile(path, 0644); }, true},
        {"ours, 0666", [](const LockFolders &, const QString &path) { return MakeFile(path, 0666); }, false},
        {"ours, 0620", [](const LockFolders &, const QString &path) { return MakeFile(path, 0620); }, false},
        {"a link to a file of ours",
         [](const LockFolders &f, const QString &path) {
             const QString target = f.dir.path() + "/target";
             return MakeFile(target, 0600)
                    && ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
         },
         false},
        {"a link to nothing",
         [](const LockFolders &f, const QString &path) {
             return ::symlink(QFile::encodeName(f.dir.path() + "/none").constData(), QFile::encodeName(path).constData())
                    == 0;
         },
         false},
        {"a second name of a file of ours",
         [](const LockFolders &f, const QString &path) {
             const QString target = f.shared + "/other";
             return MakeFile(target, 0600)
                    && ::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
         },
         false},
        {"a folder", [](const LockFolders &, const QString &path) { return QDir().mkpath(path); }, false},
        {"a pipe",
         [](const LockFolders &, const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         false},
    };
    for (const LockFileCase &c : cases)
        ExpectCase(c);
}

// Another user's lock file (made 0600 or 0666, held by its maker) is never
// used. The other user is played by chown to "nobody", which needs root.
TEST(NamedMutex, AnotherUsersLockFileIsNeverUsed)
{
    {
        QTemporaryDir probe;
        const QString file = probe.path() + "/probe";
        if (!MakeFile(file, 0600) || ::chown(QFile::encodeName(file).constData(), 65534, 65534) != 0)
            GTEST_SKIP() << "no file can be given to another user here (not root)";
    }
    auto another = [](mode_t mode) {
        return [mode](const LockFolders &, const QString &path) {
            return MakeFile(path, mode) && ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
        };
    };
    const LockFileCase cases[] = {
        {"another user's, 0600", another(0600), false},
        {"another user's, 0666", another(0666), false},
        {"another user's, 0644", another(0644), false},
    };
    for (const LockFileCase &c : cases)
        ExpectCase(c);
}

// Without a usable folder of its own the mutex cannot be had where the usual
// file is not this user's own, and says why for both.
TEST(NamedMutex, AnOwnFolderOthersMayWriteIsNotUsedEither)
{
    LockFolders folders;
    ASSERT_TRUE(QDir().mkpath(folders.own));
    ASSERT_EQ(::chmod(QFile::encodeName(folders.own).constData(), 0777), 0);
    LockFileNamedMutex mutex(folders.shared, folders.own);
    ASSERT_TRUE(MakeFile(mutex.LockFilePath("VOQVR_Mutex"), 0666));
    EXPECT_EQ(mutex.Own("VOQVR_Mutex"), NamedMutex::Claim::Unavailable);
    const QString refusal = mutex.Refusal("VOQVR_Mutex");
    EXPECT_TRUE(refusal.contains(mutex.LockFilePath("VOQVR_Mutex") + " may be written by others (mode 0666)"))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(folders.own + " may be written by others (mode 0777)")) << refusal.toStdString();
    EXPECT_TRUE(QDir(folders.own).isEmpty());
}
