// The settings files' lock: a lock cut short is judged by its age, a lock is
// let go of and taken over only when it is the one judged, it is private to
// the user, the temporaries its record names go with a lock left behind, and
// a takeover cut short is finished at the next start. The end says when
// another writer's lock kept a value out of its file.

#include "app/SettingsFileLock.h"
#include "app/SettingsWriteQueue.h"
#include "support/DataDirTest.h"
#include "support/HeldSettingsFile.h"
#include "support/ProgramLog.h"
#include "support/TempHome.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only keeps a broken run from hanging.
const int kLockWriteBoundMs = 30000;
// Well past the 30 s after which a lock counts as left behind.
const int kLockOldSeconds = 600;

// A giveUp for SettingsFileLock::Take: gives up at its `tries`-th question.
struct GiveUpOnTry
{
    int tries;
    int asked = 0;
    bool operator()() { return ++asked >= tries; }
};

void MakeLockFileOld(const QString &path)
{
    const timespec old{::time(nullptr) - kLockOldSeconds, 0};
    const timespec times[2] = {old, old};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

quint64 LockFileInode(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

int LockFileMode(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The number of a process of this host that has ended.
qint64 EndedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return qint64(child);
}

// A lock as a live holder of this host writes it (this process).
QByteArray LiveHolderLock()
{
    return QByteArray::number(qint64(::getpid())) + "\nother_writer\n" + QSysInfo::machineHostName().toUtf8() + "\n";
}

class SettingsFileLockTest : public ::testing::Test
{
protected:
    QString File() const { return home.path() + "/tmp.ini"; }
    QString LockPath() const { return File() + ".lock"; }
    // The names in the folder besides the given ones.
    QStringList Others(const QStringList &known) const
    {
        QStringList names = QDir(home.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : known)
            names.removeAll(name);
        return names;
    }
    TempHome home;
};

// A crash while the lock was written leaves it empty or cut short: it cannot
// be read, and is judged by its age like any other. A fresh one is another
// writer's that has not written it yet; an old one is left behind.
TEST_F(SettingsFileLockTest, ALockThatCannotBeReadIsJudgedByItsAge)
{
    const struct
    {
        const char *label;
        QByteArray contents;
        bool old;
        bool taken;
    } cases[] = {
        {"empty, old", "", true, true},
        {"four bytes, old", "4242", true, true},
        {"cut in its second line, old", "4242\nVOQ", true, true},
        {"empty, fresh", "", false, false},
        {"four bytes, fresh", "4242", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        WriteBytes(LockPath(), c.contents);
        if (c.old)
            MakeLockFileOld(LockPath());
        SettingsFileLock lock(File());
        EXPECT_EQ(lock.Take(GiveUpOnTry{3}), c.taken);
        EXPECT_EQ(lock.IsHeld(), c.taken);
        if (c.taken) {
            EXPECT_TRUE(ReadBytes(LockPath()).startsWith(QByteArray::number(qint64(::getpid())) + '\n'));
            lock.Release();
            EXPECT_FALSE(QFileInfo::exists(LockPath()));
        } else {
            EXPECT_EQ(ReadBytes(LockPath()), c.contents);
            QFile::remove(LockPath());
        }
        EXPECT_EQ(Others({}), QStringList());
    }
}

// Such a lock kept every later run from writing the file: the settings
// writer now takes it over once it is old, and the value lands.
TEST_F(SettingsFileLockTest, TheWriterTakesOverAnOldLockThatCannotBeRead)
{
    const QByteArray contents[] = {"", "4242"};
    for (const QByteArray &cut : contents) {
        SCOPED_TRACE(cut.size());
        WriteBytes(LockPath(), cut);
        MakeLockFileOld(LockPath());
        SettingsWriteQueue queue;
        queue.Set(File(), "last_open_time", "2024-05-01 10:00:00");
        ASSERT_TRUE(queue.Finish(kLockWriteBoundMs));
        EXPECT_EQ(QSettings(File(), QSettings::IniFormat).value("last_open_time").toString(), "2024-05-01 10:00:00");
        EXPECT_FALSE(QFileInfo::exists(LockPath()));
        QFile::remove(File());
    }
}

// The lock is private to the user, as the files it guards.
TEST_F(SettingsFileLockTest, TheLockIsPrivate)
{
    SettingsFileLock lock(File());
    ASSERT_TRUE(lock.Take(GiveUpOnTry{1}));
    EXPECT_EQ(LockFileMode(LockPath()), 0600);
}

// Let go of, a lock removes only the lock file it made: another writer's
// that took its place (it took the lock over) stays.
TEST_F(SettingsFileLockTest, ReleaseLeavesAnotherWritersLock)
{
    const struct
    {
        const char *label;
        bool anotherMade;
    } cases[] = {
        {"another writer's lock in its place", true},
        {"no lock left at all", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        SettingsFileLock lock(File());
        ASSERT_TRUE(lock.Take(GiveUpOnTry{1}));
        ASSERT_TRUE(QFile::remove(LockPath()));
        if (c.anotherMade)
            WriteBytes(LockPath(), LiveHolderLock());
        lock.Release();
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_EQ(QFileInfo::exists(LockPath()), c.anotherMade);
        if (c.anotherMade) {
            EXPECT_EQ(ReadBytes(LockPath()), LiveHolderLock());
        }
        QFile::remove(LockPath());
    }
}

// A lock judged left behind is removed only when it is still the one judged:
// another writer's, made after the look (a new file, or one that got the old
// file's number, as file systems give numbers again), stays; nothing else is
// left in the folder.
TEST_F(SettingsFileLockTest, TheRemovalOfAStaleLockLeavesALockMadeSince)
{
    const QByteArray stale = "4242\nVOQVR\nanother-host\n";
    const struct
    {
        const char *label;
        int replaced;  // 0 not, 1 by a new file, 2 by a file with the old one's number
        bool removed;
    } cases[] = {
        {"still the lock judged", 0, true},
        {"a new lock made since", 1, false},
        {"a new lock made since, with the old one's number", 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        WriteBytes(LockPath(), stale);
        MakeLockFileOld(LockPath());
        const SettingsFileLock::Look judged = SettingsFileLock::LookAt(LockPath());
        ASSERT_TRUE(judged.present);
        ASSERT_TRUE(judged.stale);
        const quint64 number = LockFileInode(LockPath());
        if (c.replaced == 1) {
            ASSERT_TRUE(QFile::remove(LockPath()));
            WriteBytes(LockPath(), LiveHolderLock());
        } else if (c.replaced == 2) {
            const QString aside = home.path() + "/elsewhere";
            ASSERT_EQ(::rename(QFile::encodeName(LockPath()).constData(), QFile::encodeName(aside).constData()), 0);
            QFile rewrite(aside);
            ASSERT_TRUE(rewrite.open(QIODevice::WriteOnly | QIODevice::Truncate));
            rewrite.write(LiveHolderLock());
            rewrite.close();
            ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(LockPath()).constData()), 0);
            ASSERT_EQ(LockFileInode(LockPath()), number);
        }
        EXPECT_EQ(SettingsFileLock::RemoveStale(LockPath(), judged), c.removed);
        EXPECT_EQ(QFileInfo::exists(LockPath()), !c.removed);
        if (!c.removed) {
            EXPECT_EQ(ReadBytes(LockPath()), LiveHolderLock());
        }
        EXPECT_EQ(Others({"tmp.ini.lock"}), QStringList());
        QFile::remove(LockPath());
    }
}

// A lock left behind names the temporaries its holder made: they go with it
// at the next start (the file opened), and nothing else does, whatever its
// name or what the record says of it.
TEST_F(SettingsFileLockTest, TheTemporariesALeftLockNamesGoAtTheNextStart)
{
    const QStringList recorded = {"tmp.ini.Ab12Cd", "tmp.ini.000000"};
    const QStringList stay = {
        "tmp.ini.Zz99Yy",   // the user's, of a temporary's name, not in the record
        "tmp.ini.Ab12Cd7",  // in the record, not of a temporary's name
        "tmp.ini.Ab-2Cd",
        "tmp.ini",
        "settings.ini.Ab12Cd",
    };
    const QByteArray record = "tmp.ini.Ab12Cd\ntmp.ini.000000\ntmp.ini.Ab12Cd7\ntmp.ini.Ab-2Cd\ntmp.ini\n"
                              "../tmp.ini.Ab12Cd\nsettings.ini.Ab12Cd\n";
    const struct
    {
        const char *label;
        QByteArray holder;
        bool old;
        bool removed;
    } cases[] = {
        {"its holder gone (another host's lock, old)", "4242\nVOQVR\nanother-host\n\n\n", true, true},
        {"its holder gone, the lock cut short after its record", "4242\nVOQVR\nanother-host\n\n\n", true, true},
        {"its holder alive (this process, fresh)", LiveHolderLock() + "\n\n", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        for (const QString &name : recorded + stay)
            WriteBytes(home.path() + "/" + name, "[General]\nx=1\n");
        const bool cut = QByteArray(c.label).contains("cut short");
        WriteBytes(LockPath(), c.holder + record + (cut ? "tmp.ini.Ab" : ""));
        if (c.old)
            MakeLockFileOld(LockPath());
        {
            SettingsWriteQueue queue;
            ASSERT_TRUE(queue.Open(File()));
            ASSERT_TRUE(queue.Finish(kLockWriteBoundMs));
        }
        for (const QString &name : recorded)
            EXPECT_EQ(QFileInfo::exists(home.path() + "/" + name), !c.removed) << name.toStdString();
        for (const QString &name : stay)
            EXPECT_TRUE(QFileInfo::exists(home.path() + "/" + name)) << name.toStdString();
        EXPECT_EQ(QFileInfo::exists(LockPath()), !c.removed);
        EXPECT_EQ(Others(recorded + stay + QStringList{"tmp.ini.lock"}), QStringList());
        for (const QString &name : QDir(home.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(home.path() + "/" + name);
    }
}

// What the writer names in its lock is what it makes: each write's temporary
// is in the lock before it is made, and the lock is gone after the write.
TEST_F(SettingsFileLockTest, TheWriterNamesItsTemporaryInTheLockFirst)
{
    SettingsFileLock lock(File());
    ASSERT_TRUE(lock.Take(GiveUpOnTry{1}));
    const QString temporary = SettingsFileLock::TemporaryNameOf(File());
    EXPECT_TRUE(QFileInfo(temporary).fileName().contains(QRegularExpression("^tmp\\.ini\\.[A-Za-z0-9]{6}$")))
        << temporary.toStdString();
    ASSERT_TRUE(lock.RecordTemporary(temporary));
    const SettingsFileLock::Look look = SettingsFileLock::LookAt(LockPath());
    EXPECT_TRUE(look.readable);
    EXPECT_FALSE(look.stale);
    EXPECT_EQ(look.temporaries, QStringList{temporary});
    lock.Release();
    EXPECT_FALSE(lock.RecordTemporary(temporary));
}

// A takeover of a lock left behind that was cut short (the taker killed
// after it moved the lock aside) leaves the aside, and the temporaries it
// names: the next start (the file opened, or first written) finishes it,
// the temporaries first. Only an aside of this lock whose mover has ended
// and whose lock is left behind goes, with what its record names; nothing
// else does, whatever its name.
TEST_F(SettingsFileLockTest, ATakeoverCutShortIsFinishedAtTheNextStart)
{
    const qint64 ended = EndedProcessId();
    ASSERT_GT(ended, 0);
    const QString endedMover = QString("tmp.ini.lock.%1-1.aside").arg(ended);
    const QByteArray leftLock = "4242\nVOQVR\nanother-host\n\n\ntmp.ini.Ab12Cd\ntmp.ini.Qw34Er\n";
    const QStringList named = {"tmp.ini.Ab12Cd", "tmp.ini.Qw34Er"};
    const struct
    {
        const char *label;
        QString aside;
        QByteArray contents;
        bool old;
        bool byFirstWrite;  // the file written without being opened first
        bool finished;
    } cases[] = {
        {"its mover ended, a lock left behind", endedMover, leftLock, true, false, true},
        {"the same, found by the file's first write", endedMover, leftLock, true, true, true},
        {"its mover ended, a lock whose holder ended", endedMover,
         QByteArray::number(ended) + "\nVOQVR\n" + QSysInfo::machineHostName().toUtf8() + "\n\n\ntmp.ini.Ab12Cd\n"
             "tmp.ini.Qw34Er\n",
         false, false, true},
        {"its mover still runs", QString("tmp.ini.lock.%1-1.aside").arg(::getppid()), leftLock, true, false, false},
        {"a live holder's lock its mover had to put back", endedMover, LiveHolderLock() + "\n\ntmp.ini.Ab12Cd\n"
                                                                                          "tmp.ini.Qw34Er\n",
         false, false, false},
        {"an aside of another file's lock", QString("settings.ini.lock.%1-1.aside").arg(ended), leftLock, true, false,
         false},
        {"a name that only looks like one", QString("tmp.ini.lock.%1-x.aside").arg(ended), leftLock, true, false,
         false},
        {"a name that only ends like one", QString("tmp.ini.lock.%1-1.aside.kept").arg(ended), leftLock, true, false,
         false},
    };
    const QStringList stay = {"tmp.ini.Zz99Yy", "tmp.ini"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        for (const QString &name : named + stay)
            WriteBytes(home.path() + "/" + name, "[General]\nx=1\n");
        WriteBytes(home.path() + "/" + c.aside, c.contents);
        if (c.old)
            MakeLockFileOld(home.path() + "/" + c.aside);
        {
            SettingsWriteQueue queue;
            if (c.byFirstWrite)
                queue.Set(File(), "last_open_time", "2024-05-01 10:00:00");
            else
                ASSERT_TRUE(queue.Open(File()));
            ASSERT_TRUE(queue.Finish(kLockWriteBoundMs));
        }
        EXPECT_EQ(QFileInfo::exists(home.path() + "/" + c.aside), !c.finished);
        for (const QString &name : named)
            EXPECT_EQ(QFileInfo::exists(home.path() + "/" + name), !c.finished) << name.toStdString();
        for (const QString &name : stay)
            EXPECT_TRUE(QFileInfo::exists(home.path() + "/" + name)) << name.toStdString();
        EXPECT_EQ(Others(named + stay + QStringList{c.aside}), QStringList());
        for (const QString &name : QDir(home.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(home.path() + "/" + name);
    }
}

class SettingsEndTest : public DataDirTest
{
};

// At the program's end a value whose file another writer's lock holds (a
// lock of its age, not left behind) is not written over that lock: the log
// says so, and names the lock and its holder, not the disk.
TEST_F(SettingsEndTest, TheEndSaysAnotherWritersLockHeldAValueOut)
{
    // Long enough for the end's own thread to look on a busy machine.
    const int kEndMs = 8000;
    const QString file = home.path() + "/VOQVR/registry.ini";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    HeldSettingsFile held(file, 4 * kEndMs);
    ASSERT_TRUE(held.IsHeld());
    SettingsWriteQueue queue;
    ASSERT_TRUE(queue.Set(file, "HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VOQVR/install_path", "/opt/voq/VOQVR"));
    EXPECT_FALSE(queue.EndWithin(kEndMs));
    EXPECT_FALSE(queue.FinishFile(file, 0));
    held.Release();
    FlushProgramLog();
    const QString log = LogText();
    const QString said = QString("[Warn]SettingsWriteQueue: the program ends with 1 settings not kept in registry.ini: "
                                 "another writer's lock held the file (registry.ini.lock, process %1) for the ")
                             .arg(::getpid());
    EXPECT_TRUE(log.contains(said)) << log.toStdString();
    EXPECT_FALSE(log.contains("the disk did not answer")) << log.toStdString();
    EXPECT_FALSE(QSettings(file, QSettings::IniFormat).contains("HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VOQVR/install_path"));
}

} // namespace
