#include "engine/PlayerDatagramTrust.h"

#include "app/FileLogger.h"
#include "platform/SocketOwnerTable.h"

#include <QElapsedTimer>
#include <QHash>

PlayerDatagramTrust::PlayerDatagramTrust(const QString &channel) : m_channel(channel)
{
}

QStringList PlayerDatagramTrust::Refusals(const PlayerProcesses &player, const QList<Sender> &senders)
{
    QStringList refusals;
    bool looked = false;
    QList<ProcessEntry> own;
    QHash<quint16, bool> playersPorts;
    for (const Sender &sender : senders) {
        if (!sender.address.isEqual(QHostAddress(QHostAddress::LocalHost), QHostAddress::ConvertV4MappedToIPv4)) {
            refusals << QStringLiteral("from %1").arg(sender.address.toString());
            continue;
        }
        if (!looked) {
            looked = true;
            if (!player.List(&own))
                own.clear();
        }
        if (own.isEmpty()) {
            refusals << QStringLiteral("no player process runs");
            continue;
        }
        if (!playersPorts.contains(sender.port)) {
            bool held = false;
            for (const ProcessEntry &p : qAsConst(own)) {
                if (SocketOwnerTable::Current()->OwnsLoopbackUdpPort(p.pid, sender.port)) {
                    held = true;
                    break;
                }
            }
            playersPorts.insert(sender.port, held);
        }
        refusals << (playersPorts.value(sender.port) ? QString()
                                                     : QStringLiteral("port %1 is not the player's").arg(sender.port));
    }
    return refusals;
}

void PlayerDatagramTrust::Drop(const QString &refusal)
{
    const qint64 now = Now();
    if (m_loggedOnce && now - m_lastLogMs < kLogIntervalMs) {
        ++m_unlogged;
        return;
    }
    LogWarn(QStringLiteral("%1: datagram dropped, %2 (%3 more dropped unlogged)")
                .arg(m_channel, refusal)
                .arg(m_unlogged));
    m_loggedOnce = true;
    m_lastLogMs = now;
    m_unlogged = 0;
}

qint64 PlayerDatagramTrust::Now() const
{
    if (m_clock)
        return m_clock();
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}
