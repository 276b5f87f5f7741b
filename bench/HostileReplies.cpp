// How long a blocking API call takes, how long its thread's event loop stalls
// and how much memory it takes when the server is hostile, for the transport
// (DataDriver, bounded engine) and, as the reference, the stock Qt engine
// driven the same way (local event loop, single-shot time-out timer).
//
//   bench_HostileReplies [time-out in ms, default 5000] [rounds, default 2]
//
// Each scenario runs once a round on each engine, in an order that alternates
// from scenario to scenario and from round to round (so every scenario meets
// each engine first once in two rounds). Every call of the transport counts
// in the last line.
// Each scenario prints: the time until the call returned (the target is the
// time-out plus a small margin), the longest gap between two ticks of a 20 ms
// timer on the calling thread (a starved thread shows here), the growth of the
// peak resident memory during the call, and the outcome.

#include "data/net/DataDriver.h"
#include "support/HostileServer.h"

#include "bench/BenchChild.h"
#include "bench/support/BenchPairs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using bench::ResetPeak;
using bench::StatusKb;

struct Run
{
    double seconds = 0;
    double worstGapMs = 0;
    double peakGrowthMiB = 0;
    std::string outcome;
};

Run Measure(const std::function<std::string()> &call)
{
    Run run;
    QTimer tick;
    QElapsedTimer clock, gap;
    qint64 worst = 0;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        worst = std::max(worst, gap.restart());
    });
    ResetPeak();
    const long before = StatusKb("VmRSS:");
    gap.start();
    clock.start();
    tick.start();
    run.outcome = call();
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.worstGapMs = double(std::max(worst, gap.elapsed()));
    run.peakGrowthMiB = (StatusKb("VmHWM:") - before) / 1024.0;
    return run;
}

std::string Ours(const std::string &url, int timeoutMs)
{
    DataDriver::SetRequestTimeoutMs(timeoutMs);
    DataDriver driver;
    int status = -1;
    const QString text = driver.Request(DataDriver::MethodGet, QString::fromStdString(url), QString(), QString(), &status);
    return "status " + std::to_string(status) + ", " + std::to_string(text.size()) + " chars";
}

std::string Stock(const std::string &url, int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(QString::fromStdString(url))));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    std::string outcome = reply->isFinished() ? "finished" : "timed out";
    if (reply->isFinished()) {
        outcome += ", status " + std::to_string(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())
                   + ", " + std::to_string(reply->readAll().size()) + " bytes";
    }
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->abort();
    delete reply;
    return outcome;
}

struct Scenario
{
    const char *name;
    std::vector<HostileServer::Step> script;
    bool holdOpen;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int timeoutMs = argc >= 2 ? std::max(100, std::atoi(argv[1])) : 5000;

    std::string block;
    for (int i = 0; i < 1000; ++i)
        block += "X-Filler-" + std::to_string(i) + ": some value\r\n";
    const std::string mib(1 << 20, '7');
    const std::string bomb = HostileServer::Gzip(std::string(1 << 20, ' '), 300);
    const std::vector<Scenario> scenarios = {
        {"200,000 header lines",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n"}, {block, 200}, {"\r\n{}"}}, false},
        {"header lines without end (one in 20 ms)", {{"HTTP/1.1 200 OK\r\n"}, {"X-Slow: 1\r\n", 100000000, 20}},
         true},
        {"300 MB reply body, length announced",
         {{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(300LL << 20) + "\r\n\r\n"}, {mib, 300}}, false},
        {"300 MB reply body, chunked",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"}, {HostileServer::Chunk(mib), 300}, {"0\r\n\r\n"}},
         false},
        {"300 MB of JSON packed with gzip", {{"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: "
                                              + std::to_string(bomb.size()) + "\r\n\r\n" + bomb}},
         false},
    };

    const int rounds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 2;
    bench::PrintLoad();
    std::printf("hostile replies, request time-out %d ms, %d rounds\n", timeoutMs, rounds);
    double slowest = 0;  // the transport's longest call, in seconds
    for (int run = 0; run < rounds * int(scenarios.size()); ++run) {
        // Round after round of every scenario; the first engine alternates.
        const int round = run / int(scenarios.size());
        const size_t index = size_t(run) % scenarios.size();
        const Scenario &s = scenarios[index];
        const bool oursFirst = bench::Pairs::OursFirst(round + int(index));
        for (int turn = 0; turn < 2; ++turn) {
            const int engine = (turn == 0) == oursFirst ? 0 : 1;
            HostileServer server(s.script, s.holdOpen);
            if (!server.start())
                return 1;
            const std::string url = server.origin() + "/api/x";
            const Run r = Measure([&] { return engine == 0 ? Ours(url, timeoutMs) : Stock(url, timeoutMs); });
            std::printf("  %-40s %-9s %7.2f s (time-out %5.2f s)  worst stall %7.0f ms  peak +%7.1f MiB  %s\n",
                        s.name, engine == 0 ? "transport" : "stock", r.seconds, timeoutMs / 1000.0, r.worstGapMs,
                        r.peakGrowthMiB, r.outcome.c_str());
            if (engine == 0)
                slowest = std::max(slowest, r.seconds);
            server.stop();
        }
    }
    // The transport's longest call over the time-out (every call returns by
    // its time-out plus a small margin: target about 1 or less).
    bench::PrintRatio(slowest / (timeoutMs / 1000.0));
    return 0;
}
