// The incremental update on a real program folder with real zip packages
// from the stand-in: what a good package leaves behind and how the main
// program is started again, waiting for it to close, and that every failure
// of a file operation (and of the roll-back after it) leaves the old program
// intact: in place, or in the backup folder whose path is written out.

#include "updater/SN_Updata.h"
#include "app/AppPaths.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/UpdateRoutes.h"
#include "platform/archives/ZipLibrary.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"
#include "tests/updater/UpdaterFixture.h"
#include "tests/updater/UpdaterTestSupport.h"
#include "updater/windows/Down_loading_show_new.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <zip.h>

using namespace updatertest;

namespace {

// One string with a line per entry, so that gtest prints a readable difference when two snapshots
// do not match.
std::string Lines(const QStringList &lines)
{
    return lines.join('\n').toStdString();
}

// One recorded program start, with an equality that lets a test compare path and arguments in a
// single check.
struct Start
{
    QString program;
    QStringList arguments;
    bool operator==(const Start &o) const { return program == o.program && arguments == o.arguments; }
};

// What one run left behind. The boxes are kept as "title|text" in the order in which they came up.
struct UpdateOutcome
{
    bool success = false;
    int overs = 0;
    QList<Start> starts;
    QStringList boxes;
    QByteArray output;
};

class SN_UpdataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(server.isRunning());
        // A folder below the temporary one, not the temporary one itself, so that a test can look
        // beside it for files that got out.
        prog = work.path() + "/prog";
        // Puts a default package in place for the tests that need no other. The program folder is
        // not made here; each test makes its own.
        Publish({});
    }

    // Serves a zip of the package folder and takes its address and MD5.
    void Publish(const PackageOptions &options, const QString &name = "patch.zip")
    {
        // The folder is needed only until it is zipped; it disappears on return, while the server
        // keeps the bytes.
        QTemporaryDir source;
        MakePackageFolder(source.path() + "/p", options);
        PublishBytes(ZipOf(source.path() + "/p"), name);
    }

    // Takes ready-made bytes, for packages that cannot be made from a folder. An empty array,
    // which is how ZipWithEntry() reports an error, is a failure here.
    void PublishBytes(const QByteArray &zip, const QString &name = "patch.zip")
    {
        ASSERT_FALSE(zip.isEmpty());
        const std::string path = "/static/client/update/" + name.toStdString();
        sim::putStaticFile(server.sim(), path, zip.toStdString());
        url = QString::fromStdString(server.origin() + path);
        md5 = QString::fromStdString(sim::md5HexUpper(zip.toStdString()));
    }

    // For tests with several runs: an update changes the folder, so it is removed and built anew
    // before the next run.
    void FreshProgramFolder()
    {
        QDir(prog).removeRecursively();
        MakeProgramFolder(prog);
    }

    // Entries of the program folder that a run leaves when it should not.
    QStringList StampFolders() const
    {
        // Unpacked packages end in "_zip" and backups in "_old". Hidden folders are listed too, so
        // that none is missed.
        return QDir(prog).entryList({"*_zip", "*_old"}, QDir::Dirs | QDir::Hidden);
    }

    // Runs one update from start to end with prompts, program starts and quitting replaced. The
    // replacements go in before start(), because an update can finish inside that call.
    UpdateOutcome Run(bool automatic, const QString &code, bool manual, UpdateFileOps *ops = nullptr,
                std::function<void(const QString &, const QString &)> onBox = {})
    {
        UpdateOutcome out;
        SN_Updata phase(automatic, code, manual);
        phase.SetProgramDir(prog);
        if (ops)
            phase.SetFileOps(ops);
        // Records the box first and then calls the test's hook, which can change the world while
        // the box is "open", such as ending the main program.
        phase.SetPrompter([&out, onBox](const QString &title, const QString &text) {
            out.boxes << title + "|" + text;
            if (onBox)
                onBox(title, text);
        });
        phase.SetStarter([&out](const QString &program, const QStringList &arguments) {
            out.starts << Start{program, arguments};
            return true;
        });
        // No run here may end the updater, so a call of the quitter fails the test wherever it
        // happens.
        phase.SetQuitter([](int code) { ADD_FAILURE() << "quit with " << code; });
        QObject::connect(&phase, &SN_Updata::signal_updata_over, &phase, [&out] { ++out.overs; });
        {
            StdoutCapture capture;
            const bool atOnce = phase.start(url, md5);
            // With a window, start() only gets ready: it returns false and signals nothing until
            // the start button's slot is called.
            if (!automatic) {
                EXPECT_FALSE(atOnce);
                EXPECT_EQ(out.overs, 0);  // the download waits for the start button
                phase.Window()->slot_start_download();
            }
            // Just an automatic run that ended inside start() skips the wait; there the signal has
            // already been counted.
            if (!atOnce || !automatic) {
                EXPECT_TRUE(WaitUntil([&out] { return out.overs > 0; }));
            }
            QCoreApplication::processEvents();
            out.output = capture.Text();
        }
        out.success = phase.IsSuccess();
        return out;
    }

    TempHome home;
    SimServer server;
    QTemporaryDir work;
    FakeProcessTable table;
    // Empty unless a test adds to it, so by default the main program counts as closed and no box
    // comes up.
    UseProcessTable useTable{&table};
    QString prog;
    QString url;
    QString md5;
};

// The number of the last call that works on the program folder's own entries
// (not the temporary folders) in a run's log.
int LastCallOnProgramFolder(const QStringList &log, const QString &prog)
{
    int last = 0;
    for (const QString &line : log) {
        // A log line has the call's number first and, after the second space, its path. Taking the
        // rest from there on keeps a path with spaces whole.
        const QStringList parts = line.split(' ');
        const QString path = line.section(' ', 2);
        // Lines that name a "_zip" or "_old" folder are left out. Later matches overwrite earlier
        // ones, so the highest number remains, or 0 when nothing matched.
        if (path.startsWith(prog + "/") && !path.contains("_zip") && !path.contains("_old"))
            last = parts.at(0).toInt();
    }
    return last;
}

TEST_F(SN_UpdataTest, GoodPackageReplacesWholeEntriesAndStartsTheMainProgram)
{
    MakeProgramFolder(prog);
    // The automatic mode with the code "v", which stands for the main program VOQVR.
    const UpdateOutcome out = Run(true, "v", false);
    EXPECT_TRUE(out.success);
    EXPECT_EQ(out.overs, 1);
    EXPECT_TRUE(out.boxes.isEmpty());
    EXPECT_TRUE(StampFolders().isEmpty());

    // "libs" held three files, a dot-file and a link: now only the package's one.
    EXPECT_EQ(TreeOf(prog + "/libs"), QStringList{"new.so"});
    EXPECT_EQ(ReadBytes(prog + "/res.bin"), QByteArray(5000, 'n'));
    EXPECT_EQ(ReadBytes(prog + "/VOQVR"), "new main program");
    EXPECT_TRUE(QFileInfo(prog + "/VOQVR").isExecutable());
    // The file keeps the time it has in the package instead of getting the time of the copy.
    EXPECT_EQ(QFileInfo(prog + "/VOQVR").lastModified().toSecsSinceEpoch(), 1700000000);
    EXPECT_EQ(ReadBytes(prog + "/addeddir/sub/y.txt"), "deeper");
    // The link must resolve inside the program folder, not in the temporary folder the package was
    // unpacked into.
    EXPECT_EQ(QFileInfo(prog + "/tool").symLinkTarget(), prog + "/res.bin");
    // Hidden package entries are not copied; what the package does not name stays.
    EXPECT_FALSE(QFileInfo::exists(prog + "/.hidden_top"));
    EXPECT_EQ(ReadBytes(prog + "/.settings"), "top-level dot-file");
    EXPECT_EQ(TreeOf(prog + "/data"), (QStringList{".d", "d.txt"}));
    // Asked with isSymLink() because exists() follows a link and would report false for one whose
    // target is absent.
    EXPECT_TRUE(QFileInfo(prog + "/dangling").isSymLink());

    // The unpacking result, then the main program again (automatic mode).
    EXPECT_TRUE(out.output.endsWith("\n1\n")) << out.output.constData();
    ASSERT_EQ(out.starts.size(), 1);
    EXPECT_EQ(out.starts[0], (Start{prog + "/VOQVR", {"/autoStart"}}));
    // The package stays in the updater's folder for a later run, and only there.
    EXPECT_TRUE(QFileInfo::exists(UpdatePackageDir() + "patch.zip"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/patch.zip"));
}

// "/autoStart" is passed in the automatic mode, and in the other two modes when the package did
// not bring the main program. So "NO, replaced" starts VOQVR with no arguments and "NO, not
// replaced" starts it with "/autoStart".
TEST_F(SN_UpdataTest, RestartArgumentsFollowTheModeAndWhetherTheMainProgramWasReplaced)
{
    const struct
    {
        const char *label;
        bool automatic;
        bool manual;
        bool packageHasMain;
        QString code;
        // The codes "v" and "s" both mean VOQVR. Any other code is itself the program's name, with
        // ".exe" taken off: "Other.exe" starts "Other".
        QString program;
        QStringList arguments;
    } cases[] = {
        {"YES, replaced", true, false, true, "v", "VOQVR", {"/autoStart"}},
        {"YES, not replaced", true, false, false, "v", "VOQVR", {"/autoStart"}},
        {"NO, replaced", false, false, true, "v", "VOQVR", {}},
        {"NO, not replaced", false, false, false, "v", "VOQVR", {"/autoStart"}},
        {"MAN, replaced", false, true, true, "v", "VOQVR", {}},
        {"MAN, not replaced", false, true, false, "v", "VOQVR", {"/autoStart"}},
        {"code s", true, false, true, "s", "VOQVR", {"/autoStart"}},
        {"another program", true, false, true, "Other.exe", "Other", {"/autoStart"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FreshProgramFolder();
        // The rows publish different packages under one name, so the file of the row before is
        // removed.
        QFile::remove(UpdatePackageDir() + "patch.zip");
        Publish({c.packageHasMain});
        const UpdateOutcome out = Run(c.automatic, c.code, c.manual);
        EXPECT_TRUE(out.success);
        EXPECT_EQ(out.overs, 1);
        ASSERT_EQ(out.starts.size(), 1);
        EXPECT_EQ(out.starts[0], (Start{prog + "/" + c.program, c.arguments}));
    }
}

TEST_F(SN_UpdataTest, WaitsForTheMainProgramToClose)
{
    const struct
    {
        const char *label;
        QString code;
        QByteArray running;
        bool closesOnFirstBox;
        // After each box the process is looked for again. If it closes during the first box, one
        // box is enough; if it never closes, the tenth box is the last and the update is given up.
        int boxes;
        bool applied;
    } cases[] = {
        {"not running", "v", "VOQVR", false, 0, true},
        {"closes after one box", "v", "VOQVR", true, 1, true},
        {"never closes", "v", "VOQVR", false, 10, false},
        {"another program never closes", "Other.exe", "Other", false, 10, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FreshProgramFolder();
        const QStringList before = TreeSnapshot(prog);
        // A table for this row alone, so a process left running by one row is not seen by the
        // next.
        FakeProcessTable running;
        if (c.boxes > 0)
            running.Add(50, c.running);
        UseProcessTable use(&running);
        // Ending process 50 inside the box plays a user who closes the program before confirming.
        const UpdateOutcome out = Run(true, c.code, false, nullptr, [&](const QString &, const QString &) {
            if (c.closesOnFirstBox)
                running.Terminate(50);
        });
        EXPECT_EQ(out.boxes.size(), c.boxes);
        // The box shows the name with ".exe", while the process is found under the name without
        // it.
        const QString name = c.code == "v" ? "VOQVR.exe" : c.code;
        for (const QString &box : out.boxes)
            EXPECT_EQ(box, "更新提示|请先退出" + name + "程序");
        EXPECT_EQ(out.success, c.applied);
        EXPECT_EQ(out.overs, 1);
        if (!c.applied) {
            // Nothing touched but the empty backup folder, which stays; the
            // program folder's own time is the one it had.
            const QStringList stamps = StampFolders();
            ASSERT_EQ(stamps.size(), 1);
            EXPECT_TRUE(stamps[0].endsWith("_old"));
            EXPECT_TRUE(QDir(prog + "/" + stamps[0]).isEmpty());
            QStringList now;
            for (const QString &line : TreeSnapshot(prog)) {
                // The backup folder has its own line in the snapshot, starting with its name and a
                // space. It is dropped so that the rest must equal the state before.
                if (!line.startsWith(stamps[0] + " "))
                    now << line;
            }
            EXPECT_EQ(Lines(now), Lines(before));
            QDir(prog + "/" + stamps[0]).removeRecursively();
            EXPECT_TRUE(out.starts.isEmpty());
        }
    }
}

TEST_F(SN_UpdataTest, AFailedDownloadEndsThePhaseWithoutTouchingAnything)
{
    MakeProgramFolder(prog);
    const QStringList before = TreeSnapshot(prog);
    // The package is the right one, but an MD5 in lower case does not match, so the download
    // counts as failed.
    md5 = md5.toLower();
    const UpdateOutcome out = Run(true, "v", false);
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.overs, 1);
    EXPECT_EQ(Lines(TreeSnapshot(prog)), Lines(before));
    EXPECT_TRUE(out.starts.isEmpty());
}

TEST_F(SN_UpdataTest, AnyFailedFileOperationLeavesTheProgramFolderAsItWas)
{
    FreshProgramFolder();
    // A first run without a failure only records its file calls, to learn how many there are to
    // fail.
    FailingFileOps clean;
    ASSERT_TRUE(Run(true, "v", false, &clean).success);
    const int last = LastCallOnProgramFolder(clean.log, prog);
    // Guards the loop below: if the log held no matching calls, last would be 0 and the loop would
    // test nothing.
    ASSERT_GT(last, 10);

    // One run for each file call up to the last one on the program folder's own entries. Calls
    // after that work on the temporary folders, when the new program is already in place.
    for (int k = 1; k <= last; ++k) {
        SCOPED_TRACE(k);
        FreshProgramFolder();
        const QStringList before = TreeSnapshot(prog);
        FailingFileOps ops;
        ops.failAt = {k};
        const UpdateOutcome out = Run(true, "v", false, &ops);
        EXPECT_FALSE(out.success) << Lines(ops.log);
        EXPECT_EQ(out.overs, 1);
        // The snapshots are compared as a whole, so an entry lost, added or changed by the
        // roll-back shows up, and the log tells which call had failed.
        EXPECT_EQ(Lines(TreeSnapshot(prog)), Lines(before)) << Lines(ops.log);
        EXPECT_TRUE(StampFolders().isEmpty());
        EXPECT_TRUE(out.starts.isEmpty());
    }
}

TEST_F(SN_UpdataTest, AFailedRollBackKeepsEveryOldEntryInPlaceOrInTheBackup)
{
    FreshProgramFolder();
    FailingFileOps clean;
    ASSERT_TRUE(Run(true, "v", false, &clean).success);
    const int last = LastCallOnProgramFolder(clean.log, prog);

    int keptBackups = 0;
    for (int k = 1; k <= last; ++k) {
        FreshProgramFolder();
        FailingFileOps first;
        first.failAt = {k};
        // Only the number of calls matters here: it includes those of the roll-back that follows
        // the failure at k.
        Run(true, "v", false, &first);
        const int total = first.calls;
        // The second failure hits each call after the first. If k is 5 and that run made 9 calls,
        // m goes from 6 to 9.
        for (int m = k + 1; m <= total; ++m) {
            SCOPED_TRACE(QString("%1 then %2").arg(k).arg(m).toStdString());
            FreshProgramFolder();
            const QStringList before = TreeSnapshot(prog);
            FailingFileOps ops;
            ops.failAt = {k, m};
            const UpdateOutcome out = Run(true, "v", false, &ops);
            EXPECT_FALSE(out.success);
            EXPECT_EQ(out.overs, 1);
            EXPECT_TRUE(out.starts.isEmpty());

            const QStringList olds = QDir(prog).entryList({"*_old"}, QDir::Dirs);
            const QStringList now = TreeSnapshot(prog);
            const QStringList kept = olds.isEmpty() ? QStringList() : TreeSnapshot(prog + "/" + olds[0]);
            bool anyInBackup = false;
            // An old entry must be found unchanged either in the program folder or in the backup.
            // New entries left over from the package are not counted against the run.
            for (const QString &entry : before) {
                if (now.contains(entry))
                    continue;
                anyInBackup = true;
                EXPECT_TRUE(kept.contains(entry)) << entry.toStdString() << "\n" << Lines(ops.log);
            }
            if (anyInBackup) {
                ASSERT_EQ(olds.size(), 1);
                // When old entries remain in the backup, the output must name its path, or the
                // user could not find them. The path is compared in the file system's encoding.
                EXPECT_TRUE(out.output.contains(QFile::encodeName(prog + "/" + olds[0])));
                // Counted because the test would pass without meaning if no pair of failures ever
                // left something in the backup.
                ++keptBackups;
            }
        }
    }
    // Some of those failures do hit the roll-back.
    EXPECT_GT(keptBackups, 0);
}

TEST_F(SN_UpdataTest, AFullDiskDuringThePackageCopyLeavesTheProgramFolderAsItWas)
{
    FreshProgramFolder();
    const QStringList before = TreeSnapshot(prog);
    FailingFileOps ops;
    ops.fullDiskBelow = prog;
    // The package's "res.bin" has 5000 bytes, so its copy runs out of space part of the way, and
    // what was written must be removed again.
    ops.fullDiskBytes = 100;  // below the package's "res.bin"
    const UpdateOutcome out = Run(true, "v", false, &ops);
    EXPECT_FALSE(out.success);
    EXPECT_EQ(Lines(TreeSnapshot(prog)), Lines(before));
    EXPECT_TRUE(StampFolders().isEmpty());
}

// A zip with one entry as given: a file, or a link with that target.
QByteArray ZipWithEntry(const char *name, const QByteArray &content, bool link)
{
    // Built with libzip directly, because names such as "../x" cannot come from zipping a real
    // folder.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path() + "/bad.zip");
    int error = 0;
    zip_t *zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return QByteArray();
    // A harmless entry comes first, so the tests can tell refusing the whole package from skipping
    // the bad entry. The buffers must stay valid until zip_close(), which is when libzip reads
    // them.
    zip_source_t *ok = zip_source_buffer(zip, "fine", 4, 0);
    zip_file_add(zip, "fine.txt", ok, ZIP_FL_ENC_UTF_8);
    zip_source_t *src = zip_source_buffer(zip, content.constData(), zip_uint64_t(content.size()), 0);
    const zip_int64_t index = zip_file_add(zip, name, src, ZIP_FL_ENC_UTF_8);
    // In a zip a link is an entry whose content is the target. What makes it a link is the Unix
    // mode in the upper 16 bits of the attributes: 0120000 for the type and 0777 for the
    // permissions.
    if (link && index >= 0)
        zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    // The archive is written to disk only here, so an error in the earlier steps can still show up
    // at this point.
    if (zip_close(zip) != 0)
        return QByteArray();
    return ReadBytes(dir.path() + "/bad.zip");
}

TEST_F(SN_UpdataTest, APackageWithEntriesLeavingItsFolderIsRefusedWhole)
{
    const QString outside = work.path() + "/outside";
    const struct
    {
        const char *label;
        QByteArray name;
        QByteArray content;
        bool link;
    } cases[] = {
        {"dot-dot", "../x", "escaped", false},
        {"deeper dot-dot", "a/../../../x", "escaped", false},
        {"absolute", QFile::encodeName(outside + "/abs"), "escaped", false},
        {"link out", "out", QFile::encodeName(outside), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FreshProgramFolder();
        QDir(outside).removeRecursively();
        QDir().mkpath(outside);
        const QStringList before = TreeSnapshot(prog);
        // The tree around the program folder is recorded as well, since an escaping entry need not
        // end up in the program folder.
        const QStringList workBefore = TreeOf(work.path());
        QFile::remove(UpdatePackageDir() + "patch.zip");
        PublishBytes(ZipWithEntry(c.name.constData(), c.content, c.link));
        const UpdateOutcome out = Run(true, "v", false);
        EXPECT_FALSE(out.success);
        EXPECT_EQ(out.overs, 1);
        // The good entry "fine.txt" must not arrive either: one bad entry refuses the whole
        // package.
        EXPECT_EQ(Lines(TreeSnapshot(prog)), Lines(before));
        EXPECT_TRUE(StampFolders().isEmpty());
        EXPECT_EQ(TreeOf(work.path()), workBefore);
        EXPECT_TRUE(QDir(outside).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(work.path() + "/x"));
    }
}

TEST_F(SN_UpdataTest, AProgramCodeThatIsNoFileNameOfTheProgramFolderIsRefused)
{
    // Such a code would lead out of the program folder or into a folder below it, while the
    // program to start has to lie directly in it.
    for (const QString code : {"../VOQVR", "", "..", "sub/VOQVR"}) {
        SCOPED_TRACE(code.toStdString());
        FreshProgramFolder();
        const QStringList before = TreeSnapshot(prog);
        const UpdateOutcome out = Run(true, code, false);
        EXPECT_FALSE(out.success);
        // The refusal ends the phase with its usual signal, so a caller waiting for the end is not
        // left hanging.
        EXPECT_EQ(out.overs, 1);
        EXPECT_EQ(Lines(TreeSnapshot(prog)), Lines(before));
        EXPECT_TRUE(out.starts.isEmpty());
    }
}

} // namespace
