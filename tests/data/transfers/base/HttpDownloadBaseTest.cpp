/*
 * Runs single downloads through a worker against a local simulated server and compares the bytes
 * on disk, the error text and the number of end reports with what each case expects. A test with a
 * download connects its receivers first and then starts the worker, because a refused start
 * reports its end before the call returns. It then waits until an end has been counted. The
 * server's request log is read as well, to show which addresses and headers went out. Workers and
 * probes live inside one test or one loop round, while the target folder lasts for the whole test,
 * so the loops either rewrite the target file or give it a new name each round.
 */
#include "data/transfers/base/MyHttpDownloader.h"
#include "data/transfers/base/iHttpDownloadS.h"

#include "data/transfers/TransferTestSupport.h"
#include "support/SelfSignedCertificate.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <httplib.h>

#include <chrono>
#include <thread>

using namespace transfertest;

namespace {

// Records every end and progress report of a worker.
struct Probe
{
    // Connect it before the start, or the end of a refused start is missed. The receivers capture
    // this object's address, so a copied or moved Probe would record nothing, and the worker must
    // not signal once the Probe is gone.
    explicit Probe(MyHttpDownloader &w)
    {
        QObject::connect(&w, &MyHttpDownloader::DownAllFinished,
                         [this](int id, QString url, bool hasError, MyHttpDownloader *loader) {
                             ++ends;
                             lastId = id;
                             lastUrl = url;
                             lastError = hasError;
                             errorText = loader->GetErrorText();
                             // The target path is still set while receivers run.
                             targetPath = loader->GetTargetPath();
                         });
        QObject::connect(&w, &MyHttpDownloader::Signal_ProgressChanged,
                         [this](int, qint64 done, qint64 total) { progress.append({done, total}); });
    }
    // Zero means no end was heard yet, which is what the waits poll. It is a counter and not a
    // flag so that a second report of the same download shows up as 2.
    int ends = 0;
    // Starts at -1 because 0 is the id of an idle worker, so a report carrying id 0 can be told
    // from no report.
    int lastId = -1;
    QString lastUrl;
    bool lastError = false;
    QString errorText;
    QString targetPath;
    // Pairs of bytes done and bytes in total, in the order they were signalled.
    QList<QPair<qint64, qint64>> progress;
};

class HttpDownloadBase : public SimFolderTest
{
protected:
    // Runs one download to its end; returns the start's result.
    bool Run(MyHttpDownloader &w, Probe &probe, const QString &url, const QString &path)
    {
        // The task comes first, since a start that is refused reports the id and address from
        // inside StartDownload. The id 7 is the one WholeFileArrivesIntact looks for.
        w.SetTask(7, url);
        const bool started = w.StartDownload(QUrl(url), path);
        // Waits for the end and not for a successful start: a refused start has counted its end
        // already, so this returns without hanging. It is an EXPECT because a fatal assertion
        // cannot stand in a function that returns a value.
        EXPECT_TRUE(WaitUntil([&] { return probe.ends > 0; }));
        return started;
    }
};

TEST_F(HttpDownloadBase, WholeFileArrivesIntact)
{
    MyHttpDownloader w;
    Probe probe(w);
    const QString url = Url("/static/gen/300000/a.bin");
    EXPECT_TRUE(Run(w, probe, url, File("a.bin")));
    EXPECT_EQ(probe.ends, 1);
    EXPECT_FALSE(probe.lastError) << probe.errorText.toStdString();
    EXPECT_EQ(probe.lastId, 7);
    EXPECT_EQ(probe.lastUrl, url);
    EXPECT_EQ(probe.targetPath, File("a.bin"));
    EXPECT_EQ(ReadAll(File("a.bin")), Generated("a.bin", 0, 300000));
    // Only the file itself is left: the temporary name is gone.
    EXPECT_EQ(FilesBelow(dir.path()), QStringList{"a.bin"});
    // The worker is idle again, and the last report was the whole file.
    EXPECT_EQ(w.GetTaskId(), 0);
    EXPECT_FALSE(w.IsDownloading());
    // Fatal, because last() on an empty list is undefined.
    ASSERT_FALSE(probe.progress.isEmpty());
    EXPECT_EQ(probe.progress.last(), qMakePair(qint64(300000), qint64(300000)));
    // Compressed answers would not match the file's sizes and ranges.
    ASSERT_EQ(server->requestsTo("/static/gen/300000/a.bin").size(), 1u);
    EXPECT_EQ(server->requestsTo("/static/gen/300000/a.bin")[0].header("Accept-Encoding"), "identity");
}

// Calls StartDownload directly instead of Run: the wait in Run would hide whether the report came
// before the return or later through the event loop.
TEST_F(HttpDownloadBase, RefusedStartsReportOnceBeforeReturning)
{
    struct Case
    {
        const char *name;
        QString url;
        QString path;
        const char *error;
    };
    // Each row breaks a single rule: the first three have a usable path, and the last has a usable
    // address with an empty path. The texts are compared in full, so changing a message in the
    // worker means changing it here.
    const std::vector<Case> cases = {
        {"other scheme", "ftp://127.0.0.1/a.png", File("x"), "Error:URL must start with 'http:'"},
        {"host only", "http://127.0.0.1", File("x"), "Error:URL's path is empty."},
        {"invalid", "http://exa mple.com/a b", File("x"), "Error:URL has specify a invalid name."},
        {"empty path", Url("/static/gen/10/a"), QString(), "Error:invalid filePath."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MyHttpDownloader w;
        Probe probe(w);
        w.SetTask(3, c.url);
        EXPECT_FALSE(w.StartDownload(QUrl(c.url), c.path));
        // Reported before the start returned, exactly once, with the task still set.
        EXPECT_EQ(probe.ends, 1);
        EXPECT_TRUE(probe.lastError);
        EXPECT_EQ(probe.lastId, 3);
        EXPECT_EQ(probe.errorText.toStdString(), c.error);
        // Gives the event loop time to deliver a second, queued report, which the count below
        // would then show.
        Spin(50);
        EXPECT_EQ(probe.ends, 1);
    }
    // Refusal happens before any traffic, even for the empty path row, whose address the server
    // could have answered.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(HttpDownloadBase, RedirectChainsUpToNineHopsDeliverOnlyTheTarget)
{
    struct Case
    {
        int hops;
        bool ok;
    };
    // Nine and ten sit on either side of the limit, so moving it by one in either direction fails
    // a row.
    for (const Case c : {Case{1, true}, Case{2, true}, Case{9, true}, Case{10, false}}) {
        SCOPED_TRACE(c.hops);
        // All rows end at the same target address, so the hit counts of 1 and 0 below hold only if
        // the log starts empty in each round.
        server->clearRequests();
        MyHttpDownloader w;
        Probe probe(w);
        // The name carries the hop count, so a file from an earlier round cannot be mistaken for
        // one left by the failing row, r10.bin.
        const QString target = File(QString("r%1.bin").arg(c.hops));
        Run(w, probe, Url("/static/redirect/" + std::to_string(c.hops) + "/gen/5000/t.bin"), target);
        EXPECT_EQ(probe.ends, 1);
        EXPECT_EQ(probe.lastError, !c.ok) << probe.errorText.toStdString();
        if (c.ok) {
            // Exactly the target's bytes: no redirect body in front of them.
            EXPECT_EQ(ReadAll(target), Generated("t.bin", 0, 5000));
            EXPECT_EQ(server->hits("/static/gen/5000/t.bin"), 1);
        } else {
            // The tenth "Location" is not followed, and its body is not a file.
            EXPECT_FALSE(QFile::exists(target));
            EXPECT_EQ(server->hits("/static/gen/5000/t.bin"), 0);
        }
    }
}

TEST_F(HttpDownloadBase, SecureAddressesDownloadOnlyFromATrustedCertificate)
{
    SelfSignedCertificate certificate;
    ASSERT_TRUE(certificate.isValid());
    ASSERT_TRUE(server->startTls(certificate.certPath().toStdString(), certificate.keyPath().toStdString()));
    // Taken by value into the route below, so the handler does not depend on this local variable.
    const std::string tls = server->tlsOrigin();
    server->route("GET", "/static/to-tls", [tls](const httplib::Request &, httplib::Response &res) {
        res.set_redirect(tls + "/static/gen/4000/moved.bin", 302);
        // A body that must not reach the file: if it were saved, the target would begin with these
        // five bytes instead of the 4000 generated ones.
        res.set_content("moved", "text/plain");
    });
    struct Case
    {
        const char *name;
        QString url;
        bool trusted;
        QByteArray expected;  // empty: the download fails and leaves no file
    };
    const QString secure = QString::fromStdString(tls);
    const std::vector<Case> cases = {
        {"https address", secure + "/static/gen/3000/s.bin", true, Generated("s.bin", 0, 3000)},
        {"redirect to https", Url("/static/to-tls"), true, Generated("moved.bin", 0, 4000)},
        {"certificate not trusted", secure + "/static/gen/3000/u.bin", false, QByteArray()},
        {"redirect to an untrusted https", Url("/static/to-tls"), false, QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, so trust given for one row ends with it and cannot let the
        // untrusted rows succeed. Declared before the worker, it also outlasts the worker.
        std::unique_ptr<ScopedCertificateTrust> trust;
        if (c.trusted)
            trust = std::make_unique<ScopedCertificateTrust>(certificate.certPath());
        // The row's index, 0 to 3, comes from its address in the vector. This needs the loop
        // variable to stay a reference; with a copy the subtraction would be meaningless.
        const QString target = File(QString("secure-%1.bin").arg(&c - cases.data()));
        MyHttpDownloader w;
        Probe probe(w);
        Run(w, probe, c.url, target);
        EXPECT_EQ(probe.ends, 1);
        // The empty array doubles as the mark for failure, so a row cannot ask for a successful
        // download of zero bytes.
        EXPECT_EQ(probe.lastError, c.expected.isEmpty()) << probe.errorText.toStdString();
        if (c.expected.isEmpty())
            EXPECT_FALSE(QFile::exists(target) && QFileInfo(target).size() > 0);
        else
            EXPECT_EQ(ReadAll(target), c.expected);
    }

    // A byte range carried in front of an https address fills its part of the file.
    ScopedCertificateTrust trust(certificate.certPath());
    const QByteArray before(3000, 'x');
    ASSERT_TRUE(WriteAll(File("range.bin"), before));
    MyHttpDownloader w;
    Probe probe(w);
    const QString real = secure + "/static/gen/3000/r.bin";
    w.SetTask(1, real);
    ASSERT_TRUE(w.StartDownload(QUrl("100,599" + real), File("range.bin"))) << w.GetErrorText().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return probe.ends > 0; }));
    EXPECT_FALSE(probe.lastError) << probe.errorText.toStdString();
    QByteArray expected = before;
    // Bytes 0 to 99 and 600 to 2999 must stay 'x', which shows that the file was neither cut nor
    // replaced.
    expected.replace(100, 500, Generated("r.bin", 100, 500));
    EXPECT_EQ(ReadAll(File("range.bin")), expected);
}

TEST_F(HttpDownloadBase, ALongerStaleFileIsReplacedWhole)
{
    // Five times the new size: writing over it in place without cutting it would leave 4000 old
    // bytes behind the new 1000.
    ASSERT_TRUE(WriteAll(File("stale.bin"), QByteArray(5000, 'x')));
    MyHttpDownloader w;
    Probe probe(w);
    Run(w, probe, Url("/static/gen/1000/stale.bin"), File("stale.bin"));
    EXPECT_FALSE(probe.lastError);
    // No tail of the old content survives.
    EXPECT_EQ(ReadAll(File("stale.bin")), Generated("stale.bin", 0, 1000));
}

TEST_F(HttpDownloadBase, FailedDownloadsKeepTheGoodFileAndLeaveNoPartialData)
{
    struct Case
    {
        const char *name;
        std::string path;
        const char *error;  // empty: any network error text
    };
    const std::vector<Case> cases = {
        {"one byte short", "/static/short/1000/999/s.bin", ""},
        {"half of it", "/static/short/4000/2000/s.bin", ""},
        {"empty body", "/static/empty/s.bin", "Error:Nothing be downloaded."},
        {"not found", "/static/files/none.bin", "Error:NetworkError code:203"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = File("good.bin");
        // Written again in each round, so damage done by one row is not carried into the next.
        ASSERT_TRUE(WriteAll(target, "the good old content"));
        MyHttpDownloader w;
        Probe probe(w);
        Run(w, probe, Url(c.path), target);
        EXPECT_EQ(probe.ends, 1);
        EXPECT_TRUE(probe.lastError);
        // Looks at the first character: an empty string ends at once and skips the comparison of
        // the text.
        if (*c.error) {
            EXPECT_EQ(probe.errorText.toStdString(), c.error);
        }
        EXPECT_EQ(ReadAll(target), QByteArray("the good old content"));
        // Lists the whole folder, since a temporary file left under another name would not show in
        // the target's content.
        EXPECT_EQ(FilesBelow(dir.path()), QStringList{"good.bin"});
    }
}

TEST_F(HttpDownloadBase, AFullDiskIsAFailureAndKeepsTheGoodFile)
{
    // Files may not grow past the limit, as on a disk that fills up: once in
    // the middle of a large body, once inside the first small write.
    const struct
    {
        const char *name;
        const char *path;
        // In bytes, and below the body's size in both rows: 100000 of 300000, and 500 of 1000. The
        // old content is shorter than either.
        unsigned long long limit;
    } cases[] = {
        {"large body", "/static/gen/300000/good.bin", 100000},
        {"small body", "/static/gen/1000/good.bin", 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = File("good.bin");
        ASSERT_TRUE(WriteAll(target, "the good old content"));
        MyHttpDownloader w;
        Probe probe(w);
        {
            // The block keeps the limit to the download alone: the old file is written before it,
            // and the checks run after it is lifted.
            FileSizeLimit limit(c.limit);
            // Stops here if the limit could not be set, since the download would then succeed and
            // the worker would be blamed for it.
            ASSERT_TRUE(limit.isActive());
            Run(w, probe, Url(c.path), target);
        }
        EXPECT_EQ(probe.ends, 1);
        EXPECT_TRUE(probe.lastError);
        EXPECT_EQ(ReadAll(target), QByteArray("the good old content"));
        EXPECT_EQ(FilesBelow(dir.path()), QStringList{"good.bin"});
    }
}

TEST_F(HttpDownloadBase, TruncatedFaultIsAFailure)
{
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::Truncated;
    fault.body = std::string(10000, 'z');
    fault.contentType = "application/octet-stream";
    server->addFault("/static/gen/", fault);
    MyHttpDownloader w;
    Probe probe(w);
    Run(w, probe, Url("/static/gen/10000/t.bin"), File("t.bin"));
    EXPECT_TRUE(probe.lastError);
    EXPECT_FALSE(QFile::exists(File("t.bin")));
}

// A chunked answer carries no Content-Length, so there is no size to compare the received bytes
// with. The worker must accept the end of the body as complete instead of treating the unknown
// size as a shortfall.
TEST_F(HttpDownloadBase, UnannouncedLengthIsNotHeldAgainstTheDownload)
{
    MyHttpDownloader w;
    Probe probe(w);
    Run(w, probe, Url("/static/chunked/70000/c.bin"), File("c.bin"));
    EXPECT_FALSE(probe.lastError) << probe.errorText.toStdString();
    EXPECT_EQ(ReadAll(File("c.bin")), Generated("c.bin", 0, 70000));
}

TEST_F(HttpDownloadBase, RangesWriteOnlyTheirBytes)
{
    const QByteArray before(1000, 'x');
    struct Case
    {
        const char *name;
        qint64 from;
        // The last byte, itself included; -1 asks for everything up to the end of the file.
        qint64 to;
        bool viaCarrier;  // "<from>,<to>http://..." given to StartDownload
        QByteArray expectRange;
    };
    const std::vector<Case> cases = {
        {"closed range", 100, 199, false, "bytes=100-199"},
        {"to the end", 100, -1, false, "bytes=100-"},
        {"carrier url", 250, 499, true, "bytes=250-499"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        const QString target = File("range.bin");
        ASSERT_TRUE(WriteAll(target, before));
        MyHttpDownloader w;
        Probe probe(w);
        const QString real = Url("/static/gen/1000/r.bin");
        w.SetTask(1, real);
        bool started = false;
        if (c.viaCarrier)
            started = w.StartDownload(QUrl(QString("%1,%2%3").arg(c.from).arg(c.to).arg(real)), target);
        else
            started = w.StartSliceDownload(QUrl(real), target, c.from, c.to);
        ASSERT_TRUE(started) << w.GetErrorText().toStdString();
        ASSERT_TRUE(WaitUntil([&] { return probe.ends > 0; }));
        EXPECT_FALSE(probe.lastError) << probe.errorText.toStdString();
        // The source has 1000 bytes, so an open range ends at index 999. From 100 that makes 999 -
        // 100 + 1 = 900 bytes, while 250 to 499 makes 250.
        const qint64 end = c.to < 0 ? 999 : c.to;
        QByteArray expected = before;
        expected.replace(int(c.from), int(end - c.from + 1), Generated("r.bin", c.from, end - c.from + 1));
        EXPECT_EQ(ReadAll(target), expected);
        const auto seen = server->requestsTo("/static/gen/1000/r.bin");
        // A single request means the worker does not ask for the size beforehand. Being fatal, it
        // also guards the access to seen[0].
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].header("Range"), c.expectRange.toStdString());
    }
}

TEST_F(HttpDownloadBase, AServerThatIgnoresRangesCannotSpoilTheFile)
{
    const QByteArray before(1000, 'x');
    ASSERT_TRUE(WriteAll(File("n.bin"), before));
    {
        // From byte 100 on, a whole-file answer would land at the wrong place:
        // the range cannot be had, and the user is told so.
        MyHttpDownloader w;
        Probe probe(w);
        // Only a label here: the address that is fetched comes from the start call.
        w.SetTask(1, "n");
        ASSERT_TRUE(w.StartSliceDownload(QUrl(Url("/static/norange/1000/n.bin")), File("n.bin"), 100, 199));
        ASSERT_TRUE(WaitUntil([&] { return probe.ends > 0; }));
        EXPECT_TRUE(probe.lastError);
        EXPECT_EQ(ReadAll(File("n.bin")), before);
        // Read after the end was reported, so the cause has to survive the worker's return to
        // idle.
        EXPECT_EQ(w.GetFailure().GetCause(), DownloadFailure::RangeRefused);
        EXPECT_EQ(w.GetFailure().UserText(), QStringLiteral("服务器不支持分段下载"));
    }
    {
        // From byte 0 the answer fits, but only the range is written.
        MyHttpDownloader w;
        Probe probe(w);
        w.SetTask(1, "n");
        // The server sends all 1000 bytes, of which the first 100 are wanted; the 'x' bytes from
        // 100 on must survive.
        ASSERT_TRUE(w.StartSliceDownload(QUrl(Url("/static/norange/1000/n.bin")), File("n.bin"), 0, 99));
        ASSERT_TRUE(WaitUntil([&] { return probe.ends > 0; }));
        EXPECT_FALSE(probe.lastError) << probe.errorText.toStdString();
        QByteArray expected = before;
        expected.replace(0, 100, Generated("n.bin", 0, 100));
        EXPECT_EQ(ReadAll(File("n.bin")), expected);
    }
}

TEST_F(HttpDownloadBase, SilenceBeyondTheTimeOutAbortsButATrickleDoesNot)
{
    {
        // Some bytes, then nothing: the time-out counts from the last chunk.
        MyHttpDownloader w;
        Probe probe(w);
        w.SetTimeoutMilliseconds(300);
        Run(w, probe, Url("/static/stall/100000/1000/s.bin"), File("s.bin"));
        EXPECT_TRUE(probe.lastError);
        EXPECT_EQ(probe.ends, 1);
        EXPECT_FALSE(QFile::exists(File("s.bin")));
        Spin(100);
        EXPECT_EQ(probe.ends, 1);
    }
    {
        // No answer at all.
        sim::Fault silent;
        silent.kind = sim::Fault::Kind::Silent;
        // Far longer than the 300 ms time-out, so it is the time-out that ends the download and
        // not the server.
        silent.delayMs = 5000;
        server->addFault("/static/gen/10/quiet", silent);
        MyHttpDownloader w;
        Probe probe(w);
        w.SetTimeoutMilliseconds(300);
        Run(w, probe, Url("/static/gen/10/quiet"), File("q.bin"));
        EXPECT_TRUE(probe.lastError);
        EXPECT_FALSE(QFile::exists(File("q.bin")));
    }
    {
        // A chunk every 40 ms with a time-out of 1 s: each chunk restarts it.
        sim::Fault trickle;
        trickle.kind = sim::Fault::Kind::Trickle;
        trickle.delayMs = 40;
        // With 64 bytes a chunk these are 30 chunks, about 1.2 s at 40 ms each. That is longer
        // than the time-out, so a limit on the whole transfer instead of on the silence would fail
        // here.
        trickle.body = std::string(64 * 30, 't');
        trickle.contentType = "application/octet-stream";
        server->addFault("/static/gen/10/slow", trickle);
        MyHttpDownloader w;
        Probe probe(w);
        w.SetTimeoutMilliseconds(1000);
        Run(w, probe, Url("/static/gen/10/slow"), File("t.bin"));
        EXPECT_FALSE(probe.lastError) << probe.errorText.toStdString();
        EXPECT_EQ(ReadAll(File("t.bin")), QByteArray(64 * 30, 't'));
    }
}

TEST_F(HttpDownloadBase, TimeOutSettings)
{
    MyHttpDownloader w;
    EXPECT_EQ(w.GetTimeoutMilliseconds(), 130000);
    // Seconds are stored as milliseconds and negative values become 0: 20 gives 20000 and -5 gives
    // 0.
    w.SetTimeoutSeconds(0);
    EXPECT_EQ(w.GetTimeoutMilliseconds(), 0);
    w.SetTimeoutSeconds(-5);
    EXPECT_EQ(w.GetTimeoutMilliseconds(), 0);
    w.SetTimeoutSeconds(20);
    EXPECT_EQ(w.GetTimeoutMilliseconds(), 20000);
}

TEST_F(HttpDownloadBase, CancelEndsOnceAndLeavesNoFile)
{
    MyHttpDownloader w;
    Probe probe(w);
    w.SetTask(9, "s");
    ASSERT_TRUE(w.StartDownload(QUrl(Url("/static/stall/100000/4000/c.bin")), File("c.bin")));
    // Cancelled in the middle: the server has sent part of the file and waits.
    ASSERT_TRUE(WaitUntil([&] { return server->hits("/static/stall/100000/4000/c.bin") > 0; }));
    // The hit only shows that the request arrived; this leaves time for the first bytes to reach
    // the worker, so the cancel meets a download under way.
    Spin(100);
    EXPECT_EQ(probe.ends, 0);
    w.CancelDownload();
    // Asked, not waited for: the end comes later, queued.
    EXPECT_EQ(probe.ends, 0);
    // The worker counts as busy until its end is reported, so its owner must not take the return
    // of CancelDownload for the end.
    EXPECT_TRUE(w.IsDownloading());
    ASSERT_TRUE(WaitUntil([&] { return probe.ends > 0; }));
    Spin(50);
    EXPECT_EQ(probe.ends, 1);
    EXPECT_FALSE(w.IsDownloading());
    EXPECT_TRUE(probe.lastError);
    EXPECT_EQ(probe.lastId, 9);
    EXPECT_EQ(probe.errorText.toStdString(), "Error:NetworkError code:user cancel...");
    EXPECT_FALSE(QFile::exists(File("c.bin")));
    EXPECT_TRUE(FilesBelow(dir.path()).isEmpty());
    // Cancelling an idle worker reports nothing.
    w.CancelDownload();
    Spin(50);
    EXPECT_EQ(probe.ends, 1);
}

TEST_F(HttpDownloadBase, TwoWorkersOnOneTargetDoNotMixTheirBytes)
{
    // Each task writes under a name of its own until it is complete.
    MyHttpDownloader a, b;
    Probe pa(a), pb(b);
    a.SetTask(1, "a");
    b.SetTask(2, "b");
    ASSERT_TRUE(a.StartDownload(QUrl(Url("/static/gen/200000/one")), File("same.bin")));
    ASSERT_TRUE(b.StartDownload(QUrl(Url("/static/gen/300000/two")), File("same.bin")));
    // Waits for both, because the worker that finishes second still replaces the file.
    ASSERT_TRUE(WaitUntil([&] { return pa.ends > 0 && pb.ends > 0; }));
    EXPECT_FALSE(pa.lastError);
    EXPECT_FALSE(pb.lastError);
    const QByteArray got = ReadAll(File("same.bin"));
    // Either may finish last, so both results are right as long as the file is one whole body.
    // Different names and sizes make a mixture fail both comparisons.
    EXPECT_TRUE(got == Generated("one", 0, 200000) || got == Generated("two", 0, 300000));
    EXPECT_EQ(FilesBelow(dir.path()), QStringList{"same.bin"});
}

// A body that arrives bit by bit for over a second reaches the owner's
// thread a few times a second (every report there costs the window a turn),
// the first at once and the last with the whole file.
TEST_F(HttpDownloadBase, ProgressReachesTheOwnerAFewTimesASecond)
{
    const int kReportsASecond = 4;
    const int pieces = 120;
    const size_t pieceBytes = 8 * 1024;
    // 120 pieces of 8192 bytes, 983040 in all.
    const qint64 size = qint64(pieces * pieceBytes);
    httplib::Server drip;
    drip.set_keep_alive_max_count(1);  // its stop need not wait for a kept connection
    drip.Get("/drip.bin", [&](const httplib::Request &, httplib::Response &res) {
        res.set_content_provider(size_t(size), "application/octet-stream",
                                 [pieceBytes](size_t offset, size_t, httplib::DataSink &sink) {
                                     // Sets the pace: 120 pieces at 10 ms or more take at least
                                     // 1.2 s, which clears the 1000 ms demanded below.
                                     std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                     // The letter follows the piece's number: offset 8192 gives
                                     // 'b', and offset 26 * 8192 gives 'a' again.
                                     const std::string piece(pieceBytes, char('a' + offset / pieceBytes % 26));
                                     return sink.write(piece.data(), piece.size());
                                 });
    });
    const int port = drip.bind_to_any_port("127.0.0.1");
    // Checked before the thread exists: a fatal assertion leaves the function, and destroying a
    // thread that was not joined terminates the program. For the same reason only EXPECT is used
    // until the join.
    ASSERT_GT(port, 0);
    std::thread serving([&] { drip.listen_after_bind(); });
    MyHttpDownloader w;
    Probe probe(w);
    QList<QPair<qint64, qint64>> reports;
    QObject::connect(&w, &iHttpDownloadS::DownloadProgress,
                     [&](qint64 received, qint64 total) { reports.append({received, total}); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(Run(w, probe, QStringLiteral("http://127.0.0.1:%1/drip.bin").arg(port), File("drip.bin")));
    // Read before the server is stopped, so the time of the shutdown does not raise the number of
    // reports allowed.
    const qint64 elapsed = clock.elapsed();
    // Must come before the join, since listen_after_bind returns only once the server is stopped.
    drip.stop();
    serving.join();
    EXPECT_FALSE(probe.lastError) << probe.errorText.toStdString();
    EXPECT_EQ(QFileInfo(File("drip.bin")).size(), size);
    ASSERT_GE(elapsed, 1000) << "the body came too fast to judge the pace";
    ASSERT_GE(reports.size(), 2);
    // The 2 allows for the first and the last report on top of the pace: 1300 ms gives 1300 * 4 /
    // 1000 = 5, plus 2, so at most 7 reports for 120 pieces.
    EXPECT_LE(reports.size(), elapsed * kReportsASecond / 1000 + 2) << "in " << elapsed << " ms";
    EXPECT_EQ(reports.last(), qMakePair(size, size));
}

TEST_F(HttpDownloadBase, ProgressSignalsAreThinnedOut)
{
    // Makes OnProgress callable from the test, so exact byte counts can be fed in without a
    // server.
    struct Worker : MyHttpDownloader
    {
        using MyHttpDownloader::OnProgress;
    };
    Worker w;
    QList<qint64> signalled;
    QObject::connect(&w, &MyHttpDownloader::Signal_ProgressChanged,
                     [&](int, qint64 done, qint64) { signalled.append(done); });
    struct Step
    {
        qint64 received;
        bool signalled;
    };
    // The order matters, as the worker remembers what it signalled last. Step 10100 shows this: it
    // is 0.1 points past the signalled 10000 but only 0.05 past the swallowed 10050, so the
    // distance is measured from the last signal and not from the last call.
    const std::vector<Step> steps = {
        {0, true},        // the last percentage is 0: always signalled
        {10000, true},    // 10 %
        {10050, false},   // +0.05 points
        {10100, true},    // +0.1 points
        {10108, false},   // +0.008 points
        {100000, true},   // the whole file
        {100000, true},   // the whole file, again
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.received);
        // Taken anew for each step, so the difference below is what this one call signalled. The
        // signal arrives during the call, and no event loop is needed.
        const int before = signalled.size();
        w.OnProgress(s.received, 100000);
        EXPECT_EQ(signalled.size() - before, s.signalled ? 1 : 0);
    }
}

} // namespace
