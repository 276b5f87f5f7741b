// Segmented download: parts by byte range into one file, all or nothing.
#include "data/transfers/files/MultiDownloadsMaster.h"

#include "data/transfers/TransferTestSupport.h"
#include "support/NestedLoopProbe.h"

#include <QTemporaryDir>

using namespace transfertest;

namespace {

// Starts the download and waits for its end; the result it told.
int Download(MultiDownloadsMaster &master, const QString &url, const QString &file)
{
    // Stays 0 if no end is ever told, which differs from both a part count (success) and -1
    // (failure).
    int result = 0;
    bool ended = false;
    // Connected before the start so that no end can be missed, and disconnected before returning
    // because the lambda refers to this function's locals while the master lives on.
    const QMetaObject::Connection c = QObject::connect(&master, &MultiDownloadsMaster::DownloadEnded, [&](int r) {
        result = r;
        ended = true;
    });
    EXPECT_TRUE(master.DownloadFile(url, file));
    EXPECT_TRUE(WaitUntil([&] { return ended; }));
    QObject::disconnect(c);
    return result;
}

} // namespace

// A part starts one byte before the previous part's end, but never below 0, and the last part's
// end equals the size. For 100 bytes in 4 parts, the second ends at 50, so the third starts at 49
// and ends at 75. Half of 5 GiB is 2,684,354,560, which no longer fits a signed 32-bit number.
TEST(MultiDownloadsRanges, PartsOverlapAndUseSixtyFourBits)
{
    struct Case
    {
        qint64 size;
        int count;
        std::vector<std::pair<qint64, qint64>> ranges;
    };
    const qint64 gib = 1024LL * 1024 * 1024;
    const std::vector<Case> cases = {
        {100, 4, {{0, 25}, {24, 50}, {49, 75}, {74, 100}}},
        {5 * gib, 2, {{0, 5 * gib / 2}, {5 * gib / 2 - 1, 5 * gib}}},
        {2, 4, {{0, 0}, {0, 1}, {0, 1}, {0, 2}}},  // smaller than the count: no negative start
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        for (int i = 0; i < c.count; ++i) {
            // Starting from -1 makes an output that was never written fail, since several expected
            // values are 0.
            qint64 start = -1, end = -1;
            MultiDownloadsMaster::PartRange(c.size, c.count, i, start, end);
            EXPECT_EQ(start, c.ranges[size_t(i)].first) << i;
            EXPECT_EQ(end, c.ranges[size_t(i)].second) << i;
        }
    }
}

namespace {

class SegmentedDownload : public SimTest
{
protected:
    QTemporaryDir dir;
    QString File(const QString &name) const { return dir.path() + "/" + name; }
};

TEST_F(SegmentedDownload, FourPartsMakeTheWholeFile)
{
    MultiDownloadsMaster master(4);
    int finished = 0;
    QObject::connect(&master, &MultiDownloadsMaster::FileDownloadFinished, [&] { ++finished; });
    // A successful download tells its number of parts.
    EXPECT_EQ(Download(master, Url("/static/gen/100/h.bin"), File("h.bin")), 4);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ReadAll(File("h.bin")), Generated("h.bin", 0, 100));
    std::vector<std::string> ranges;
    // Only GET requests are compared, so a size request by another method doesn't count as a part.
    // The exact list also fixes the order in which the parts are asked for. The last range names
    // byte 100 of a file whose last byte is 99; HTTP lets a range end past the file.
    for (const auto &r : server->requestsTo("/static/gen/100/h.bin")) {
        if (r.method == "GET")
            ranges.push_back(r.header("Range"));
    }
    EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=0-25", "bytes=24-50", "bytes=49-75", "bytes=74-100"}));

    MultiDownloadsMaster three(3);
    EXPECT_EQ(Download(three, Url("/static/gen/3000000/big.bin"), File("big.bin")), 3);
    EXPECT_EQ(ReadAll(File("big.bin")), Generated("big.bin", 0, 3000000));
}

// The size request, each part and the save go on from the answer of the step
// before: the call returns at once, the thread's own loop runs the whole
// download, and a second start meanwhile is refused.
TEST_F(SegmentedDownload, RunsOnTheThreadsOwnLoop)
{
    // Set up before the download starts so that it covers every step. A deepest level of 0 at the
    // end means that no step waited in an event loop of its own.
    NestedLoopProbe probe;
    MultiDownloadsMaster master(4);
    std::vector<int> ends;
    int finished = 0;
    QObject::connect(&master, &MultiDownloadsMaster::FileDownloadFinished, [&] { ++finished; });
    QObject::connect(&master, &MultiDownloadsMaster::DownloadEnded, [&](int r) { ends.push_back(r); });
    ASSERT_TRUE(master.DownloadFile(Url("/static/gen/1000/l.bin"), File("l.bin")));
    // Nothing may be told before the loop gets a turn: a caller can still connect or store state
    // after the call returns.
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(master.IsRunning());
    // The refused start must leave the running download alone: a single end with 4 parts follows,
    // and the other address gets no request.
    EXPECT_FALSE(master.DownloadFile(Url("/static/gen/1000/other.bin"), File("other.bin")));
    ASSERT_TRUE(WaitUntil([&] { return !ends.empty(); }));
    EXPECT_EQ(ends, std::vector<int>{4});
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(master.IsRunning());
    EXPECT_EQ(ReadAll(File("l.bin")), Generated("l.bin", 0, 1000));
    EXPECT_EQ(server->hits("/static/gen/1000/other.bin"), 0);
    EXPECT_EQ(probe.Deepest(), 0);
}

TEST_F(SegmentedDownload, FailuresLeaveTheOldFileWhole)
{
    // A slow answer with no delay is a normal answer, used here to count off two requests. The
    // next fault in the list then meets the third request, which is the second part.
    sim::Fault passOnce;  // the size request and the first part go through
    passOnce.kind = sim::Fault::Kind::Slow;
    passOnce.delayMs = 0;
    passOnce.times = 2;
    sim::Fault broken;
    broken.kind = sim::Fault::Kind::Status;
    broken.status = 500;
    broken.body = "{}";

    struct Case
    {
        const char *name;
        std::string path;
        std::vector<sim::Fault> faults;
        // With three parts, a full run takes four requests. The size request, the first part and
        // the failing second part make 3, so a request for the third part would exceed the limit.
        int requestsAtMost;
    };
    // A chunked answer carries no content length, so there is nothing to divide into parts and the
    // download ends after the size request.
    const std::vector<Case> cases = {
        {"no size announced", "/static/chunked/1000/n.bin", {}, 1},
        {"a part fails", "/static/gen/1000/f.bin", {passOnce, broken}, 3},
        {"a part is cut short", "/static/gen/1000/s.bin", {passOnce, [] {
                                                                sim::Fault t;
                                                                t.kind = sim::Fault::Kind::Truncated;
                                                                // The second of three parts of 1000 bytes runs from
                                                                // 332 to 666, which is 335 bytes, so this body is
                                                                // one byte short.
                                                                t.body = std::string(334, 'x');
                                                                return t;
                                                            }()},
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearFaults();
        for (const auto &f : c.faults)
            server->addFault(c.path, f);
        // The target exists before each download, so the checks below can tell an untouched file
        // from one that was emptied or partly overwritten.
        ASSERT_TRUE(WriteAll(File("keep.bin"), "good old file"));
        MultiDownloadsMaster master(3);
        master.SetTimeoutMilliseconds(5000);
        EXPECT_EQ(Download(master, Url(c.path), File("keep.bin")), -1);
        EXPECT_FALSE(master.GetErrorText().isEmpty());
        EXPECT_EQ(ReadAll(File("keep.bin")), QByteArray("good old file"));
        // The old file must also be the only one in the folder: a failed download leaves no
        // partial file beside it.
        EXPECT_EQ(FilesBelow(dir.path()), QStringList{"keep.bin"});
        // It stops at the first failed part.
        EXPECT_LE(int(server->requestsTo(c.path).size()), c.requestsAtMost);
    }
}

} // namespace
