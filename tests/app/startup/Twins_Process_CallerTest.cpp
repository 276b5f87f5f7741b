// The channel between two copies of the program: real loopback datagrams,
// the fallback port, the GBK texts, the forwarded command line of a second
// copy started as its own process, and the already-running dialog.

#include "app/startup/StartupPreparations.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/startup/Twins_Process_Caller.h"
#include "platform/NamedMutex.h"
#include "platform/ProcessTable.h"
#include "tests/app/startup/StartupTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

using namespace startuptest;

namespace {

const QString kEnd = "end-of-test";

// Collects the texts a channel object emits up to (not including) kEnd, which
// the test sends last: everything sent before it has arrived by then.
QStringList ReceiveUntilEnd(Twins_Process_Caller &channel)
{
    QStringList texts;
    QEventLoop loop;
    const QMetaObject::Connection c =
        QObject::connect(&channel, &Twins_Process_Caller::signalMessageAvailable, &loop, [&](const QString &text) {
            texts << text;
            if (text == kEnd)
                loop.quit();
        });
    // Only a lost marker would need this; it keeps a broken run from hanging.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    Twins_Process_Caller::SendMessage(kEnd);
    loop.exec();
    QObject::disconnect(c);
    if (!texts.contains(kEnd))
        texts << "(end marker never arrived)";
    texts.removeAll(kEnd);
    return texts;
}

// The channel on two ports this test holds: the listener binds whichever
// port is free and the fallback is a socket of the test's, so a process the
// ports are handed to never finds one taken by a neighbour, nor sends a line
// to one.
struct Channel
{
    Channel()
    {
        fallback.bind(QHostAddress(QHostAddress::LocalHost), quint16(0));
        Twins_Process_Caller::SetPorts(0, fallback.localPort());
    }
    // Listens, and points every sender at the listener and the fallback.
    quint16 Listen()
    {
        caller.Listen();
        Twins_Process_Caller::SetPorts(caller.ListeningPort(), fallback.localPort());
        return caller.ListeningPort();
    }
    // The ports as a second copy takes them.
    QString Ports() const { return QString("%1,%2").arg(caller.ListeningPort()).arg(fallback.localPort()); }

    QUdpSocket fallback;
    Twins_Process_Caller caller;
};

} // namespace

TEST(Twins_Process_Caller, ForwardTextOfASecondCopy)
{
    const struct
    {
        QStringList args;
        QString text;
    } cases[] = {
        {{"/opt/voq/VOQVR"}, "show cmd from twins call|"},
        {{"/opt/voq/VOQVR", "/external", "frandle", "1#A12"}, "show cmd from twins call|/external|frandle|1#A12"},
        {{"VOQVR", "a b", ""}, "show cmd from twins call|a b|"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TwinsForwardText(c.args), c.text);
}

TEST(Twins_Process_Caller, ListenerOnThePrimaryPortGetsTheTextOnce)
{
    Channel channel;
    ASSERT_EQ(channel.fallback.state(), QAbstractSocket::BoundState);
    ASSERT_NE(channel.Listen(), 0);
    EXPECT_NE(channel.caller.ListeningPort(), channel.fallback.localPort());
    Twins_Process_Caller::SendMessage("show cmd from twins call|/external|frandle|1#A12");
    EXPECT_EQ(ReceiveUntilEnd(channel.caller), QStringList{"show cmd from twins call|/external|frandle|1#A12"});
}

TEST(Twins_Process_Caller, ListenerFallsBackWhenThePrimaryPortIsTaken)
{
    // The primary port is this test's squatter's; the fallback, any free one.
    QUdpSocket squatter;
    ASSERT_TRUE(squatter.bind(QHostAddress(QHostAddress::LocalHost), quint16(0)));
    Twins_Process_Caller::SetPorts(squatter.localPort(), 0);
    Twins_Process_Caller caller;
    caller.Listen();
    const quint16 fallback = caller.ListeningPort();
    ASSERT_NE(fallback, 0);
    ASSERT_NE(fallback, squatter.localPort());
    Twins_Process_Caller::SetPorts(squatter.localPort(), fallback);
    Twins_Process_Caller::SendMessage("[{\"cmd\":0}]");
    EXPECT_EQ(ReceiveUntilEnd(caller), QStringList{"[{\"cmd\":0}]"});
}

TEST(Twins_Process_Caller, BothPortsTakenLeavesTheListenerDeaf)
{
    QUdpSocket first, second;
    ASSERT_TRUE(first.bind(QHostAddress(QHostAddress::LocalHost), quint16(0)));
    ASSERT_TRUE(second.bind(QHostAddress(QHostAddress::LocalHost), quint16(0)));
    Twins_Process_Caller::SetPorts(first.localPort(), second.localPort());
    Twins_Process_Caller caller;
    caller.Listen();
    EXPECT_EQ(caller.ListeningPort(), 0);
    Twins_Process_Caller::SendMessage("nobody hears this");
    EXPECT_TRUE(second.waitForReadyRead(5000));  // the datagram went out to the fallback port
}

TEST(Twins_Process_Caller, TextsTravelAsGbk)
{
    Channel channel;
    const quint16 port = channel.Listen();
    ASSERT_NE(port, 0);

    // What leaves is GBK: a second copy's Chinese arguments survive, a
    // character GBK cannot hold arrives as "?".
    Twins_Process_Caller::SendMessage(QString::fromUtf8("show cmd from twins call|场景|\xF0\x9F\x98\x80"));
    // A raw sender: the text ends at the first zero byte.
    QUdpSocket raw;
    raw.writeDatagram(QByteArray("abc\0def", 7), QHostAddress::LocalHost, port);
    const std::string gbk = QStringToGbk(QString::fromUtf8("材料"));
    raw.writeDatagram(QByteArray(gbk.data(), int(gbk.size())), QHostAddress::LocalHost, port);

    const QStringList texts = ReceiveUntilEnd(channel.caller);
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8("show cmd from twins call|场景|?"), "abc", QString::fromUtf8("材料")}));
}

// The ports a test hands to a process of the program are never ones it let go
// of: the program binds whichever port is free (0), and a port it is given
// to send to is a socket the test holds meanwhile, which a neighbour cannot
// take (nor get the program's lines on).
TEST(Twins_Process_Caller, PortsHandedToAProgramCannotBeTakenMeanwhile)
{
    Channel channel;
    ASSERT_NE(channel.Listen(), 0);
    ProgramRun run;
    const QStringList handed{channel.Ports(), run.Environment().value("VOQVR_TWINS_PORTS")};
    for (const QString &ports : handed) {
        SCOPED_TRACE(ports.toStdString());
        const QStringList parts = ports.split(',');
        ASSERT_EQ(parts.size(), 2);
        for (const QString &part : parts) {
            bool ok = false;
            const int port = part.toInt(&ok);
            ASSERT_TRUE(ok);
            if (port == 0)
                continue;
            QUdpSocket neighbour;
            EXPECT_FALSE(neighbour.bind(QHostAddress(QHostAddress::LocalHost), quint16(port))) << port;
        }
    }
    // The program's own channel takes any free port.
    EXPECT_TRUE(run.Environment().value("VOQVR_TWINS_PORTS").startsWith("0,"));
}

// Two processes: a copy of the program started while "another copy" runs
// forwards its command line to this test's listener and exits with 1; started
// with "/autoStart" it exits with 1 and sends nothing.
TEST(Twins_Process_Caller, SecondCopyProcessForwardsItsCommandLine)
{
    const QString program = BuiltProgram("VOQVR_testbuild");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QTemporaryDir dir;
    // A name of this test's own, so copies started by other tests do not count.
    const QString name = QString("VOQVRtw%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(dir.path() + "/second");
    ASSERT_TRUE(CopyProgram(program, dir.path() + "/second/" + name));

    // The running copy, as the second one finds it: the named mutex of the
    // name held, in the lock folder of the home's data folder.
    const QString data = dir.path() + "/home/VOQVR_Data";
    QDir().mkpath(dir.path() + "/home");
    LockFileNamedMutex running(data + "/lock");
    ASSERT_EQ(running.Own(name + "_Mutex"), NamedMutex::Claim::Owned);

    Channel channel;
    ASSERT_NE(channel.Listen(), 0);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VOQVR_EXE_NAME", name + ".exe");
    env.insert("VOQVR_TWINS_PORTS", channel.Ports());
    env.insert("HOME", dir.path() + "/home");
    // The session's runtime folder, which the lock does not use.
    QDir().mkpath(dir.path() + "/run");
    env.insert("XDG_RUNTIME_DIR", dir.path() + "/run");
    env.insert("QT_QPA_PLATFORM", "offscreen");

    const struct
    {
        QStringList args;
        QStringList received;
    } cases[] = {
        {{"/external", "frandle", "1#A12"}, {"show cmd from twins call|/external|frandle|1#A12"}},
        // Arguments arrive as the system's (UTF-8) bytes and travel as GBK:
        // the running copy reads back exactly the text the second copy got.
        {{"/external", "frandle", QString::fromUtf8("1#方案.skp")},
         {QString::fromUtf8("show cmd from twins call|/external|frandle|1#方案.skp")}},
        {{}, {"show cmd from twins call|"}},
        {{"/external", "/autoStart"}, {}},
    };
    for (const auto &c : cases) {
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(dir.path() + "/second/" + name, c.args);
        ASSERT_TRUE(second.waitForFinished(60000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 1) << c.args.join(' ').toStdString();
        EXPECT_EQ(ReceiveUntilEnd(channel.caller), c.received) << c.args.join(' ').toStdString();
    }
    // A second copy touches nothing of the user's: the data folder holds the
    // running copy's lock alone.
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    EXPECT_EQ(QDir(data).entryList(all), QStringList{"lock"});
    EXPECT_EQ(QDir(data + "/lock").entryList(all), QStringList{QFileInfo(running.Where(name + "_Mutex")).fileName()});
}

// The same with a copy the user renamed and nothing telling it its name: a
// second start of the renamed program reaches the one running under that
// name and exits with 1, as a second start of the usual program does.
TEST(Twins_Process_Caller, SecondStartOfARenamedCopyReachesTheRunningOne)
{
    const QString program = BuiltProgram("VOQVR_testbuild");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QTemporaryDir dir;
    const QString name = QString("VOQVR-renamed-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(dir.path() + "/second");
    ASSERT_TRUE(CopyProgram(program, dir.path() + "/second/" + name));
    // The running copy of that name holds the mutex of its name.
    const QString data = dir.path() + "/home/VOQVR_Data";
    QDir().mkpath(dir.path() + "/home");
    LockFileNamedMutex running(data + "/lock");
    ASSERT_EQ(running.Own(name + "_Mutex"), NamedMutex::Claim::Owned);

    Channel channel;
    ASSERT_NE(channel.Listen(), 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VOQVR_EXE_NAME");
    env.insert("VOQVR_TWINS_PORTS", channel.Ports());
    env.insert("HOME", dir.path() + "/home");
    // The session's runtime folder, which the lock does not use.
    QDir().mkpath(dir.path() + "/run");
    env.insert("XDG_RUNTIME_DIR", dir.path() + "/run");
    env.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(dir.path() + "/second/" + name, {"/external", "frandle", "1#502"});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(ReceiveUntilEnd(channel.caller), QStringList{"show cmd from twins call|/external|frandle|1#502"});
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"lock"});
}

namespace {

// Presses the button with `text` of the dialog once it is up.
void PressWhenShown(const QString &text)
{
    QTimer::singleShot(0, [text]() {
        for (int i = 0; i < 200; ++i) {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box) {
                for (QAbstractButton *b : box->buttons()) {
                    if (b->text() == text) {
                        b->click();
                        return;
                    }
                }
            }
            QApplication::processEvents();
            QThread::msleep(10);
        }
    });
}

} // namespace

TEST(Twins_Process_Caller, AlreadyRunningDialogActsOnTheAnswer)
{
    const struct
    {
        const char *button;
        QList<qint64> ended;
        QStringList sent;
    } cases[] = {
        {"确定", {}, {}},
        {"强行关闭程序", {4242}, {}},
        {"呼出程序", {}, {"[{\"cmd\":0}]"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        Channel channel;
        ASSERT_NE(channel.Listen(), 0);
        FakeProcessTable table;
        table.SetCurrentPid(1);
        table.Add(4242, ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8()));
        table.Add(1, ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8()));
        ProcessTable::SetCurrent(&table);
        PressWhenShown(QString::fromUtf8(c.button));
        ShowKillProcessQMessage();
        ProcessTable::SetCurrent(nullptr);
        EXPECT_EQ(table.Terminated(), c.ended);
        EXPECT_EQ(ReceiveUntilEnd(channel.caller), c.sent);
    }
}
