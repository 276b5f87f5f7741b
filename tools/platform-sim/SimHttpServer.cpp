#include "platform-sim/SimHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace sim {

namespace {

// Whether the server still runs (its listening socket is open).
using Serving = std::function<bool()>;

// Waits up to `ms` for the socket to become readable (or writable), in short
// slices, so a stopping server does not wait out a silent client (a socket
// that is ready still counts): > 0 when it is, 0 when the time ran out or the
// server stopped first, < 0 on an error.
int waitFor(socket_t sock, short events, int ms, const Serving &serving)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        pollfd pfd{sock, events, 0};
        const int rc = ::poll(&pfd, 1, int(std::max<long long>(0, std::min<long long>(left, 50))));
        if (rc > 0 || (rc < 0 && errno != EINTR))
            return rc;
        if (left <= 0 || !serving())
            return 0;
    }
}

void ipAndPort(const sockaddr_storage &addr, std::string &ip, int &port)
{
    char text[INET6_ADDRSTRLEN] = {0};
    if (addr.ss_family == AF_INET) {
        const auto *a = reinterpret_cast<const sockaddr_in *>(&addr);
        inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto *a = reinterpret_cast<const sockaddr_in6 *>(&addr);
        inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        port = ntohs(a->sin6_port);
    }
    ip = text;
}

// A socket stream that rewrites the request line of each request it is told
// is starting, and passes everything else through unchanged.
class RequestLineStream : public httplib::Stream
{
public:
    RequestLineStream(socket_t sock, int readTimeoutMs, int writeTimeoutMs, Serving serving)
        : m_sock(sock), m_readTimeoutMs(readTimeoutMs), m_writeTimeoutMs(writeTimeoutMs), m_serving(std::move(serving))
    {
    }

    void beginRequest() { m_atRequestLine = true; }
    bool hasBuffered() const { return m_outPos < m_out.size() || !m_in.empty(); }

    bool is_readable() const override { return hasBuffered() || waitFor(m_sock, POLLIN, m_readTimeoutMs, m_serving) > 0; }
    bool is_writable() const override { return waitFor(m_sock, POLLOUT, m_writeTimeoutMs, m_serving) > 0; }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_atRequestLine) {
            m_atRequestLine = false;
            if (!takeRequestLine())
                return -1;
        }
        if (m_outPos < m_out.size())
            return copyOut(m_out, m_outPos, ptr, size);
        if (m_in.empty()) {
            // Read ahead in blocks: httplib asks for headers a byte at a time.
            char buf[4096];
            const ssize_t n = receive(buf, sizeof buf);
            if (n <= 0)
                return n;
            m_in.append(buf, size_t(n));
        }
        size_t pos = 0;
        const ssize_t n = copyOut(m_in, pos, ptr, size);
        m_in.erase(0, pos);
        return n;
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t n;
        do {
            n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getpeername(m_sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            ipAndPort(addr, ip, port);
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getsockname(m_sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            ipAndPort(addr, ip, port);
    }

    socket_t socket() const override { return m_sock; }

private:
    ssize_t receive(char *ptr, size_t size)
    {
        if (waitFor(m_sock, POLLIN, m_readTimeoutMs, m_serving) <= 0)
            return -1;
        ssize_t n;
        do {
            n = ::recv(m_sock, ptr, size, 0);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    static ssize_t copyOut(const std::string &from, size_t &pos, char *ptr, size_t size)
    {
        const size_t n = std::min(size, from.size() - pos);
        std::memcpy(ptr, from.data() + pos, n);
        pos += n;
        return ssize_t(n);
    }

    // Reads up to the end of the request line and queues it, rewritten when
    // its target holds more than one "?". False when the peer closed first.
    bool takeRequestLine()
    {
        static const size_t kMaxLine = 64 * 1024;
        size_t eol;
        while ((eol = m_in.find("\r\n")) == std::string::npos) {
            if (m_in.size() > kMaxLine)
                break;  // httplib refuses it on its own
            char buf[4096];
            const ssize_t n = receive(buf, sizeof buf);
            if (n <= 0)
                return !m_in.empty();
            m_in.append(buf, size_t(n));
        }
        if (eol == std::string::npos) {
            m_out.clear();
            m_outPos = 0;
            return true;
        }
        std::string line = m_in.substr(0, eol + 2);
        m_in.erase(0, eol + 2);
        const size_t first = line.find(' ');
        const size_t last = line.rfind(' ');
        if (first != std::string::npos && last > first) {
            const std::string target = line.substr(first + 1, last - first - 1);
            const size_t q = target.find('?');
            if (q != std::string::npos && target.find('?', q + 1) != std::string::npos) {
                std::string rewritten = target.substr(0, q + 1);
                for (size_t i = q + 1; i < target.size(); ++i)
                    rewritten += target[i] == '?' ? std::string("%3F") : std::string(1, target[i]);
                line = line.substr(0, first + 1) + rewritten + line.substr(last) +
                       SimHttpServer::kOriginalTargetHeader + std::string(": ") + target + "\r\n";
            }
        }
        m_out = line;
        m_outPos = 0;
        return true;
    }

    socket_t m_sock;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    Serving m_serving;
    bool m_atRequestLine = false;
    std::string m_in;   // bytes read from the socket, not handed out yet
    std::string m_out;  // the (rewritten) request line being handed out
    size_t m_outPos = 0;
};

} // namespace

bool SimHttpServer::process_and_close_socket(socket_t sock)
{
    const Serving serving = [this] { return svr_sock_ != INVALID_SOCKET; };
    RequestLineStream stream(sock, kStalledClientMs, kStalledClientMs, serving);
    bool ok = false;
    size_t left = keep_alive_max_count_;
    while (left > 0 && serving()) {
        // The first request is on its way (the client connected for it);
        // the next one of a kept connection may never come.
        const bool first = left == keep_alive_max_count_;
        const int waitMs = first ? kStalledClientMs : int(keep_alive_timeout_sec_ * 1000);
        if (!stream.hasBuffered() && waitFor(sock, POLLIN, waitMs, serving) <= 0)
            break;
        bool closed = false;
        stream.beginRequest();
        ok = process_request(stream, left == 1, closed, [](httplib::Request &) {});
        if (!ok || closed)
            break;
        --left;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace sim
