// The start-up jobs nothing calls: the desktop's icon list through the window
// lookup, the companion program through the process table and a real start,
// and the bug-log upload against the stand-in's bug-report server.

#include "app/AppPaths.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/startup/StartupSideJobs.h"
#include "platform/ProcessTable.h"
#include "platform/WindowLookup.h"
#include "support/DataDirTest.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "tests/app/startup/StartupTestSupport.h"
#include "support/ProgramLog.h"

#include <gtest/gtest.h>

using namespace startuptest;

namespace {

// Installs a lookup or a table for the life of the object.
struct LookupInstalled
{
    explicit LookupInstalled(WindowLookup *lookup) { WindowLookup::SetCurrent(lookup); }
    ~LookupInstalled() { WindowLookup::SetCurrent(nullptr); }
};

struct TableInstalled
{
    explicit TableInstalled(ProcessTable *table) { ProcessTable::SetCurrent(table); }
    ~TableInstalled() { ProcessTable::SetCurrent(nullptr); }
};

NativeWindow Window(qint64 handle, const char *className, const char *title, bool visible,
                    const QList<NativeWindow> &children = {})
{
    NativeWindow w;
    w.handle = handle;
    w.className = QString::fromLatin1(className);
    w.title = QString::fromLatin1(title);
    w.visible = visible;
    w.children = children;
    return w;
}

} // namespace

TEST(StartupSideJobs, DesktopIconListIsFoundOnlyWhereTheShellKeepsIt)
{
    // This desktop has no shell windows.
    EXPECT_EQ(FindDesktopIconList(), 0);
    EXPECT_FALSE(StartupAnswersFalse());

    const NativeWindow list = Window(42, "SysListView32", "FolderView", true);
    const NativeWindow view = Window(41, "SHELLDLL_DefView", "", true, {list});
    const struct
    {
        const char *label;
        QList<NativeWindow> windows;
        qint64 found;
    } cases[] = {
        {"desktop window", {Window(1, "Progman", "Program Manager", true, {view})}, 42},
        {"after other windows", {Window(2, "Notepad", "x", true), Window(3, "WorkerW", "", true, {view})}, 42},
        {"hidden window", {Window(1, "Progman", "Program Manager", false, {view})}, 0},
        {"list without the view", {Window(1, "Progman", "", true, {list})}, 0},
        {"list with another title",
         {Window(1, "Progman", "", true, {Window(41, "SHELLDLL_DefView", "", true, {Window(43, "SysListView32", "Other", true)})})},
         0},
        {"no windows", {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FakeWindowLookup lookup;
        for (const NativeWindow &w : c.windows)
            lookup.Add(w);
        LookupInstalled installed(&lookup);
        EXPECT_EQ(FindDesktopIconList(), c.found);
    }
}

TEST(StartupSideJobs, CompanionStartsOnlyWhenItIsNotRunning)
{
    TempHome home;
    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
    const QString prog = home.path() + "/prog/";
    ASSERT_TRUE(QDir().mkpath(prog));
    AppDir = prog;
    const QString log = UserDataDir + "LOG_TEXT/test_log.pk";

    // Running: no start is tried (with no program there, a try would fail
    // and say so in the log).
    {
        FakeProcessTable table;
        table.Add(7, "VOQVR_Protecter");
        TableInstalled installed(&table);
        EXPECT_EQ(StartCompanionProgram(), 0);
    }
    FlushProgramLog();
    EXPECT_FALSE(ReadFile(log).contains("StartCompanionProgram"));

    // Not running: the program folder's companion is started. The updater
    // stub stands in for it and writes "<its path>.args" with no arguments.
    ASSERT_TRUE(CopyProgram(BuiltProgram("voq-updater-stub"), prog + "VOQVR_Protecter"));
    {
        FakeProcessTable table;
        table.Add(8, "VOQVR");
        TableInstalled installed(&table);
        EXPECT_EQ(StartCompanionProgram(), 0);
    }
    ASSERT_TRUE(WaitForFile(prog + "VOQVR_Protecter.args"));
    EXPECT_EQ(ReadFile(prog + "VOQVR_Protecter.args"), QByteArray("0\n"));
    AppDir.clear();
    UserDataDir.clear();
}

class StartupSideJobsUpload : public DataDirTest
{
};

TEST_F(StartupSideJobsUpload, BugLogUploadPostsTheFormOfAPresentLog)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    const std::string path = std::string("/bugreport/BugReport/bug_log");
    const QString folder = home.path() + "/work";
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string savedId = ServerConfig::BugReportClientIdentifier();
    ServerConfig::SetBugReportClientIdentifier("desk 7");

    // Missing, then empty: nothing is sent.
    EXPECT_FALSE(UploadBugLog(folder));
    ASSERT_TRUE(WriteFile(folder + "/texttext.txt", QByteArray()));
    EXPECT_FALSE(UploadBugLog(folder));
    EXPECT_EQ(server->hits(path), 0);

    // Present: the form reaches the server whole, whatever the log holds.
    const QString log = QString::fromUtf8("崩溃 at a&log=x%41+y\r\nline 2");
    ASSERT_TRUE(WriteFile(folder + "/texttext.txt", QByteArray::fromStdString(QStringToGbk(log))));
    EXPECT_TRUE(UploadBugLog(folder));
    const auto requests = server->requestsTo(path);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].param("clientIdentifie"), "desk 7");
    EXPECT_EQ(QString::fromStdString(requests[0].param("log")), QString(log).replace("\r\n", "\n"));
    EXPECT_EQ(requests[0].params.count("log"), 1u);

    // A server that fails the upload: false.
    sim::Fault fault;
    fault.status = 500;
    server->addFault(path, fault);
    EXPECT_FALSE(UploadBugLog(folder));
    ServerConfig::SetBugReportClientIdentifier(savedId);
}
