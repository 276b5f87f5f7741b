// Players of another copy of the program beside this one's: real processes of
// the stand-in player's program under the player's name, started from another
// home's engine folder or, with another home, from the engine folder both
// copies share. This program's readiness checks neither count nor end them,
// its kill leaves them running, and its channel believes none of their
// datagrams; its own players are counted, ended and believed as ever.
#include "engine/BridgeFixture.h"

#include "player-sim/PlayerSimFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace {

class AnotherCopysPlayersTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BridgeTest::SetUp());
        otherHome = home.path() + "/other-home";
        // This copy's builds below its download folder and its program folder;
        // the other copy's below its own download folder.
        ownBuild = root + "nbEngine/WindowsNoEditor/";
        sharedBuild = ProgramDir() + "nbEngine/WindowsNoEditor_4_12/";
        otherBuild = otherHome + "/VOQVR_Data/downloads/nbEngine/WindowsNoEditor/";
        for (const QString &build : {ownBuild, sharedBuild, otherBuild})
            ASSERT_TRUE(playersim::InstallPlayer(VOQ_PLAYER_SIM_PROGRAM, build)) << build.toStdString();
        switchesFile = Switches(QString());
        // The processes as /proc lists them, their sockets as /proc tells;
        // the players' window is there (the readiness then hangs on the processes).
        ProcessTable::SetCurrent(nullptr);
        SocketOwnerTable::SetCurrent(nullptr);
        windows.Add(5, UE4_Caller::kWindowClass, UE4_Caller::kWindowTitleSM5);
    }

    void TearDown() override
    {
        for (qint64 pid : qAsConst(started))
            ::kill(pid_t(pid), SIGKILL);
        BridgeTest::TearDown();
    }

    // A switches file for players without a window that log what they
    // receive to log (when given); its path.
    QString Switches(const QString &log)
    {
        playersim::Switches switches;
        switches.window = false;
        switches.lifetimeMs = 120000;  // a broken run leaves no player behind
        switches.log = log;
        const QString path = home.path() + QStringLiteral("/switches-%1.txt").arg(++switchesFiles);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(switches.ToText());
        return path;
    }

    // Starts the player of a build folder with a home, telling it port;
    // its process id once it runs as the player (0 when it does not).
    qint64 StartPlayer(const QString &build, const QString &withHome, int port, const QString &switches = QString())
    {
        QProcess process;
        process.setProgram(playersim::ShippingPath(build));
        process.setArguments({QStringLiteral("-voqport=%1").arg(port)});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), withHome);
        environment.insert(QString::fromLatin1(playersim::kSwitchesVariable),
                           switches.isEmpty() ? switchesFile : switches);
        process.setProcessEnvironment(environment);
        qint64 pid = 0;
        if (!process.startDetached(&pid))
            return 0;
        started << pid;
        const QString exe = QFileInfo(playersim::ShippingPath(build)).canonicalFilePath();
        if (!WaitUntil([&] { return Executable(pid) == exe; }))
            return 0;
        return pid;
    }

    static QString Executable(qint64 pid) { return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget(); }
    // A process that ended has no executable, whether or not it was reaped yet.
    static bool Runs(qint64 pid) { return !Executable(pid).isEmpty(); }
    static bool Ended(qint64 pid)
    {
        return WaitUntil([pid] { return !Runs(pid); });
    }

    QString otherHome;
    QString ownBuild;
    QString sharedBuild;
    QString otherBuild;
    QString switchesFile;
    int switchesFiles = 0;
    QList<qint64> started;
    // Where the other copy's players say hello (this copy's bridge never hears it).
    FakePlayer otherCopysBridge;
};

TEST_F(AnotherCopysPlayersTest, TheyAreNeitherCountedNorEndedNorKilled)
{
    const int elsewhere = otherCopysBridge.port();
    const QList<qint64> others{StartPlayer(otherBuild, otherHome, elsewhere),
                               StartPlayer(otherBuild, otherHome, elsewhere),
                               StartPlayer(sharedBuild, otherHome, elsewhere)};
    ASSERT_FALSE(others.contains(0));
    const auto othersRun = [&] {
        for (qint64 pid : others) {
            if (!Runs(pid))
                return false;
        }
        return true;
    };
    // None of ours runs: three of theirs are not ours, none is ended.
    EXPECT_FALSE(caller->CheckUE4ClientReady(false));
    EXPECT_TRUE(othersRun());

    // One of ours: it runs, and theirs beside it are not a third copy.
    const qint64 first = StartPlayer(ownBuild, QDir::homePath(), elsewhere);
    ASSERT_NE(first, 0);
    EXPECT_TRUE(caller->CheckUE4ClientReady(false));
    EXPECT_TRUE(othersRun());
    EXPECT_TRUE(Runs(first));

    // Three of ours (one shipped beside the program): one of ours is ended.
    const QList<qint64> ours{first, StartPlayer(ownBuild, QDir::homePath(), elsewhere),
                             StartPlayer(sharedBuild, QDir::homePath(), elsewhere)};
    ASSERT_FALSE(ours.contains(0));
    EXPECT_FALSE(caller->CheckUE4ClientReady(false));
    ASSERT_TRUE(WaitUntil([&] { return std::count_if(ours.cbegin(), ours.cend(), Runs) == 2; }));
    EXPECT_TRUE(othersRun());
    EXPECT_TRUE(caller->CheckUE4ClientReady(false));

    // The kicked-out dialog's end of the player ends ours alone.
    EXPECT_EQ(caller->KillUE4Client(), 2);
    for (qint64 pid : ours)
        EXPECT_TRUE(Ended(pid)) << pid;
    EXPECT_TRUE(othersRun());
}

TEST_F(AnotherCopysPlayersTest, TheirHelloIsNotBelievedAndOursIs)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth());
    const QString theirLog = home.path() + "/their-datagrams.log";
    const QString ourLog = home.path() + "/our-datagrams.log";
    // Told this copy's port (a port the other copy's bridge may have had
    // before), from the shared engine folder: its hello comes here.
    ASSERT_NE(StartPlayer(sharedBuild, otherHome, caller->GetListenPort(), Switches(theirLog)), 0);
    ASSERT_TRUE(WaitUntil([] { return LogText().contains("UE4_Caller: datagram dropped, no player process runs"); }));
    ASSERT_TRUE(DatagramsJudged());
    EXPECT_FALSE(caller->IsUE4ReadyToCommunicate());
    EXPECT_EQ(caller->GetUePort(), 0);

    // Ours, started the same way from the same folder with this home.
    ASSERT_NE(StartPlayer(sharedBuild, QDir::homePath(), caller->GetListenPort(), Switches(ourLog)), 0);
    ASSERT_TRUE(WaitUntil([&] { return caller->IsUE4ReadyToCommunicate(); }));
    // Its login is the one datagram sent, to it alone.
    ASSERT_TRUE(WaitUntil([&] { return playersim::ReadDatagrams(ourLog).size() == 1; }));
    EXPECT_TRUE(playersim::ReadDatagrams(ourLog).first().contains("\"CMD\" : 0"));
    EXPECT_NE(caller->GetUePort(), 0);
    EXPECT_TRUE(playersim::ReadDatagrams(theirLog).isEmpty());
}

} // namespace
