// The built updater program, run as the main program runs it: a copy in a
// temporary program folder, a temporary HOME and the stand-in platform. The
// main program of field 7 is a recording script of this test's own name, so
// no one's VOQVR is counted or started. The last test is the real hand-over:
// a copy of the built VOQVR finds a newer version and starts the updater.
//
// The updater refuses to run beside another copy of its name, and other runs
// of these tests (another checkout's, a CI job's) start copies of that name
// on the same machine at any time: the tests run the tests' build of the
// updater (UpDate_testbuild), which counts only the processes that carry
// this test's run mark in their environment (support/RunMarkProcessTable).

#include "app/UserConfig.h"
#include "app/startup/LogoLoad.h"
#include "platform-sim/UpdateRoutes.h"
#include "support/SelfSignedCertificate.h"
#include "support/RunMarkProcessTable.h"
#include "support/SimServer.h"
#include "support/TestFiles.h"
#include "tests/app/startup/StartupTestSupport.h"
#include "tests/updater/UpdaterTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace startuptest;
using updatertest::Gbk;

namespace {

const QString kUpdaterName = "VOQVR_Updater_1.1.7.6";
// The tests' build, copied under the updater's name to run.
const QString kUpdaterTestBuild = "VOQVR_Updater_testbuild";

// A program folder with a copy of the built updater and the recording main
// program, a HOME, and a working folder for the runs.
class UpDateProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        home = dir.path() + "/home";
        prog = dir.path() + "/prog";
        cwd = dir.path() + "/cwd";
        for (const QString &d : {home, prog, cwd})
            ASSERT_TRUE(QDir().mkpath(d));
        ASSERT_TRUE(CopyProgram(BuiltProgram(kUpdaterTestBuild), prog + "/" + kUpdaterName));
        main = QString("Main%1x").arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(WriteFile(prog + "/" + main, "#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/" + main.toUtf8() +
                                                     ".args\"\n"));
        QFile::setPermissions(prog + "/" + main, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        sim::publishUpdate(server.sim(), 1, 1, 7, 7, 0, 0, "V1.1.7.7");
        files = sim::updateFiles(server.sim());
    }

    QString Url(int i) const
    {
        return QString::fromStdString(server.origin() + "/static/client/update/" + files[i].fileRelativePath);
    }
    QString Md5(int i) const { return QString::fromStdString(sim::md5HexUpper(files[i].content)); }

    QString Argument(const QString &patchMd5, const QString &fullUrl, const QString &fullMd5) const
    {
        return QStringList{"YES", "p.zip", Url(0), patchMd5, "s.zip", fullUrl, fullMd5, main + ".exe"}.join('#');
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = HomeEnvironment(home, dir.path());
        env.insert(RunMarkProcessTable::kVariable, QString::fromLatin1(mark));
        return env;
    }

    struct Result
    {
        int exitCode = -1;
        QByteArray out;
    };

    Result RunUpdater(const QStringList &arguments)
    {
        QProcess updater;
        updater.setProcessEnvironment(Environment());
        updater.setWorkingDirectory(cwd);
        updater.start(prog + "/" + kUpdaterName, arguments);
        Result r;
        if (!updater.waitForFinished(60000)) {
            updater.kill();
            updater.waitForFinished();
            ADD_FAILURE() << "the updater did not end";
            return r;
        }
        r.exitCode = updater.exitStatus() == QProcess::NormalExit ? updater.exitCode() : -2;
        r.out = updater.readAllStandardOutput();
        return r;
    }

    // The updater's own folder below the data folder of HOME.
    QString Packages() const { return home + "/VOQVR_Data/update/"; }

    // The folder the reinstall unpacked into, in the updater's folder.
    QString UnpackFolder() const
    {
        const QStringList found = QDir(Packages()).entryList({"*_zip"}, QDir::Dirs);
        return found.size() == 1 ? Packages() + found[0] : QString();
    }

    SimServer server;
    QTemporaryDir dir;
    // This test's processes carry it: the updater counts only them.
    const QByteArray mark = RunMarkProcessTable::NewMark();
    QString home;
    QString prog;
    QString cwd;
    QString main;
    std::vector<sim::UpdatePackageFile> files;
};

TEST_F(UpDateProgram, IsBuiltWhereTheStartUpCheckLooksForIt)
{
    const QString buildDir = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..");
    const QString expected = LogoLoad::UpdaterPath(buildDir, UserConfig().version);
    EXPECT_EQ(BuiltProgram(kUpdaterName), expected);
    EXPECT_TRUE(QFileInfo(expected).isExecutable()) << expected.toStdString();
}

TEST_F(UpDateProgram, RefusedRunsEndWithOneAndTouchNothing)
{
    // The release notes are a FIFO here: the first copy below opens them only
    // after it counted the running copies of its name, and the open waits for
    // this test, so the test knows when that count is behind it.
    const QString notes = home + "/VOQVR_Data/v";
    ASSERT_TRUE(QDir().mkpath(home + "/VOQVR_Data"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(notes).constData(), 0600), 0);
    const QStringList homeBefore = TreeSnapshot(home);
    const QStringList progBefore = TreeSnapshot(prog);

    Result none = RunUpdater({});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, Gbk("参数错误！个数：1") + "\n");

    Result seven = RunUpdater({"YES#a#b#c#d#e#f"});
    EXPECT_EQ(seven.exitCode, 1);
    EXPECT_EQ(seven.out, Gbk("参数为:YES#a#b#c#d#e#f") + "\n");

    // A first copy waits in its update window; a second one beside it ends.
    QProcess first;
    first.setProcessEnvironment(Environment());
    first.setWorkingDirectory(cwd);
    first.start(prog + "/" + kUpdaterName, {QString(Argument(Md5(0), Url(1), Md5(1))).replace(0, 3, "NO")});
    ASSERT_TRUE(first.waitForStarted());
    int writer = -1;
    for (int i = 0; i < 3000 && writer < 0 && first.state() == QProcess::Running; ++i) {
        writer = ::open(QFile::encodeName(notes).constData(), O_WRONLY | O_NONBLOCK);
        if (writer < 0)
            QThread::msleep(10);
    }
    ASSERT_GE(writer, 0) << "the first copy never read its release notes";
    ::close(writer);  // no notes: the reader sees their end
    Result second = RunUpdater({Argument(Md5(0), Url(1), Md5(1))});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();

    EXPECT_EQ(TreeSnapshot(home), homeBefore);
    EXPECT_EQ(TreeSnapshot(prog), progBefore);
    EXPECT_TRUE(server->requests().empty());
}

// Another run of these tests (or anyone else's copy of the updater) has a
// process of the updater's name running: not this run's, so this run's
// updater is not refused for it. The shipped updater counts every copy of
// its name; the tests' build only those of its own run.
TEST_F(UpDateProgram, RunsBesideACopyOfItsNameThatAnotherRunStarted)
{
    const QString sleep = QStandardPaths::findExecutable("sleep");
    ASSERT_FALSE(sleep.isEmpty());
    const QString elsewhere = dir.path() + "/another-run";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(CopyProgram(sleep, elsewhere + "/" + kUpdaterName));
    QProcess other;
    QProcessEnvironment otherEnv = QProcessEnvironment::systemEnvironment();
    otherEnv.remove(RunMarkProcessTable::kVariable);
    other.setProcessEnvironment(otherEnv);
    other.start(elsewhere + "/" + kUpdaterName, {"120"});
    ASSERT_TRUE(other.waitForStarted());

    const Result r = RunUpdater({Argument(Md5(0), Url(1), Md5(1))});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.endsWith(Gbk("增量更新成功") + "\n")) << r.out.constData();
    EXPECT_EQ(ReadBytes(prog + "/readme_1.1.7.7.txt"), "incremental package 1.1.7.7\n");
    EXPECT_EQ(other.state(), QProcess::Running) << "the other run's process was ended";
    other.kill();
    other.waitForFinished();
}

// The run mark and the stop before the application object are switches of
// the tests' build alone.
TEST_F(UpDateProgram, TheShippedUpdaterHasNoTestSwitch)
{
    for (const char *name : {RunMarkProcessTable::kVariable, "VOQVR_TEST_STOP_BEFORE_APP"}) {
        EXPECT_FALSE(ReadFile(BuiltProgram(kUpdaterName)).contains(name)) << name;
        EXPECT_TRUE(ReadFile(BuiltProgram(kUpdaterTestBuild)).contains(name)) << name;
    }
}

// A SIGTERM that comes before the updater has made its application object
// ends it with status 0 (not 143, the default action's), before it has
// touched anything. The updater stops itself at that instant (a switch of the
// tests' build), so the signal arrives there every time.
TEST_F(UpDateProgram, ASignalBeforeTheApplicationObjectEndsItWithZero)
{
    const QStringList homeBefore = TreeSnapshot(home);
    const QStringList progBefore = TreeSnapshot(prog);
    QProcessEnvironment env = Environment();
    env.insert("VOQVR_TEST_STOP_BEFORE_APP", "1");
    QProcess updater;
    updater.setProcessEnvironment(env);
    updater.setWorkingDirectory(cwd);
    updater.start(prog + "/" + kUpdaterName, {Argument(Md5(0), Url(1), Md5(1))});
    ASSERT_TRUE(updater.waitForStarted());
    const pid_t pid = pid_t(updater.processId());
    // The limit only keeps a broken run from hanging.
    const bool stopped = WaitUntil([pid] { return IsStopped(pid); }, 30000);
    if (!stopped) {
        updater.kill();
        updater.waitForFinished();
    }
    ASSERT_TRUE(stopped) << "the updater did not stop before its application object";
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    const bool ended = updater.waitForFinished(60000);
    if (!ended) {
        updater.kill();
        updater.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the updater did not end";
    EXPECT_EQ(updater.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(updater.exitCode(), 0);
    EXPECT_EQ(TreeSnapshot(home), homeBefore);
    EXPECT_EQ(TreeSnapshot(prog), progBefore);
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(UpDateProgram, AutomaticIncrementalUpdate)
{
    const QString argument = Argument(Md5(0), Url(1), Md5(1));
    const Result r = RunUpdater({argument});
    EXPECT_EQ(r.exitCode, 0);
    const QByteArray expected = Gbk("参数为:" + argument + "\n下载目录" + Packages() +
                                    QString::fromStdString(files[0].fileRelativePath) + "\n1\n增量更新成功\n");
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(ReadBytes(prog + "/readme_1.1.7.7.txt"), "incremental package 1.1.7.7\n");
    EXPECT_TRUE(QFileInfo(prog + "/lib/voq_patch.so").isExecutable());
    // The main program of field 7, started again at log-on style.
    ASSERT_TRUE(WaitForFile(prog + "/" + main + ".args"));
    EXPECT_EQ(ReadBytes(prog + "/" + main + ".args"), "/autoStart\n");
    EXPECT_EQ(server->hits("/static/client/update/" + files[1].fileRelativePath), 0);
}

// The main program that started the updater and read its lines has quit:
// the updater's standard output is a pipe without a reader from the first
// line on. Its lines fail; the update goes on to its end.
TEST_F(UpDateProgram, AnUpdateGoesOnWhenNoOneReadsItsLines)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    ::close(pipeEnds[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    const QByteArray folder = QFile::encodeName(cwd);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    // The updater starts with SIGPIPE's default action, whatever this test
    // program does with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const QByteArray path = QFile::encodeName(prog + "/" + kUpdaterName);
    const QByteArray argument = Argument(Md5(0), Url(1), Md5(1)).toUtf8();
    std::vector<char *> argv = {const_cast<char *>(path.constData()), const_cast<char *>(argument.constData()),
                                nullptr};
    QList<QByteArray> environment;
    for (const QString &entry : Environment().toStringList())
        environment << entry.toLocal8Bit();
    std::vector<char *> envp;
    for (QByteArray &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), envp.data());
    ::close(pipeEnds[1]);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 6000 && ended == 0; ++i) {
        ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == 0)
            QThread::msleep(10);
    }
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the updater did not end";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(prog + "/readme_1.1.7.7.txt"), "incremental package 1.1.7.7\n");
    ASSERT_TRUE(WaitForFile(prog + "/" + main + ".args"));
}

TEST_F(UpDateProgram, AutomaticReinstallAfterABadIncrementalPackage)
{
    const QString argument = Argument(QString(32, 'A'), Url(1), Md5(1));
    const Result r = RunUpdater({argument});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.endsWith(Gbk("开启下载完整安装\n下载目录" + Packages() +
                                   QString::fromStdString(files[1].fileRelativePath) + "\n下载结束\n重新安装成功\n")))
        << r.out.constData();
    // The installer ran silently in the updater's working folder; package and folder stay.
    const QString folder = UnpackFolder();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(WaitForFile(folder + "/setup.log"));
    for (int i = 0; i < 500 && !ReadBytes(folder + "/setup.log").endsWith("\n" + QFile::encodeName(cwd) + "\n"); ++i)
        QThread::msleep(10);
    EXPECT_EQ(ReadBytes(folder + "/setup.log"), "/VERYSILENT\n" + QFile::encodeName(cwd) + "\n");
    EXPECT_TRUE(QFileInfo::exists(Packages() + QString::fromStdString(files[1].fileRelativePath)));
    EXPECT_FALSE(QFileInfo::exists(prog + "/" + main + ".args"));
}

TEST_F(UpDateProgram, AFailedReinstallSaysWhyAndStillEndsWithZero)
{
    SelfSignedCertificate certificate;
    ASSERT_TRUE(certificate.isValid());
    ASSERT_TRUE(server->startTls(certificate.certPath().toStdString(), certificate.keyPath().toStdString()));
    const struct
    {
        const char *label;
        QString url;
        QString md5;
        const char *text;
    } cases[] = {
        {"wrong MD5", Url(1), Md5(1).toLower(), "下载的文件MD5值不对的"},
        {"404", QString::fromStdString(server.origin() + "/static/client/update/none.zip"), Md5(1), "下载异常（未知）"},
        {"TLS errors", QString::fromStdString(server->tlsOrigin() + "/static/client/update/") +
                           QString::fromStdString(files[1].fileRelativePath),
         Md5(1), "下载中断"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        const Result r = RunUpdater({Argument(QString(32, 'A'), c.url, c.md5)});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.endsWith(Gbk("下载结束\n") + Gbk(c.text) + "\n" + Gbk("重新安装失败") + "\n"))
            << r.out.constData();
        EXPECT_TRUE(UnpackFolder().isEmpty());
    }
}

TEST_F(UpDateProgram, TheMainProgramHandsOverToTheUpdater)
{
    // The incremental package's address names a file that is not there, with
    // a name in Chinese: it must arrive as sent to be asked for.
    const std::string missing = "/static/client/update/缺少的补丁_1.1.7.7.zip";
    std::vector<sim::UpdatePackageFile> published = files;
    published[0].url = server.origin() + missing;
    published[0].urlSet = true;
    sim::setUpdateFiles(server.sim(), published);

    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));
    ASSERT_TRUE(CopyProgram(BuiltProgram(kUpdaterTestBuild), run.prog + kUpdaterName));
    run.extraEnvironment.insert(RunMarkProcessTable::kVariable, QString::fromLatin1(mark));
    QProcess program;
    run.Start(program, {"/autoStart"});
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitCode(), 0);

    // The updater asked for the incremental package by its exact name, then
    // installed the full package silently.
    QString folder;
    for (int i = 0; i < 3000 && folder.isEmpty(); ++i) {
        const QString packages = run.home + "/VOQVR_Data/update/";
        const QStringList found = QDir(packages).entryList({"*_zip"}, QDir::Dirs);
        if (found.size() == 1)
            folder = packages + found[0];
        else
            QThread::msleep(10);
    }
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(WaitForFile(folder + "/setup.log"));
    for (int i = 0; i < 500 && !ReadBytes(folder + "/setup.log").endsWith("\n"); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(ReadBytes(folder + "/setup.log").startsWith("/VERYSILENT\n"));
    EXPECT_EQ(server->hits(missing), 1);
    EXPECT_EQ(server->hits("/static/client/update/" + files[1].fileRelativePath), 1);
    EXPECT_EQ(ReadBytes(run.Data() + "v"), Gbk("V1.1.7.7"));
}

// Each line of a run's standard output, checked against the progress texts
// the updater writes; the lines that are none of them.
QList<QByteArray> ForeignLines(const QByteArray &out)
{
    const QByteArray exact[] = {Gbk("1"), Gbk("增量更新成功"), Gbk("开启下载完整安装"), Gbk("下载结束"),
                                Gbk("重新安装成功"), Gbk("重新安装失败"), Gbk("下载异常（未知）"),
                                Gbk("下载的文件MD5值不对的"), Gbk("下载中断")};
    const QByteArray prefixes[] = {Gbk("参数为:"), Gbk("下载目录")};
    QList<QByteArray> foreign;
    for (const QByteArray &line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        bool known = std::find(std::begin(exact), std::end(exact), line) != std::end(exact);
        for (const QByteArray &prefix : prefixes)
            known = known || line.startsWith(prefix);
        if (!known)
            foreign << line;
    }
    return foreign;
}

TEST_F(UpDateProgram, AnEntryRefusedWhileUnpackingIsLoggedToTheLogFileOnly)
{
    std::vector<sim::UpdatePackageFile> published = files;
    published[0].content = sim::makeZip({{"fine.txt", "fine"}, {"../escaped.txt", "escaped"}});
    published[0].md5Set = false;
    sim::setUpdateFiles(server.sim(), published);
    files = sim::updateFiles(server.sim());
    const QStringList progBefore = TreeSnapshot(prog);

    const Result r = RunUpdater({Argument(Md5(0), Url(1), Md5(1))});
    EXPECT_EQ(r.exitCode, 0);
    // The incremental package was refused whole; the reinstall followed.
    EXPECT_TRUE(r.out.endsWith(Gbk("重新安装成功\n"))) << r.out.constData();
    EXPECT_EQ(TreeSnapshot(prog), progBefore);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/escaped.txt"));
    // Standard output holds the progress lines alone; the refusal is in the log file.
    EXPECT_EQ(ForeignLines(r.out), QList<QByteArray>()) << r.out.constData();
    EXPECT_FALSE(r.out.contains("ZipExtract"));
    const QByteArray log = ReadBytes(home + "/VOQVR_Data/LOG_TEXT/test_log.pk");
    EXPECT_TRUE(log.contains("[Warn]LibZipLibrary::ZipExtract refused")) << log.constData();
}

TEST_F(UpDateProgram, AUsersFileOfThePackagesNameInTheHomeFolderStaysAsItIs)
{
    // The main program has made its data folder; the user keeps a file that
    // bears the package's name in the home folder.
    ASSERT_TRUE(QDir().mkpath(home + "/VOQVR_Data"));
    const QString mine = home + "/" + QString::fromStdString(files[0].fileRelativePath);
    ASSERT_TRUE(WriteFile(mine, "the user's own text\n"));
    const auto outsideData = [this] {
        QStringList lines;
        for (const QString &line : TreeSnapshot(home)) {
            if (!line.startsWith("VOQVR_Data"))
                lines << line;
        }
        return lines;
    };
    const QStringList before = outsideData();

    // A wrong MD5 for the incremental package, as the run that lost the user's text had.
    const Result r = RunUpdater({Argument(QString(32, 'A'), Url(1), Md5(1))});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.endsWith(Gbk("重新安装成功\n"))) << r.out.constData();
    EXPECT_EQ(ReadBytes(mine), "the user's own text\n");
    EXPECT_EQ(outsideData(), before);
    EXPECT_TRUE(QFileInfo::exists(Packages() + QString::fromStdString(files[0].fileRelativePath)));
}

} // namespace
