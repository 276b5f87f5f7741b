// The update re-check path and its downloader, against the stand-in platform:
// the timer is started with a short interval in place of the 15 minutes, and
// each case runs until the path has shown what it does with the reply.

#include "app/AppPaths.h"
#include "app/ServerConfig.h"
#include "app/startup/DowmUrlFile.h"
#include "app/startup/LogoLoad.h"
#include "app/startup/UpdatePackageDigest.h"
#include "app/startup/UpdatePackageName.h"
#include "platform-sim/UpdateRoutes.h"
#include "support/DataDirTest.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "support/WaitUntil.h"
#include "tests/app/startup/StartupTestSupport.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace startuptest;

namespace {

const int kTickMs = 20;

std::string UpperMd5(const std::string &bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5)
        .toHex()
        .toUpper()
        .toStdString();
}

// A published package whose files are served with the MD5 the updater
// contract names: 32 upper-case hex digits.
sim::UpdatePackageFile PackageFile(const std::string &name, const std::string &content)
{
    sim::UpdatePackageFile f;
    f.fileRelativePath = name;
    f.content = content;
    f.md5 = UpperMd5(content);
    f.md5Set = true;
    return f;
}

// A server that takes every connection and closes it at once: the update
// service is not reachable, and the test still sees each attempt.
class ClosingServer : public QTcpServer
{
public:
    ClosingServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                ++attempts;
                socket->abort();
                socket->deleteLater();
            }
        });
    }
    int attempts = 0;
};

const std::string kPatchPath = "/static/client/update/VOQVR_patch_1.1.7.7.zip";

} // namespace

TEST(LogoLoadRecheck, EachReplyLeadsWhereThePathSays)
{
    enum class Server { Newer, Equal, NoFirstFile, CutOnce, WrongMd5, Unreachable, CannotStart };
    const struct
    {
        const char *label;
        Server server;
        int emitted;        // signal_ReadyToSoftUpdate(0) emitted
        int downloads;      // requests for the package file
        int retriesLeft;
        bool timerRunning;  // the path goes on checking
        bool packageArrived;
    } cases[] = {
        {"newer", Server::Newer, 1, 1, 3, false, true},
        {"equal", Server::Equal, 0, 0, 3, true, false},
        {"no first file", Server::NoFirstFile, 0, 0, 3, true, false},
        {"cut download, then whole", Server::CutOnce, 1, 2, 2, false, true},
        {"wrong MD5 until the retries are spent", Server::WrongMd5, 0, 4, 0, false, false},
        {"unreachable server", Server::Unreachable, 0, 0, 3, true, false},
        {"download cannot start", Server::CannotStart, 0, 0, 3, true, false},
    };
    const std::string content = "incremental package 1.1.7.7";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TempHome home;
        UserDataDir = DefaultUserDataDir();
        MakePrivateDir(UserDataDir);
        SimServer server;
        ASSERT_TRUE(server.isRunning());
        // Where the updater looks for it: its own folder below the data folder.
        const QString target = UpdatePackageDir(UserDataDir) + "VOQVR_patch_1.1.7.7.zip";
        // An older package already there stays unless a whole new one arrives.
        ASSERT_TRUE(WriteFile(target, "older package"));

        sim::publishUpdate(server.sim(), 1, 1, 7, 7, 0, 0, "notes");
        std::vector<sim::UpdatePackageFile> files = {PackageFile("VOQVR_patch_1.1.7.7.zip", content),
                                                     PackageFile("VOQVR_setup_1.1.7.7.exe", "installer")};
        if (c.server == Server::Equal)
            sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
        if (c.server == Server::NoFirstFile)
            files.clear();
        if (c.server == Server::WrongMd5)
            files[0].md5 = UpperMd5("something else");
        if (c.server == Server::CannotStart) {
            // A scheme the download base refuses: the download cannot start.
            files[0].url = "ftp://127.0.0.1:1/static/client/update/VOQVR_patch_1.1.7.7.zip";
            files[0].urlSet = true;
        }
        if (c.server != Server::Equal)
            sim::setUpdateFiles(server.sim(), files);
        if (c.server == Server::CutOnce) {
            sim::Fault cut;
            cut.kind = sim::Fault::Kind::Truncated;
            cut.body = content;
            server->addFault(kPatchPath, cut);
        }
        ClosingServer closing;
        const std::string rest = HOST_REST;
        if (c.server == Server::Unreachable)
            HOST_REST = "http://127.0.0.1:" + std::to_string(closing.serverPort()) + "/rest/";

        LogoLoad check(false);
        HOST_REST = rest;
        check.SetRunningVersion(117600, "1.1.7.6");
        int emitted = 0;
        QObject::connect(&check, &LogoLoad::signal_ReadyToSoftUpdate, &check, [&](int code) {
            EXPECT_EQ(code, 0);
            ++emitted;
        });
        check.StartRecheckTimer(kTickMs);

        // Until the path has shown its outcome: a success, spent retries, or
        // (where it goes on) a third request.
        const auto requests = [&] {
            return c.server == Server::Unreachable ? closing.attempts : server->hits("/rest/pub/published/");
        };
        ASSERT_TRUE(WaitUntil([&] {
            if (c.emitted > 0)
                return emitted > 0;
            if (!c.timerRunning)
                return !check.IsRecheckTimerActive() && !check.IsRechecking() && check.RetriesLeft() == c.retriesLeft;
            return requests() >= 3 && !check.IsRechecking();
        }));
        EXPECT_EQ(emitted, c.emitted);
        EXPECT_EQ(server->hits(kPatchPath), c.downloads);
        EXPECT_EQ(check.RetriesLeft(), c.retriesLeft);
        EXPECT_EQ(check.IsRecheckTimerActive(), c.timerRunning);
        EXPECT_EQ(ReadFile(target), c.packageArrived ? QByteArray::fromStdString(content) : QByteArray("older package"));
        EXPECT_FALSE(QFileInfo::exists(target + ".download"));
        EXPECT_FALSE(QFileInfo::exists(home.path() + "/VOQVR_patch_1.1.7.7.zip"));
        if (c.emitted > 0) {
            EXPECT_TRUE(LogoLoad::instance()->IsReadyToUpdate());
        }
        UserDataDir.clear();
    }
}

TEST(UpdatePackageName, TheUpdatersRule)
{
    const struct
    {
        QString url;
        QString name;  // empty: refused
    } cases[] = {
        {"http://h/u/VOQVR_patch_1.1.7.7.zip", "VOQVR_patch_1.1.7.7.zip"},
        {"http://h/u/p.zip?to=/.bashrc#x", "p.zip"},
        {"http://h/u/%E8%A1%A5%E4%B8%81.zip", QString::fromUtf8("补丁.zip")},
        {"http://h/u/.bashrc", ""},
        {"http://h/u/%2Ebashrc", ""},
        {"http://h/u/..", ""},
        {"http://h/u/", ""},
        {"http://h/u/a%5Cb.zip", ""},
        {"http://h/u/a%00b.zip", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UpdatePackageName::FromUrl(c.url), c.name) << c.url.toStdString();
}

TEST(LogoLoadRecheck, ANameTheUpdaterRefusesIsNotFetched)
{
    TempHome home;
    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
    ASSERT_TRUE(WriteFile(home.path() + "/.bashrc", "the user's settings"));
    SimServer server;
    sim::publishUpdate(server.sim(), 1, 1, 7, 7, 0, 0, "notes");
    sim::UpdatePackageFile patch = PackageFile(".bashrc", "not a package");
    patch.url = server.origin() + "/static/client/update/.bashrc";
    patch.urlSet = true;
    sim::setUpdateFiles(server.sim(), {patch, PackageFile("s.exe", "s")});
    LogoLoad check(false);
    check.SetRunningVersion(117600, "1.1.7.6");
    int emitted = 0;
    QObject::connect(&check, &LogoLoad::signal_ReadyToSoftUpdate, &check, [&](int) { ++emitted; });
    check.StartRecheckTimer(kTickMs);
    // Refused at once each time round: the path goes on checking.
    ASSERT_TRUE(WaitUntil([&] { return server->hits("/rest/pub/published/") >= 3 && !check.IsRechecking(); }));
    EXPECT_EQ(server->hits("/static/client/update/.bashrc"), 0);
    EXPECT_EQ(ReadFile(home.path() + "/.bashrc"), QByteArray("the user's settings"));
    EXPECT_EQ(emitted, 0);
    EXPECT_TRUE(check.IsRecheckTimerActive());
    UserDataDir.clear();
}

TEST(LogoLoadRecheck, AStoppedPathStaysStopped)
{
    // After a success nothing restarts the timer: more time brings no more
    // requests and no second signal.
    TempHome home;
    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
    SimServer server;
    sim::publishUpdate(server.sim(), 1, 1, 7, 7, 0, 0, "notes");
    sim::setUpdateFiles(server.sim(), {PackageFile("VOQVR_patch_1.1.7.7.zip", "p"), PackageFile("s.exe", "s")});
    LogoLoad check(false);
    check.SetRunningVersion(117600, "1.1.7.6");
    int emitted = 0;
    QObject::connect(&check, &LogoLoad::signal_ReadyToSoftUpdate, &check, [&](int) { ++emitted; });
    check.StartRecheckTimer(kTickMs);
    ASSERT_TRUE(WaitUntil([&] { return emitted > 0; }));
    const int requests = server->hits("/rest/pub/published/");
    // Another timer of the same interval has ticked a few times meanwhile.
    QObject context;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &context, [&] { ++ticks; });
    ticker.start(kTickMs);
    ASSERT_TRUE(WaitUntil([&] { return ticks >= 5; }));
    EXPECT_EQ(server->hits("/rest/pub/published/"), requests);
    EXPECT_EQ(emitted, 1);
    UserDataDir.clear();
}

TEST(DowmUrlFile, Md5IsUpperCaseHexComparedExactly)
{
    TempHome home;
    const QString file = home.path() + "/f.bin";
    ASSERT_TRUE(WriteFile(file, QByteArray(10000, 'x')));
    const QString upper = QString::fromStdString(UpperMd5(std::string(10000, 'x')));
    EXPECT_EQ(DowmUrlFile::GetFileMd5(file), upper);
    EXPECT_TRUE(DowmUrlFile::CheckFileMd5(file, upper));
    EXPECT_FALSE(DowmUrlFile::CheckFileMd5(file, upper.toLower()));
    EXPECT_EQ(DowmUrlFile::GetFileMd5(home.path() + "/missing"), QString());
    EXPECT_FALSE(DowmUrlFile::CheckFileMd5(home.path() + "/missing", QString()));
}

TEST(UpdatePackageDigest, OneRuleForTheReCheckAndTheUpdater)
{
    TempHome home;
    ASSERT_TRUE(WriteFile(home.path() + "/abc", QByteArray("abc")));
    ASSERT_TRUE(WriteFile(home.path() + "/empty", QByteArray()));
    ASSERT_TRUE(WriteFile(home.path() + "/big", QByteArray(3 * 4096 + 17, 'z')));
    const struct
    {
        const char *file;
        QString digest;  // what the file has, upper case; empty: none
    } rows[] = {
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"empty", "D41D8CD98F00B204E9800998ECF8427E"},
        {"big", QString::fromStdString(UpperMd5(std::string(3 * 4096 + 17, 'z')))},
        {"missing", QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        const QString path = home.path() + "/" + row.file;
        EXPECT_EQ(UpdatePackageDigest::Of(path), row.digest);
        // The re-check's downloader answers by the same rule.
        EXPECT_EQ(DowmUrlFile::GetFileMd5(path), row.digest);
        const bool has = !row.digest.isEmpty();
        EXPECT_EQ(UpdatePackageDigest::Matches(path, row.digest), has);
        EXPECT_EQ(DowmUrlFile::CheckFileMd5(path, row.digest), has);
        if (has) {
            EXPECT_FALSE(UpdatePackageDigest::Matches(path, row.digest.toLower()));
        }
        EXPECT_FALSE(UpdatePackageDigest::Matches(path, QString()));
        EXPECT_FALSE(UpdatePackageDigest::Matches(path, QString(32, 'A')));
    }
}

class DowmUrlFileStart : public DataDirTest
{
};

TEST_F(DowmUrlFileStart, ATargetThatCannotBeWrittenEndsOnce)
{
    SimServer server;
    sim::publishUpdate(server.sim(), 1, 1, 7, 7, 0, 0, "n");
    DowmUrlFile download;
    int finishes = 0;
    QObject::connect(&download, &DowmUrlFile::dowm_finish, &download, [&] { ++finishes; });
    const QString url = QString::fromStdString(server.origin()) + QString::fromStdString(kPatchPath);
    // A folder that does not exist: the download thread cannot open the
    // file, and that is the download's one end, with its cause.
    EXPECT_TRUE(download.StartDownload(url, home.path() + "/no/such/folder/p.zip"));
    ASSERT_TRUE(WaitUntil([&] { return finishes > 0; }));
    QTest::qWait(50);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(download.IsSucceeded());
    EXPECT_EQ(download.GetErrorText().toStdString(), "Error:Cannot open file.");
    // No path at all: refused by the start, which has reported its end.
    EXPECT_FALSE(download.StartDownload(url, QString()));
    EXPECT_EQ(finishes, 2);
}
