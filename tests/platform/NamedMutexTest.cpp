// The named mutex as a lock file: held while a process keeps it, gone with
// the process, owned by one process at a time, a name never leaves the lock
// folder, it lives in one folder of the user's own (one in the data folder,
// whatever the session's runtime folder; never the shared temp folder), and
// a lock folder or file that is not this user's own is never used.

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
    // The folder and the one it lies in are made; not two levels.
    LockFileNamedMutex nowhere(dir.path() + "/missing/deeper/lock");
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

// A lock folder of the user's own, made 0700 when it is first needed.
struct LockFolder
{
    LockFolder() { folder = dir.path() + "/data/lock"; }
    QTemporaryDir dir;
    QString folder;
};

// What a case puts where the lock file or the lock folder would be; false
// when it cannot here.
struct LockCase
{
    const char *what;
    std::function<bool(const LockFolder &, const QString &path)> make;
    bool used;  // what lies there is this user's own and is used
};

// `atFolder`: the case's entry takes the lock folder's place; else the lock
// file's.
void ExpectCase(const LockCase &c, bool atFolder)
{
    SCOPED_TRACE(c.what);
    LockFolder place;
    if (!atFolder) {
        ASSERT_TRUE(QDir().mkpath(place.folder));
    }
    LockFileNamedMutex mutex(place.folder);
    const QString path = atFolder ? place.folder : mutex.LockFilePath("VOQVR_Mutex");
    ASSERT_TRUE(c.make(place, path));
    const Entry before = EntryAt(path);
    // Whoever made it may hold the lock of what lies there for good.
    const int other = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    const bool otherHolds = other >= 0 && !c.used && ::flock(other, LOCK_EX | LOCK_NB) == 0;
    if (!c.used && other >= 0) {
        EXPECT_TRUE(otherHolds);
    }

    const NamedMutex::Claim claim = mutex.Own("VOQVR_Mutex");
    EXPECT_EQ(mutex.Where("VOQVR_Mutex"), place.folder + "/" + QFileInfo(mutex.LockFilePath("VOQVR_Mutex")).fileName());
    if (c.used) {
        EXPECT_EQ(claim, NamedMutex::Claim::Owned) << mutex.Refusal("VOQVR_Mutex").toStdString();
        EXPECT_TRUE(mutex.Refusal("VOQVR_Mutex").isEmpty()) << mutex.Refusal("VOQVR_Mutex").toStdString();
        // What the mutex made itself is the user's alone.
        if (!before.exists) {
            EXPECT_EQ(EntryAt(path).mode & 07777, mode_t(atFolder ? 0700 : 0600));
        }
    } else {
        // Never somewhere else: copies would lock in two places.
        EXPECT_EQ(claim, NamedMutex::Claim::Unavailable);
        EXPECT_TRUE(mutex.Refusal("VOQVR_Mutex").startsWith(path + " ")) << mutex.Refusal("VOQVR_Mutex").toStdString();
        EXPECT_EQ(EntryAt(path), before);
    }
    // Another copy of this user's looks in the same place and finds the same.
    LockFileNamedMutex copy(place.folder);
    EXPECT_EQ(copy.Own("VOQVR_Mutex"), c.used ? NamedMutex::Claim::HeldElsewhere : NamedMutex::Claim::Unavailable);
    if (other >= 0)
        ::close(other);
}

} // namespace

// A lock file is used only when it is this user's own: a plain file of this
// user that nobody else may write and that has no other name, opened never
// through a link. Anything else in its place (held or not by whoever made it)
// is left as it is, and the mutex cannot be had.
TEST(NamedMutex, OnlyALockFileOfThisUsersOwnIsUsed)
{
    const LockCase cases[] = {
        {"none yet", [](const LockFolder &, const QString &) { return true; }, true},
        {"ours, 0600", [](const LockFolder &, const QString &path) { return MakeFile(path, 0600); }, true},
        {"ours, 0644", [](const LockFolder &, const QString &path) { return MakeFile(path, 0644); }, true},
        {"ours, 0666", [](const LockFolder &, const QString &path) { return MakeFile(path, 0666); }, false},
        {"ours, 0620", [](const LockFolder &, const QString &path) { return MakeFile(path, 0620); }, false},
        {"a link to a file of ours",
         [](const LockFolder &f, const QString &path) {
             const QString target = f.dir.path() + "/target";
             return MakeFile(target, 0600)
                    && ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
         },
         false},
        {"a link to nothing",
         [](const LockFolder &f, const QString &path) {
             return ::symlink(QFile::encodeName(f.dir.path() + "/none").constData(), QFile::encodeName(path).constData())
                    == 0;
         },
         false},
        {"a second name of a file of ours",
         [](const LockFolder &f, const QString &path) {
             const QString target = f.folder + "/other";
             return MakeFile(target, 0600)
                    && ::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
         },
         false},
        {"a folder", [](const LockFolder &, const QString &path) { return QDir().mkpath(path); }, false},
        {"a pipe",
         [](const LockFolder &, const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         false},
    };
    for (const LockCase &c : cases)
        ExpectCase(c, false);
}

// The lock folder itself: made 0700 when missing; used only when it is a
// folder of this user's own that nobody else may write (never through a
// link); anything else in its place is left as it is.
TEST(NamedMutex, OnlyALockFolderOfThisUsersOwnIsUsed)
{
    const auto folder = [](mode_t mode) {
        return [mode](const LockFolder &, const QString &path) {
            return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
        };
    };
    const LockCase cases[] = {
        {"missing, with the folder it lies in", [](const LockFolder &, const QString &) { return true; }, true},
        {"ours, 0700", folder(0700), true},
        {"ours, 0755", folder(0755), true},
        {"ours, 0777", folder(0777), false},
        {"ours, 0770", folder(0770), false},
        {"a plain file", [](const LockFolder &, const QString &path) {
             return QDir().mkpath(QFileInfo(path).absolutePath()) && MakeFile(path, 0600);
         }, false},
        {"a link to a folder of ours",
         [](const LockFolder &f, const QString &path) {
             const QString target = f.dir.path() + "/elsewhere";
             return QDir().mkpath(target) && QDir().mkpath(QFileInfo(path).absolutePath())
                    && ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
         },
         false},
    };
    for (const LockCase &c : cases)
        ExpectCase(c, true);
}

// Another user's lock file or lock folder (made 0600 or 0666, 0700 or 0777,
// held by its maker) is never used. The other user is played by chown to
// "nobody", which needs root.
TEST(NamedMutex, AnotherUsersLockFileOrFolderIsNeverUsed)
{
    {
        QTemporaryDir probe;
        const QString file = probe.path() + "/probe";
        if (!MakeFile(file, 0600) || ::chown(QFile::encodeName(file).constData(), 65534, 65534) != 0)
            GTEST_SKIP() << "no file can be given to another user here (not root)";
    }
    auto anotherFile = [](mode_t mode) {
        return [mode](const LockFolder &, const QString &path) {
            return MakeFile(path, mode) && ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
        };
    };
    const LockCase files[] = {
        {"another user's file, 0600", anotherFile(0600), false},
        {"another user's file, 0666", anotherFile(0666), false},
        {"another user's file, 0644", anotherFile(0644), false},
    };
    for (const LockCase &c : files)
        ExpectCase(c, false);
    auto anotherFolder = [](mode_t mode) {
        return [mode](const LockFolder &, const QString &path) {
            return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0
                   && ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
        };
    };
    const LockCase folders[] = {
        {"another user's folder, 0700", anotherFolder(0700), false},
        {"another user's folder, 0777", anotherFolder(0777), false},
    };
    for (const LockCase &c : folders)
        ExpectCase(c, true);
}

namespace {

// HOME, XDG_RUNTIME_DIR and TMPDIR set for the life of the object, put back
// afterwards; an empty runtime folder unsets XDG_RUNTIME_DIR.
class PlacesScope
{
public:
    PlacesScope(const QString &home, const QString &runtime, const QString &temp)
    {
        for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
            m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        }
        qputenv("HOME", QFile::encodeName(home));
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("TMPDIR", QFile::encodeName(temp));
    }
    ~PlacesScope()
    {
        for (const Saved &s : m_saved) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    PlacesScope(const PlacesScope &) = delete;
    PlacesScope &operator=(const PlacesScope &) = delete;

private:
    struct Saved
    {
        const char *name;
        bool set;
        QByteArray value;
    };
    QList<Saved> m_saved;
};

} // namespace

// The lock lives in a folder the program makes in the data folder, whatever
// the session's runtime folder is (the user's own, missing, open to others, a
// link) or whether the environment names one at all; never in the temp
// folder. The data folder need not be there yet: it is made with the lock
// folder, both for the user alone.
TEST(NamedMutex, TheLockLivesInTheDataFolderWhateverTheRuntimeFolder)
{
    QTemporaryDir dir;
    const QString home = dir.path() + "/home";
    const QString runtime = dir.path() + "/run";
    const QString temp = dir.path() + "/tmp";
    QDir().mkpath(home);
    QDir().mkpath(temp);
    const QString own = home + "/VOQVR_Data/lock";
    const struct
    {
        const char *what;
        std::function<bool()> make;  // the runtime folder, as the case has it
        bool set;                    // XDG_RUNTIME_DIR set
    } cases[] = {
        {"the session's, 0700", [&] { return QDir().mkpath(runtime) && ::chmod(QFile::encodeName(runtime).constData(), 0700) == 0; },
         true},
        {"none given", [] { return true; }, false},
        {"given but missing", [] { return true; }, true},
        {"open to everyone's writes", [&] { return QDir().mkpath(runtime) && ::chmod(QFile::encodeName(runtime).constData(), 01777) == 0; },
         true},
        {"a link to a folder of ours",
         [&] {
             return QDir().mkpath(dir.path() + "/real") && ::symlink(QFile::encodeName(dir.path() + "/real").constData(),
                                                                       QFile::encodeName(runtime).constData()) == 0;
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(runtime).removeRecursively();
        QFile::remove(runtime);
        QDir(home + "/VOQVR_Data").removeRecursively();
        ASSERT_TRUE(c.make());
        const Entry runtimeBefore = EntryAt(runtime);
        PlacesScope places(home, c.set ? runtime : QString(), temp);
        ASSERT_EQ(LockFileNamedMutex::OwnFolder(), own);
        LockFileNamedMutex mutex;
        EXPECT_EQ(mutex.Folder(), own);
        EXPECT_EQ(mutex.Own("VOQVR_Mutex"), NamedMutex::Claim::Owned) << mutex.Refusal("VOQVR_Mutex").toStdString();
        EXPECT_EQ(QFileInfo(mutex.Where("VOQVR_Mutex")).absolutePath(), own);
        EXPECT_EQ(mutex.Refusal("VOQVR_Mutex"), QString());
        EXPECT_TRUE(QDir(temp).isEmpty());
        EXPECT_EQ(EntryAt(runtime), runtimeBefore);
        // Nothing was made in it (a link's target included).
        EXPECT_TRUE(QDir(runtime).isEmpty());
        EXPECT_EQ(EntryAt(home + "/VOQVR_Data").mode & 07777, mode_t(0700));
        EXPECT_EQ(EntryAt(own).mode & 07777, mode_t(0700));
    }
}

// A copy started with the session's runtime folder (from the desktop) and
// one started without it (from a terminal with su, from a cron job) on one
// home look in one place: whichever comes second finds the lock held.
TEST(NamedMutex, CopiesWithAndWithoutARuntimeFolderShareTheLock)
{
    QTemporaryDir dir;
    const QString home = dir.path() + "/home";
    const QString runtime = dir.path() + "/run";
    const QString temp = dir.path() + "/tmp";
    QDir().mkpath(home);
    QDir().mkpath(temp);
    QDir().mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    const struct
    {
        const char *what;
        QString first;  // the runtime folder of the copy that comes first
        QString second;
    } cases[] = {
        {"the desktop's copy first", runtime, QString()},
        {"the terminal's copy first", QString(), runtime},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString("Shared_%1_Mutex").arg(c.first.isEmpty() ? "t" : "d");
        std::unique_ptr<LockFileNamedMutex> first;
        {
            PlacesScope places(home, c.first, temp);
            first = std::make_unique<LockFileNamedMutex>();
        }
        ASSERT_EQ(first->Own(name), NamedMutex::Claim::Owned) << first->Refusal(name).toStdString();
        PlacesScope places(home, c.second, temp);
        LockFileNamedMutex second;
        EXPECT_EQ(second.Own(name), NamedMutex::Claim::HeldElsewhere) << second.Where(name).toStdString();
        EXPECT_EQ(second.Where(name), first->Where(name));
        first.reset();
        EXPECT_EQ(second.Own(name), NamedMutex::Claim::Owned);
    }
}

// Where the session gives no runtime folder, what another user (or a file of
// the wrong kind) put in the places the lock once lived — a lock file held in
// the shared temp folder, the cache folder's "VOQVR" a plain file or a link to
// another folder — moves nothing: processes trying at once all look in the
// data folder's lock folder, and exactly one of them owns it, every round.
TEST(NamedMutex, TheOldPlacesMoveNothing)
{
    QTemporaryDir dir;
    const QString home = dir.path() + "/home";
    const QString temp = dir.path() + "/tmp";
    QDir().mkpath(home + "/.cache");
    QDir().mkpath(temp);
    ::chmod(QFile::encodeName(temp).constData(), 01777);
    const QString name = "Race_Mutex";
    const QString sharedLock = temp + "/" + name + "." + QString::number(::getuid()) + ".lock";
    ASSERT_TRUE(MakeFile(sharedLock, 0666));
    const int held = ::open(QFile::encodeName(sharedLock).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    QDir().mkpath(dir.path() + "/elsewhere");
    const struct
    {
        const char *what;
        std::function<bool(const QString &)> cache;
    } cases[] = {
        {"the cache folder's VOQVR a plain file", [](const QString &path) { return MakeFile(path, 0600); }},
        {"the cache folder's VOQVR a link to another folder",
         [&](const QString &path) {
             return ::symlink(QFile::encodeName(dir.path() + "/elsewhere").constData(), QFile::encodeName(path).constData())
                    == 0;
         }},
    };
    PlacesScope places(home, QString(), temp);
    const QString own = LockFileNamedMutex::OwnFolder();
    ASSERT_EQ(own, home + "/VOQVR_Data/lock");
    // The place a copy of the program takes by default (worked out here: a
    // forked child keeps to plain calls).
    ASSERT_EQ(LockFileNamedMutex().Folder(), own);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString cache = home + "/.cache/VOQVR";
        QFile::remove(cache);
        ASSERT_TRUE(c.cache(cache));
        const Entry cacheBefore = EntryAt(cache);
        const int kRounds = 10;
        const int kProcesses = 2;
        for (int round = 0; round < kRounds; ++round) {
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
                    char go = 0;
                    if (::read(start[0], &go, 1) != 1)
                        ::_exit(9);
                    LockFileNamedMutex inChild(own);
                    const NamedMutex::Claim claim = inChild.Own(name);
                    const char result = claim == NamedMutex::Claim::Owned           ? 'o'
                                        : claim == NamedMutex::Claim::HeldElsewhere ? 'h'
                                                                                    : 'u';
                    if (::write(done[1], &result, 1) != 1)
                        ::_exit(9);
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
        EXPECT_EQ(EntryAt(cache), cacheBefore);
        EXPECT_TRUE(QFileInfo::exists(own + "/" + name + "." + QString::number(::getuid()) + ".lock"));
    }
    ::close(held);
}
