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

// The channel on two free ports of this test.
struct Channel
{
    Channel()
    {
        ports = FreeUdpPorts();
        Twins_Process_Caller::SetPorts(ports.first, ports.second);
    }
    std::pair<quint16, quint16> ports;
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
    channel.caller.Listen();
    ASSERT_EQ(channel.caller.ListeningPort(), channel.ports.first);
    Twins_Process_Caller::SendMessage("show cmd from twins call|/external|frandle|1#A12");
    EXPECT_EQ(ReceiveUntilEnd(channel.caller), QStringList{"show cmd from twins call|/external|frandle|1#A12"});
}

TEST(Twins_Process_Caller, ListenerFallsBackWhenThePrimaryPortIsTaken)
{
    Channel channel;
    QUdpSocket squatter;
    ASSERT_TRUE(squatter.bind(QHostAddress::LocalHost, channel.ports.first));
    channel.caller.Listen();
    ASSERT_EQ(channel.caller.ListeningPort(), channel.ports.second);
    Twins_Process_Caller::SendMessage("[{\"cmd\":0}]");
    EXPECT_EQ(ReceiveUntilEnd(channel.caller), QStringList{"[{\"cmd\":0}]"});
}

TEST(Twins_Process_Caller, BothPortsTakenLeavesTheListenerDeaf)
{
    Channel channel;
    QUdpSocket first, second;
    ASSERT_TRUE(first.bind(QHostAddress::LocalHost, channel.ports.first));
    ASSERT_TRUE(second.bind(QHostAddress::LocalHost, channel.ports.second));
    channel.caller.Listen();
    EXPECT_EQ(channel.caller.ListeningPort(), 0);
    Twins_Process_Caller::SendMessage("nobody hears this");
    EXPECT_TRUE(second.waitForReadyRead(5000));  // the datagram went out to the fallback port
}

TEST(Twins_Process_Caller, TextsTravelAsGbk)
{
    Channel channel;
    channel.caller.Listen();

    // What leaves is GBK: a second copy's Chinese arguments survive, a
    // character GBK cannot hold arrives as "?".
    Twins_Process_Caller::SendMessage(QString::fromUtf8("show cmd from twins call|场景|\xF0\x9F\x98\x80"));
    // A raw sender: the text ends at the first zero byte.
    QUdpSocket raw;
    raw.writeDatagram(QByteArray("abc\0def", 7), QHostAddress::LocalHost, channel.ports.first);
    const std::string gbk = QStringToGbk(QString::fromUtf8("材料"));
    raw.writeDatagram(QByteArray(gbk.data(), int(gbk.size())), QHostAddress::LocalHost, channel.ports.first);

    const QStringList texts = ReceiveUntilEnd(channel.caller);
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8("show cmd from twins call|场景|?"), "abc", QString::fromUtf8("材料")}));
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
    // name held, in the lock folder the second copy looks in.
    QDir().mkpath(dir.path() + "/run");
    LockFileNamedMutex running(dir.path() + "/run");
    ASSERT_EQ(running.Own(name + "_Mutex"), NamedMutex::Claim::Owned);

    Channel channel;
    channel.caller.Listen();
    ASSERT_EQ(channel.caller.ListeningPort(), channel.ports.first);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VOQVR_EXE_NAME", name + ".exe");
    env.insert("VOQVR_TWINS_PORTS", QString("%1,%2").arg(channel.ports.first).arg(channel.ports.second));
    env.insert("HOME", dir.path() + "/home");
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
    // A second copy touches nothing of the user's: no data folder was made.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/home/VOQVR_Data"));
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
    QDir().mkpath(dir.path() + "/run");
    LockFileNamedMutex running(dir.path() + "/run");
    ASSERT_EQ(running.Own(name + "_Mutex"), NamedMutex::Claim::Owned);

    Channel channel;
    channel.caller.Listen();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VOQVR_EXE_NAME");
    env.insert("VOQVR_TWINS_PORTS", QString("%1,%2").arg(channel.ports.first).arg(channel.ports.second));
    env.insert("HOME", dir.path() + "/home");
    env.insert("XDG_RUNTIME_DIR", dir.path() + "/run");
    env.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(dir.path() + "/second/" + name, {"/external", "frandle", "1#502"});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(ReceiveUntilEnd(channel.caller), QStringList{"show cmd from twins call|/external|frandle|1#502"});
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/home/VOQVR_Data"));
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
        channel.caller.Listen();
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
