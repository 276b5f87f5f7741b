// The stand-in platform's patience with a slow client, spoken to over a plain
// socket: a client whose thread a busy machine held between its connect and
// its request (or in the middle of it) still gets its answer, as from a real
// server; an idle kept connection still goes after the keep-alive time; and a
// stop does not wait for a client that says nothing.
#include "platform-sim/PlatformSim.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

namespace {

// httplib's own wait, shortened for these tests: the stand-in closed a
// connection that sent nothing for this long, its first request too.
const int kKeepAliveSeconds = 1;
// Longer than that: what a client held by a busy machine may take.
const auto kHeld = std::chrono::milliseconds(kKeepAliveSeconds * 1000 + 700);
// Only keeps a broken run from hanging.
const int kBoundMs = 30000;

class Connection
{
public:
    explicit Connection(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~Connection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool connected() const { return m_connected; }

    bool send(const std::string &bytes)
    {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }

    // One answer (head and a body of its Content-Length); empty when the
    // server closed the connection first.
    std::string answer()
    {
        std::string got;
        size_t want = std::string::npos;
        while (got.size() < want) {
            const ssize_t n = receive(got);
            if (n <= 0)
                return std::string();
            const size_t head = got.find("\r\n\r\n");
            if (want == std::string::npos && head != std::string::npos) {
                const size_t at = got.find("Content-Length: ");
                want = head + 4 + (at < head ? std::stoul(got.substr(at + 16)) : 0);
            }
        }
        return got;
    }

    // Whether the server closed the connection (rather than sending more).
    bool closedByServer()
    {
        std::string rest;
        return receive(rest) == 0 && rest.empty();
    }

private:
    ssize_t receive(std::string &into)
    {
        pollfd pfd{m_fd, POLLIN, 0};
        if (::poll(&pfd, 1, kBoundMs) <= 0)
            return -1;
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0)
            into.append(buffer, size_t(n));
        return n;
    }

    int m_fd = -1;
    bool m_connected = false;
};

const std::string kRequest = "GET /login/echo?slow=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";

class SlowClients : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sim.server().set_keep_alive_timeout(kKeepAliveSeconds);
        sim.server().set_read_timeout(kKeepAliveSeconds, 0);
        sim.server().set_write_timeout(kKeepAliveSeconds, 0);
        ASSERT_TRUE(sim.start(0));
    }

    sim::PlatformSim sim;
};

TEST_F(SlowClients, AClientHeldBeforeOrWithinItsRequestIsAnswered)
{
    const struct
    {
        const char *name;
        size_t sentAtOnce;  // of the request, before the client is held
    } cases[] = {
        {"held between its connect and its request", 0},
        {"held between its head's lines", kRequest.find("\r\n") + 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Connection connection(sim.port());
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(kRequest.substr(0, c.sentAtOnce)));
        std::this_thread::sleep_for(kHeld);
        ASSERT_TRUE(connection.send(kRequest.substr(c.sentAtOnce)));
        const std::string answer = connection.answer();
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    }
    EXPECT_EQ(sim.requestsTo("/login/echo").size(), 2u);
}

TEST_F(SlowClients, AnIdleKeptConnectionStillGoesAfterTheKeepAliveTime)
{
    Connection connection(sim.port());
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send(kRequest));
    ASSERT_EQ(connection.answer().rfind("HTTP/1.1 200", 0), 0u);
    // A second request at once rides on it.
    ASSERT_TRUE(connection.send(kRequest));
    ASSERT_EQ(connection.answer().rfind("HTTP/1.1 200", 0), 0u);
    // Then nothing: the server closes it after its keep-alive time.
    EXPECT_TRUE(connection.closedByServer());
}

TEST_F(SlowClients, AStopDoesNotWaitForASilentClient)
{
    Connection silent(sim.port());
    ASSERT_TRUE(silent.connected());
    Connection halfway(sim.port());
    ASSERT_TRUE(halfway.connected());
    ASSERT_TRUE(halfway.send(kRequest.substr(0, 10)));
    // Both are being waited for when the server stops.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        sim.stop();
        stopped = true;
    });
    // The stand-in would wait a minute for each: far longer than this bound.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
    while (!stopped && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(stopped) << "the stop waited for the silent clients";
    stopper.join();
    EXPECT_TRUE(silent.closedByServer());
    EXPECT_TRUE(halfway.closedByServer());
}

} // namespace
