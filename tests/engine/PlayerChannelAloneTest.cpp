// The channel both player bridges hold, on its own: bytes go out as they are
// and come in cut at their first zero byte, only the player's datagrams are
// handled, the outbox ticks until the player cannot take a message, a failed
// bind keeps the port asked for, and a channel made on a worker thread lives
// where its bridge lives.
#include "engine/BridgeFixture.h"

#include "engine/PlayerChannel.h"

#include "store/LocalStoreDataDriver.h"

#include <QFile>
#include <QMutex>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>

namespace {

class PlayerChannelAlone : public BridgeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BridgeTest::SetUp());
        channel = std::make_unique<PlayerChannel>(
            QStringLiteral("TestBridge"), 77, PlayerChannel::Encoding::Gbk,
            [this] { return PlayerProcesses("Nimbrel-Win32-Shipping.exe", {root + "nbEngine/"}); }, nullptr);
        channel->Bind(0);
        ASSERT_GT(channel->ListenPort(), 0);
        channel->SetPlayerPort(player.port());
    }

    void TearDown() override
    {
        channel.reset();
        BridgeTest::TearDown();
    }

    // What the channel reads once datagrams are pending: text and sender port.
    QList<QPair<QString, int>> ReadOnce()
    {
        QList<QPair<QString, int>> read;
        int pending = 0;
        QObject context;
        QObject::connect(channel.get(), &PlayerChannel::datagramsPending, &context, [&] { ++pending; });
        if (!WaitUntil([&] { return pending > 0; }))
            return read;
        channel->ReadPending([&](const QString &text, const QHostAddress &sender, quint16 port) {
            EXPECT_TRUE(sender.isLoopback());
            read << qMakePair(text, int(port));
        });
        return read;
    }

    FakePlayer player;
    std::unique_ptr<PlayerChannel> channel;
};

TEST_F(PlayerChannelAlone, BytesGoOutAsTheyAreAndComeInUpToTheirFirstZero)
{
    const QByteArray sent = Gbk("{\"name\":\"客厅\"}") + QByteArray("\0tail", 5) + QByteArray("\xff\x80", 2);
    channel->Send(sent);
    ASSERT_TRUE(player.WaitFor(1));
    EXPECT_EQ(player.received.first(), sent);

    player.SendTo(channel->ListenPort(), Gbk("方案一") + QByteArray("\0rest", 5));
    const auto read = ReadOnce();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first().first, QStringLiteral("方案一"));
    EXPECT_EQ(read.first().second, player.port());
}

// A worker judges the datagrams (it reads /proc): the call returns at once,
// the player's are handled afterwards on this thread in the order received,
// and those that wait while a judgment runs are judged next, together.
TEST_F(PlayerChannelAlone, OnlyThePlayersDatagramsAreHandledAfterAWorkersJudgment)
{
    PlayerProcessRuns();
    PlayerHoldsPort(player.port());
    ForeignPlayerRuns(5151);
    sockets.Add(5151, quint16(player.port() + 2));
    QStringList handled;
    QList<QThread *> judges;
    const auto handle = [&](const QString &text) {
        handled << text;
        judges << QThread::currentThread();
    };
    const QHostAddress local(QHostAddress::LocalHost);
    channel->Deal("mine", local, quint16(player.port()), handle);
    channel->Deal("another port", local, quint16(player.port() + 1), handle);
    channel->Deal("another host", QHostAddress("192.0.2.7"), quint16(player.port()), handle);
    channel->Deal("another copy's player", local, quint16(player.port() + 2), handle);
    channel->Deal("mine again", local, quint16(player.port()), handle);
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_EQ(channel->Unjudged(), 5);
    ASSERT_TRUE(WaitUntil([&] { return channel->Unjudged() == 0; }));
    EXPECT_EQ(handled, (QStringList{"mine", "mine again"}));
    EXPECT_EQ(judges, (QList<QThread *>{QThread::currentThread(), QThread::currentThread()}));
    EXPECT_TRUE(LogText().contains("TestBridge: datagram dropped, port"));
}

// The judgment of a datagram reads /proc: none is made on this thread.
class ThreadRecordingSocketOwnerTable : public SocketOwnerTable
{
public:
    bool OwnsLoopbackUdpPort(qint64 pid, quint16 port) const override
    {
        QMutexLocker lock(&mutex);
        threads << QThread::currentThread();
        return pid == 4242 && port == ownPort;
    }
    QList<QThread *> Threads() const
    {
        QMutexLocker lock(&mutex);
        return threads;
    }
    quint16 ownPort = 0;

private:
    mutable QMutex mutex;
    mutable QList<QThread *> threads;
};

TEST_F(PlayerChannelAlone, NoDatagramIsJudgedOnTheChannelsThread)
{
    PlayerProcessRuns();
    ThreadRecordingSocketOwnerTable owners;
    owners.ownPort = quint16(player.port());
    SocketOwnerTable::SetCurrent(&owners);
    QStringList handled;
    QObject context;
    QObject::connect(channel.get(), &PlayerChannel::datagramsPending, &context, [&] {
        channel->ReadPending([&](const QString &text, const QHostAddress &sender, quint16 port) {
            channel->Deal(text, sender, port, [&](const QString &t) { handled << t; });
        });
    });
    FakePlayer stranger;
    for (int i = 0; i < 3; ++i) {
        stranger.SendTo(channel->ListenPort(), "stranger");
        player.SendTo(channel->ListenPort(), QByteArray::number(i));
    }
    ASSERT_TRUE(WaitUntil([&] { return handled.size() == 3; }));
    EXPECT_EQ(handled, (QStringList{"0", "1", "2"}));
    SocketOwnerTable::SetCurrent(&sockets);
    ASSERT_FALSE(owners.Threads().isEmpty());
    EXPECT_FALSE(owners.Threads().contains(QThread::currentThread()));
}

// What waits in the loopback socket at this port, as the system counts it
// (the receive queue's bytes in /proc/net/udp).
int QueuedBytes(int port)
{
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && fields.at(1) == local)
            return fields.at(4).split(':').value(1).toInt(nullptr, 16);
    }
    return -1;
}

// A datagram read before the socket's notice of it is handled (the read
// after a judgment takes what waited meanwhile) leaves that notice to come
// for nothing: the channel hears the next datagram all the same, and every
// one after it.
TEST_F(PlayerChannelAlone, ADatagramReadBeforeItsNoticeLeavesTheChannelHearingTheNext)
{
    PlayerProcessRuns();
    PlayerHoldsPort(player.port());
    QStringList handled;
    const auto read = [&] {
        channel->ReadPending([&](const QString &text, const QHostAddress &sender, quint16 port) {
            channel->Deal(text, sender, port, [&](const QString &t) { handled << t; });
        });
    };
    QObject context;
    QObject::connect(channel.get(), &PlayerChannel::datagramsPending, &context, read);
    // A read asked for from the event loop, and a datagram in the socket
    // before the loop runs again: the loop's turn may run the read before
    // it hands the socket's notice on.
    for (const QByteArray &first : {QByteArray("one"), QByteArray("two"), QByteArray("three")}) {
        QMetaObject::invokeMethod(&context, read, Qt::QueuedConnection);
        player.SendTo(channel->ListenPort(), first);
        ASSERT_TRUE(WaitWithoutEvents([&] { return QueuedBytes(channel->ListenPort()) > 0; }));
        ASSERT_TRUE(WaitUntil([&] { return handled.contains(first) && channel->Unjudged() == 0; }));
    }
    // The next datagrams are heard.
    player.SendTo(channel->ListenPort(), "after");
    player.SendTo(channel->ListenPort(), "and after");
    EXPECT_TRUE(WaitUntil([&] { return handled.contains("and after"); })) << handled.join(',').toStdString();
    EXPECT_EQ(handled, (QStringList{"one", "two", "three", "after", "and after"}));
}

TEST_F(PlayerChannelAlone, TheOutboxTicksUntilThePlayerCannotTakeAMessage)
{
    PlayerOutbox &outbox = channel->Outbox();
    ASSERT_TRUE(outbox.Store("a", "demo", "first"));
    ASSERT_TRUE(outbox.Store("b", "demo", "second"));
    ASSERT_TRUE(outbox.Store("c", "other", "not demo's"));

    ASSERT_TRUE(channel->StartOutbox("demo", 10));
    EXPECT_FALSE(channel->StartOutbox("demo", 10));  // loading already
    // The store's writer reads them: nothing is taken meanwhile, and the
    // ticks begin once they are in.
    QString none;
    EXPECT_FALSE(channel->TakeQueued([] { return true; }, none));
    EXPECT_TRUE(channel->IsOutboxRunning());
    ASSERT_TRUE(WaitUntil([&] { return !channel->IsOutboxLoading(); }));
    EXPECT_FALSE(channel->StartOutbox("demo", 10));  // ticking already
    EXPECT_EQ(outbox.Count(), 2);
    int ticks = 0;
    QObject context;
    QObject::connect(channel.get(), &PlayerChannel::outboxTick, &context, [&] { ++ticks; });
    ASSERT_TRUE(WaitUntil([&] { return ticks > 0; }));

    QString text;
    int asked = 0;
    EXPECT_TRUE(channel->TakeQueued([&] { return ++asked > 0; }, text));
    EXPECT_EQ(text, "first");
    EXPECT_TRUE(channel->IsOutboxRunning());
    // The player is away: nothing is taken and the ticking stops.
    EXPECT_FALSE(channel->TakeQueued([&] { ++asked; return false; }, text));
    EXPECT_FALSE(channel->IsOutboxRunning());
    EXPECT_EQ(outbox.Count(), 1);
    EXPECT_EQ(asked, 2);

    // Loaded again from the store: the taken message is gone from it.
    ASSERT_TRUE(channel->StartOutbox("demo", 10));
    ASSERT_TRUE(WaitUntil([&] { return !channel->IsOutboxLoading(); }));
    EXPECT_EQ(outbox.Count(), 1);
    EXPECT_TRUE(channel->TakeQueued([] { return true; }, text));
    EXPECT_EQ(text, "second");
    // Nothing left: the player is not asked.
    EXPECT_FALSE(channel->TakeQueued([&] { ++asked; return true; }, text));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(channel->IsOutboxRunning());
}

// Port 0 is no player's, and a number no port can be is none either: the
// message is refused and logged, nothing goes out and nothing is traced, and
// a message that waits for the player is kept in the outbox instead.
TEST_F(PlayerChannelAlone, NothingIsSentWithoutAPlayersPort)
{
    QStringList traced;
    PlayerChannel traces(QStringLiteral("TracedBridge"), 77, PlayerChannel::Encoding::Gbk,
                         [] { return PlayerProcesses(); }, nullptr, [&traced](const QString &text) { traced << text; });
    const struct
    {
        const char *label;
        int port;
    } rows[] = {{"none known", 0}, {"negative", -1}, {"past the last port", 65536}, {"far past it", 70000}};
    const QString refusal = QStringLiteral("TracedBridge::SendMsgToUE4Client: no player port known, message not sent");
    int refusals = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        traces.SetPlayerPort(row.port);
        EXPECT_FALSE(traces.Send("{\"CMD\":6}"));
        EXPECT_EQ(LogText().count(refusal), ++refusals);
        EXPECT_TRUE(traced.isEmpty());
        EXPECT_EQ(traces.SendingSocket(), nullptr) << "no socket made for a refused message";
    }
    // One that waits for the player is kept, even when the player takes it.
    traces.SetPlayerPort(0);
    traces.SendOrKeep("{\"CMD\":6}", "plan", "demo", [](std::function<void(bool)> answer) { answer(true); });
    EXPECT_EQ(traces.Undecided(), 0);
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    store->WaitForPostedJobs();
    QMap<int, QString> kept;
    ASSERT_TRUE(store->ReadUE4UnhandledMsgs("demo", kept, 77));
    EXPECT_EQ(kept.values(), QStringList{"{\"CMD\":6}"});
    // With the player's port it goes out, traced.
    traces.SetPlayerPort(player.port());
    EXPECT_TRUE(traces.Send("{\"CMD\":6}"));
    ASSERT_TRUE(player.WaitFor(1));
    EXPECT_EQ(traced, QStringList{"{\"CMD\":6}"});
}

// The sending socket is bound to loopback, never to every interface: what
// the system says of it is 127.0.0.1 and a port of its own.
TEST_F(PlayerChannelAlone, TheSendingSocketIsBoundToLoopbackOnly)
{
    ASSERT_TRUE(channel->Send("hello"));
    ASSERT_TRUE(player.WaitFor(1));
    const QUdpSocket *sending = channel->SendingSocket();
    ASSERT_NE(sending, nullptr);
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(int(sending->socketDescriptor()), reinterpret_cast<sockaddr *>(&address), &length), 0);
    ASSERT_EQ(address.ss_family, AF_INET);
    const auto *inet = reinterpret_cast<const sockaddr_in *>(&address);
    EXPECT_EQ(ntohl(inet->sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_NE(ntohs(inet->sin_port), 0);
    // The player sees it come from there.
    EXPECT_EQ(sending->localAddress(), QHostAddress(QHostAddress::LocalHost));
    // Later messages go from the same socket.
    ASSERT_TRUE(channel->Send("again"));
    ASSERT_TRUE(player.WaitFor(2));
    EXPECT_EQ(channel->SendingSocket(), sending);
}

// A message that waits for the player goes out, or into the outbox, on the
// answer of a look the channel asks for and that answers later (a worker's):
// the call returns at once, messages asked while a look runs wait for the
// next one together, in the order asked, each under the account it was
// asked for.
TEST_F(PlayerChannelAlone, AWaitingMessageIsSentOrKeptOnTheAnswerOfALook)
{
    QList<std::function<void(bool)>> looks;
    const PlayerReadiness::ReadyCheck look = [&looks](std::function<void(bool)> answer) { looks << answer; };
    channel->SendOrKeep("first", "a", "demo", look);
    EXPECT_EQ(looks.size(), 1);
    EXPECT_EQ(channel->Undecided(), 1);
    channel->SendOrKeep("second", "b", "demo", look);
    channel->SendOrKeep("third", "c", "brand", look);
    EXPECT_EQ(looks.size(), 1) << "one look at a time";
    EXPECT_EQ(channel->Undecided(), 3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(player.received.isEmpty());

    // The player cannot take the first: kept under its account; the next
    // look is for the two that waited.
    looks.takeFirst()(false);
    EXPECT_EQ(looks.size(), 1);
    EXPECT_EQ(channel->Undecided(), 2);
    looks.takeFirst()(true);
    EXPECT_EQ(channel->Undecided(), 0);
    ASSERT_TRUE(player.WaitFor(2));
    EXPECT_EQ(player.received, (QList<QByteArray>{"second", "third"}));
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    store->WaitForPostedJobs();
    QMap<int, QString> kept;
    ASSERT_TRUE(store->ReadUE4UnhandledMsgs("demo", kept, 77));
    EXPECT_EQ(kept.values(), QStringList{"first"});
    ASSERT_TRUE(store->ReadUE4UnhandledMsgs("brand", kept, 77));
    EXPECT_TRUE(kept.isEmpty());

    // A channel that ends while a look runs keeps what waited for it.
    channel->SendOrKeep("fourth", "d", "brand", look);
    channel.reset();
    store->WaitForPostedJobs();
    ASSERT_TRUE(store->ReadUE4UnhandledMsgs("brand", kept, 77));
    EXPECT_EQ(kept.values(), QStringList{"fourth"});
}

// A tick of the outbox asks the look too, and sends on its answer; a tick
// while it runs does nothing, and an answer that comes after the outbox was
// stopped sends nothing.
TEST_F(PlayerChannelAlone, AnOutboxTickSendsOnTheAnswerOfItsLook)
{
    PlayerOutbox &outbox = channel->Outbox();
    ASSERT_TRUE(outbox.Store("a", "demo", "first"));
    ASSERT_TRUE(outbox.Store("b", "demo", "second"));
    ASSERT_TRUE(channel->StartOutbox("demo", 3600 * 1000));
    ASSERT_TRUE(WaitUntil([&] { return !channel->IsOutboxLoading(); }));
    QList<std::function<void(bool)>> looks;
    const PlayerReadiness::ReadyCheck look = [&looks](std::function<void(bool)> answer) { looks << answer; };

    channel->SendQueued(look);
    channel->SendQueued(look);
    EXPECT_EQ(looks.size(), 1);
    EXPECT_TRUE(channel->IsOutboxLooking());
    looks.takeFirst()(true);
    EXPECT_FALSE(channel->IsOutboxLooking());
    ASSERT_TRUE(player.WaitFor(1));
    EXPECT_EQ(player.received, QList<QByteArray>{"first"});
    EXPECT_EQ(outbox.Count(), 1);

    // Stopped while it looks: the answer sends nothing, the message stays.
    channel->SendQueued(look);
    ASSERT_EQ(looks.size(), 1);
    channel->StopOutbox();
    looks.takeFirst()(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(player.received.size(), 1);
    EXPECT_EQ(outbox.Count(), 1);

    // The player away: the ticks stop, the message stays.
    ASSERT_TRUE(channel->StartOutbox("demo", 3600 * 1000));
    ASSERT_TRUE(WaitUntil([&] { return !channel->IsOutboxLoading(); }));
    channel->SendQueued(look);
    looks.takeFirst()(false);
    EXPECT_FALSE(channel->IsOutboxRunning());
    EXPECT_EQ(outbox.Count(), 1);
}

TEST_F(PlayerChannelAlone, AFailedBindKeepsThePortAskedForAndSaysWhose)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const int taken = holder.localPort();
    channel->Bind(taken);
    EXPECT_EQ(channel->ListenPort(), taken);
    EXPECT_TRUE(LogText().contains(QString("TestBridge::BindListenPort: port %1 cannot be bound").arg(taken)));
}

TEST_F(PlayerChannelAlone, AChannelMadeOnAWorkerThreadLivesWithItsBridge)
{
    QObject bridge;
    std::unique_ptr<PlayerChannel> made;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        made = std::make_unique<PlayerChannel>(QStringLiteral("Worker"), 78, PlayerChannel::Encoding::Gbk,
                                               [] { return PlayerProcesses(); }, &bridge);
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(5000));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->thread(), bridge.thread());
    // Its outbox's timer runs on the bridge's thread.
    int ticks = 0;
    QObject context;
    QObject::connect(made.get(), &PlayerChannel::outboxTick, &context, [&] { ++ticks; });
    ASSERT_TRUE(made->StartOutbox("demo", 10));
    EXPECT_TRUE(WaitUntil([&] { return ticks > 0; }));
}

} // namespace
