// The channel both player bridges hold, on its own: bytes go out as they are
// and come in cut at their first zero byte, only the player's datagrams are
// handled, the outbox ticks until the player cannot take a message, a failed
// bind keeps the port asked for, and a channel made on a worker thread lives
// where its bridge lives.
#include "engine/BridgeFixture.h"

#include "engine/PlayerChannel.h"

#include <QMutex>
#include <QThread>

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
