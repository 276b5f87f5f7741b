#pragma once

#include "engine/PlayerDatagramTrust.h"
#include "engine/PlayerOutbox.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QHostAddress;
class QTimerEvent;
class QUdpSocket;

// A bridge's loopback UDP channel to its player program, as both player
// bridges hold one (UE4_Caller to the scene player, VRFrandle_Caller to the
// sibling tool's): the receiving socket on 127.0.0.1 and the sending one, the
// player's port, what the bridge knows of the player, the outbox of messages
// that wait for the player, and the trust that decides which datagrams are
// the player's. What differs between the channels stays with the bridge: the
// encoding of what is sent, the commands and the log lines.
//
// Owned by its bridge, in whose thread it lives; GUI thread only.
class PlayerChannel : public QObject
{
    Q_OBJECT

public:
    // owner: the bridge's name in the log lines ("UE4_Caller"); outboxCmd: the
    // command its outbox keeps; processName: the player's executable name,
    // asked again for every datagram received; bridge: whose thread it lives in.
    PlayerChannel(const QString &owner, int outboxCmd, std::function<QString()> processName, const QObject *bridge);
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
    // Writes one datagram to 127.0.0.1 at the player's port.
    void Send(const QByteArray &datagram);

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
    // Loads the account's stored messages and starts ticking every tickMs
    // (outboxTick); false, and nothing done, while it ticks already.
    bool StartOutbox(const QString &account, int tickMs);
    void StopOutbox();
    bool IsOutboxRunning() const { return m_outboxTimerId != 0; }
    // One tick's message: the oldest one, taken out of the outbox and the
    // store, when there is one and playerTakesIt() (asked only then) says the
    // player can take it. Else the ticking stops and the result is false.
    bool TakeQueued(const std::function<bool()> &playerTakesIt, QString &text);

signals:
    // Datagrams wait on the receiving socket.
    void datagramsPending();
    // The outbox's tick.
    void outboxTick();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QString m_owner;
    std::function<QString()> m_processName;
    QUdpSocket *m_listenSocket = nullptr;
    QUdpSocket *m_sendSocket = nullptr;
    int m_listenPort = 0;
    int m_playerPort = 0;
    PlayerOutbox m_outbox;
    int m_outboxTimerId = 0;
    PlayerDatagramTrust m_trust;
};
