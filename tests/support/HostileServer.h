#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback server for replies no well-behaved server sends (a flood of header
// lines, a body cut in the middle, a gigabyte of JSON): every connection reads
// one request (its head and announced body), then plays the script byte for
// byte and closes (or, with holdOpen, stays silent until the server stops).
// It counts what it managed to send, so a test can tell how far a client let
// it get.
//
//   HostileServer server({{"HTTP/1.1 200 OK\r\n"}, {"X-A: b\r\n", 200000}, {"\r\n"}});
//   ASSERT_TRUE(server.start());
//   ... server.origin() + "/any/path" ...
class HostileServer
{
public:
    struct Step
    {
        std::string bytes;
        long long repeat = 1;  // sent this many times in a row
        int pauseMs = 0;       // silence after each sending
    };

    explicit HostileServer(std::vector<Step> script, bool holdOpen = false);
    ~HostileServer();
    HostileServer(const HostileServer &) = delete;
    HostileServer &operator=(const HostileServer &) = delete;

    bool start();
    void stop();
    // "http://127.0.0.1:<port>", no final "/".
    std::string origin() const;

    int connections() const { return m_connections.load(); }
    // Bytes of all scripts that went out before the client stopped taking them.
    long long bytesSent() const { return m_sent.load(); }
    // Every script byte of one connection when nobody stops it.
    long long scriptBytes() const;
    // The last request as received (head and body).
    std::string lastRequest() const;

    // Pieces of a reply head: a status line with CRLF, "Name: value" lines.
    static std::string Head(const std::string &statusLine, const std::vector<std::string> &headers);
    // One chunk of a chunked body ("<hex size>\r\n<bytes>\r\n").
    static std::string Chunk(const std::string &bytes);
    // `count` copies of `bytes` as one gzip member (a compression bomb when
    // count is large).
    static std::string Gzip(const std::string &bytes, long long count = 1);

private:
    void acceptLoop();
    void serve(int fd);
    bool pause(int ms);

    std::vector<Step> m_script;
    bool m_holdOpen = false;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::vector<std::thread> m_workers;
    std::vector<int> m_open;  // connection sockets still open
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::atomic<long long> m_sent{0};
    std::string m_lastRequest;
};
