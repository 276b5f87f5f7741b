/*
 * Checks where the program keeps its settings, how writes to them are queued, and which permission
 * bits its data folder and files end up with. Tests of the fixture build AppPaths on a temporary
 * home and program folder, then look at the results from outside, through QSettings, raw bytes and
 * stat. Because a set value reaches its file later, a test calls FinishWrites, or lets the object
 * go, before it reads the file. A held settings file stands in for a slow write. Tests that set
 * the global UserDataDir clear it at their end, since it outlives them.
 */
#include "app/AppPaths.h"
#include "app/UserConfig.h"
#include "app/MMSCMibSingleton.h"
#include "support/TempHome.h"
#include "support/TestFiles.h"
#include "support/HeldSettingsFile.h"
#include "support/ProgramLog.h"
#include "support/WaitUntil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Octal modes: everything for the owner on a folder, read and write on a file, nothing for group
// and others.
const int kOwnerDir = 0700;
const int kOwnerFile = 0600;
// Only keeps a broken run from hanging.
const int kWriteBoundMs = 30000;

// Permission bits as the file system keeps them.
int PathMode(const QString &path)
{
    // stat follows links, so a link gives its target's mode. The mask keeps the nine permission
    // bits: 02750 would read as 0750. A path that is not there gives -1, which equals no real
    // mode.
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Each test gets a new fixture, and so its own home and appFolder objects. DataDir is the folder
// the tests expect AppPaths to use, with the slash at its end that lets file names be appended
// directly.
class AppPathsTest : public ::testing::Test
{
protected:
    QString DataDir() const { return home.path() + "/VOQVR_Data/"; }
    TempHome home;
    QTemporaryDir appFolder;
};

// The start itself queues a write of tmp.ini, so the test waits for it before it looks at the
// file's mode and content.
TEST_F(AppPathsTest, FirstRunCreatesThePrivateFolderAndTmpIni)
{
    AppPaths paths(appFolder.path());
    ASSERT_TRUE(paths.FinishWrites(kWriteBoundMs));
    EXPECT_EQ(paths.GetDataDir(), DataDir());
    EXPECT_EQ(paths.GetAppDir(), appFolder.path() + "/");
    EXPECT_TRUE(paths.IsFirstRun());
    EXPECT_EQ(PathMode(DataDir()), kOwnerDir);
    EXPECT_EQ(PathMode(DataDir() + "tmp.ini"), kOwnerFile);

    QSettings tmp(DataDir() + "tmp.ini", QSettings::IniFormat);
    const QDateTime opened = QDateTime::fromString(tmp.value("last_open_time").toString(), "yyyy-MM-dd hh:mm:ss");
    ASSERT_TRUE(opened.isValid());
    // The stored time has whole seconds and the check runs a little later, so up to 5 seconds of
    // difference pass, in either direction.
    EXPECT_LE(qAbs(opened.secsTo(QDateTime::currentDateTime())), 5);

    EXPECT_EQ(paths.GetLastDialogDir(), QDir::homePath());
    EXPECT_FALSE(paths.IsDevMode());
    EXPECT_FALSE(paths.GetToolFlag());
}

TEST_F(AppPathsTest, OpenTimeWrittenLaterWhenStartUpAsks)
{
    // Sets the static flag for a scope and takes it back in the destructor, which also runs when a
    // failed ASSERT leaves the test early. Otherwise the flag would reach later tests in the
    // process.
    struct Later
    {
        Later() { AppPaths::SetOpenTimeRecordedLater(true); }
        ~Later() { AppPaths::SetOpenTimeRecordedLater(false); }
    };
    {
        // Declared before paths, so the flag is on while AppPaths is built and goes off after that
        // object is gone.
        const Later later;
        AppPaths paths(appFolder.path());
        EXPECT_TRUE(paths.IsFirstRun());
        // The start leaves the time out of the file; the key appears after RecordOpenTime and its
        // write.
        EXPECT_FALSE(QSettings(DataDir() + "tmp.ini", QSettings::IniFormat).contains("last_open_time"));

        paths.RecordOpenTime();
        ASSERT_TRUE(paths.FinishWrites(kWriteBoundMs));
        QSettings tmp(DataDir() + "tmp.ini", QSettings::IniFormat);
        const QDateTime opened = QDateTime::fromString(tmp.value("last_open_time").toString(), "yyyy-MM-dd hh:mm:ss");
        ASSERT_TRUE(opened.isValid());
        EXPECT_LE(qAbs(opened.secsTo(QDateTime::currentDateTime())), 5);
        EXPECT_EQ(PathMode(DataDir() + "tmp.ini"), kOwnerFile);
    }
    // Its next start finds the file of the first.
    AppPaths second(appFolder.path());
    EXPECT_FALSE(second.IsFirstRun());
}

// The first object lives in a block of its own, so it is destroyed before the second is built. No
// FinishWrites is called: what the first leaves behind at its destruction must be enough.
TEST_F(AppPathsTest, SecondRunIsNotFirst)
{
    { AppPaths first(appFolder.path()); }
    AppPaths second(appFolder.path());
    EXPECT_FALSE(second.IsFirstRun());
}

TEST_F(AppPathsTest, ValuesOfTmpIni)
{
    AppPaths paths(appFolder.path());
    // The starting text shows that GetValue overwrites its argument even for a key that was not
    // set before.
    QString value = "untouched";
    paths.GetValue("LastExternalAgrs", value);
    EXPECT_EQ(value, "");
    paths.SetValue("LastExternalAgrs", "/opt/VOQVR|/external|frandle|1#A12");
    paths.GetValue("LastExternalAgrs", value);
    EXPECT_EQ(value, "/opt/VOQVR|/external|frandle|1#A12");

    // Reading back through paths proves nothing about the file, so the write is awaited and a
    // separate QSettings opens it.
    ASSERT_TRUE(paths.FinishWrites(kWriteBoundMs));
    QSettings tmp(DataDir() + "tmp.ini", QSettings::IniFormat);
    EXPECT_EQ(tmp.value("LastExternalAgrs").toString(), "/opt/VOQVR|/external|frandle|1#A12");
    EXPECT_EQ(PathMode(DataDir() + "tmp.ini"), kOwnerFile);
}

// Each call that sets a value returns while the file's write is held: the
// value is read back from memory at once, the file gets it when the write
// ends, and the file stays the user's alone.
TEST_F(AppPathsTest, SetValuesAreReadBackFromMemoryWhileTheirWriteWaits)
{
    // The row for SetLastDialogDir sets this picture's path, but expects its folder back.
    const QString picture = home.path() + "/pictures/x.jpg";
    struct Row
    {
        const char *call;
        const char *file;
        std::function<void(AppPaths &)> set;
        std::function<QString(AppPaths &)> readBack;
        QString line;  // what the file holds afterwards
    };
    // One row per call that queues a write: the call, the file it goes to, how to read the value
    // from memory, and the bytes the file must hold in the end. The time differs from run to run,
    // so its row looks for the key alone and reduces any valid time to fixed text.
    const Row rows[] = {
        {"SetValue", "tmp.ini", [](AppPaths &p) { p.SetValue("uePort", "30003"); },
         [](AppPaths &p) {
             QString v;
             p.GetValue("uePort", v);
             return v;
         },
         "uePort=30003"},
        {"RecordOpenTime", "tmp.ini", [](AppPaths &p) { p.RecordOpenTime(); },
         [](AppPaths &p) {
             QString v;
             p.GetValue("last_open_time", v);
             return QDateTime::fromString(v, "yyyy-MM-dd hh:mm:ss").isValid() ? QString("a time") : v;
         },
         "last_open_time="},
        {"SetLastDialogDir", "settings.ini", [&](AppPaths &p) { p.SetLastDialogDir(picture); },
         [](AppPaths &p) { return p.GetLastDialogDir(); }, "dialog_default=" + home.path() + "/pictures"},
    };
    // Matched to rows by position through i, so a new row needs its text at the same place here.
    const QString expected[] = {"30003", "a time", home.path() + "/pictures"};
    // Keeps the start from writing last_open_time itself. Otherwise the line could be in the file
    // before RecordOpenTime is called, and the check that it is still absent would fail.
    struct Later
    {
        Later() { AppPaths::SetOpenTimeRecordedLater(true); }
        ~Later() { AppPaths::SetOpenTimeRecordedLater(false); }
    } later;
    int i = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.call);
        // Each row starts without the files of the row before, so a line found later comes from
        // this row's call.
        QDir(DataDir()).removeRecursively();
        AppPaths paths(appFolder.path());
        const QString file = DataDir() + row.file;
        // Taken before the value is set, so that the write cannot slip through ahead of the
        // checks.
        HeldSettingsFile held(file);
        ASSERT_TRUE(held.IsHeld());
        row.set(paths);
        EXPECT_EQ(row.readBack(paths), expected[i]);
        // A bound of 0 asks without waiting: false means that the write is still queued or under
        // way.
        EXPECT_FALSE(paths.FinishWrites(0));
        EXPECT_FALSE(ReadBytes(file).contains(row.line.toUtf8()));
        held.Release();
        ASSERT_TRUE(paths.FinishWrites(kWriteBoundMs));
        EXPECT_TRUE(ReadBytes(file).contains(row.line.toUtf8())) << ReadBytes(file).toStdString();
        EXPECT_EQ(PathMode(file), kOwnerFile);
        // Read once more, because the finished write must not have replaced the value in memory
        // with something else.
        EXPECT_EQ(row.readBack(paths), expected[i]);
        ++i;
    }
}

// Two values of one key: the file ends with the later, and what is read back
// is the later from the moment it was set, even while the earlier one lands.
TEST_F(AppPathsTest, TheLastValueOfAKeyWins)
{
    AppPaths paths(appFolder.path());
    // Gets the start's own write out of the way, so the first write to meet the held file is that
    // of 1111.
    ASSERT_TRUE(paths.FinishWrites(kWriteBoundMs));
    const QString file = DataDir() + "tmp.ini";
    HeldSettingsFile held(file);
    ASSERT_TRUE(held.IsHeld());
    paths.SetValue("uePort", "1111");
    // Let the thread take the first value into its (held) write.
    EXPECT_FALSE(paths.FinishWrites(50));
    paths.SetValue("uePort", "2222");
    // Collects each value read, before, during and after the writes, so that a short return to the
    // old value would be seen too.
    QStringList seen;
    const auto readBack = [&] {
        QString v;
        paths.GetValue("uePort", v);
        seen << v;
    };
    readBack();
    held.Release();
    // Reads the value on each poll until the later one is in the file, which covers the moment
    // when the write of 1111 lands.
    ASSERT_TRUE(WaitUntil([&] {
        readBack();
        return ReadBytes(file).contains("uePort=2222");
    }));
    ASSERT_TRUE(paths.FinishWrites(kWriteBoundMs));
    readBack();
    // If each read gave 2222, one entry is left; a single 1111 among them would leave two.
    seen.removeDuplicates();
    EXPECT_EQ(seen, QStringList{"2222"});
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("uePort").toString(), "2222");
}

// Each write reads the file again: what another program wrote there meanwhile
// stays, and is read back from then on.
TEST_F(AppPathsTest, AWriteKeepsWhatAnotherProgramWrote)
{
    AppPaths paths(appFolder.path());
    paths.SetValue("mine", "1");
    ASSERT_TRUE(paths.FinishWrites(kWriteBoundMs));
    const QString file = DataDir() + "tmp.ini";
    QByteArray text = ReadBytes(file);
    ASSERT_TRUE(text.contains("mine=1"));
    // Plays the other program: the new line goes right below mine=1, so it falls in the same
    // section and reads back as a plain key.
    text.replace("mine=1", "mine=1\nother=theirs");
    WriteBytes(file, text);
    // This second write is what must read the file again. Writing out just the values known from
    // before would lose the key other.
    paths.SetValue("second", "2");
    ASSERT_TRUE(paths.FinishWrites(kWriteBoundMs));
    QSettings after(file, QSettings::IniFormat);
    EXPECT_EQ(after.value("mine").toString(), "1");
    EXPECT_EQ(after.value("second").toString(), "2");
    EXPECT_EQ(after.value("other").toString(), "theirs");
    QString value;
    // The same object gives the foreign key as well, so the write also brought it into memory.
    paths.GetValue("other", value);
    EXPECT_EQ(value, "theirs");
}

// The program's end waits for the writes still queued, a bounded time: cut
// (and logged) while the file is held, whole once it is not.
TEST_F(AppPathsTest, TheProgramsEndWaitsForQueuedWritesWithinItsBound)
{
    // The log is looked for under this folder further down, so the global is set before anything
    // is logged.
    UserDataDir = DataDir();
    AppPaths *paths = MMSCMibSingleton<AppPaths>::instance();
    ASSERT_TRUE(paths->FinishWrites(kWriteBoundMs));
    const QString file = DataDir() + "tmp.ini";
    {
        HeldSettingsFile held(file);
        ASSERT_TRUE(held.IsHeld());
        paths->SetValue("LastExternalAgrs", "/opt/VOQVR|/external");
        // The file stays held for longer than 20 ms, so the wait is cut; the log line must name
        // the same bound.
        EXPECT_FALSE(paths->FinishWrites(20));
        // The log file is read right after, so lines still on their way must be written first.
        FlushProgramLog();
        EXPECT_TRUE(QString::fromUtf8(ReadBytes(DataDir() + "LOG_TEXT/test_log.pk"))
                        .contains("[Warn]AppPaths: settings writes still queued after 20 ms"));
    }
    // The end of the block let go of the file. The value cut off above was not lost: it stayed
    // queued and is written now.
    ASSERT_TRUE(paths->FinishWrites(kWriteBoundMs));
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("LastExternalAgrs").toString(), "/opt/VOQVR|/external");

    // What the process-wide object queues last is in the file after the end's wait.
    paths->SetValue("LastExternalAgrs", QString());
    // A static call without an object: it has to find the process-wide instance by itself, which
    // is why this test uses the singleton.
    AppPaths::FinishWritesAtProgramEnd();
    // The default "unset" would come back if the key were missing, so a value that was stored is
    // told apart from none at all.
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("LastExternalAgrs", "unset").toString(), "");
    UserDataDir.clear();
}

TEST_F(AppPathsTest, LastDialogFolderIsKeptInSettingsIni)
{
    struct Case
    {
        QString file;
        QString folder;
    };
    // The folder is what stands before the last slash. The test creates neither folder, and the
    // first path has a drive letter, so the text alone must decide.
    const Case cases[] = {
        {"D:/work/a/b.png", "D:/work/a"},
        {home.path() + "/pictures/x.jpg", home.path() + "/pictures"},
    };
    for (const Case &c : cases) {
        {
            // The block ends the object before the file is opened; there is no FinishWrites here,
            // so its destruction must leave the value written.
            AppPaths paths(appFolder.path());
            paths.SetLastDialogDir(c.file);
            EXPECT_EQ(paths.GetLastDialogDir(), c.folder);
        }
        QSettings settings(DataDir() + "settings.ini", QSettings::IniFormat);
        EXPECT_EQ(settings.value("paths/dialog_default").toString(), c.folder);
        EXPECT_EQ(PathMode(DataDir() + "settings.ini"), kOwnerFile);
        // A new object has nothing in memory from the first, so its answer comes from
        // settings.ini.
        AppPaths again(appFolder.path());
        EXPECT_EQ(again.GetLastDialogDir(), c.folder);
    }
}

TEST_F(AppPathsTest, ModeConfigBesideTheProgram)
{
    struct Case
    {
        QString content;  // empty: no file
        bool dev;
        QString process;
    };
    // The process name counts in Dev mode alone: the last row names one too, but with Release it
    // must not be taken over.
    const Case cases[] = {
        {"", false, ""},
        {"RUN_MODE=Dev\nUE4_PROCESS_NAME=MyPlayer.exe\n", true, "MyPlayer.exe"},
        {"RUN_MODE=Release\nUE4_PROCESS_NAME=MyPlayer.exe\n", false, ""},
    };
    for (const Case &c : cases) {
        const QString file = appFolder.path() + "/mode_config.ini";
        // The program folder is shared by the rows, so the file of the row before must go; the row
        // without content depends on it.
        QFile::remove(file);
        if (!c.content.isEmpty()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(("[General]\n" + c.content).toUtf8());
        }
        // Built after the file is in place, so that the start can find it.
        AppPaths paths(appFolder.path());
        EXPECT_EQ(paths.IsDevMode(), c.dev) << c.content.toStdString();
        EXPECT_EQ(paths.GetUe4ProcessName(), c.process);
    }
}

TEST_F(AppPathsTest, SingletonIsTheOneInstance)
{
    AppPaths *a = MMSCMibSingleton<AppPaths>::instance();
    EXPECT_EQ(a, MMSCMibSingleton<AppPaths>::instance());
    EXPECT_EQ(a->GetDataDir(), DataDir());
}

// lstat's permission bits: a link's own, not its target's.
int LinkMode(const QString &path)
{
    // Keeps the set-id and sticky bits too, unlike PathMode; the caller masks them off where they
    // do not matter.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// chmod sets exactly the bits given, whatever the umask, which creating a file or folder does not
// promise. It follows links, so it is used on real entries.
bool SetMode(const QString &path, int mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

// Bits are taken away, never added: an existing folder keeps its mode & 0700 and a file its mode &
// 0600. So 0775 becomes 0700 and 0755 on a file becomes 0600, while 0500 and 0400 stay as they
// are.
TEST_F(AppPathsTest, PrivateFoldersAndFilesTable)
{
    const QString base = home.path() + "/m/";
    ASSERT_TRUE(QDir().mkpath(base));
    const QString elsewhere = home.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // Open to group and others on purpose: if a link were followed, this mode would change and
    // show it.
    ASSERT_TRUE(SetMode(elsewhere, 0755));
    WriteBytes(elsewhere + "/f", "not ours");
    ASSERT_TRUE(SetMode(elsewhere + "/f", 0644));

    struct Case
    {
        const char *name;
        bool folder;
        int before;  // -1: nothing there; -2: a link to elsewhere
        int after;   // mode of the entry afterwards (of the link's target for a link)
    };
    const Case cases[] = {
        {"fresh folder", true, -1, 0700},
        {"widened folder", true, 0775, 0700},
        {"folder open to all", true, 0777, 0700},
        {"folder with set-group bit", true, 02750, 0700},
        {"narrowed folder", true, 0500, 0500},
        {"linked folder", true, -2, 0755},
        {"widened file", false, 0644, 0600},
        {"executable file", false, 0755, 0600},
        {"narrowed file", false, 0400, 0400},
        {"write-only file", false, 0200, 0200},
        {"linked file", false, -2, 0644},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = base + c.name;
        // The row's name is also the name of its entry under base, so names must differ. For -1
        // nothing is made and the call has to create the folder.
        if (c.before == -2) {
            ASSERT_TRUE(QFile::link(c.folder ? elsewhere : elsewhere + "/f", path));
        } else if (c.before >= 0) {
            if (c.folder)
                ASSERT_TRUE(QDir().mkdir(path));
            else
                WriteBytes(path, "x");
            ASSERT_TRUE(SetMode(path, c.before));
        }
        if (c.folder) {
            EXPECT_TRUE(MakePrivateDir(path));
            EXPECT_TRUE(QFileInfo(path).isDir());
        } else {
            MakePrivateFile(path);
        }
        // For a link this is the target's mode, which must still be 0755 or 0644.
        EXPECT_EQ(PathMode(path), c.after);
        if (c.before == -2) {
            // The link must also still be a link, not replaced by a folder or file of its own.
            EXPECT_TRUE(QFileInfo(path).isSymLink());
        }
    }
    // A file is not a folder, and no file is made where none was.
    EXPECT_FALSE(MakePrivateDir(base + "widened file"));
    MakePrivateFile(base + "nothing");
    EXPECT_FALSE(QFileInfo::exists(base + "nothing"));
    // What the links lead to kept its modes.
    EXPECT_EQ(PathMode(elsewhere), 0755);
    EXPECT_EQ(PathMode(elsewhere + "/f"), 0644);
    EXPECT_EQ(ReadBytes(elsewhere + "/f"), "not ours");
}

// Builds a data folder with wide modes at several depths, runs MakeDataFolderPrivate once and
// compares each kind of entry: folders, files directly inside, files of a listed folder, files
// deeper down, and links that lead out.
TEST_F(AppPathsTest, TheDataFolderIsMadePrivateAtEveryStart)
{
    // As an older version, or a user, left it.
    const QString data = DataDir();
    // Lies beside the data folder and is reached from it by links alone, so a change here means
    // that a link was followed.
    const QString outside = home.path() + "/outside";
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(SetMode(outside, 0755));
    WriteBytes(outside + "/f", "x");
    ASSERT_TRUE(SetMode(outside + "/f", 0644));
    ASSERT_TRUE(QDir().mkpath(data + "LOG_TEXT"));
    ASSERT_TRUE(QDir().mkpath(data + "Images/upload/2016"));
    ASSERT_TRUE(QDir().mkpath(data + "VOQVR_Store/nbEngine/bin"));
    WriteBytes(data + "u", "x");
    WriteBytes(data + "settings.ini", "x");
    WriteBytes(data + "LOG_TEXT/test_log.pk", "x");
    WriteBytes(data + "narrow.pk", "x");
    WriteBytes(data + "VOQVR_Store/nbEngine/bin/Nimbrel", "x");
    WriteBytes(data + "Images/upload/2016/a.png", "x");
    ASSERT_TRUE(QFile::link(outside, data + "linked_folder"));
    ASSERT_TRUE(QFile::link(outside + "/f", data + "linked_file"));
    // The modes are set by hand since mkpath leaves them to the umask; under a strict one the
    // folders would be private from the start and the test would show nothing.
    for (const QString &folder : {data, data + "LOG_TEXT", data + "Images", data + "Images/upload",
                                  data + "Images/upload/2016", data + "VOQVR_Store", data + "VOQVR_Store/nbEngine",
                                  data + "VOQVR_Store/nbEngine/bin"})
        ASSERT_TRUE(SetMode(folder, 0755));
    for (const QString &file : {data + "u", data + "settings.ini", data + "LOG_TEXT/test_log.pk",
                                data + "Images/upload/2016/a.png"})
        ASSERT_TRUE(SetMode(file, 0644));
    ASSERT_TRUE(SetMode(data + "narrow.pk", 0400));
    ASSERT_TRUE(SetMode(data + "VOQVR_Store/nbEngine/bin/Nimbrel", 0755));

    // The second argument names the folders whose files are narrowed as well. LOG_TEXT is listed,
    // so its log goes from 0644 to 0600; the picture's folder is not, so the picture keeps 0644.
    MakeDataFolderPrivate(data, {data + "LOG_TEXT"});

    for (const QString &folder : {data, data + "LOG_TEXT", data + "Images", data + "Images/upload",
                                  data + "Images/upload/2016", data + "VOQVR_Store", data + "VOQVR_Store/nbEngine",
                                  data + "VOQVR_Store/nbEngine/bin"})
        EXPECT_EQ(PathMode(folder), 0700) << folder.toStdString();
    for (const QString &file : {data + "u", data + "settings.ini", data + "LOG_TEXT/test_log.pk"})
        EXPECT_EQ(PathMode(file), 0600) << file.toStdString();
    EXPECT_EQ(PathMode(data + "narrow.pk"), 0400);
    // Downloaded programs stay executable; the cache's pictures lie in a
    // private folder already.
    EXPECT_EQ(PathMode(data + "VOQVR_Store/nbEngine/bin/Nimbrel"), 0755);
    EXPECT_EQ(PathMode(data + "Images/upload/2016/a.png"), 0644);
    // Links are not followed.
    EXPECT_EQ(PathMode(outside), 0755);
    EXPECT_EQ(PathMode(outside + "/f"), 0644);
    // Looks at the link itself through lstat; 0777 is what Linux reports for a symbolic link.
    EXPECT_EQ(LinkMode(data + "linked_folder") & 0777, 0777);
}

TEST_F(AppPathsTest, FolderPathsInsideTheDataFolderArePrivate)
{
    UserDataDir = DataDir();
    // The data folder is made first, so the call below has just the levels from Images down to c
    // to create.
    ASSERT_TRUE(MakePrivateDir(UserDataDir));
    const QString inside = UserDataDir + "Images/a/b/c";
    EXPECT_TRUE(MakeFolderPath(inside));
    // Each level is checked, not just the last: one left wide in the middle would otherwise go
    // unnoticed.
    for (const QString &folder : {UserDataDir + "Images", UserDataDir + "Images/a", UserDataDir + "Images/a/b", inside})
        EXPECT_EQ(PathMode(folder), 0700) << folder.toStdString();
    // Asking again for a folder that exists, now with a slash at its end, must succeed too.
    EXPECT_TRUE(MakeFolderPath(inside + "/"));
    // Elsewhere (a download folder of the user's choice) as QDir::mkpath makes them.
    const QString outside = home.path() + "/chosen/x";
    EXPECT_TRUE(MakeFolderPath(outside));
    EXPECT_TRUE(QFileInfo(outside).isDir());
    // Here the mode is left to the umask; with 022, for example, the folder gets 0755.
    EXPECT_NE(PathMode(outside), 0700);
    UserDataDir.clear();
}

TEST_F(AppPathsTest, UnreadableSettingsFilesAreKeptAsideAndStartedAnew)
{
    struct Case
    {
        const char *file;
        QByteArray content;
        bool kept;  // kept aside as <file>.bad
    };
    // Three damaged files and a sound one. The second and third lack the closing bracket of their
    // section line; the last must be used as it is, without a copy set aside.
    const Case cases[] = {
        {"tmp.ini", QByteArray("\x01\x02garbage\xff\xfe=\n[[[\n=x\n"), true},
        {"tmp.ini", QByteArray("[General\nx=1\n"), true},
        {"settings.ini", QByteArray("[paths\ndialog_default=/x\n"), true},
        {"tmp.ini", QByteArray("[General]\nuePort=30003\n"), false},
    };
    UserDataDir = DataDir();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Also removes the .bad file of the row before, which would otherwise spoil the last row's
        // check that there is none.
        QDir(DataDir()).removeRecursively();
        ASSERT_TRUE(MakePrivateDir(DataDir()));
        WriteBytes(DataDir() + c.file, c.content);
        {
            // The damaged file is in place before the start. Values for both files are set in each
            // row, so whichever was damaged must take a new value again.
            AppPaths paths(appFolder.path());
            paths.SetValue("k", "v");
            paths.SetLastDialogDir(home.path() + "/d/f.png");
            QString value;
            paths.GetValue("k", value);
            EXPECT_EQ(value, "v");
        }
        if (c.kept) {
            // The copy set aside must match byte for byte, so nothing of the user's content is
            // lost by starting anew.
            EXPECT_EQ(ReadBytes(DataDir() + c.file + ".bad"), c.content);
            FlushProgramLog();
            const QString log = QString::fromUtf8(ReadBytes(DataDir() + "LOG_TEXT/test_log.pk"));
            EXPECT_TRUE(log.contains("[Warn]AppPaths: " + DataDir() + c.file + " is not a readable settings file"))
                << log.toStdString();
        } else {
            EXPECT_FALSE(QFileInfo::exists(DataDir() + c.file + ".bad"));
            // The old key must outlast the write of k into the same file.
            EXPECT_EQ(QSettings(DataDir() + c.file, QSettings::IniFormat).value("uePort").toString(), "30003");
        }
    }
    UserDataDir.clear();
}

// The paths are put together when a UserConfig is built, so UserDataDir must be set before that.
// It is simply put in front, which is why it has to end in a slash; without it the paths are
// relative.
TEST(UserConfigTest, PathsFollowUserDataDirWhenBuilt)
{
    UserDataDir.clear();
    const UserConfig early;
    EXPECT_EQ(early.logDir, "LOG_TEXT");
    EXPECT_EQ(early.testLogFile, "LOG_TEXT/test_log.pk");

    UserDataDir = "/home/u/VOQVR_Data/";
    const UserConfig config;
    EXPECT_EQ(config.logDir, "/home/u/VOQVR_Data/LOG_TEXT");
    EXPECT_EQ(config.logFile, "/home/u/VOQVR_Data/LOG_TEXT/log.pk");
    EXPECT_EQ(config.errorLogFile, "/home/u/VOQVR_Data/LOG_TEXT/error.pk");
    EXPECT_EQ(config.fatalErrorLogFile, "/home/u/VOQVR_Data/LOG_TEXT/fatal_error.pk");
    EXPECT_EQ(config.headImageDir, "/home/u/VOQVR_Data/HeadImage/");
    EXPECT_EQ(config.imagesDir, "/home/u/VOQVR_Data/Images/");
    EXPECT_EQ(config.tempImagesDir, "/home/u/VOQVR_Data/Temp_Images/");
    EXPECT_EQ(config.tempLocalsDir, "/home/u/VOQVR_Data/Temp_Locals/");
    EXPECT_EQ(config.printerListFile, "/home/u/VOQVR_Data/LOG_TEXT/printerlist.pk");
    EXPECT_EQ(config.pipelineListFile, "/home/u/VOQVR_Data/LOG_TEXT/pipelinelist.pk");
    UserDataDir.clear();
}

// Pins the values a new UserConfig starts with, then the limit on its stored texts and the
// independence of copies.
TEST(UserConfigTest, ConstructorValuesAndBoundedTexts)
{
    UserConfig config;
    EXPECT_FALSE(config.IsAutoLogin());
    EXPECT_EQ(config.GetLastAccount(), "");
    EXPECT_EQ(config.GetOsBits(), 32);
    EXPECT_EQ(config.lanMemberNumber, 1u);
    EXPECT_TRUE(config.isFirstStart && config.showHelp && config.isFirstPrint && config.isFirstIntWarehouse);
    EXPECT_EQ(config.versionNumber, 117600);
    EXPECT_EQ(config.version, "1.1.7.6");
    EXPECT_EQ(config.buildTag, "R1.2.2");
    EXPECT_EQ(config.settingFileName, "setting.pk");

    // Longer text is cut, not refused: of 2000 characters the first 1024 are kept.
    config.SetLastAccount(std::string(2000, 'a'));
    EXPECT_EQ(config.GetLastAccount(), std::string(1024, 'a'));
    config.SetLastPassword("secret");
    EXPECT_EQ(config.GetLastPassword(), "secret");

    // A copy owns its own buffers.
    UserConfig copy = config;
    copy.SetLastPassword("other");
    EXPECT_EQ(config.GetLastPassword(), "secret");
}

} // namespace
