// The files through which tests and the stand-in player talk.
#include "player-sim/PlayerSimFiles.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PlayerSimFiles, DatagramsComeBackByteExact)
{
    QTemporaryDir dir;
    const QString log = dir.path() + "/datagrams.log";
    const QList<QByteArray> datagrams = {
        "{\n   \"CMD\" : 0\n}\n",
        QByteArray("zero\0byte", 9),
        "datagram 3\nabc\n",
        "",
        "\xD1\xDD\xCA\xBE",
    };
    for (const QByteArray &d : datagrams)
        ASSERT_TRUE(playersim::AppendDatagram(log, d));
    EXPECT_EQ(playersim::ReadDatagrams(log), datagrams);
    // A record cut short (a write under way) is not read.
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("datagram 10\nshort");
    file.close();
    EXPECT_EQ(playersim::ReadDatagrams(log), datagrams);
    EXPECT_TRUE(playersim::ReadDatagrams(dir.path() + "/none.log").isEmpty());
    EXPECT_FALSE(playersim::AppendDatagram(QString(), "x"));
}

TEST(PlayerSimFiles, CommandLinesAndSwitchesRoundTrip)
{
    QTemporaryDir dir;
    const QString log = dir.path() + "/tool.log";
    const QStringList first{"-startformaster", "1", "-username", "演示 设计师", "-password", "p\"w\\d"};
    ASSERT_TRUE(playersim::AppendCommandLine(log, first));
    ASSERT_TRUE(playersim::AppendCommandLine(log, {}));
    EXPECT_EQ(playersim::ReadCommandLines(log), (QList<QStringList>{first, {}}));

    playersim::Switches s;
    s.log = dir.path() + "/a b.log";
    s.garbage = true;
    s.info = "OK";
    s.sm4Title = true;
    s.window = false;
    s.delayMs = 250;
    s.lifetimeMs = 9000;
    s.setupFails = true;
    s.toolLog = log;
    s.portLog = dir.path() + "/ports.log";
    const playersim::Switches back = playersim::Switches::Parse(s.ToText());
    EXPECT_EQ(back.ToText(), s.ToText());
    EXPECT_EQ(back.log, s.log);
    EXPECT_EQ(back.portLog, s.portLog);
    EXPECT_TRUE(back.garbage && back.sm4Title && back.setupFails && !back.window && !back.silent);
    EXPECT_EQ(back.delayMs, 250);
    const playersim::Switches defaults = playersim::Switches::Parse("unknown=1\nsilent\n");
    EXPECT_TRUE(defaults.silent);
    EXPECT_EQ(defaults.info, "ok");
    EXPECT_TRUE(defaults.window);
}

// The ports file tells the last port bound or refused; a line it cannot read,
// or one not yet ended, tells nothing.
TEST(PlayerSimFiles, ThePortsFileTellsTheLastReport)
{
    QTemporaryDir dir;
    const QString log = dir.path() + "/ports.log";
    using Report = playersim::PortReport;
    EXPECT_EQ(playersim::ReadPortReport(log).state, Report::None);
    EXPECT_FALSE(playersim::AppendPortReport(log, Report()));
    const struct
    {
        Report::State state;
        quint16 port;
    } rows[] = {{Report::Taken, 41234}, {Report::Bound, 41235}, {Report::Bound, 65535}};
    for (const auto &row : rows) {
        Report report;
        report.state = row.state;
        report.port = row.port;
        ASSERT_TRUE(playersim::AppendPortReport(log, report));
        EXPECT_EQ(playersim::ReadPortReport(log).state, row.state);
        EXPECT_EQ(playersim::ReadPortReport(log).port, row.port);
    }
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("bound 70000\ntaken\nheld 5\nbound 41");
    file.close();
    EXPECT_EQ(playersim::ReadPortReport(log).state, Report::Bound);
    EXPECT_EQ(playersim::ReadPortReport(log).port, 65535);
}

TEST(PlayerSimFiles, ThePlayerIsInstalledUnderBothNames)
{
    QTemporaryDir dir;
    const QString program = dir.path() + "/player-sim";
    WriteBytes(program, "program");
    const QString build = dir.path() + "/nbEngine/WindowsNoEditor/";
    ASSERT_TRUE(playersim::InstallPlayer(program, build));
    EXPECT_EQ(TreeOf(build), (QStringList{"Nimbrel", "Nimbrel/Binaries", "Nimbrel/Binaries/Win32",
                                          "Nimbrel/Binaries/Win32/Nimbrel-Win32-Shipping", "Nimbrel.exe"}));
    EXPECT_TRUE(QFile::permissions(playersim::LauncherPath(build)) & QFileDevice::ExeOwner);
    EXPECT_EQ(ReadBytes(playersim::ShippingPath(build)), QByteArray("program"));
}

} // namespace
