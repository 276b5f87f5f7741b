#pragma once

#include "engine/PlayerDatagramTrust.h"
#include "engine/PlayerOutbox.h"
#include "engine/PlayerReadiness.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QTimerEvent;
class QUdpSocket;

namespace Json {
class Value;
}

// A bridge's loopback UDP channel to its player program, as both player
// bridges hold one (UE4_Caller to the scene player, VRFrandle_Caller to the
// sibling tool's): the receiving socket on 127.0.0.1 and the sending one, the
// player's port, the messages sent and their traces, the start of the player,
// what the bridge knows of the player, the outbox of messages that wait for
// the player, and the trust that decides which datagrams are the player's.
// The channels differ in the encoding of what they send and in the trace of
// a sent text; the commands stay with the bridge.
//
// Owned by its bridge, in whose thread it lives; GUI thread only.
class PlayerChannel : public QObject
{
    Q_OBJECT

public:
    // The 8-bit encoding of the texts sent: the scene player reads GBK, the
    // sibling tool's player UTF-8.
    enum class Encoding { Gbk, Utf8 };
    // Writes the text of a sent message (secrets masked) to the log.
    using SentTrace = std::function<void(const QString &)>;

    // owner: the bridge's name in the log lines ("UE4_Caller"); outboxCmd: the
    // command its outbox keeps; encoding: of what is sent; player: this
    // program's own player (its executable name and engine folders), asked
    // again on this thread for each judgment of datagrams received; bridge:
    // whose thread it lives in; traceSent: the sent texts' log line (none
    // when empty).
    PlayerChannel(const QString &owner, int outboxCmd, Encoding encoding, std::function<PlayerProcesses()> player,
                  const QObject *bridge, SentTrace traceSent = {});
    ~PlayerChannel() override;

    // ----- Sockets -----

    // (Re)binds the receiving socket to 127.0.0.1 at port (0 takes a free
    // port). A failed bind is logged; nothing will arrive then.
    void Bind(int port);
    // The bound port (the port asked for when the bind failed).
    int ListenPort() const { return m_listenPort; }
    // Where Send goes; 0 before the bridge knows it.
    int PlayerPort() const { return m_playerPort; }
    void SetPlayerPort(int port) { m_playerPort = port; }
    // Writes one datagram, as it stands, to 127.0.0.1 at the player's port,
    // from a socket bound to 127.0.0.1 (never to every interface); traces
    // the port on the debug output and the text through traceSent. Without
    // a player's port (0, or none a port can be) nothing is sent: the
    // refusal is logged. False then, and when the socket cannot be bound.
    bool Send(const QByteArray &datagram);
    // The sending socket, once a Send made it (tests look at its address).
    const QUdpSocket *SendingSocket() const { return m_sendSocket; }

    // ----- Messages -----

    // A player message: the styled JSON of the envelope, its strings the
    // body's bytes as they stand (the channel's encoding where the bridge
    // made them so).
    static QByteArray BuildMessage(int cmd, const Json::Value &body);
    // A message's text in the channel's encoding, and back.
    QByteArray Encode(const QString &text) const;
    QString Decode(const QByteArray &datagram) const;
    // A message that waits for the player when it cannot take it now: sent
    // when playerTakesIt answers yes and the player's port is known, else
    // kept in the outbox (and the store) under planId for the account, the
    // one it was asked for (a log-out meanwhile changes nothing). The
    // answer is a worker's look (the process list, the X server), so this
    // returns at once; messages asked while a look runs wait for the next
    // one, together, in the order asked.
    void SendOrKeep(const QByteArray &datagram, const QString &planId, const QString &account,
                    PlayerReadiness::ReadyCheck playerTakesIt);
    // Messages asked for whose look has not answered yet.
    int Undecided() const { return m_undecided.size() + m_deciding.size(); }

    // ----- The player program -----

    // Starts the player with start() unless ready's answer finds it up
    // already (then whenUp(), when given, and the player counts as
    // listening once its port is known; else the state is reset after the
    // start, and it listens once its hello told its port), then polls
    // ready with pause() between the checks until it is up
    // (PlayerReadiness::PollUntilUp, its bound on clock counted from the
    // first check); done(up) ends it.
    // Returns at once: the answers go on with it.
    void StartPlayer(PlayerReadiness::ReadyCheck ready, std::function<void()> start, PlayerReadiness::Pause pause,
                     std::function<void()> whenUp, std::function<void(bool up)> done,
                     PlayerReadiness::Clock clock = {});

    // Reads the pending datagrams of the receiving socket (GBK, up to its
    // first zero byte) until a read finds none, and hands each text with its
    // sender's address and port on, while fewer than kMaxUnjudged wait for
    // their judgment; the rest wait in the socket until those are judged.
    using DatagramHandler = std::function<void(const QString &, const QHostAddress &, quint16)>;
    void ReadPending(const DatagramHandler &handle);
    static constexpr int kLargestDatagram = 65507;
    // One received datagram: a worker judges whether it is the player's
    // (PlayerDatagramTrust), together with those that wait beside it;
    // handle(text) runs on this thread, in the order received, only for the
    // player's, and the others' drops are logged. Returns at once.
    void Deal(const QString &text, const QHostAddress &sender, quint16 senderPort,
              std::function<void(const QString &)> handle);
    // Datagrams received and not yet judged (and handled or dropped).
    int Unjudged() const { return m_unjudged.size() + m_judging.size(); }
    static constexpr int kMaxUnjudged = 64;
    // This program's own player, as named now.
    PlayerProcesses Player() const { return m_player(); }
    // Who may talk on the channel; tests set its clock.
    PlayerDatagramTrust &Trust() { return m_trust; }

    // ----- What the bridge knows of the player -----

    // Not started, nothing loaded, the login still to send; no opening runs.
    void ResetState();
    bool isCallingUE4Now = false;          // an opening runs
    bool isUE4ClientRunningNow = false;    // the player's process and window were seen
    bool isUE4ReadyToCommunicate = false;  // the player said it listens
    bool isLoginNeeded = true;
    QString currentScenePath;              // the last scene loaded

    // ----- Outbox -----

    PlayerOutbox &Outbox() { return m_outbox; }
    // Loads the account's stored messages (the store's writer reads them)
    // and, once they are in, starts ticking every tickMs (outboxTick); false,
    // and nothing done, while it loads or ticks already.
    bool StartOutbox(const QString &account, int tickMs);
    void StopOutbox();
    bool IsOutboxRunning() const { return m_outboxLoading || m_outboxTimerId != 0; }
    bool IsOutboxLoading() const { return m_outboxLoading; }
    // One tick's message: the oldest one, taken out of the outbox and the
    // store, when there is one, the player's port is known and
    // playerTakesIt() (asked only then) says the player can take it. Else
    // the ticking stops and the result is false (while the messages are
    // still being read, nothing is taken and it goes on).
    bool TakeQueued(const std::function<bool()> &playerTakesIt, QString &text);
    // One tick: when a message waits and the player's port is known, a
    // worker looks whether the player can take it (playerTakesIt), and the
    // message TakeQueued gives with that answer is sent, unless the outbox
    // was stopped meanwhile; else the ticking stops. Returns at once; a tick
    // while a look runs does nothing.
    void SendQueued(PlayerReadiness::ReadyCheck playerTakesIt);
    // A tick's look has not answered yet.
    bool IsOutboxLooking() const { return m_outboxLooking; }

signals:
    // Datagrams wait on the receiving socket.
    void datagramsPending();
    // The outbox's tick.
    void outboxTick();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct Arrived
    {
        QString text;
        PlayerDatagramTrust::Sender sender;
        std::function<void(const QString &)> handle;
    };
    // Hands the datagrams that wait to a worker's judgment, unless one runs.
    void JudgeWaiting();
    // A message asked for by SendOrKeep, with what it is filed under.
    struct Kept
    {
        QByteArray datagram;
        QString planId;
        QString account;
    };
    // Asks playerTakesIt for the messages that wait, unless a look runs.
    void DecideWaiting();
    void Keep(const Kept &message);
    void ActOnJudgment(const QStringList &refusals);

    QString m_owner;
    Encoding m_encoding;
    std::function<PlayerProcesses()> m_player;
    SentTrace m_traceSent;
    QUdpSocket *m_listenSocket = nullptr;
    QUdpSocket *m_sendSocket = nullptr;
    int m_listenPort = 0;
    int m_playerPort = 0;
    PlayerOutbox m_outbox;
    int m_outboxTimerId = 0;
    bool m_outboxLoading = false;
    quint64 m_outboxStarts = 0;  // the start (or stop) a load's or a tick's answer belongs to
    PlayerDatagramTrust m_trust;
    QList<Arrived> m_unjudged;  // received, waiting for the next judgment
    QList<Arrived> m_judging;   // with a worker now
    PlayerReadiness::ReadyCheck m_takesCheck;  // the last SendOrKeep's
    QList<Kept> m_undecided;  // asked, waiting for the next look
    QList<Kept> m_deciding;   // their look runs
    bool m_outboxLooking = false;
};
