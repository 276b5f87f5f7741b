#pragma once

#include <QList>
#include <QString>

#include <atomic>

// Which process holds a loopback UDP socket: a datagram's sender port names
// a socket, and only the process that has that socket among its descriptors
// can have sent it.
class SocketOwnerTable
{
public:
    virtual ~SocketOwnerTable() = default;

    // True when the process pid holds a UDP socket bound to the given port on
    // the loopback or the any address (IPv4 or IPv6), the sockets from which
    // a datagram from 127.0.0.1:port can come.
    virtual bool OwnsLoopbackUdpPort(qint64 pid, quint16 port) const = 0;
    // The users (uids) owning the UDP sockets bound at the port on the
    // loopback or the any address, the sockets from which a datagram from
    // 127.0.0.1:port can come; empty when none is bound there (any more).
    // A table that cannot tell names nobody.
    virtual QList<uint> LoopbackUdpPortOwners(quint16 port) const;

    // The table in use: the /proc reader unless a test installed another one.
    static SocketOwnerTable *Current();
    // Installs `table` (not owned); nullptr goes back to the /proc reader.
    static void SetCurrent(SocketOwnerTable *table);

private:
    static std::atomic<SocketOwnerTable *> s_current;
};

// Reads the socket list of <procRoot>/net/udp and udp6 for the inodes bound
// at the port, then looks for "socket:[inode]" among the links in
// <procRoot>/<pid>/fd.
class ProcFsSocketOwnerTable : public SocketOwnerTable
{
public:
    explicit ProcFsSocketOwnerTable(const QString &procRoot = QStringLiteral("/proc"));

    bool OwnsLoopbackUdpPort(qint64 pid, quint16 port) const override;
    QList<uint> LoopbackUdpPortOwners(quint16 port) const override;

private:
    QString m_procRoot;
};

// A table the test fills by hand.
class FakeSocketOwnerTable : public SocketOwnerTable
{
public:
    void Add(qint64 pid, quint16 port) { m_owned.append({pid, port}); }
    // A socket of the user uid bound at the port.
    void AddOwner(quint16 port, uint uid) { m_owners.append({port, uid}); }
    void Clear()
    {
        m_owned.clear();
        m_owners.clear();
    }

    bool OwnsLoopbackUdpPort(qint64 pid, quint16 port) const override;
    QList<uint> LoopbackUdpPortOwners(quint16 port) const override;

private:
    struct Owner
    {
        quint16 port;
        uint uid;
    };
    QList<Owner> m_owners;
    struct Owned
    {
        qint64 pid;
        quint16 port;
    };
    QList<Owned> m_owned;
};
