#pragma once

#include "engine/PlayerProcesses.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Whether a datagram on a player channel comes from the player: from
// 127.0.0.1, from a port that a socket of this program's own player process
// (PlayerProcesses) holds. Anything else on a loopback port could be any local
// program naming itself the player, or the player of another copy of the
// program, and a hello makes the login (password and token) go out. The
// judgment reads the process list and the sockets of /proc: a worker makes it
// (Refusals), the channel acts on it on its own thread. Dropped datagrams are
// logged at most once a second, so a flood cannot fill the log.
class PlayerDatagramTrust
{
public:
    // channel: the name in the log lines ("UE4_Caller").
    explicit PlayerDatagramTrust(const QString &channel);

    struct Sender
    {
        QHostAddress address;
        quint16 port = 0;
    };
    // Why each datagram is not the player's, "" where it is, in the order
    // given; one look at the process list for them all, one look at the
    // sockets for each port. Reads /proc: a worker's.
    static QStringList Refusals(const PlayerProcesses &player, const QList<Sender> &senders);

    // A datagram judged not the player's: logged (rate-limited).
    void Drop(const QString &refusal);

    // Milliseconds of a steady clock; tests set their own. Empty: the system's.
    using Clock = std::function<qint64()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // How many drops went unlogged since the last logged one.
    int UnloggedDrops() const { return m_unlogged; }

    static constexpr qint64 kLogIntervalMs = 1000;

private:
    qint64 Now() const;

    QString m_channel;
    Clock m_clock;
    qint64 m_lastLogMs = 0;
    bool m_loggedOnce = false;
    int m_unlogged = 0;
};
