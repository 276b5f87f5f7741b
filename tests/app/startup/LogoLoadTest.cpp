// The start-up update check: against the stand-in platform with the updater
// stub for the hand-over, and as a decision table over replies for older,
// equal and newer versions, missing files, bad JSON and refused fields.

#include "app/AppPaths.h"
#include "app/OffThreadJob.h"
#include "app/startup/LogoLoad.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/UserConfig.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/UpdateRoutes.h"
#include "data/net/ThisJsonCommon.h"
#include "support/HostileJson.h"
#include "support/SimFaults.h"
#include "support/SimServer.h"
#include "support/NestedLoopProbe.h"
#include "support/TempHome.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"
#include "tests/app/startup/StartupTestSupport.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <QSemaphore>

#include <functional>
#include <vector>

using namespace startuptest;

namespace {

// A temporary HOME with its data folder and a program folder.
struct Folders
{
    // The members are built before this body runs, so the temporary HOME is already in place when
    // DefaultUserDataDir() is asked. UserDataDir and AppDir are process-wide: the newest Folders
    // decides where the code under test looks, so make one before the LogoLoad that uses it.
    Folders()
    {
        UserDataDir = DefaultUserDataDir();
        MakePrivateDir(UserDataDir);
        prog = home.path() + "/prog/";
        QDir().mkpath(prog);
        AppDir = prog;
    }
    TempHome home;
    QString prog;
};

// Records the start instead of starting anything.
struct RecordingStarter
{
    // The answer given for each start; false plays an updater that cannot be started, while the
    // call is still recorded.
    bool result = true;
    QStringList calls;
    LogoLoad::Starter starter()
    {
        // The lambda keeps a pointer to this recorder, so the recorder must outlive the check that
        // holds it. The tests declare it before the LogoLoad, which is then destroyed first.
        // Program and arguments are joined with spaces, so one argument with a space would look
        // like two.
        return [this](const QString &program, const QStringList &args) {
            calls << program + " " + args.join(" ");
            return result;
        };
    }
};

struct File
{
    std::string path, url, md5;
};

// Builds one entry of the server's version list. Only four version parts can be chosen here; a
// test that needs MajorRevision overwrites it in the returned value.
Json::Value Package(int major, int minor, int build, int revision, const std::vector<File> &files,
                    const std::string &notes = "notes")
{
    Json::Value p;
    p["ver"]["Major"] = major;
    p["ver"]["Minor"] = minor;
    p["ver"]["Build"] = build;
    p["ver"]["Revision"] = revision;
    p["ver"]["MajorRevision"] = 0;
    p["ver"]["MinorRevision"] = 0;
    p["pubTime"] = "2026-01-01 08:00:00";
    // Typed as an array from the start, so that a package without files carries [] and not null,
    // which would be a different case for the reader.
    Json::Value list(Json::arrayValue);
    for (const File &f : files) {
        Json::Value e;
        e["fileRelativePath"] = f.path;
        e["url"] = f.url;
        e["MD5"] = f.md5;
        list.append(e);
    }
    p["files"] = list;
    p["exterDesc"] = notes;
    // Appending to a member that does not exist yet turns it into an array, so installArgs becomes
    // a list with one text.
    p["installArgs"].append("/VERYSILENT");
    return p;
}

// Wraps the packages as the server does, in the given order. The order matters, because the first
// and the last package play different roles in the check.
QString Reply(const std::vector<Json::Value> &packages)
{
    Json::Value root;
    // Set even when no package follows, so Reply({}) yields an empty list. The reply that lacks
    // the list altogether is a separate row of the decision table.
    root["standAloneVersion"] = Json::Value(Json::arrayValue);
    for (const Json::Value &p : packages)
        root["standAloneVersion"].append(p);
    return QString::fromStdString(Json::FastWriter().write(root));
}

const File kPatch{"patch.zip", "http://h/p.zip", "0123456789abcdef0123456789abcdef"};
const File kSetup{"setup.exe", "http://h/s.exe", "fedcba9876543210fedcba9876543210"};
// What a check without autoStart must build from kPatch and kSetup: the start flag, then path, url
// and MD5 of each file in reply order, then a closing v, all parted by #. With autoStart the flag
// is YES.
const QString kArgument =
    "NO#patch.zip#http://h/p.zip#0123456789abcdef0123456789abcdef#setup.exe#http://h/s.exe#fedcba9876543210fedcba9876543210#v";

// Runs `start` (the whole check or its hand-over) until the check tells its
// end, at most boundMs; whether it started the updater. The check never waits
// in a loop of its own.
bool Ended(LogoLoad &check, const std::function<void()> &start, int boundMs = 30000)
{
    std::vector<bool> ends;
    // The handler writes into the local vector, so the connection has to be cut before this
    // function returns; a later signal would otherwise reach a vector that is gone.
    const QMetaObject::Connection c =
        QObject::connect(&check, &LogoLoad::updateChecked, [&](bool started) { ends.push_back(started); });
    // Has to exist before start() so that it sees any event loop the check opens. A depth of 0 at
    // the end means the check returned to its caller and answered through the signal.
    NestedLoopProbe probe;
    start();
    EXPECT_TRUE(WaitUntil([&] { return !ends.empty(); }, boundMs));
    QObject::disconnect(c);
    // Exactly one answer is allowed: none means the wait ran out, two would let start-up go on
    // twice.
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(probe.Deepest(), 0);
    // After a timeout the vector is empty and front() would be undefined, so that case counts as
    // not started.
    return !ends.empty() && ends.front();
}

// Takes the whole way: request, reply, decision and hand-over. It needs a server that answers, or
// fails, within the bound.
bool CheckUpdateNow(LogoLoad &check, int boundMs = 30000)
{
    return Ended(check, [&] { check.CheckUpdate(); }, boundMs);
}

// Skips the network and decides on the packages the check already holds, so finishedSlot() has to
// be called with a reply first.
bool LoadOver(LogoLoad &check)
{
    return Ended(check, [&] { check.loadOver(); });
}

// The notes file is compared byte for byte in GBK, not in UTF-8. Despite the name, no line end is
// added.
QByteArray GbkLine(const QString &text)
{
    const std::string bytes = QStringToGbk(text);
    return QByteArray(bytes.data(), int(bytes.size()));
}

} // namespace

// The local store behind the last account is process-wide, so one HOME and
// one stand-in serve every round of a test that asks the server.
TEST(LogoLoad, NewerVersionHandsOverToTheUpdaterProgram)
{
    const QString stub = BuiltProgram("voq-updater-stub");
    ASSERT_TRUE(QFileInfo(stub).isExecutable()) << stub.toStdString();
    Folders folders;
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    const QString notes = QString::fromUtf8("新版本：\n1. 场景库更快\n2. 修正下载");
    sim::publishUpdate(server.sim(), 1, 1, 7, 7, 0, 0, notes.toStdString());
    // The updater's file name carries the running version, not the one on offer.
    const QString updater = folders.prog + "VOQVR_Updater_1.1.7.6";
    ASSERT_TRUE(CopyProgram(stub, updater));

    for (bool autoStart : {false, true}) {
        SCOPED_TRACE(autoStart ? "autoStart" : "normal start");
        // Both rounds share one HOME and one program folder. Without removing the notes and the
        // stub's record, the second round could pass on what the first one left behind.
        QFile::remove(UserDataDir + "v");
        QFile::remove(updater + ".args");
        // The count of one request below is meant per round, so the earlier round's request must
        // go.
        server->clearRequests();

        LogoLoad check(autoStart);
        EXPECT_EQ(check.RequestUrl(), QString::fromStdString(server.origin()) + "/rest/pub/published/");
        ASSERT_TRUE(CheckUpdateNow(check));

        const auto requests = server->requestsTo("/rest/pub/published/");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].body, "name=&ver=117600");
        // rfind with position 0 matches only at the start, so the header may go on with parameters
        // such as a charset.
        EXPECT_EQ(requests[0].header("Content-Type").rfind("application/x-www-form-urlencoded", 0), 0u);

        EXPECT_EQ(ReadFile(UserDataDir + "v"), GbkLine(notes));

        // The stub runs as a process of its own, so its record may appear some time after the
        // check has reported the start.
        ASSERT_TRUE(WaitForFile(updater + ".args"));
        const std::string base = server.origin() + "/static/client/update/";
        const std::string expected = std::string(autoStart ? "YES" : "NO") + "#VOQVR_patch_1.1.7.7.zip#" + base +
                                     "VOQVR_patch_1.1.7.7.zip#" + sim::md5HexUpper(sim::incrementalPackage("1.1.7.7").content) +
                                     "#VOQVR_setup_1.1.7.7.zip#" + base + "VOQVR_setup_1.1.7.7.zip#" +
                                     sim::md5HexUpper(sim::installerPackage("1.1.7.7").content) + "#v";
        EXPECT_EQ(ReadFile(updater + ".args").toStdString(), "1\n" + expected + "\n");
    }
}

// Feeds each reply straight to finishedSlot() and then asks for the hand-over, which keeps the two
// questions apart: whether the reply can be read, and whether it leads to an update.
TEST(LogoLoad, DecisionTable)
{
    const struct
    {
        const char *label;
        QString reply;
        // Whether finishedSlot() accepts the reply. An older version or an empty list is still a
        // good reply, so this can be true with no hand-over.
        bool parsed;
        bool handedOver;
    } cases[] = {
        {"older", Reply({Package(1, 1, 7, 5, {kPatch, kSetup})}), true, false},
        {"equal", Reply({Package(1, 1, 7, 6, {kPatch, kSetup})}), true, false},
        {"newer", Reply({Package(1, 1, 7, 7, {kPatch, kSetup})}), true, true},
        {"a part of 10 carries", Reply({Package(1, 10, 0, 0, {kPatch, kSetup})}), true, true},
        {"newer with one file", Reply({Package(1, 1, 7, 7, {kPatch})}), true, false},
        {"newer without files", Reply({Package(1, 1, 7, 7, {})}), true, false},
        {"no package list", "{\"detail\":\"ok\"}", true, false},
        {"empty package list", Reply({}), true, false},
        {"bad JSON", "<html>502 Bad Gateway</html>", false, false},
        {"empty reply", "", false, false},
        {"not an object", "[1,2]", false, false},
        {"list is not an array", "{\"standAloneVersion\":{}}", false, false},
        {"version part as text", "{\"standAloneVersion\":[{\"ver\":{\"Major\":\"2\"},\"files\":[]}]}", false, false},
        {"negative version part", "{\"standAloneVersion\":[{\"ver\":{\"Major\":-1},\"files\":[]}]}", false, false},
        {"huge version part", "{\"standAloneVersion\":[{\"ver\":{\"Major\":2147483647},\"files\":[]}]}", false, false},
        {"file entry not an object", "{\"standAloneVersion\":[{\"ver\":{\"Major\":2},\"files\":[1,2]}]}", false, false},
        {"url is a number", "{\"standAloneVersion\":[{\"ver\":{\"Major\":2},\"files\":[{\"url\":5},{}]}]}", false, false},
        {"notes not a text", "{\"standAloneVersion\":[{\"ver\":{\"Major\":2},\"exterDesc\":[]}]}", false, false},
        {"# in a url", Reply({Package(1, 1, 7, 7, {kPatch, {"setup.exe", "http://h/s.exe#x", kSetup.md5}})}), true, false},
        {"# in a path", Reply({Package(1, 1, 7, 7, {{"a#b.zip", kPatch.url, kPatch.md5}, kSetup})}), true, false},
        {"# in an MD5", Reply({Package(1, 1, 7, 7, {{kPatch.path, kPatch.url, "ab#cd"}, kSetup})}), true, false},
        {"empty url", Reply({Package(1, 1, 7, 7, {{kPatch.path, "", kPatch.md5}, kSetup})}), true, false},
        {"empty MD5", Reply({Package(1, 1, 7, 7, {kPatch, {kSetup.path, kSetup.url, " "}})}), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Fresh folders for each row, since a notes file from an earlier hand-over would spoil the
        // check for its absence at the end.
        Folders folders;
        ASSERT_TRUE(WriteFile(folders.prog + "VOQVR_Updater_1.1.7.6", "#!/bin/sh\n"));
        QFile::setPermissions(folders.prog + "VOQVR_Updater_1.1.7.6", QFile::ReadOwner | QFile::ExeOwner);
        RecordingStarter starter;
        LogoLoad check(false);
        check.SetStarter(starter.starter());
        EXPECT_EQ(check.finishedSlot(c.reply), c.parsed);
        // Asked even after a refused reply: the check must still give its one answer, or start-up
        // would wait for it forever.
        EXPECT_EQ(LoadOver(check), c.handedOver);
        EXPECT_EQ(starter.calls.size(), c.handedOver ? 1 : 0);
        // The notes are written only for a hand-over, so a file here without one would mean the
        // decision came too late.
        EXPECT_EQ(QFileInfo::exists(UserDataDir + "v"), c.handedOver);
    }
}

TEST(LogoLoad, ArgumentAndNotesFromTheRightPackages)
{
    Folders folders;
    ASSERT_TRUE(WriteFile(folders.prog + "VOQVR_Updater_1.1.7.6", "x"));
    QFile::setPermissions(folders.prog + "VOQVR_Updater_1.1.7.6", QFile::ReadOwner | QFile::ExeOwner);
    RecordingStarter starter;
    LogoLoad check(false);
    check.SetStarter(starter.starter());
    // Version and files come from the first package, the notes from the last.
    ASSERT_TRUE(check.finishedSlot(Reply({Package(1, 1, 7, 7, {kPatch, kSetup}, "first"),
                                          Package(1, 1, 7, 5, {}, "第二个")})));
    ASSERT_EQ(check.Packages().size(), 2);
    EXPECT_EQ(check.Packages().first().version.GetPacked(), 117700);
    // The install arguments are read and kept with the package, yet they do not show up in the
    // argument expected below.
    EXPECT_EQ(check.Packages().first().installArgs, std::vector<std::string>{"/VERYSILENT"});
    EXPECT_TRUE(LoadOver(check));
    EXPECT_EQ(starter.calls, QStringList{folders.prog + "VOQVR_Updater_1.1.7.6 " + kArgument});
    EXPECT_EQ(ReadFile(UserDataDir + "v"), GbkLine(QString::fromUtf8("第二个")));
}

// An overlong field does not make the reply fail; it is cut and the rest of the package stays
// usable.
TEST(LogoLoad, LongTextsAreCutToTheirFields)
{
    Folders folders;
    LogoLoad check(true);
    const std::string md5(60, 'a');
    // 9 + 300 = 309 characters, of which the first 199 are kept. The MD5 goes from 60 characters
    // to 39.
    const std::string url = "http://h/" + std::string(300, 'u');
    ASSERT_TRUE(check.finishedSlot(Reply({Package(2, 0, 0, 0, {{"p", url, md5}, kSetup})})));
    const UpdateFileEntry &entry = check.Packages().first().files.front();
    EXPECT_EQ(std::string(entry.md5), std::string(39, 'a'));
    EXPECT_EQ(std::string(entry.url), url.substr(0, 199));
    // YES comes from the check being made with autoStart. No updater file is needed, because only
    // the argument is built and nothing is handed over.
    EXPECT_TRUE(check.BuildUpdaterArgument().startsWith("YES#p#http://h/"));
}

TEST(LogoLoad, NoHandOverWithoutAWorkingUpdater)
{
    const struct
    {
        const char *label;
        bool updaterPresent;
        bool startSucceeds;
    } cases[] = {
        {"updater missing", false, true},
        {"updater does not start", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Folders folders;
        if (c.updaterPresent) {
            ASSERT_TRUE(WriteFile(folders.prog + "VOQVR_Updater_1.1.7.6", "x"));
            QFile::setPermissions(folders.prog + "VOQVR_Updater_1.1.7.6", QFile::ReadOwner | QFile::ExeOwner);
        }
        RecordingStarter starter;
        starter.result = c.startSucceeds;
        LogoLoad check(false);
        check.SetStarter(starter.starter());
        ASSERT_TRUE(check.finishedSlot(Reply({Package(1, 1, 7, 7, {kPatch, kSetup})})));
        EXPECT_FALSE(LoadOver(check));
        // A missing updater is noticed before the starter is asked. A start that fails is tried
        // once and not repeated.
        EXPECT_EQ(starter.calls.size(), c.updaterPresent ? 1 : 0);
    }
    // With the real starter and an updater file that cannot run, start-up goes on too.
    Folders folders;
    ASSERT_TRUE(WriteFile(folders.prog + "VOQVR_Updater_1.1.7.6", "not a program"));
    QFile::setPermissions(folders.prog + "VOQVR_Updater_1.1.7.6", QFile::ReadOwner | QFile::ExeOwner);
    LogoLoad check(false);
    ASSERT_TRUE(check.finishedSlot(Reply({Package(1, 1, 7, 7, {kPatch, kSetup})})));
    EXPECT_FALSE(LoadOver(check));
}

TEST(LogoLoad, NotesThatCannotBeWrittenDoNotStopTheHandOver)
{
    Folders folders;
    ASSERT_TRUE(WriteFile(folders.prog + "VOQVR_Updater_1.1.7.6", "x"));
    QFile::setPermissions(folders.prog + "VOQVR_Updater_1.1.7.6", QFile::ReadOwner | QFile::ExeOwner);
    RecordingStarter starter;
    LogoLoad check(false);
    check.SetStarter(starter.starter());
    // A folder that does not exist makes the write of the notes fail, while the updater and the
    // reply stay good, so the failed write is the only thing that could stop the start.
    check.SetDataDir(folders.home.path() + "/missing/folder/");
    ASSERT_TRUE(check.finishedSlot(Reply({Package(1, 1, 7, 7, {kPatch, kSetup})})));
    EXPECT_TRUE(LoadOver(check));
    EXPECT_EQ(starter.calls.size(), 1);
}

// The release notes are written on a worker: with every worker held the
// hand-over has not answered, no notes are there and nothing is started; the
// updater starts once its notes are in place.
TEST(LogoLoad, TheNotesAreWrittenOffTheWindowsThreadBeforeTheUpdaterStarts)
{
    Folders folders;
    ASSERT_TRUE(WriteFile(folders.prog + "VOQVR_Updater_1.1.7.6", "x"));
    QFile::setPermissions(folders.prog + "VOQVR_Updater_1.1.7.6", QFile::ReadOwner | QFile::ExeOwner);
    QStringList notesAtStart;
    LogoLoad check(false);
    // Reads the notes at the very moment of the start, which is what proves the order: notes not
    // yet written would leave an empty text after the program name. The text is plain ASCII, so
    // its GBK bytes also read as UTF-8.
    check.SetStarter([&](const QString &program, const QStringList &) {
        notesAtStart << program + " " + QString::fromUtf8(ReadFile(UserDataDir + "v"));
        return true;
    });
    ASSERT_TRUE(check.finishedSlot(Reply({Package(1, 1, 7, 7, {kPatch, kSetup}, "held notes")})));
    std::vector<bool> ends;
    QObject::connect(&check, &LogoLoad::updateChecked, [&](bool started) { ends.push_back(started); });

    QSemaphore holding;
    QSemaphore release;
    // One blocking job for each thread the pool may have; a single free worker would be enough to
    // write the notes early.
    const int workers = OffThreadJob::Pool()->maxThreadCount();
    for (int i = 0; i < workers; ++i) {
        OffThreadJob::Pool()->start([&] {
            holding.release();
            release.acquire();
        });
    }
    // Waits until every blocker is really running. Calling loadOver() sooner could let its job get
    // a worker ahead of them.
    ASSERT_TRUE(holding.tryAcquire(workers, 30000));
    check.loadOver();
    // Gives an answer that was already queued the chance to arrive, so that the empty lists below
    // mean something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(notesAtStart.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(UserDataDir + "v"));
    // One permit for each blocked worker; with fewer, some threads of the shared pool would stay
    // held.
    release.release(workers);
    ASSERT_TRUE(WaitUntil([&] { return !ends.empty(); }));
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(notesAtStart, QStringList{folders.prog + "VOQVR_Updater_1.1.7.6 held notes"});
}

TEST(LogoLoad, SilentServerDoesNotHoldStartUp)
{
    Folders folders;
    SimServer server;
    sim::publishUpdate(server.sim(), 1, 1, 7, 7, 0, 0, "n");
    // The server's silence is timed from the request's arrival (then it
    // closes without an answer), so the request has arrived however long the
    // machine took to send it; the client's own limit stays the default.
    sim::Fault silent;
    silent.kind = sim::Fault::Kind::Silent;
    silent.delayMs = 300;
    silent.times = -1;
    server->addFault("/rest/pub/published/", silent);
    RecordingStarter starter;
    LogoLoad check(false);
    check.SetStarter(starter.starter());
    std::vector<bool> ends;
    // Connected by hand instead of through Ended(), because this test has to look at the state
    // between the call and the answer.
    QObject::connect(&check, &LogoLoad::updateChecked, [&](bool started) { ends.push_back(started); });
    NestedLoopProbe probe;
    check.CheckUpdate();
    // Start-up goes on at once, with the request on its way.
    EXPECT_TRUE(ends.empty());
    // Once the server has seen the request, the check must still be open: the silence, not a
    // failed connection, is what it is waiting on.
    ASSERT_TRUE(WaitUntil([&] { return server->hits("/rest/pub/published/") == 1; }));
    EXPECT_TRUE(ends.empty());
    ASSERT_TRUE(WaitUntil([&] { return !ends.empty(); }));
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_TRUE(starter.calls.isEmpty());
    // Still one hit after the end, so the dropped request was not sent again before the answer.
    EXPECT_EQ(server->hits("/rest/pub/published/"), 1);
    EXPECT_EQ(probe.Deepest(), 0);
}

TEST(LogoLoad, FailingServerRepliesStartNormally)
{
    const struct
    {
        const char *label;
        sim::Fault fault;
    } cases[] = {
        {"server error", {sim::Fault::Kind::Status, 500, 0, "{\"detail\":\"boom\"}"}},
        {"not JSON", {sim::Fault::Kind::NotJson, 200, 0, ""}},
        {"truncated", {sim::Fault::Kind::Truncated, 200, 0, "{\"standAloneVersion\":[]}"}},
    };
    Folders folders;
    SimServer server;
    sim::publishUpdate(server.sim(), 1, 1, 7, 7, 0, 0, "n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Faults stay with the server until cleared, and this server serves all rows, so the
        // previous row's fault must go first.
        server->clearFaults();
        server->addFault("/rest/pub/published/", c.fault);
        RecordingStarter starter;
        LogoLoad check(false);
        check.SetStarter(starter.starter());
        EXPECT_FALSE(CheckUpdateNow(check));
        EXPECT_TRUE(starter.calls.isEmpty());
    }
}

// Replies no update check may take, grown from one that hands over: each is
// refused and start-up goes on, with nothing started, no release notes
// written, the program folder as it was, and this process still running.
TEST(LogoLoad, HostileRepliesStartNormally)
{
    Folders folders;
    SimServer server;
    // Asks the code for the updater's path, so this test follows the configured version instead of
    // spelling out the file name.
    const QString updater = LogoLoad::UpdaterPath(folders.prog, UserConfig().version);
    WriteBytes(updater, "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Taken after the updater is in place, so the updater itself belongs to the state that must
    // not change.
    const QStringList programBefore = TreeSnapshot(folders.prog);
    const std::string path = "/rest/pub/published/";
    Json::Value good;
    ASSERT_TRUE(ThisJsonCommon::Parse(Reply({Package(9, 0, 0, 0, {kPatch, kSetup})}), &good));

    // The good reply hands over: the check below is one that would.
    server->addFault(path, BodyFault(ThisJsonCommon::Compact(good)));
    {
        RecordingStarter starter;
        LogoLoad check(false);
        check.SetStarter(starter.starter());
        EXPECT_TRUE(CheckUpdateNow(check));
        EXPECT_EQ(starter.calls.size(), 1);
        // The good round has written the notes; left there, they would make each round below fail
        // its check that none exist.
        ASSERT_TRUE(QFile::remove(UserDataDir + "v"));
    }
    for (const HostileJsonText &hostile : HostileJsonTexts(good, "pad")) {
        SCOPED_TRACE(hostile.what);
        server->clearFaults();
        server->addFault(path, BodyFault(hostile.text));
        RecordingStarter starter;
        LogoLoad check(false);
        check.SetStarter(starter.starter());
        // A reply past 100 MB takes the stand-in, the transport and the
        // reader seconds, many times that under the thread run on a busy
        // machine: the bound only keeps a broken check from hanging.
        EXPECT_FALSE(CheckUpdateNow(check, kOtherProcessBoundMs));
        // A refused reply must leave nothing behind that a later loadOver() could act on.
        EXPECT_TRUE(check.Packages().isEmpty());
        EXPECT_TRUE(starter.calls.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(UserDataDir + "v"));
        EXPECT_EQ(TreeSnapshot(folders.prog), programBefore);
    }
}

TEST(LogoLoad, LastAccountGoesIntoTheFormAsItIs)
{
    Folders folders;
    SimServer server;
    // With no update on offer the check ends without a hand-over, and only the request it sent is
    // of interest.
    sim::withdrawUpdate(server.sim());
    {
        UserConfig config;
        config.Load();
        config.SetLastAccount("a&b=c");
        // Saved before the check is made, since the name in the request comes from the stored
        // settings and not from this object.
        config.Save();
    }
    LogoLoad check(false);
    EXPECT_FALSE(CheckUpdateNow(check));
    // The & and = of the account are not percent-encoded, so the body reads like an extra field
    // b=c. The expected text pins that form.
    EXPECT_EQ(check.PostBody(), "name=a&b=c&ver=117600");
    const auto requests = server->requestsTo("/rest/pub/published/");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "name=a&b=c&ver=117600");
    EXPECT_EQ(LogoLoad::BuildPostBody("", 117600), "name=&ver=117600");
}

TEST(UpdateVersion, PackedNumbers)
{
    const struct
    {
        int parts[6];
        int packed;
    } cases[] = {
        {{1, 1, 7, 6, 0, 0}, 117600},
        {{1, 1, 7, 7, 0, 0}, 117700},
        {{1, 10, 0, 0, 0, 0}, 200000},
        {{0, 0, 0, 0, 0, 9}, 9},
    };
    for (const auto &c : cases) {
        UpdateVersion v;
        v.Set(c.parts[0], c.parts[1], c.parts[2], c.parts[3], c.parts[4], c.parts[5]);
        EXPECT_EQ(v.GetPacked(), c.packed);
    }
    UpdateVersion v;
    // The way back takes one digit per part, so it restores only versions whose parts are all
    // below 10.
    v.SetPacked(117600);
    EXPECT_EQ(v.major, 1);
    EXPECT_EQ(v.minor, 1);
    EXPECT_EQ(v.build, 7);
    EXPECT_EQ(v.revision, 6);
    EXPECT_EQ(v.majorRevision, 0);
    EXPECT_EQ(v.minorRevision, 0);
}

TEST(UpdateVersion, PartByPartOrder)
{
    const struct
    {
        const char *label;
        int a[6];
        int b[6];
        int order;  // sign of a against b
    } cases[] = {
        {"equal", {1, 1, 7, 6, 0, 0}, {1, 1, 7, 6, 0, 0}, 0},
        {"newer", {1, 1, 7, 7, 0, 0}, {1, 1, 7, 6, 0, 0}, 1},
        {"older", {1, 1, 7, 5, 0, 0}, {1, 1, 7, 6, 0, 0}, -1},
        {"two-digit part of an older version", {1, 1, 7, 5, 15, 0}, {1, 1, 7, 6, 0, 0}, -1},
        {"two-digit part of a newer version", {1, 1, 7, 6, 0, 0}, {1, 1, 7, 5, 15, 0}, 1},
        {"packed alike, the later part decides", {1, 1, 7, 6, 0, 10}, {1, 1, 7, 6, 1, 0}, -1},
        {"1.10 against 2.0", {1, 10, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}, -1},
        {"major first", {2, 0, 0, 0, 0, 0}, {1, 9, 9, 9, 9, 9}, 1},
        {"last part", {1, 1, 7, 6, 0, 1}, {1, 1, 7, 6, 0, 0}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        UpdateVersion a;
        UpdateVersion b;
        a.Set(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5]);
        b.Set(c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5]);
        const int order = a.CompareTo(b);
        // Reduces the result to -1, 0 or 1, so CompareTo() is free to return any number with the
        // right sign.
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        EXPECT_EQ(a.IsNewerThan(b), c.order > 0);
    }
    // One-digit versions keep the order of their packed numbers.
    for (int x : {100000, 117600, 117605, 117700, 990000}) {
        // Runs every pair in both directions and each number against itself, so an equal version
        // must not count as newer.
        for (int y : {100000, 117600, 117605, 117700, 990000}) {
            UpdateVersion a;
            UpdateVersion b;
            a.SetPacked(x);
            b.SetPacked(y);
            EXPECT_EQ(a.IsNewerThan(b), x > y) << x << " " << y;
        }
    }
}

TEST(LogoLoad, AnOlderVersionWithATwoDigitPartIsNotOffered)
{
    Folders folders;
    ASSERT_TRUE(WriteFile(folders.prog + "VOQVR_Updater_1.1.7.6", "#!/bin/sh\n"));
    QFile::setPermissions(folders.prog + "VOQVR_Updater_1.1.7.6", QFile::ReadOwner | QFile::ExeOwner);
    for (const bool newer : {false, true}) {
        SCOPED_TRACE(newer ? "1.1.7.6.15.0" : "1.1.7.5.15.0");
        // With 15 as the fifth part the two versions pack to 117650 and 117750, both above the
        // running 117600. Only the comparison by parts tells the older one from the newer.
        Json::Value package = Package(1, 1, 7, newer ? 6 : 5, {kPatch, kSetup});
        package["ver"]["MajorRevision"] = 15;
        RecordingStarter starter;
        LogoLoad check(false);
        // Fixes the running version, as packed number and as text, so the outcome does not hang on
        // the configured one. The text matches the name of the updater file made above.
        check.SetRunningVersion(117600, "1.1.7.6");
        check.SetStarter(starter.starter());
        ASSERT_TRUE(check.finishedSlot(Reply({package})));
        EXPECT_EQ(LoadOver(check), newer);
        EXPECT_EQ(starter.calls.size(), newer ? 1 : 0);
    }
}
