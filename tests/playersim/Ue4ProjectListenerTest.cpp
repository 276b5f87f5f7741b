// The stand-in player as the user's local UE4 project: it listens on the
// loopback port it is given (or one the system picks, which it reports) and
// logs every datagram byte-exact.
#include "player-sim/PlayerSimFiles.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

class Ue4ProjectListener : public ::testing::Test
{
protected:
    void Start(const playersim::Switches &switches, const QStringList &arguments)
    {
        const QString file = dir.path() + "/switches.txt";
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(switches.ToText());
        out.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(playersim::kSwitchesVariable, file);
        process.setProcessEnvironment(env);
        process.start(VOQ_PLAYER_SIM_PROGRAM, arguments);
        ASSERT_TRUE(process.waitForStarted());
    }
    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    QTemporaryDir dir;
    QProcess process;
};

TEST_F(Ue4ProjectListener, EveryDatagramIsLoggedAsItCame)
{
    // The program binds a port the system picks and says which: a port the
    // test chose and let go could be another test's by the time it binds.
    playersim::Switches switches;
    switches.log = dir.path() + "/datagrams.log";
    switches.portLog = dir.path() + "/ports.log";
    switches.lifetimeMs = 60000;
    ASSERT_NO_FATAL_FAILURE(Start(switches, {"--ue4-project", "0"}));
    playersim::PortReport report;
    ASSERT_TRUE(WaitUntil([&] {
        report = playersim::ReadPortReport(switches.portLog);
        return report.state != playersim::PortReport::None || process.state() == QProcess::NotRunning;
    }, kOtherProcessBoundMs));
    ASSERT_EQ(report.state, playersim::PortReport::Bound) << process.readAllStandardError().constData();
    ASSERT_NE(report.port, 0);
    const quint16 port = report.port;

    const QList<QByteArray> sent = {
        R"([{"desc_file":"voq_downloads/2/8101/desc.txt","type":2},"class_flag":0])",
        "\xD2\xBB\xB8\xF6",  // GBK text
        QByteArray("zero\0byte", 9),
    };
    QUdpSocket sender;
    for (const QByteArray &datagram : sent)
        ASSERT_EQ(sender.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), port), datagram.size());
    ASSERT_TRUE(WaitUntil([&] { return playersim::ReadDatagrams(switches.log).size() == sent.size(); }));
    EXPECT_EQ(playersim::ReadDatagrams(switches.log), sent);
}

TEST_F(Ue4ProjectListener, WithoutAPortOrALogItRefusesToRun)
{
    playersim::Switches logged;
    logged.log = dir.path() + "/datagrams.log";
    const struct
    {
        const char *what;
        playersim::Switches switches;
        QStringList arguments;
    } rows[] = {
        {"no port", logged, {"--ue4-project"}},
        {"a port out of range", logged, {"--ue4-project", "70000"}},
        {"a port that is no number", logged, {"--ue4-project", "any"}},
        {"no log", playersim::Switches(), {"--ue4-project", "0"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(Start(row.switches, row.arguments));
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 2);
    }
}

// A port it is given that another process holds: it says so (the test that
// gave it chooses again) and ends.
TEST_F(Ue4ProjectListener, AGivenPortThatIsTakenIsReported)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::LocalHost), 0));
    playersim::Switches switches;
    switches.log = dir.path() + "/datagrams.log";
    switches.portLog = dir.path() + "/ports.log";
    ASSERT_NO_FATAL_FAILURE(Start(switches, {"--ue4-project", QString::number(holder.localPort())}));
    ASSERT_TRUE(process.waitForFinished(kOtherProcessBoundMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const playersim::PortReport report = playersim::ReadPortReport(switches.portLog);
    EXPECT_EQ(report.state, playersim::PortReport::Taken);
    EXPECT_EQ(report.port, holder.localPort());
}

} // namespace
