// Which process holds a loopback UDP socket: read from the real /proc for the
// test's own sockets, and from a /proc look-alike for the list formats.

#include "platform/SocketOwnerTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <unistd.h>

namespace {

void WriteText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void AddDescriptor(const QString &root, qint64 pid, int fd, const QByteArray &target)
{
    const QString dir = QStringLiteral("%1/%2/fd").arg(root).arg(pid);
    QDir().mkpath(dir);
    const QByteArray link = QFile::encodeName(QStringLiteral("%1/%2").arg(dir).arg(fd));
    ASSERT_EQ(::symlink(target.constData(), link.constData()), 0);
}

const char kHeading[] = "   sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
                        "inode ref pointer drops\n";

} // namespace

TEST(SocketOwnerTable, TheTestsOwnLoopbackSocketsAreFoundAndNoOtherProcessOwnsThem)
{
    QUdpSocket v4;
    ASSERT_TRUE(v4.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QUdpSocket any;
    ASSERT_TRUE(any.bind(QHostAddress(QHostAddress::Any), 0));
    QUdpSocket elsewhere;  // bound, then closed: its port names nothing
    ASSERT_TRUE(elsewhere.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 closedPort = elsewhere.localPort();
    elsewhere.close();

    ProcFsSocketOwnerTable table;
    const qint64 me = ::getpid();
    EXPECT_TRUE(table.OwnsLoopbackUdpPort(me, v4.localPort()));
    EXPECT_TRUE(table.OwnsLoopbackUdpPort(me, any.localPort()));
    EXPECT_FALSE(table.OwnsLoopbackUdpPort(::getppid(), v4.localPort()));
    EXPECT_FALSE(table.OwnsLoopbackUdpPort(me, closedPort));
    EXPECT_FALSE(table.OwnsLoopbackUdpPort(me, 0));
    EXPECT_FALSE(table.OwnsLoopbackUdpPort(0, v4.localPort()));
    EXPECT_EQ(SocketOwnerTable::Current()->OwnsLoopbackUdpPort(me, v4.localPort()), true);
}

TEST(SocketOwnerTable, TheSocketListsAreReadByAddressPortAndInode)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Port 0x7533 = 30003 on 127.0.0.1 (inode 101), on another address
    // 10.0.0.5 (102), on 0.0.0.0 (103); port 30004 (104); IPv6: ::1 (201),
    // ::ffff:127.0.0.1 (202), :: (203), 2001:db8::1 (204); a short line.
    WriteText(root.path() + "/net/udp",
              QByteArray(kHeading)
                  + "  1: 0100007F:7533 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 101 2 0 0\n"
                  + "  2: 0500000A:7533 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 102 2 0 0\n"
                  + "  3: 00000000:7533 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 103 2 0 0\n"
                  + "  4: 0100007F:7534 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 104 2 0 0\n"
                  + "  5: 0100007F:7533\n");
    WriteText(root.path() + "/net/udp6",
              QByteArray(kHeading)
                  + "  1: 00000000000000000000000001000000:7535 00000000000000000000000000000000:0000 07 "
                    "00000000:00000000 00:00000000 00000000  1000        0 201 2 0 0\n"
                  + "  2: 0000000000000000FFFF00000100007F:7536 00000000000000000000000000000000:0000 07 "
                    "00000000:00000000 00:00000000 00000000  1000        0 202 2 0 0\n"
                  + "  3: 00000000000000000000000000000000:7537 00000000000000000000000000000000:0000 07 "
                    "00000000:00000000 00:00000000 00000000  1000        0 203 2 0 0\n"
                  + "  4: B80D0120000000000000000001000000:7538 00000000000000000000000000000000:0000 07 "
                    "00000000:00000000 00:00000000 00000000  1000        0 204 2 0 0\n");
    const struct
    {
        const char *label;
        QByteArray descriptor;  // what the process's one descriptor links to
        quint16 port;
        bool owned;
    } rows[] = {
        {"127.0.0.1", "socket:[101]", 30003, true},
        {"another address", "socket:[102]", 30003, false},
        {"the any address", "socket:[103]", 30003, true},
        {"another port's socket", "socket:[104]", 30003, false},
        {"a file, not a socket", "/tmp/101", 30003, false},
        {"a pipe", "pipe:[101]", 30003, false},
        {"::1", "socket:[201]", 30005, true},
        {"::ffff:127.0.0.1", "socket:[202]", 30006, true},
        {"::", "socket:[203]", 30007, true},
        {"a global IPv6 address", "socket:[204]", 30008, false},
        {"a port nothing holds", "socket:[101]", 30009, false},
    };
    qint64 pid = 1000;
    for (const auto &row : rows) {
        ++pid;
        AddDescriptor(root.path(), pid, 0, "/dev/null");
        AddDescriptor(root.path(), pid, 7, row.descriptor);
        EXPECT_EQ(ProcFsSocketOwnerTable(root.path()).OwnsLoopbackUdpPort(pid, row.port), row.owned) << row.label;
    }
    // A process without a descriptor folder, and no socket lists at all.
    EXPECT_FALSE(ProcFsSocketOwnerTable(root.path()).OwnsLoopbackUdpPort(99999, 30003));
    EXPECT_FALSE(ProcFsSocketOwnerTable(root.path() + "/none").OwnsLoopbackUdpPort(1001, 30003));
}

TEST(SocketOwnerTable, TheFakeOwnsWhatTheTestAdded)
{
    FakeSocketOwnerTable fake;
    fake.Add(42, 30003);
    EXPECT_TRUE(fake.OwnsLoopbackUdpPort(42, 30003));
    EXPECT_FALSE(fake.OwnsLoopbackUdpPort(43, 30003));
    EXPECT_FALSE(fake.OwnsLoopbackUdpPort(42, 30004));
    SocketOwnerTable::SetCurrent(&fake);
    EXPECT_EQ(SocketOwnerTable::Current(), &fake);
    SocketOwnerTable::SetCurrent(nullptr);
    EXPECT_NE(SocketOwnerTable::Current(), &fake);
}

// Whose socket a loopback datagram came from: the uid column of the socket
// lists, for the sockets a loopback datagram can come from.
TEST(SocketOwnerTable, TheOwnersOfAPortAreTheUidsOfItsLoopbackSockets)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Port 0x7533 = 30003: 127.0.0.1 of uid 1000 and 0.0.0.0 of uid 1000;
    // 0x7534: 127.0.0.1 of uid 65534; 0x7535: 10.0.0.5 of uid 65534 only;
    // 0x7536: 127.0.0.1 of uid 1000 and of uid 65534; 0x7537: an unreadable
    // uid; IPv6 0x7538: :: of uid 1001.
    WriteText(root.path() + "/net/udp",
              QByteArray(kHeading)
                  + "  1: 0100007F:7533 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 101 2 0 0\n"
                  + "  2: 00000000:7533 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 102 2 0 0\n"
                  + "  3: 0100007F:7534 00000000:0000 07 00000000:00000000 00:00000000 00000000 65534        0 103 2 0 0\n"
                  + "  4: 0500000A:7535 00000000:0000 07 00000000:00000000 00:00000000 00000000 65534        0 104 2 0 0\n"
                  + "  5: 0100007F:7536 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 105 2 0 0\n"
                  + "  6: 0100007F:7536 00000000:0000 07 00000000:00000000 00:00000000 00000000 65534        0 106 2 0 0\n"
                  + "  7: 0100007F:7537 00000000:0000 07 00000000:00000000 00:00000000 00000000  x1000       0 107 2 0 0\n");
    WriteText(root.path() + "/net/udp6",
              QByteArray(kHeading)
                  + "  1: 00000000000000000000000000000000:7538 00000000000000000000000000000000:0000 07 "
                    "00000000:00000000 00:00000000 00000000  1001        0 201 2 0 0\n");
    const struct
    {
        quint16 port;
        QList<uint> owners;
    } rows[] = {
        {30003, {1000}},
        {30004, {65534}},
        {30005, {}},
        {30006, {1000, 65534}},
        {30007, {uint(-1)}},
        {30008, {1001}},
        {30009, {}},
        {0, {}},
    };
    const ProcFsSocketOwnerTable table(root.path());
    for (const auto &row : rows)
        EXPECT_EQ(table.LoopbackUdpPortOwners(row.port), row.owners) << row.port;

    // The real lists: the test's own socket is its user's; a closed one, nobody's.
    QUdpSocket mine;
    ASSERT_TRUE(mine.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QUdpSocket gone;
    ASSERT_TRUE(gone.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 gonePort = gone.localPort();
    gone.close();
    const ProcFsSocketOwnerTable real;
    EXPECT_EQ(real.LoopbackUdpPortOwners(mine.localPort()), QList<uint>{uint(::geteuid())});
    EXPECT_EQ(real.LoopbackUdpPortOwners(gonePort), QList<uint>{});

    // The fake names whom the test added; the base names nobody.
    FakeSocketOwnerTable fake;
    fake.AddOwner(30003, 65534);
    EXPECT_EQ(fake.LoopbackUdpPortOwners(30003), QList<uint>{65534});
    EXPECT_EQ(fake.LoopbackUdpPortOwners(30004), QList<uint>{});
}
