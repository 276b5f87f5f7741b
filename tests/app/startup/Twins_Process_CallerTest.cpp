// The channel between two copies of the program: real loopback datagrams,
// the fallback port, the GBK texts, the forwarded command line of a second
// copy started as its own process, and the already-running dialog.

#include "app/startup/StartupPreparations.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/startup/Twins_Process_Caller.h"
#include "platform/NamedMutex.h"
#include "platform/ProcessTable.h"
#include "platform/SocketOwnerTable.h"
#include "support/DataDirTest.h"
#include "support/ProgramLog.h"
#include "support/WaitUntil.h"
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

#include <thread>

#include <unistd.h>

using namespace startuptest;

namespace {

const QString kEnd = "end-of-test";

// Collects the texts a channel object emits up to (not including) kEnd, which
// is sent last: everything sent before it has arrived by then. The texts
// `send` are sent first, one after the other, then kEnd, by a second copy's
// sending (which waits for the listener's answer) on a thread of their own,
// as a second copy's process would: the listener's judgment runs meanwhile.
// answered: whether each of them was answered as taken.
// With a process given, the sending starts once it has ended: what it sent
// comes first.
QStringList ReceiveUntilEnd(Twins_Process_Caller &channel, const QStringList &send = {},
                            QList<bool> *answered = nullptr, QProcess *process = nullptr)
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
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QList<bool> answers;
    std::thread sender;
    const auto startSending = [&sender, &answers, send] {
        sender = std::thread([&answers, send] {
            for (const QString &text : send + QStringList{kEnd})
                answers << Twins_Process_Caller::SendMessage(text);
        });
    };
    if (process && process->state() != QProcess::NotRunning)
        QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop, startSending);
    else
        startSending();
    loop.exec();
    if (sender.joinable())
        sender.join();
    QObject::disconnect(c);
    if (!texts.contains(kEnd))
        texts << "(end marker never arrived)";
    texts.removeAll(kEnd);
    if (answered)
        *answered = answers.mid(0, send.size());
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
    QList<bool> answered;
    EXPECT_EQ(ReceiveUntilEnd(channel.caller, {"show cmd from twins call|/external|frandle|1#A12"}, &answered),
              QStringList{"show cmd from twins call|/external|frandle|1#A12"});
    // The sender learnt that it was taken.
    EXPECT_EQ(answered, QList<bool>{true});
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
    EXPECT_EQ(ReceiveUntilEnd(caller, {"[{\"cmd\":0}]"}), QStringList{"[{\"cmd\":0}]"});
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
    // Nobody answers: the sender gives up after its wait.
    Twins_Process_Caller::SetAnswerWaitMs(50);
    EXPECT_FALSE(Twins_Process_Caller::SendMessage("nobody hears this"));
    Twins_Process_Caller::SetAnswerWaitMs(Twins_Process_Caller::kAnswerWaitMs);
    EXPECT_TRUE(second.waitForReadyRead(5000));  // the datagram went out to the fallback port
}

TEST(Twins_Process_Caller, TextsTravelAsGbk)
{
    Channel channel;
    const quint16 port = channel.Listen();
    ASSERT_NE(port, 0);

    // A raw sender of this user: the text ends at the first zero byte.
    QUdpSocket raw;
    raw.writeDatagram(QByteArray("abc\0def", 7), QHostAddress::LocalHost, port);
    const std::string gbk = QStringToGbk(QString::fromUtf8("材料"));
    raw.writeDatagram(QByteArray(gbk.data(), int(gbk.size())), QHostAddress::LocalHost, port);
    // What a second copy sends is GBK: its Chinese arguments survive, a
    // character GBK cannot hold arrives as "?".
    const QStringList texts =
        ReceiveUntilEnd(channel.caller, {QString::fromUtf8("show cmd from twins call|场景|\xF0\x9F\x98\x80")});
    EXPECT_EQ(texts, (QStringList{"abc", QString::fromUtf8("材料"), QString::fromUtf8("show cmd from twins call|场景|?")}));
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
        // The listener judges the second copy's socket while that copy waits
        // for its answer: the events run meanwhile.
        EXPECT_EQ(ReceiveUntilEnd(channel.caller, {}, nullptr, &second), c.received) << c.args.join(' ').toStdString();
        ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(60000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 1) << c.args.join(' ').toStdString();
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
    EXPECT_EQ(ReceiveUntilEnd(channel.caller, {}, nullptr, &second),
              QStringList{"show cmd from twins call|/external|frandle|1#502"});
    ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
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
    // What the dialog sends lands on sockets of the test's (nobody answers:
    // the sender waits no longer than this).
    Twins_Process_Caller::SetAnswerWaitMs(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        QUdpSocket listener;
        QUdpSocket fallback;
        ASSERT_TRUE(listener.bind(QHostAddress(QHostAddress::LocalHost), quint16(0)));
        ASSERT_TRUE(fallback.bind(QHostAddress(QHostAddress::LocalHost), quint16(0)));
        Twins_Process_Caller::SetPorts(listener.localPort(), fallback.localPort());
        FakeProcessTable table;
        table.SetCurrentPid(1);
        table.Add(4242, ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8()));
        table.Add(1, ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8()));
        ProcessTable::SetCurrent(&table);
        PressWhenShown(QString::fromUtf8(c.button));
        ShowKillProcessQMessage();
        ProcessTable::SetCurrent(nullptr);
        EXPECT_EQ(table.Terminated(), c.ended);
        // A marker of the test's own follows, so whatever the dialog sent is read first.
        QUdpSocket().writeDatagram(kEnd.toUtf8(), QHostAddress::LocalHost, listener.localPort());
        QStringList sent;
        for (;;) {
            if (!listener.hasPendingDatagrams())
                ASSERT_TRUE(listener.waitForReadyRead(20000));
            QByteArray datagram(int(listener.pendingDatagramSize()), '\0');
            datagram.truncate(int(listener.readDatagram(datagram.data(), datagram.size())));
            if (datagram == kEnd.toUtf8())
                break;
            sent << QString::fromUtf8(datagram);
        }
        EXPECT_EQ(sent, c.sent);
    }
    Twins_Process_Caller::SetAnswerWaitMs(Twins_Process_Caller::kAnswerWaitMs);
}

namespace {

// The owner judgment the test gives, for the test's life.
class UseOwnerTable
{
public:
    explicit UseOwnerTable(SocketOwnerTable *table) { SocketOwnerTable::SetCurrent(table); }
    ~UseOwnerTable() { SocketOwnerTable::SetCurrent(nullptr); }
};

uint AnotherUser()
{
    return ::geteuid() == 65534 ? 65533 : 65534;
}

QByteArray Gbk(const QString &text)
{
    const std::string bytes = QStringToGbk(text);
    return QByteArray(bytes.data(), int(bytes.size()));
}

// The log the refusals go to.
class Twins_Process_CallerJudged : public PrivateDataDirTest
{
protected:
    // The texts the listener hands on until `marker` (from a socket judged
    // this user's) has come: everything sent before it was judged by then.
    QStringList TakenUntil(const QString &marker)
    {
        QStringList texts;
        QObject context;
        QObject::connect(&channel.caller, &Twins_Process_Caller::signalMessageAvailable, &context,
                         [&texts](const QString &text) { texts << text; });
        EXPECT_TRUE(WaitUntil([&] { return texts.contains(marker); }, kOtherProcessBoundMs));
        texts.removeAll(marker);
        return texts;
    }

    Channel channel;
    FakeSocketOwnerTable owners;
};

} // namespace

// Another local user's process sends the window command, many times: the
// window is told nothing, its sender gets no answer, and the log says so once.
TEST_F(Twins_Process_CallerJudged, AnotherUsersDatagramsChangeNothingAndAreLoggedOnce)
{
    ASSERT_NE(channel.Listen(), 0);
    // No time passes: the whole run is one stretch of the refusal log.
    channel.caller.SetClock([] { return qint64(5000); });
    QUdpSocket foreign;
    QUdpSocket mine;
    ASSERT_TRUE(foreign.bind(QHostAddress(QHostAddress::LocalHost), quint16(0)));
    ASSERT_TRUE(mine.bind(QHostAddress(QHostAddress::LocalHost), quint16(0)));
    owners.AddOwner(foreign.localPort(), AnotherUser());
    owners.AddOwner(mine.localPort(), uint(::geteuid()));
    UseOwnerTable use(&owners);

    const QByteArray show = Gbk("show cmd from twins call|/external|frandle|1#601");
    // Many, in several judgments; the listener takes them as they come, so
    // the socket's buffer never overflows.
    const int flood = 200;
    for (int i = 0; i < flood; ++i) {
        ASSERT_EQ(foreign.writeDatagram(show, QHostAddress::LocalHost, channel.caller.ListeningPort()), show.size());
        if (i % 20 == 19)
            ASSERT_TRUE(WaitUntil([&] { return channel.caller.RefusedCount() + channel.caller.Unjudged() > i - 20; }));
    }
    mine.writeDatagram("marker", QHostAddress::LocalHost, channel.caller.ListeningPort());

    EXPECT_EQ(TakenUntil("marker"), QStringList{});
    EXPECT_EQ(channel.caller.RefusedCount(), flood);
    // The foreign sender was answered nothing; this user's was.
    EXPECT_FALSE(foreign.hasPendingDatagrams());
    ASSERT_TRUE(mine.hasPendingDatagrams() || mine.waitForReadyRead(kOtherProcessBoundMs));
    QByteArray answer(int(mine.pendingDatagramSize()), '\0');
    answer.truncate(int(mine.readDatagram(answer.data(), answer.size())));
    EXPECT_EQ(answer, Twins_Process_Caller::TakenAnswer());
    EXPECT_FALSE(foreign.hasPendingDatagrams());

    FlushProgramLog();
    const QString log = LogText();
    const QString line = QStringLiteral("Twins_Process_Caller: a datagram from 127.0.0.1:%1 changes nothing: its port %1 "
                                        "is another user's (uid %2)")
                             .arg(foreign.localPort())
                             .arg(AnotherUser());
    EXPECT_EQ(log.count("Twins_Process_Caller: a datagram from"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(line)) << log.toStdString();

    // A minute on, the next one is logged again, with the count of those
    // between; the listener still hears what comes after a flood.
    channel.caller.SetClock([] { return qint64(5000 + Twins_Process_Caller::kRefusalLogIntervalMs); });
    foreign.writeDatagram(show, QHostAddress::LocalHost, channel.caller.ListeningPort());
    mine.writeDatagram("marker2", QHostAddress::LocalHost, channel.caller.ListeningPort());
    EXPECT_EQ(TakenUntil("marker2"), QStringList{});
    FlushProgramLog();
    EXPECT_EQ(LogText().count("Twins_Process_Caller: a datagram from"), 2);
    EXPECT_TRUE(LogText().contains(QString("(%1 more refused since the last such line").arg(flood - 1)));
}

// Whose socket sent it decides, as the owner table tells: this user's is
// taken, another's or an unknown user's or one gone by the judgment is not.
TEST_F(Twins_Process_CallerJudged, OnlyADatagramFromASocketOfThisUserIsTaken)
{
    ASSERT_NE(channel.Listen(), 0);
    UseOwnerTable use(&owners);
    const struct
    {
        const char *label;
        QList<uint> owners;
        bool taken;
    } rows[] = {
        {"this user's", {uint(::geteuid())}, true},
        {"another user's", {AnotherUser()}, false},
        {"this user's and another's on one port", {uint(::geteuid()), AnotherUser()}, false},
        {"a socket of an unknown user", {uint(-1)}, false},
        {"no socket at the port any more", {}, false},
    };
    QUdpSocket marker;
    ASSERT_TRUE(marker.bind(QHostAddress(QHostAddress::LocalHost), quint16(0)));
    owners.AddOwner(marker.localPort(), uint(::geteuid()));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        QUdpSocket sender;
        ASSERT_TRUE(sender.bind(QHostAddress(QHostAddress::LocalHost), quint16(0)));
        for (uint owner : row.owners)
            owners.AddOwner(sender.localPort(), owner);
        sender.writeDatagram(Gbk(QString::fromUtf8("show cmd from twins call|/external|frandle|1#方案")),
                             QHostAddress::LocalHost, channel.caller.ListeningPort());
        marker.writeDatagram(row.label, QHostAddress::LocalHost, channel.caller.ListeningPort());
        const QStringList taken = TakenUntil(row.label);
        EXPECT_EQ(taken, row.taken ? QStringList{QString::fromUtf8("show cmd from twins call|/external|frandle|1#方案")}
                                   : QStringList{});
        EXPECT_EQ(sender.hasPendingDatagrams() || sender.waitForReadyRead(row.taken ? kOtherProcessBoundMs : 0),
                  row.taken);
    }
}

// The judgment is the /proc reader's by default: a sender whose socket closed
// before it was judged is refused, as one whose owner cannot be told.
TEST_F(Twins_Process_CallerJudged, ASenderWhoseSocketIsGoneIsRefused)
{
    ASSERT_NE(channel.Listen(), 0);
    {
        QUdpSocket gone;
        gone.writeDatagram("closed before its judgment", QHostAddress::LocalHost, channel.caller.ListeningPort());
    }
    // This user's second copy, sending as a second copy does.
    EXPECT_EQ(ReceiveUntilEnd(channel.caller), QStringList{});
    EXPECT_EQ(channel.caller.RefusedCount(), 1);
}
