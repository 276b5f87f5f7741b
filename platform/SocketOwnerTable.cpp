#include "platform/SocketOwnerTable.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSet>

#include <climits>
#include <cstring>
#include <unistd.h>

std::atomic<SocketOwnerTable *> SocketOwnerTable::s_current{nullptr};

SocketOwnerTable *SocketOwnerTable::Current()
{
    SocketOwnerTable *table = s_current.load();
    if (table)
        return table;
    static ProcFsSocketOwnerTable procTable;
    return &procTable;
}

void SocketOwnerTable::SetCurrent(SocketOwnerTable *table)
{
    s_current.store(table);
}

ProcFsSocketOwnerTable::ProcFsSocketOwnerTable(const QString &procRoot) : m_procRoot(procRoot)
{
}

namespace {

// The address of a socket list line: 8 hex digits (IPv4) or 32 (IPv6), each
// group of 8 a 32-bit word in the kernel's byte order, which is this
// machine's. Null when the text is neither.
QHostAddress ParseAddress(const QByteArray &hex)
{
    if (hex.size() != 8 && hex.size() != 32)
        return QHostAddress();
    quint8 bytes[16];
    for (int word = 0; word < hex.size() / 8; ++word) {
        bool ok = false;
        const quint32 value = hex.mid(word * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return QHostAddress();
        std::memcpy(bytes + word * 4, &value, 4);
    }
    if (hex.size() == 8)
        return QHostAddress(quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3]);
    QHostAddress address(bytes);
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4) : address;
}

bool ReachableFromLoopback(const QHostAddress &address)
{
    return address.isLoopback() || address == QHostAddress(QHostAddress::AnyIPv4)
           || address == QHostAddress(QHostAddress::AnyIPv6);
}

// Calls take(uid, inode) for each socket of one list file bound at the port
// where a loopback datagram can come from.
template <typename Take>
void ForEachSocketAt(const QString &path, quint16 port, Take take)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    file.readLine();  // the heading
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...
        if (fields.size() < 10)
            continue;
        const QList<QByteArray> local = fields.at(1).split(':');
        bool ok = false;
        if (local.size() != 2 || local.at(1).toUInt(&ok, 16) != port || !ok)
            continue;
        if (!ReachableFromLoopback(ParseAddress(local.at(0))))
            continue;
        bool uidOk = false;
        const uint uid = fields.at(7).toUInt(&uidOk);
        take(uidOk, uid, fields.at(9));
    }
}

// The inodes of the sockets of one list file bound at the port.
void CollectInodes(const QString &path, quint16 port, QSet<QByteArray> &inodes)
{
    ForEachSocketAt(path, port, [&inodes](bool, uint, const QByteArray &inode) {
        if (inode != "0")
            inodes.insert(inode);
    });
}

} // namespace

bool ProcFsSocketOwnerTable::OwnsLoopbackUdpPort(qint64 pid, quint16 port) const
{
    if (pid <= 0 || port == 0)
        return false;
    QSet<QByteArray> inodes;
    CollectInodes(m_procRoot + QStringLiteral("/net/udp"), port, inodes);
    CollectInodes(m_procRoot + QStringLiteral("/net/udp6"), port, inodes);
    if (inodes.isEmpty())
        return false;
    const QString fdDir = m_procRoot + QStringLiteral("/%1/fd").arg(pid);
    const QStringList fds = QDir(fdDir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        char target[PATH_MAX + 1];
        const QByteArray link = QFile::encodeName(fdDir + QLatin1Char('/') + fd);
        const ssize_t n = ::readlink(link.constData(), target, PATH_MAX);
        if (n <= 0)
            continue;
        const QByteArray text(target, int(n));
        if (text.startsWith("socket:[") && text.endsWith(']') && inodes.contains(text.mid(8, text.size() - 9)))
            return true;
    }
    return false;
}

QList<uint> SocketOwnerTable::LoopbackUdpPortOwners(quint16) const
{
    return {};
}

QList<uint> ProcFsSocketOwnerTable::LoopbackUdpPortOwners(quint16 port) const
{
    QList<uint> owners;
    if (port == 0)
        return owners;
    bool unreadable = false;
    const auto take = [&](bool uidOk, uint uid, const QByteArray &) {
        if (!uidOk)
            unreadable = true;
        else if (!owners.contains(uid))
            owners.append(uid);
    };
    ForEachSocketAt(m_procRoot + QStringLiteral("/net/udp"), port, take);
    ForEachSocketAt(m_procRoot + QStringLiteral("/net/udp6"), port, take);
    // A socket whose owner cannot be read could be anybody's.
    if (unreadable)
        owners.append(uint(-1));
    return owners;
}

QList<uint> FakeSocketOwnerTable::LoopbackUdpPortOwners(quint16 port) const
{
    QList<uint> owners;
    for (const Owner &owner : m_owners) {
        if (owner.port == port && !owners.contains(owner.uid))
            owners.append(owner.uid);
    }
    return owners;
}

bool FakeSocketOwnerTable::OwnsLoopbackUdpPort(qint64 pid, quint16 port) const
{
    for (const Owned &owned : m_owned) {
        if (owned.pid == pid && owned.port == port)
            return true;
    }
    return false;
}
