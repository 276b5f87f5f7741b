#pragma once

#include "engine/PlayerDatagramTrust.h"
#include "engine/PlayerOutbox.h"
#include "engine/PlayerReadiness.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QHostAddress;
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
    // command its outbox keeps; encoding: of what is sent; processName: the
    // player's executable name, asked again for every datagram received;
    // bridge: whose thread it lives in; traceSent: the sent texts' log line
    // (none when empty).
    PlayerChannel(const QString &owner, int outboxCmd, Encoding encoding, std::function<QString()> processName,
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
    // Writes one datagram, as it stands, to 127.0.0.1 at the player's port;
    // traces the port on the debug output and the text through traceSent.
    void Send(const QByteArray &datagram);

    // ----- Messages -----

    // A player message: the styled JSON of the envelope, its strings the
    // body's bytes as they stand (the channel's encoding where the bridge
    // made them so).
    static QByteArray BuildMessage(int cmd, const Json::Value &body);
    // A message's text in the channel's encoding, and back.
    QByteArray Encode(const QString &text) const;
    QString Decode(const QByteArray &datagram) const;
    // A message that waits for the player when it cannot take it now: sent
    // at once when playerTakesIt(), else kept in the outbox (and the store)
    // under planId for the account.
    void SendOrKeep(const QByteArray &datagram, const QString &planId, const QString &account,
                    const std::function<bool()> &playerTakesIt);

    // ----- The player program -----

    // Starts the player with start() unless ready's answer finds it up
    // already (then whenUp(), when given, and the player counts as
    // listening; else the state is reset after the start), then polls
    // ready with pause() between the checks until it is up
    // (PlayerReadiness::PollUntilUp); done(up) ends it. Returns at once: the
    // answers go on with it.
    void StartPlayer(PlayerReadiness::ReadyCheck ready, std::function<void()> start, PlayerReadiness::Pause pause,
                     std::function<void()> whenUp, std::function<void(bool up)> done);

    // Reads every pending datagram of the receiving socket (GBK, up to its
    // first zero byte) and hands each text with its sender's address and port on.
    using DatagramHandler = std::function<void(const QString &, const QHostAddress &, quint16)>;
    void ReadPending(const DatagramHandler &handle);
    // One received datagram: handed to handle only when it is the player's
    // (PlayerDatagramTrust). False when dropped.
    bool Deal(const QString &text, const QHostAddress &sender, quint16 senderPort,
              const std::function<void(const QString &)> &handle);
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
    // store, when there is one and playerTakesIt() (asked only then) says the
    // player can take it. Else the ticking stops and the result is false
    // (while the messages are still being read, nothing is taken and it goes
    // on).
    bool TakeQueued(const std::function<bool()> &playerTakesIt, QString &text);
    // One tick: the message TakeQueued gives, sent.
    void SendQueued(const std::function<bool()> &playerTakesIt);

signals:
    // Datagrams wait on the receiving socket.
    void datagramsPending();
    // The outbox's tick.
    void outboxTick();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QString m_owner;
    Encoding m_encoding;
    std::function<QString()> m_processName;
    SentTrace m_traceSent;
    QUdpSocket *m_listenSocket = nullptr;
    QUdpSocket *m_sendSocket = nullptr;
    int m_listenPort = 0;
    int m_playerPort = 0;
    PlayerOutbox m_outbox;
    int m_outboxTimerId = 0;
    bool m_outboxLoading = false;
    quint64 m_outboxStarts = 0;  // the start a load's answer belongs to
    PlayerDatagramTrust m_trust;
};
