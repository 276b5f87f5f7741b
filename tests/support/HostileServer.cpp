/*
 * Plays a fixed script of bytes to each client that connects on the loopback address. start opens
 * the socket and runs acceptLoop on its own thread, which gives each connection a worker running
 * serve; that reads one request, then sends the steps. m_mutex guards the open sockets and the
 * last request, and m_wake cuts short the waits of the workers. stop raises the flag, shuts the
 * sockets down to free blocked calls, and only then joins the threads.
 */
#include "support/HostileServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <zlib.h>

HostileServer::HostileServer(std::vector<Step> script, bool holdOpen)
    : m_script(std::move(script))
    , m_holdOpen(holdOpen)
{
}

HostileServer::~HostileServer()
{
    stop();
}

bool HostileServer::start()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void HostileServer::stop()
{
    {
        // The flag is raised under the mutex, so no waiter on m_wake misses it between its check
        // and its sleep. A connection being accepted is either in m_open already or meets the flag
        // in acceptLoop.
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_stopping.exchange(true))
            return;
        // Shutdown wakes the blocked accept and recv calls but keeps the descriptors, so their
        // numbers are not reused while a thread still holds them.
        if (m_listen >= 0)
            ::shutdown(m_listen, SHUT_RDWR);
        for (int fd : m_open)
            ::shutdown(fd, SHUT_RDWR);
    }
    m_wake.notify_all();
    // The acceptor goes first: it alone adds workers, so the list stands still for the loop below.
    // The mutex is free by now because serve needs it to finish.
    if (m_acceptor.joinable())
        m_acceptor.join();
    for (std::thread &t : m_workers) {
        if (t.joinable())
            t.join();
    }
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
}

std::string HostileServer::origin() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

long long HostileServer::scriptBytes() const
{
    long long total = 0;
    // With the header's example: 17 + 8 * 200000 + 2 = 1600019 bytes.
    for (const Step &s : m_script)
        total += (long long)s.bytes.size() * s.repeat;
    return total;
}

std::string HostileServer::lastRequest() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_lastRequest;
}

std::string HostileServer::Head(const std::string &statusLine, const std::vector<std::string> &headers)
{
    std::string head = statusLine + "\r\n";
    for (const std::string &h : headers)
        head += h + "\r\n";
    return head + "\r\n";
}

// "hello" gives "5\r\nhello\r\n", and 26 bytes get the size "1a". Empty bytes give "0\r\n\r\n",
// the chunk that ends a body.
std::string HostileServer::Chunk(const std::string &bytes)
{
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    return size + bytes + "\r\n";
}

std::string HostileServer::Gzip(const std::string &bytes, long long count)
{
    z_stream z{};
    std::string out;
    // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return out;
    char buffer[65536];
    // One round more than count: for count 2, rounds 0 and 1 feed the bytes and round 2 feeds
    // nothing but finishes the stream. Only the compressed output grows in memory.
    for (long long i = 0; i <= count; ++i) {
        const bool last = i == count;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
        z.avail_in = last ? 0 : uInt(bytes.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

// Returns false once the server is stopping, also when there is no time to wait, so serve can use
// it as its check after every sending.
bool HostileServer::pause(int ms)
{
    if (ms <= 0)
        return !m_stopping;
    std::unique_lock<std::mutex> guard(m_mutex);
    m_wake.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_stopping.load(); });
    return !m_stopping;
}

void HostileServer::acceptLoop()
{
    while (!m_stopping) {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_stopping) {
            ::close(fd);
            return;
        }
        ++m_connections;
        // Listed before the worker starts, so serve finds its entry when it removes it.
        m_open.push_back(fd);
        m_workers.emplace_back([this, fd] { serve(fd); });
    }
}

void HostileServer::serve(int fd)
{
    // The request: its head, then as many body bytes as it announces.
    std::string request;
    char buffer[65536];
    size_t headEnd = std::string::npos;
    long long bodyLength = 0;
    while (!m_stopping) {
        // The 4 is the blank line's "\r\n\r\n": a head of 100 bytes announcing 20 more is complete
        // at 124.
        if (headEnd != std::string::npos && request.size() >= headEnd + 4 + size_t(bodyLength))
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, size_t(n));
        if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
            const std::string head = request.substr(0, headEnd);
            size_t line = 0;
            while ((line = head.find("\r\n", line)) != std::string::npos) {
                line += 2;
                if (strncasecmp(head.c_str() + line, "Content-Length:", 15) == 0)
                    bodyLength = std::atoll(head.c_str() + line + 15);
            }
        }
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_lastRequest = request;
    }
    // A client that left before its head was complete gets nothing of the script.
    bool open = headEnd != std::string::npos;
    for (const Step &step : m_script) {
        for (long long i = 0; open && i < step.repeat; ++i) {
            size_t done = 0;
            while (open && done < step.bytes.size()) {
                // Without MSG_NOSIGNAL, a client that closed its end would kill the whole process
                // with SIGPIPE. A send may take only part of the bytes, hence done.
                const ssize_t n = ::send(fd, step.bytes.data() + done, step.bytes.size() - done, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    open = false;  // the client went away
                else {
                    done += size_t(n);
                    m_sent += n;
                }
            }
            open = open && pause(step.pauseMs);
        }
    }
    if (open && m_holdOpen) {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_wake.wait(guard, [this] { return m_stopping.load(); });
    }
    // Unlisting and closing share one lock, so stop cannot shut down a number that already belongs
    // to another socket.
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto it = m_open.begin(); it != m_open.end(); ++it) {
        if (*it == fd) {
            m_open.erase(it);
            break;
        }
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}
