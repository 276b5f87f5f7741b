/*
 * Packs and unpacks archives through Format7zHandler and judges both the result it reports and
 * what lands on disk. Fixtures are built by running the installed 7zz directly, and the handler is
 * then given that program, a wrapper that records each run, or a shell script that plays the
 * program with made-up listings and output. Call ties these together: it starts a handler and
 * spins a local event loop until the result signal or a time limit, so finished has to be checked
 * before the rest of an outcome means anything. The application folder and the program setting
 * outlive a test and must be put back.
 */
#include "app/AppPaths.h"
#include "platform/archives/Format7zHandler.h"
#include "platform/archives/SevenZipProgram.h"
#include "support/DataDirTest.h"
#include "support/SevenZipRunner.h"
#include "support/TestFiles.h"
#include "support/WatchedSevenZip.h"
#include "support/ProgramLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kScenePhrase = QStringLiteral("mox_ta@ta#mox");
const QString kModelPhrase = QStringLiteral("QXR.7pk.5283");
// Generous bound for one run of the real program on a few small files; a
// hang (a question on a closed input) would run into it.
const int kRunBoundMs = 60000;

// Collects what a receiver gets, as the scene-package handler does.
class LogReceiver : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival; joined together, the pieces must equal the output reported at the
    // end.
    QStringList chunks;
public slots:
    // The handler connects to this slot by its name and its QString parameter. Renaming it or
    // changing the parameter still compiles, but then nothing is collected.
    void slot_CalledProcessLog(QString text) { chunks << text; }
};

// The outcome of one call, packing as well as unpacking.
struct UnpackOutcome
{
    // Stays false when the time limit ended the wait; success and output then hold just their
    // defaults.
    bool finished = false;
    bool success = false;
    QString output;
};

class Format7zHandlerTest : public DataDirTest
{
protected:
    void SetUp() override
    {
        // An ASSERT that fails in the base class leaves only the base SetUp. The wrapper makes
        // this one stop as well, before it uses a home folder that may not be there.
        ASSERT_NO_FATAL_FAILURE(DataDirTest::SetUp());
        work = home.path() + "/work dir"; // a blank in every path
        ASSERT_TRUE(QDir().mkpath(work));
        // Gives the full path, or an empty string when the program is not found. That fails the
        // test rather than skipping it, since nearly everything here depends on the real program.
        sevenZip = QStandardPaths::findExecutable("7zz");
        ASSERT_FALSE(sevenZip.isEmpty()) << "the 7-Zip console program (Debian package 7zip) is needed";
    }
    void TearDown() override
    {
        // AppDir is global and one test sets it; cleared here, even after a failed test, so the
        // next does not look for a program in a folder that is gone.
        AppDir.clear();
        DataDirTest::TearDown();
    }

    // Runs the real program directly, to build fixtures.
    int Run7zz(const QStringList &arguments, const QString &dir = QString())
    {
        std::vector<std::string> list;
        for (const QString &argument : arguments)
            list.push_back(argument.toStdString());
        return SevenZipRunner::Run(list, dir.toStdString());
    }

    UnpackOutcome Call(Format7zHandler &handler, bool compress, const QString &a, const QString &b)
    {
        UnpackOutcome outcome;
        QEventLoop loop;
        // Connected before the call starts, because the handler may report while Call7zWithArgs is
        // still running. The loop is the context object, so the connection ends with it: a late
        // signal after the time limit, or a second Call on the same handler, cannot write into an
        // outcome that no longer exists.
        QObject::connect(&handler, &Format7zHandler::Signal_return_back_handle_result, &loop,
                         [&](bool success, QString output) {
                             outcome.finished = true;
                             outcome.success = success;
                             outcome.output = output;
                             loop.quit();
                         });
        // Also tied to the loop, so a timer still pending when the result is in dies with it.
        QTimer::singleShot(kRunBoundMs, &loop, &QEventLoop::quit);
        handler.Call7zWithArgs(compress, a, b);
        // A quit() sent before exec() is lost. Without this check, a result reported during the
        // call itself would leave the loop waiting for the full time limit.
        if (!outcome.finished)
            loop.exec();
        return outcome;
    }

    UnpackOutcome Unpack(const QString &archive, const QString &target, const QString &phrase = QString())
    {
        // The handler is gone when this returns; a test that needs its exit code makes its own and
        // uses Call.
        Format7zHandler handler(sevenZip, phrase, nullptr);
        return Call(handler, false, archive, target);
    }

    // A compressible file, a name with a blank in a subfolder and a dot-file, which a careless
    // wildcard would leave out.
    void BuildModelFolder(const QString &folder)
    {
        WriteBytes(folder + "/model.max", QByteArray(20000, 'm'));
        WriteBytes(folder + "/maps/wood grain.jpg", "jpeg bytes");
        WriteBytes(folder + "/.settings", "dot-file");
    }

    QByteArray LogBytes() const
    {
        // Flushed first, so that a check for a phrase in the log also covers lines not yet written
        // to the file.
        FlushProgramLog();
        return ReadBytes(UserDataDir + "LOG_TEXT/test_log.pk");
    }

    QString work;
    QString sevenZip;
};

// A plain TEST without the fixture: the argument list is built without running a program.
TEST(Format7zHandlerArguments, AreThePartsOwnLists)
{
    // a is the source and b the target. When packing, b is the archive and so comes before the
    // folder in the list; when unpacking, a is the archive and b is glued to the switch, so
    // "/e/vray_scene/" becomes "-o/e/vray_scene/". Comparing whole lists fixes the order too. -y
    // and -aoa keep 7-Zip from asking about files that already exist.
    const struct
    {
        bool compress;
        const char *a;
        const char *b;
        const char *password;
        QStringList expected;
    } cases[] = {
        // The phrase is asked for ("-p" alone) and read from standard input.
        {true, "/m/model", "/m/model.3vq", "QXR.7pk.5283",
         {"a", "-t7z", "/m/model.3vq", "/m/model", "-r", "-ms", "-mmt", "-p"}},
        {true, "/m/model", "/m/model.3vq", "", {"a", "-t7z", "/m/model.3vq", "/m/model", "-r", "-ms", "-mmt"}},
        // Unpacking asks for it by itself when it meets encrypted data.
        {false, "/d/scene.voqvr", "/e/vray_scene/", "mox_ta@ta#mox",
         {"x", "/d/scene.voqvr", "-y", "-aoa", "-o/e/vray_scene/"}},
        {false, "/d/with blank.3vq", "/d/with blank", "", {"x", "/d/with blank.3vq", "-y", "-aoa", "-o/d/with blank"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format7zHandler::BuildArguments(c.compress, c.a, c.b, c.password), c.expected);
}

TEST_F(Format7zHandlerTest, NoPassPhraseOnTheCommandLineOfAnyRun)
{
    BuildModelFolder(work + "/model");
    // The second phrase has blanks, Chinese text and a "-p" of its own, which would show up if it
    // were split or taken for a switch.
    const QString phrases[] = {kModelPhrase, QString::fromUtf8("场景 包 -p密码")};
    for (const QString &phrase : phrases) {
        SCOPED_TRACE(phrase.toStdString());
        // Files unpacked with the previous phrase must not satisfy the checks for this one.
        QDir(work + "/out").removeRecursively();
        // The folder is named by a hash, not by the phrase: its path is on the recorded command
        // lines, where the phrase itself would trip the check at the end.
        const QString folder = work + "/runs " + QString::number(qHash(phrase));
        ASSERT_TRUE(QDir().mkpath(folder));
        WatchedSevenZip watched(folder + "/watched7z.sh", sevenZip);

        // Packing, as the 3ds Max upload does.
        const QString archive = folder + "/model.3vq";
        Format7zHandler packer(watched.Path(), phrase, nullptr);
        const UnpackOutcome packed = Call(packer, true, work + "/model", archive);
        ASSERT_TRUE(packed.finished);
        EXPECT_TRUE(packed.success) << packed.output.toStdString();
        // Encrypted with exactly that phrase, as one given on the command line would be.
        EXPECT_EQ(Run7zz({"t", archive, "-p" + phrase}), 0);
        EXPECT_NE(Run7zz({"t", archive, "-pwrong"}), 0);

        // Unpacking (a listing, then the unpacking), as the ".3vq" unpack and
        // the scene installer do; names encrypted too.
        const QString headEncrypted = folder + "/head-enc.7z";
        // -mhe=on encrypts the entry names too, so already the listing needs the phrase, not just
        // the unpacking.
        ASSERT_EQ(Run7zz({"a", "-t7z", headEncrypted, work + "/model", "-mhe=on", "-p" + phrase}), 0);
        for (const QString &source : {archive, headEncrypted}) {
            Format7zHandler unpacker(watched.Path(), phrase, nullptr);
            const UnpackOutcome unpacked = Call(unpacker, false, source, work + "/out");
            ASSERT_TRUE(unpacked.finished);
            EXPECT_TRUE(unpacked.success) << unpacked.output.toStdString();
            EXPECT_EQ(ReadBytes(work + "/out/model/model.max"), QByteArray(20000, 'm'));
        }

        // Five runs seen, each with its archive on its command line; the
        // phrase in no command line and no environment.
        const QByteArray seen = watched.Seen();
        // One packing plus two unpackings of two runs each (list, extract) makes 5. The packed
        // archive is in three of them (pack, list, extract), the one with encrypted names in two.
        // The line break in the searched text makes the path match only at the end of a line.
        EXPECT_EQ(watched.Runs(), 5) << seen.toStdString();
        EXPECT_EQ(seen.count(archive.toUtf8() + "\n"), 3);
        EXPECT_EQ(seen.count(headEncrypted.toUtf8() + "\n"), 2);
        EXPECT_FALSE(seen.contains(phrase.toUtf8())) << seen.toStdString();
    }
    EXPECT_FALSE(LogBytes().contains(kModelPhrase.toUtf8()));
}

TEST_F(Format7zHandlerTest, APassPhraseWithALineBreakIsRefusedUnrun)
{
    BuildModelFolder(work + "/model");
    WatchedSevenZip watched(work + "/watched7z.sh", sevenZip);
    // The phrase is handed over on standard input, where a line end finishes the answer:
    // "two\nlines" would encrypt with "two" alone.
    for (const QString &phrase : {QString("two\nlines"), QString("cr\rhere")}) {
        Format7zHandler packer(watched.Path(), phrase, nullptr);
        const UnpackOutcome packed = Call(packer, true, work + "/model", work + "/model.7z");
        // The refusal comes through the same signal as any other result, so a caller waiting for
        // the end is not left hanging.
        ASSERT_TRUE(packed.finished);
        EXPECT_FALSE(packed.success);
    }
    EXPECT_EQ(watched.Runs(), 0);
    EXPECT_FALSE(QFile::exists(work + "/model.7z"));
}

TEST_F(Format7zHandlerTest, PacksAndUnpacksWithAndWithoutPassPhrase)
{
    BuildModelFolder(work + "/model");
    // The null phrase stands for an archive without encryption.
    for (const QString &phrase : {kModelPhrase, QString()}) {
        SCOPED_TRACE(phrase.isEmpty() ? "without pass phrase" : "with pass phrase");
        const QString archive = work + "/model.3vq";
        // The "a" command updates an archive that exists, so one left from the first round would
        // mix its encrypted entries into the second.
        QFile::remove(archive);
        Format7zHandler packer(sevenZip, phrase, nullptr);
        const UnpackOutcome packed = Call(packer, true, work + "/model", archive);
        ASSERT_TRUE(packed.finished);
        EXPECT_TRUE(packed.success) << packed.output.toStdString();
        EXPECT_EQ(packer.GetLastExitCode(), 0);
        ASSERT_TRUE(QFile::exists(archive));

        const QString target = work + "/unpacked";
        QDir(target).removeRecursively();
        const UnpackOutcome unpacked = Unpack(archive, target, phrase);
        ASSERT_TRUE(unpacked.finished);
        EXPECT_TRUE(unpacked.success) << unpacked.output.toStdString();
        // The handler's output must include the program's own success text, which it looks for
        // besides the exit code.
        EXPECT_TRUE(unpacked.output.contains("Everything is Ok"));
        EXPECT_EQ(ReadBytes(target + "/model/model.max"), QByteArray(20000, 'm'));
        EXPECT_EQ(ReadBytes(target + "/model/maps/wood grain.jpg"), QByteArray("jpeg bytes"));
        EXPECT_EQ(ReadBytes(target + "/model/.settings"), QByteArray("dot-file"));
    }
    // An empty log would pass the next check without proving anything.
    EXPECT_FALSE(LogBytes().isEmpty());
    EXPECT_FALSE(LogBytes().contains(kModelPhrase.toUtf8()));
}

TEST_F(Format7zHandlerTest, ReceiverGetsTheOutputAndTheEndIsReported)
{
    BuildModelFolder(work + "/model");
    ASSERT_EQ(Run7zz({"a", "-t7z", work + "/scene.voqvr", work + "/model", "-p" + kScenePhrase}), 0);

    LogReceiver receiver;
    // Made with new because the receiver becomes its parent and deletes it.
    auto *handler = new Format7zHandler(sevenZip, kScenePhrase, &receiver);
    EXPECT_EQ(handler->parent(), &receiver);
    const UnpackOutcome outcome = Call(*handler, false, work + "/scene.voqvr", work + "/content");
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.success);
    // Equal only if no piece was lost, repeated or delivered out of order.
    EXPECT_EQ(receiver.chunks.join(QString()), outcome.output);
    EXPECT_TRUE(QFile::exists(work + "/content/model/model.max"));
    EXPECT_FALSE(LogBytes().contains(kScenePhrase.toUtf8()));
}

// A receiver without the slot loses just the running output; the result signal does not depend on
// it.
TEST_F(Format7zHandlerTest, ReceiverWithoutTheSlotStillRuns)
{
    BuildModelFolder(work + "/model");
    QObject receiver; // has no slot_CalledProcessLog(QString): the connection fails, the call goes on
    auto *handler = new Format7zHandler(sevenZip, QString(), &receiver);
    const UnpackOutcome outcome = Call(*handler, true, work + "/model", work + "/model.7z");
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.success);
    EXPECT_TRUE(QFile::exists(work + "/model.7z"));
}

TEST_F(Format7zHandlerTest, WrongPhraseDamageAndMissingPhraseFail)
{
    BuildModelFolder(work + "/model");
    // Here only the data is encrypted, so the names can be listed without a phrase and the failure
    // comes at unpacking. With the names encrypted as well, the listing already fails.
    ASSERT_EQ(Run7zz({"a", "-t7z", work + "/data-enc.7z", work + "/model", "-p" + kScenePhrase}), 0);
    ASSERT_EQ(Run7zz({"a", "-t7z", work + "/head-enc.7z", work + "/model", "-mhe=on", "-p" + kScenePhrase}), 0);
    ASSERT_EQ(Run7zz({"a", "-t7z", work + "/plain.7z", work + "/model"}), 0);
    QByteArray damaged = ReadBytes(work + "/plain.7z");
    // Changes every seventh byte from 40 on (40, 47, 54 and so on) and spares the last 40. The
    // 32-byte start header stays whole, so the file is still recognised as 7z and the damage is
    // met further in. XOR with a value other than zero changes each byte it touches.
    for (int i = 40; i < damaged.size() - 40; i += 7)
        damaged[i] = char(damaged[i] ^ 0x5A);
    WriteBytes(work + "/damaged.7z", damaged);
    // Keeps the start header, which points to an end header that is now cut off.
    WriteBytes(work + "/truncated.7z", ReadBytes(work + "/plain.7z").left(100));

    const struct
    {
        const char *what;
        const char *archive;
        QString phrase;
    } cases[] = {
        {"wrong pass phrase", "data-enc.7z", "wrong"},
        {"wrong pass phrase, encrypted names", "head-enc.7z", "wrong"},
        {"no pass phrase for encrypted data", "data-enc.7z", QString()},
        {"no pass phrase for encrypted names", "head-enc.7z", QString()},
        {"damaged archive", "damaged.7z", QString()},
        {"truncated archive", "truncated.7z", QString()},
        {"missing archive", "missing.7z", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Format7zHandler handler(sevenZip, c.phrase, nullptr);
        const UnpackOutcome outcome = Call(handler, false, work + "/" + c.archive, work + "/out");
        ASSERT_TRUE(outcome.finished); // ended, did not wait for an answer
        EXPECT_FALSE(outcome.success);
        EXPECT_FALSE(outcome.output.contains("Everything is Ok")) << outcome.output.toStdString();
        // Each of these cases must leave an exit code other than 0, besides the failure in the
        // signal.
        EXPECT_NE(handler.GetLastExitCode(), 0);
    }
}

TEST_F(Format7zHandlerTest, MissingProgramIsReportedAsFailure)
{
    BuildModelFolder(work + "/model");
    Format7zHandler handler("no-such-7zip-program", QString(), nullptr);
    const UnpackOutcome outcome = Call(handler, true, work + "/model", work + "/x.7z");
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.success);
    // No process ever ran, so there is no exit code of its own to give; -1 keeps this apart from a
    // clean 0.
    EXPECT_EQ(handler.GetLastExitCode(), -1);
}

TEST_F(Format7zHandlerTest, ProgramPathFallsBackToTheSetting)
{
    // Ends in a slash because the paths below are made by plain joining.
    AppDir = home.path() + "/app/";
    // The shipped name beside a program that has none falls back to the system's program.
    Format7zHandler shipped(AppDir + "ext_tools/QV_zr.exe", QString(), nullptr);
    EXPECT_EQ(shipped.ProgramToStart(), sevenZip);
    Format7zHandler empty(QString(), QString(), nullptr);
    EXPECT_EQ(empty.ProgramToStart(), sevenZip);

    // The shipped program wins when it is there.
    WriteBytes(AppDir + "ext_tools/QV_zr.exe", "#!/bin/sh\n");
    QFile::setPermissions(AppDir + "ext_tools/QV_zr.exe", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(SevenZipProgram::Path(), AppDir + "ext_tools/QV_zr.exe");
    // And the setting wins over both.
    SevenZipProgram::SetPath("/opt/7zip/7zz");
    EXPECT_EQ(SevenZipProgram::Path(), "/opt/7zip/7zz");
    // This handler was made before the setting changed and still follows it: the program is looked
    // up at each call, not fixed in the constructor.
    EXPECT_EQ(empty.ProgramToStart(), "/opt/7zip/7zz");
    // The setting is not part of the fixture, so it is emptied here; left in place, it would reach
    // later tests in the same process.
    SevenZipProgram::SetPath(QString());
    EXPECT_EQ(SevenZipProgram::Path(), AppDir + "ext_tools/QV_zr.exe");
}

TEST_F(Format7zHandlerTest, RefusesArchivesThatWouldWriteOutsideTheTarget)
{
    const QString src = work + "/src";
    WriteBytes(src + "/ok.txt", "fine");
    WriteBytes(src + "/evil.txt", "bad");
    ASSERT_TRUE(QDir().mkpath(src + "/sub"));
    // The link leads to a folder beside it and is harmless alone. It matters only for the case
    // that writes an entry through it.
    ASSERT_EQ(::symlink("sub", QFile::encodeName(src + "/lnk").constData()), 0);

    // Entry names rewritten after packing, as a hostile packer would write them.
    const QString outsideFile = work + "/abs-escaped.txt";
    // The target is work/t/a/b, so "../../escaped.txt" would land in work/t.
    // "sub/../../../escaped.txt" ends there too, as its first ".." merely undoes "sub". That is
    // why the whole tree under work/t is checked for being empty.
    const struct
    {
        const char *what;
        QStringList pack;   // entries packed from src
        QStringList rename; // old, new pairs
    } cases[] = {
        {"dot-dot entry", {"ok.txt", "evil.txt"}, {"evil.txt", "../../escaped.txt"}},
        {"dot-dot in the middle", {"ok.txt", "evil.txt"}, {"evil.txt", "sub/../../../escaped.txt"}},
        {"absolute entry", {"ok.txt", "evil.txt"}, {"evil.txt", outsideFile}},
        {"entry through a link", {"ok.txt", "lnk", "evil.txt"}, {"evil.txt", "lnk/escaped.txt"}},
        // ".." with a zero-width space or a byte-order mark behind it: a codec
        // that drops them (GBK does) would make it ".." on disk.
        {"invisible dot-dot entry", {"ok.txt", "evil.txt"},
         {"evil.txt", QString::fromUtf8("..\u200B/..\u200B/escaped.txt")}},
        {"invisible dot-dot folder", {"ok.txt", "evil.txt"},
         {"evil.txt", QString::fromUtf8("sub/..\uFEFF/..\uFEFF/..\uFEFF/escaped.txt")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = work + "/hostile.7z";
        QFile::remove(archive);
        // -snl stores a link as a link instead of the folder it leads to. Running in src keeps the
        // entry names relative, so that the renaming finds them.
        ASSERT_EQ(Run7zz(QStringList{"a", "-t7z", "-snl", archive} + c.pack, src), 0);
        ASSERT_EQ(Run7zz(QStringList{"rn", archive} + c.rename), 0);

        const QString target = work + "/t/a/b";
        QDir(work + "/t").removeRecursively();
        const UnpackOutcome outcome = Unpack(archive, target);
        ASSERT_TRUE(outcome.finished);
        EXPECT_FALSE(outcome.success);
        // Tells a refusal by the handler from a failure for some other reason.
        EXPECT_TRUE(outcome.output.contains("refused")) << outcome.output.toStdString();
        // Refused whole, before the program wrote anything.
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(TreeOf(work + "/t").isEmpty());
        EXPECT_FALSE(QFile::exists(outsideFile));
        EXPECT_FALSE(QFile::exists(work + "/escaped.txt"));
    }
}

TEST_F(Format7zHandlerTest, AwkwardNamesLandUnderTheirOwnBytes)
{
    // Each file holds its own name as content, so two files that changed places would be noticed.
    const QStringList names = {QString::fromUtf8("场景/材料.txt"), QString::fromUtf8("café €/한글.txt"),
                               QString::fromUtf8("a\u200Bb/x.txt")};
    const QString src = work + QString::fromUtf8("/源");
    for (const QString &name : names)
        WriteBytes(src + "/" + name, name.toUtf8());
    const QString archive = work + QString::fromUtf8("/包 1.7z");
    Format7zHandler packer(sevenZip, kModelPhrase, nullptr);
    ASSERT_TRUE(Call(packer, true, src, archive).success);

    const QString target = work + QString::fromUtf8("/目标");
    const UnpackOutcome outcome = Unpack(archive, target, kModelPhrase);
    ASSERT_TRUE(outcome.success) << outcome.output.toStdString();
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // The packed folder itself is the top level in the archive, hence its name between the
        // target and the entry.
        EXPECT_EQ(ReadBytes(target + QString::fromUtf8("/源/") + name), name.toUtf8());
        struct stat st;
        // Asks the system with the raw UTF-8 bytes. Reading through Qt alone could hide a wrong
        // name, as the same encoding would be applied on the way in and on the way back.
        const QByteArray bytes = (target + QString::fromUtf8("/源/") + name).toUtf8();
        EXPECT_EQ(::stat(bytes.constData(), &st), 0);
    }
}

TEST_F(Format7zHandlerTest, RefusesToWriteThroughALinkAlreadyInTheTarget)
{
    QTemporaryDir outside;
    WriteBytes(work + "/src/sub/x.txt", "x");
    ASSERT_EQ(Run7zz({"a", "-t7z", work + "/a.7z", "sub"}, work + "/src"), 0);
    const QString target = work + "/target";
    ASSERT_TRUE(QDir().mkpath(target));
    // The archive is harmless here: its entry sub/x.txt leaves the target only because "sub" there
    // is already a link to another folder.
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(), QFile::encodeName(target + "/sub").constData()), 0);

    const UnpackOutcome outcome = Unpack(work + "/a.7z", target);
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.success);
    // Reporting failure is not enough; nothing may have been written through the link.
    EXPECT_TRUE(TreeOf(outside.path()).isEmpty());
}

// A stand-in for a 7-Zip program that lists and unpacks as told, including
// what the real program refuses on its own: the wrapper must not rely on that.
class FakeSevenZip
{
public:
    explicit FakeSevenZip(const QString &dir) : m_path(dir + "/fake7z.sh") {}

    // The listing goes to a file of its own that the script prints with cat, so that its bytes,
    // even ones that are not UTF-8, need no shell quoting. extractScript is pasted in as shell
    // code and may use the handler's arguments: in x, archive, -y, -aoa, -o and folder, the fifth
    // is the output switch.
    void Write(const QByteArray &listing, const QByteArray &extractScript)
    {
        WriteBytes(m_path + ".listing", listing);
        WriteBytes(m_path, "#!/bin/sh\n"
                           "case \"$1\" in\n"
                           "l) cat \"$0.listing\" ;;\n"
                           "x) " + extractScript + " ;;\n"
                           "esac\n");
        // Stays writable for the owner, so a test can call Write again with another listing.
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString Path() const { return m_path; }

private:
    QString m_path;
};

// The block above the dashes describes the archive itself and has a Path too, which must not be
// taken for an entry. Entries start after the dashes, with a blank line between them.
QByteArray Listing(const QByteArray &entries)
{
    return "7-Zip\n\nListing archive: a.7z\n\n--\nPath = a.7z\nType = 7z\n\n----------\n" + entries + "\n";
}

TEST_F(Format7zHandlerTest, LinksTheProgramMadeOutsideAreRemovedAndFail)
{
    QTemporaryDir outside;
    FakeSevenZip fake(work);
    const QString target = work + "/target";
    // The "program" makes the link the listing announced, pointing out.
    fake.Write(Listing("Path = up\nAttributes = A lrwxrwxrwx\n\nPath = ok.txt\nAttributes = A -rw-r--r--\n"),
               "t=$(echo \"$5\" | sed 's/^-o//'); mkdir -p \"$t\"; ln -s \"" + outside.path().toUtf8()
                   + "\" \"$t/up\"; echo ok > \"$t/ok.txt\"; echo 'Everything is Ok'");
    WriteBytes(work + "/a.7z", "whatever");
    Format7zHandler handler(fake.Path(), QString(), nullptr);
    const UnpackOutcome outcome = Call(handler, false, work + "/a.7z", target);
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.success);
    EXPECT_FALSE(QFileInfo(target + "/up").isSymLink());
    // Only the link is taken away; ordinary files already unpacked stay, although the call fails.
    EXPECT_EQ(ReadBytes(target + "/ok.txt"), QByteArray("ok\n"));

    // A link that stays inside is kept.
    fake.Write(Listing("Path = in\nAttributes = A lrwxrwxrwx\n"),
               "t=$(echo \"$5\" | sed 's/^-o//'); mkdir -p \"$t\"; ln -s ok.txt \"$t/in\"; echo 'Everything is Ok'");
    // The same handler is used a second time and must not carry over the first failure. ok.txt is
    // still there from the first run, so the new link leads to a real file.
    const UnpackOutcome inside = Call(handler, false, work + "/a.7z", target);
    EXPECT_TRUE(inside.success) << inside.output.toStdString();
    EXPECT_TRUE(QFileInfo(target + "/in").isSymLink());
}

TEST_F(Format7zHandlerTest, ListingsTheWrapperCannotReadAreRefused)
{
    FakeSevenZip fake(work);
    const QString target = work + "/target";
    // Most cases break the strict form of a key, a blank, "=", a blank and a value. In the first,
    // the line break in the name leaves "../../escaped" on a line of its own, which must be
    // refused, not skipped as unknown. The link cases are well formed, but their targets lead
    // outside.
    const struct
    {
        const char *what;
        QByteArray listing;
    } cases[] = {
        {"name with a line break", Listing("Path = fine\n../../escaped\nSize = 1\n")},
        {"no entry part", "7-Zip\nListing archive: a.7z\n"},
        {"tar link out", Listing("Path = l\nSymbolic Link = ../../x\n")},
        {"tar hard link out", Listing("Path = h\nHard Link = /etc/passwd\n")},
        {"a field without its blanks", Listing("Path = a\nSize=1\n")},
        {"a key with a digit", Listing("Path = a\nSize2 = 1\n")},
        {"a line that starts with the separator", Listing("Path = a\n = 1\n")},
        {"a path key padded with a blank", Listing("Path  = a\n")},
        {"name that is not UTF-8", Listing("Path = ..\xC0\xAE/x\nSize = 1\n")},
        {"link through an invisible dot-dot", Listing("Path = l\nSymbolic Link = ..\xE2\x80\x8B/..\xE2\x80\x8B/x\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // If started, the unpacking would leave a marker file and print the success text. The
        // marker lies in the work folder, apart from the target.
        fake.Write(c.listing, "echo unpacked > \"" + work.toUtf8() + "/ran\"; echo 'Everything is Ok'");
        Format7zHandler handler(fake.Path(), QString(), nullptr);
        const UnpackOutcome outcome = Call(handler, false, work + "/a.7z", target);
        ASSERT_TRUE(outcome.finished);
        EXPECT_FALSE(outcome.success);
        EXPECT_FALSE(QFile::exists(work + "/ran")); // the unpacking never started
    }
}

TEST_F(Format7zHandlerTest, JudgesTheWholeOutputAndTheExitCode)
{
    FakeSevenZip fake(work);
    WriteBytes(work + "/a.7z", "whatever");
    // Success needs both the text in the output and exit code 0; the last two cases each lack one
    // of them.
    const struct
    {
        const char *what;
        QByteArray script;
        bool success;
    } cases[] = {
        // The success text arrives in two pieces; only the whole output tells.
        {"split success text", "printf 'Everything is '; sleep 0.2; echo Ok", true},
        {"success text but an error exit", "echo 'Everything is Ok'; exit 2", false},
        {"clean exit without the success text", "echo 'Errors: 1'", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A harmless listing, so that every case gets as far as the unpacking whose result is
        // judged.
        fake.Write(Listing("Path = ok.txt\nAttributes = A -rw-r--r--\n"), c.script);
        LogReceiver receiver;
        auto *handler = new Format7zHandler(fake.Path(), QString(), &receiver);
        const UnpackOutcome outcome = Call(*handler, false, work + "/a.7z", work + "/target");
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.success, c.success) << outcome.output.toStdString();
    }
}

TEST_F(Format7zHandlerTest, ADroppedHandlerLeavesTheWorkRunning)
{
    BuildModelFolder(work + "/model");
    const QString archive = work + "/model.3vq";
    {
        Format7zHandler local(sevenZip, kModelPhrase, nullptr); // as the upload operations do
        local.Call7zWithArgs(true, work + "/model", archive);
    }
    // Nothing reports to the dropped handler: wait until the archive tests whole.
    QElapsedTimer waited;
    waited.start();
    bool whole = false;
    while (!whole && waited.elapsed() < kRunBoundMs) {
        QEventLoop loop; // let the process end be noticed meanwhile
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        // Testing fails as long as the archive is missing or incomplete, so the first exit code 0
        // means that the packing ran to its end, with the phrase.
        whole = Run7zz({"t", archive, "-p" + kModelPhrase}) == 0;
    }
    EXPECT_TRUE(whole);
}

} // namespace

#include "Format7zHandlerTest.moc"
