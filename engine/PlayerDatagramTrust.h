#pragma once

#include <QString>

#include <functional>

class QHostAddress;

// Whether a datagram on a player channel comes from the player: from
// 127.0.0.1, from a port that a socket of a running process of the player's
// executable holds. Anything else on a loopback port could be any local
// program naming itself the player, and a hello makes the login (password and
// token) go out. Dropped datagrams are logged at most once a second, so a
// flood cannot fill the log.
class PlayerDatagramTrust
{
public:
    // channel: the name in the log lines ("UE4_Caller").
    explicit PlayerDatagramTrust(const QString &channel);

    // True when the datagram is the player's; else logged (rate-limited) and
    // false. processName: the player's executable name ("Nimbrel-Win32-Shipping.exe").
    bool Believes(const QString &processName, const QHostAddress &sender, quint16 senderPort);

    // Milliseconds of a steady clock; tests set their own. Empty: the system's.
    using Clock = std::function<qint64()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // How many drops went unlogged since the last logged one.
    int UnloggedDrops() const { return m_unlogged; }

    static constexpr qint64 kLogIntervalMs = 1000;

private:
    QString Refusal(const QString &processName, const QHostAddress &sender, quint16 senderPort) const;
    void LogDrop(const QString &refusal);
    qint64 Now() const;

    QString m_channel;
    Clock m_clock;
    qint64 m_lastLogMs = 0;
    bool m_loggedOnce = false;
    int m_unlogged = 0;
};
