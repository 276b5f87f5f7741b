// Hostile replies, each beside its honest twin, against every reader of HTTP:
// the transport, the download base, the segmented download and a loop
// downloader. A hostile reply ends as a failure (within the time-out where it
// needs one), with nothing committed and the old file kept; its twin succeeds.
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/DataDriver.h"
#include "data/transfers/base/MyHttpDownloader.h"
#include "data/transfers/files/MultiDownloadsMaster.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"

#include "data/transfers/TransferTestSupport.h"
#include "support/DataDirTest.h"
#include "support/HostileServer.h"
#include "support/WaitUntil.h"

#include <QProgressBar>
#include <QTemporaryDir>

#include <functional>

using namespace transfertest;

namespace {

using Step = HostileServer::Step;

// The time-out of a case whose reply never ends by itself (a server silent or
// endless): only it ends the call, which fails either way.
constexpr int kEndlessReplyMs = 500;
// The time-out of every other case: one that no reply reaches by slowness
// alone (a sanitizer's build, a loaded machine), so a case passes or fails on
// what its reply is; it only keeps a broken run from hanging. The tests wait
// a while longer than it.
constexpr int kSlowRunBoundMs = 60000;
constexpr int kWaitPastBoundMs = kSlowRunBoundMs + 30000;

// A reply as one raw script, played by a server of its own.
struct Raw
{
    std::vector<Step> script;
    bool holdOpen = false;
};

std::string JsonOfSize(size_t size)
{
    return "{\"data\":\"" + std::string(size, 'j') + "\"}";
}

Raw Whole(const std::string &body)
{
    return {{{HostileServer::Head("HTTP/1.1 200 OK", {"Content-Length: " + std::to_string(body.size())}) + body}}};
}

// 1 MiB announced, 512 KiB sent, closed.
Raw CutBody(const std::string &body)
{
    return {{{HostileServer::Head("HTTP/1.1 200 OK", {"Content-Length: " + std::to_string(body.size())})
              + body.substr(0, body.size() / 2)}}};
}

Raw Chunked(const std::string &body, bool lastChunk)
{
    const std::string half = body.substr(0, body.size() / 2);
    std::string bytes = HostileServer::Head("HTTP/1.1 200 OK", {"Transfer-Encoding: chunked"})
                        + HostileServer::Chunk(half) + HostileServer::Chunk(body.substr(half.size()));
    if (!lastChunk)
        return {{{bytes.substr(0, bytes.size() - 7)}}};  // the second chunk cut in its middle
    return {{{bytes + "0\r\n\r\n"}}};
}

// `lines` header lines (a multiple of 1000, or fewer) before the body.
Raw Headers(long long lines, const std::string &body)
{
    std::string block;
    for (int i = 0; i < 1000 && i < lines; ++i)
        block += "X-Filler-" + std::to_string(i) + ": some value\r\n";
    Raw raw;
    raw.script.push_back({"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"});
    raw.script.push_back({block, lines < 1000 ? 1 : lines / 1000});
    raw.script.push_back({"\r\n" + body});
    return raw;
}

// Header lines one by one, without end: only the time-out can end the reply
// (the head limit would take half a minute to reach).
Raw EndlessHeaders()
{
    return {{{"HTTP/1.1 200 OK\r\n"}, {"X-Slow: 1\r\n", 1000000, 60}}, true};
}

// A server that takes the request and never answers a byte.
Raw Silent()
{
    return {{}, true};
}

// A whole head, then the announced body a byte at a time, without end: every
// byte keeps the transfer alive, so only the call's own time-out ends it.
Raw EndlessBody()
{
    return {{{HostileServer::Head("HTTP/1.1 200 OK", {"Content-Length: 1048576"})}, {"j", 1000000, 60}}, true};
}

// A body far past any API reply; with or without its length announced.
Raw Huge(long long mebibytes, bool announced)
{
    const std::string mib(1 << 20, '7');
    if (announced) {
        return {{{HostileServer::Head("HTTP/1.1 200 OK", {"Content-Length: " + std::to_string(mebibytes << 20)})},
                 {mib, mebibytes}}};
    }
    return {{{HostileServer::Head("HTTP/1.1 200 OK", {"Transfer-Encoding: chunked"})},
             {HostileServer::Chunk(mib), mebibytes},
             {"0\r\n\r\n"}}};
}

struct Served
{
    explicit Served(const Raw &raw) : server(raw.script, raw.holdOpen) { started = server.start(); }
    QString Url(const std::string &path) const { return QString::fromStdString(server.origin() + path); }
    HostileServer server;
    bool started = false;
};

TEST(HostileReplies, TheTransportTakesOnlyWholeBoundedReplies)
{
    const std::string mib = JsonOfSize((1 << 20) - 11);  // 1 MiB of JSON
    struct Case
    {
        const char *name;
        Raw raw;
        int status;            // 0: a failed call
        std::string text;
        bool stoppedEarly;     // the call gave up long before the server's end
        int timeoutMs;
    };
    const std::vector<Case> cases = {
        {"cut body", CutBody(mib), 0, "", false, kSlowRunBoundMs},
        {"  twin: whole body", Whole(mib), 200, mib, false, kSlowRunBoundMs},
        {"cut chunked body", Chunked(mib, false), 0, "", false, kSlowRunBoundMs},
        {"  twin: whole chunked body", Chunked(mib, true), 200, mib, false, kSlowRunBoundMs},
        {"200,000 header lines", Headers(200000, "{}"), 0, "", false, kSlowRunBoundMs},
        {"  twin: 40 header lines", Headers(40, "{}"), 200, "{}", false, kSlowRunBoundMs},
        {"header lines without end", EndlessHeaders(), 0, "", true, kEndlessReplyMs},
        {"no answer at all", Silent(), 0, "", false, kEndlessReplyMs},
        {"body without end", EndlessBody(), 0, "", true, kEndlessReplyMs},
        {"600 MB announced", Huge(600, true), 0, "", true, kSlowRunBoundMs},
        {"600 MB unannounced", Huge(600, false), 0, "", true, kSlowRunBoundMs},
        {"  twin: 60 MB", Whole(JsonOfSize(60 << 20)), 200, JsonOfSize(60 << 20), false, kSlowRunBoundMs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Served served(c.raw);
        ASSERT_TRUE(served.started);
        DataDriver::SetRequestTimeoutMs(c.timeoutMs);
        DataDriver driver;
        int status = -1;
        const QString text = driver.Request(DataDriver::MethodGet, served.Url("/rest/x"), QString(), "t", &status);
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(text.toStdString() == c.text) << text.left(80).toStdString();
        if (c.stoppedEarly) {
            EXPECT_LT(served.server.bytesSent(), qint64(DataDriver::ReplyLimitBytes()) + (32 << 20));
            EXPECT_LT(served.server.bytesSent(), served.server.scriptBytes());
        }
    }
    DataDriver::SetRequestTimeoutMs(30000);
}

TEST(HostileReplies, TheTransportNeverUnpacksACompressionBomb)
{
    // 100 MiB of JSON packed into about 100 KiB, sent although not asked for.
    const std::string bomb = HostileServer::Gzip("[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]", 100 << 15);
    Served served({{{HostileServer::Head("HTTP/1.1 200 OK", {"Content-Encoding: gzip",
                                                               "Content-Length: " + std::to_string(bomb.size())})
                     + bomb}}});
    ASSERT_TRUE(served.started);
    DataDriver driver;
    int status = -1;
    const QString text = driver.Request(DataDriver::MethodGet, served.Url("/rest/x"), QString(), "", &status);
    EXPECT_NE(served.server.lastRequest().find("Accept-Encoding: identity\r\n"), std::string::npos);
    // The packed bytes as sent (cut at their first NUL), never the JSON.
    EXPECT_EQ(status, 200);
    EXPECT_LT(text.size(), 16);
    EXPECT_FALSE(text.contains('['));
}

class HostileDownloads : public SimFolderTest
{
};

// One download of a worker, run to its end.
struct Download
{
    bool ended = false;
    bool failed = false;
    QString error;
};

Download RunWorker(const QString &url, const QString &target, qint64 from = -1, qint64 to = -1,
                   int timeoutMs = kSlowRunBoundMs)
{
    Download out;
    MyHttpDownloader w;
    w.SetTimeoutMilliseconds(timeoutMs);
    QObject::connect(&w, &MyHttpDownloader::DownAllFinished, &w, [&](int, QString, bool hasError, MyHttpDownloader *d) {
        out.ended = true;
        out.failed = hasError;
        out.error = d->GetErrorText();
    });
    w.SetTask(5, url);
    if (from >= 0)
        w.StartSliceDownload(QUrl(url), target, from, to);
    else
        w.StartDownload(QUrl(url), target);
    EXPECT_TRUE(WaitUntil([&] { return out.ended; }, kWaitPastBoundMs));
    return out;
}

TEST_F(HostileDownloads, TheDownloadBaseCommitsOnlyCompleteFiles)
{
    const QByteArray old = "the good old content " + QByteArray(79, 'o');
    const std::string body = std::string(300000, 'd');
    struct Case
    {
        const char *name;
        std::function<QString(std::vector<std::unique_ptr<Served>> &)> url;  // may start a raw server
        qint64 from, to;
        QByteArray expected;  // the target afterwards; the old content for a failure
        bool ok;
        int timeoutMs = kSlowRunBoundMs;
    };
    auto raw = [](Raw r) {
        return [r](std::vector<std::unique_ptr<Served>> &keep) {
            keep.push_back(std::make_unique<Served>(r));
            return keep.back()->Url("/f.bin");
        };
    };
    auto sim = [this](const std::string &path) {
        return [this, path](std::vector<std::unique_ptr<Served>> &) { return Url(path); };
    };
    QByteArray range = old;
    range.replace(20, 40, Generated("r.bin", 20, 40));
    const std::vector<Case> cases = {
        {"range answered short (20-59 with 10 bytes)", sim("/static/shortrange/100/10/r.bin"), 20, 59, old, false},
        {"  twin: range answered whole", sim("/static/gen/100/r.bin"), 20, 59, range, true},
        {"cut body", raw(CutBody(body)), -1, -1, old, false},
        {"  twin: whole body", raw(Whole(body)), -1, -1, QByteArray::fromStdString(body), true},
        {"cut chunked body", raw(Chunked(body, false)), -1, -1, old, false},
        {"  twin: whole chunked body", raw(Chunked(body, true)), -1, -1, QByteArray::fromStdString(body), true},
        {"200,000 header lines", raw(Headers(200000, body)), -1, -1, old, false},
        {"header lines without end", raw(EndlessHeaders()), -1, -1, old, false, kEndlessReplyMs},
        {"  twin: 40 header lines", raw(Headers(40, body)), -1, -1, QByteArray::fromStdString(body), true},
        {"Location on a 200", sim("/static/located/1000/own.bin"), -1, -1, Generated("own.bin", 0, 1000), true},
        {"  twin: Location on a 302", sim("/static/redirect/1/gen/777/elsewhere.bin"), -1, -1,
         Generated("elsewhere.bin", 0, 777), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        const QString target = File("t.bin");
        ASSERT_TRUE(WriteAll(target, old));
        std::vector<std::unique_ptr<Served>> servers;
        const Download d = RunWorker(c.url(servers), target, c.from, c.to, c.timeoutMs);
        EXPECT_EQ(d.failed, !c.ok) << d.error.toStdString();
        EXPECT_EQ(ReadAll(target), c.expected);
        EXPECT_EQ(FilesBelow(dir.path()), QStringList{"t.bin"});
    }
    // A 200 answer is saved as its own body: the address it names is not asked.
    EXPECT_EQ(server->hits("/static/gen/1000/elsewhere.bin"), 0);
}

TEST_F(HostileDownloads, TheSegmentedDownloadCommitsOnlyAFileOfTheAnnouncedSize)
{
    struct Case
    {
        const char *name;
        std::string path;
        int parts;
    };
    const std::vector<Case> cases = {
        {"each range answered honestly but short", "/static/shortrange/100/10/s.bin", -1},
        {"  twin: every range whole", "/static/gen/100/s.bin", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = File("s.bin");
        ASSERT_TRUE(WriteAll(target, "good old file"));
        MultiDownloadsMaster master(4);
        master.SetTimeoutMilliseconds(kSlowRunBoundMs);
        int parts = 0;
        QObject::connect(&master, &MultiDownloadsMaster::DownloadEnded, [&](int r) { parts = r; });
        ASSERT_TRUE(master.DownloadFile(Url(c.path), target));
        ASSERT_TRUE(WaitUntil([&] { return parts != 0; }, kWaitPastBoundMs));
        EXPECT_EQ(parts, c.parts);
        EXPECT_EQ(ReadAll(target), c.parts > 0 ? Generated("s.bin", 0, 100) : QByteArray("good old file"));
        EXPECT_EQ(FilesBelow(dir.path()), QStringList{"s.bin"});
    }
}

TEST_F(HostileDownloads, ProgressPastTwoGibibytesKeepsItsProportion)
{
    // 3 GiB announced, 1 MiB sent, then silence: the bar shows 1 MiB of 3 GiB.
    const qint64 total = 3LL << 30;
    Served served({{{HostileServer::Head("HTTP/1.1 200 OK", {"Content-Length: " + std::to_string(total)})},
                    {std::string(1 << 20, 'p')}},
                   true});
    ASSERT_TRUE(served.started);
    struct BarDownloader : iHttpDownloadS
    {
        void OnFinished(bool) override { ended = true; }
        void OnProgress(qint64 received, qint64) override { last = received; }
        bool ended = false;
        qint64 last = 0;
    };
    QProgressBar bar;
    BarDownloader d;
    QObject::connect(&d, &iHttpDownloadS::DownloadProgress, &bar,
                     [&bar](qint64 received, qint64 total) { ThisWidgetCommon::SetBarProgress(&bar, received, total); });
    ASSERT_TRUE(d.StartDownload(QUrl(served.Url("/big.bin")), File("big.bin")));
    ASSERT_TRUE(WaitUntil([&] { return d.last == (1 << 20); }));
    EXPECT_GT(bar.maximum(), 0);
    EXPECT_EQ(bar.value(), bar.maximum() / 3072);
    d.CancelDownload();
    ASSERT_TRUE(WaitUntil([&] { return d.ended; }));
    EXPECT_FALSE(QFile::exists(File("big.bin")));
}

class HostileLoopDownloads : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        ASSERT_TRUE(sim.start(0));
        tmp = home.path() + "/tmp/";
        final = home.path() + "/final/";
    }
    void TearDown() override
    {
        sim.stop();
        PrivateDataDirTest::TearDown();
    }
    sim::PlatformSim sim;
    QString tmp, final;
};

TEST_F(HostileLoopDownloads, AFailedPictureIsReportedAndNotSaved)
{
    const std::string body = std::string(20000, 'q');
    struct Case
    {
        const char *name;
        Raw raw;                 // when the script is empty: the stand-in's path below
        std::string simPath;
        bool ok;
        QByteArray saved;
    };
    const std::vector<Case> cases = {
        {"cut body", CutBody(body), "", false, {}},
        {"200,000 header lines", Headers(200000, body), "", false, {}},
        {"  twin: whole body", Whole(body), "", true, QByteArray::fromStdString(body)},
        {"Location on a 200", {}, "/static/located/900/a.png", true, Generated("a.png", 0, 900)},
    };
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        std::unique_ptr<Served> raw;
        QString url;
        if (c.simPath.empty()) {
            raw = std::make_unique<Served>(c.raw);
            url = raw->Url("/pic/a.png");
        } else {
            url = QString::fromStdString(sim.origin() + c.simPath);
        }
        UtilityLoopDownloader d(tmp, final, false);
        d.StopLoop();
        d.SetWorkerTimeoutMilliseconds(kSlowRunBoundMs);
        QList<QPair<int, bool>> answers;
        QObject::connect(&d, &ModelPicLoopDownloader::Signal_one_thing_download_finished, &d,
                         [&](int got, bool ok) { answers.append({got, ok}); });
        ASSERT_TRUE(d.AddUrl(id, url, false));
        d.RunStep();
        ASSERT_TRUE(WaitUntil([&] { return !answers.isEmpty(); }, kWaitPastBoundMs));
        EXPECT_EQ(answers, (QList<QPair<int, bool>>{{id, c.ok}}));
        EXPECT_EQ(FilesBelow(final), c.ok ? QStringList{"a.png"} : QStringList{});
        if (c.ok) {
            EXPECT_EQ(ReadAll(final + "a.png"), c.saved);
            QFile::remove(final + "a.png");
        }
        EXPECT_TRUE(FilesBelow(tmp).isEmpty());
    }
}

} // namespace
