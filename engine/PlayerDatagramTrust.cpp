#include "engine/PlayerDatagramTrust.h"

#include "app/FileLogger.h"
#include "platform/ProcessTable.h"
#include "platform/SocketOwnerTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>

PlayerDatagramTrust::PlayerDatagramTrust(const QString &channel) : m_channel(channel)
{
}

bool PlayerDatagramTrust::Believes(const QString &processName, const QHostAddress &sender, quint16 senderPort)
{
    const QString refusal = Refusal(processName, sender, senderPort);
    if (refusal.isEmpty())
        return true;
    LogDrop(refusal);
    return false;
}

QString PlayerDatagramTrust::Refusal(const QString &processName, const QHostAddress &sender,
                                     quint16 senderPort) const
{
    if (!sender.isEqual(QHostAddress(QHostAddress::LocalHost), QHostAddress::ConvertV4MappedToIPv4))
        return QStringLiteral("from %1").arg(sender.toString());
    const QString exe = ProcessTable::NativeExecutableName(processName.simplified());
    QList<ProcessEntry> processes;
    if (exe.isEmpty() || !ProcessTable::Current()->Snapshot(processes))
        return QStringLiteral("no player process runs");
    bool playerRuns = false;
    for (const ProcessEntry &p : qAsConst(processes)) {
        if (QFile::decodeName(p.exeName) != exe)
            continue;
        playerRuns = true;
        if (SocketOwnerTable::Current()->OwnsLoopbackUdpPort(p.pid, senderPort))
            return QString();
    }
    if (!playerRuns)
        return QStringLiteral("no player process runs");
    return QStringLiteral("port %1 is not the player's").arg(senderPort);
}

void PlayerDatagramTrust::LogDrop(const QString &refusal)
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
