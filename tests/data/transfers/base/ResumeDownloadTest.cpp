// A download that resumes a kept partial file (a range kept partial from
// inside the file to its end, as a paused scene package resumes) against a
// server that ignores ranges, changed the file, or names its versions: the
// end is always the server's whole file, byte for byte, and the kept bytes
// stay until the whole answer's first byte is at hand.

#include "data/transfers/base/MyHttpDownloader.h"

#include "data/transfers/TransferTestSupport.h"
#include "support/WaitUntil.h"

#include <httplib.h>

#include <QThread>

#include <atomic>
#include <functional>

using namespace transfertest;

namespace {

const std::string kPath = "/static/files/resume/p.bin";
constexpr qint64 kKept = 3000;           // bytes the first download left
constexpr qint64 kFrom = kKept - 1000;   // a resume asks for its last 1,000 bytes again
constexpr qint64 kFirstSize = 10000;

QByteArray Version(int number, qint64 size)
{
    return Generated("version-" + std::to_string(number), 0, size);
}

// How one download ended.
struct Outcome
{
    bool failed = false;
    QString error;
    QByteArray file;
    QByteArray validator;  // GetFileValidator at the end
    QPair<qint64, qint64> lastProgress{-1, -1};
};

class ResumeDownloads : public SimFolderTest
{
protected:
    void Serve(const QByteArray &bytes, const sim::FileAnswerRules &rules = {})
    {
        sim::putStaticFile(*server, kPath, bytes.toStdString());
        sim::setFileAnswerRules(*server, kPath, rules);
    }

    // The next request(s) of the file: the answer the file route gives, cut
    // after `after` body bytes, once `skip` requests were served whole.
    void CutNext(qint64 after, int skip)
    {
        sim::Fault cut;
        cut.kind = sim::Fault::Kind::CutBody;
        cut.cutAfter = uint64_t(after);
        cut.skip = skip;
        server->addFault(kPath, cut);
    }

    // What names the served version, as its answers give it (recorded
    // requests are cleared afterwards).
    QByteArray ServedValidator()
    {
        httplib::Client client("127.0.0.1", server->port());
        const auto res = client.Get(kPath.c_str());
        server->clearRequests();
        if (!res)
            return QByteArray();
        const std::string tag = res->get_header_value("ETag");
        return QByteArray::fromStdString(tag.empty() ? res->get_header_value("Last-Modified") : tag);
    }

    // One download of the file by a worker that keeps partial files: from
    // byte `from` to the end ("<from>,-1http://..." as the hub asks for a
    // resume), or whole when from is -1.
    Outcome Run(qint64 from, const QByteArray &validator,
                std::function<void(const QString &file)> onSaved = nullptr, qint64 to = -1)
    {
        MyHttpDownloader w;
        w.SetKeepPartial(true);
        w.SetResumeValidator(validator);
        w.SetOnSaved(std::move(onSaved));
        w.SetTimeoutMilliseconds(10000);
        Outcome out;
        bool ended = false;
        QObject::connect(&w, &MyHttpDownloader::DownAllFinished,
                         [&](int, QString, bool hasError, MyHttpDownloader *loader) {
                             ended = true;
                             out.failed = hasError;
                             out.error = loader->GetErrorText();
                             out.validator = loader->GetFileValidator();
                         });
        QObject::connect(&w, &MyHttpDownloader::Signal_ProgressChanged,
                         [&](int, qint64 done, qint64 total) { out.lastProgress = {done, total}; });
        const QString url = Url(kPath);
        w.SetTask(1, url);
        const QString address = from >= 0 ? QString("%1,%2%3").arg(from).arg(to).arg(url) : url;
        EXPECT_TRUE(w.StartDownload(QUrl(address), File("p.bin"))) << w.GetErrorText().toStdString();
        EXPECT_TRUE(WaitUntil([&] { return ended; }));
        out.file = ReadAll(File("p.bin"));
        return out;
    }

    // The first kKept bytes of the served file, as a download cut there
    // leaves them; the validator that download reported.
    QByteArray KeepFirstPart(const QByteArray &bytes)
    {
        CutNext(kKept, 0);
        const Outcome cut = Run(-1, QByteArray());
        EXPECT_TRUE(cut.failed);
        EXPECT_TRUE(cut.file == bytes.left(kKept)) << cut.file.size() << " bytes";
        server->clearRequests();
        return cut.validator;
    }
};

TEST_F(ResumeDownloads, AResumeEndsWithTheServersWholeFile)
{
    const sim::FileAnswerRules plain;
    const sim::FileAnswerRules noRanges{false, true, true, true};
    const sim::FileAnswerRules dateOnly{true, false, true, true};
    const sim::FileAnswerRules noIfRange{true, true, true, false};
    struct Case
    {
        const char *name;
        qint64 newSize;            // 0: the server still has the first version; else a new one of this size
        sim::FileAnswerRules rules;
        bool validatorHeld;        // the worker knows the first answer's validator (false: a later run)
        bool whole;                // the file is taken from its first byte (else the range goes on)
        int requests;              // requests of the resume
    };
    const std::vector<Case> cases = {
        {"the same file", 0, plain, true, false, 1},
        {"the same file, its validator not known", 0, plain, false, false, 1},
        {"a server that ignores ranges", 0, noRanges, true, true, 1},
        {"a server that ignores ranges, a new version", 12000, noRanges, true, true, 1},
        {"a new version, If-Range with the old tag", 12000, plain, true, true, 1},
        {"a new version, If-Range with the old date", 12000, dateOnly, true, true, 1},
        {"a new version of 3 MiB, its bytes compared", 3 * 1024 * 1024 + 17, plain, false, true, 2},
        {"a new version shorter than the kept part", 2500, plain, false, true, 2},
        {"a new version shorter than the range's start", 1500, plain, false, true, 2},
        {"a new version, If-Range ignored", 12000, noIfRange, true, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(File("p.bin"));
        const QByteArray first = Version(1, kFirstSize);
        Serve(first, c.rules);
        const QByteArray firstValidator = ServedValidator();
        const QByteArray held = KeepFirstPart(first);
        EXPECT_EQ(held, firstValidator);
        const QByteArray served = c.newSize > 0 ? Version(2, c.newSize) : first;
        if (c.newSize > 0)
            Serve(served, c.rules);
        const QByteArray servedValidator = ServedValidator();

        const Outcome resumed = Run(kFrom, c.validatorHeld ? held : QByteArray());
        EXPECT_FALSE(resumed.failed) << resumed.error.toStdString();
        EXPECT_TRUE(resumed.file == served) << resumed.file.size() << " of " << served.size() << " bytes";
        EXPECT_EQ(resumed.validator, servedValidator);
        // The progress ends with the whole file, or with the range that went on.
        const qint64 reported = c.whole ? served.size() : served.size() - kFrom;
        EXPECT_EQ(resumed.lastProgress, qMakePair(reported, reported));
        const auto seen = server->requestsTo(kPath);
        ASSERT_EQ(int(seen.size()), c.requests);
        EXPECT_EQ(seen[0].header("Range"), "bytes=" + std::to_string(kFrom) + "-");
        EXPECT_EQ(seen[0].header("If-Range"), c.validatorHeld ? held.toStdString() : std::string());
        if (c.requests == 2) {
            // The file again, from its first byte, without conditions.
            EXPECT_FALSE(seen[1].hasHeader("Range"));
            EXPECT_FALSE(seen[1].hasHeader("If-Range"));
        }
        EXPECT_EQ(FilesBelow(dir.path()), QStringList{"p.bin"});
    }
}

TEST_F(ResumeDownloads, TheKeptBytesStayUntilTheWholeFilesFirstByte)
{
    const sim::FileAnswerRules plain;
    const sim::FileAnswerRules noRanges{false, true, true, true};
    struct Case
    {
        const char *name;
        qint64 newSize;  // 0: the server still has the first version
        sim::FileAnswerRules rules;
        int cutSkip;     // requests of the resume answered whole before the cut one
        qint64 cutAfter; // body bytes of the cut answer
        bool validatorHeld;
    };
    const std::vector<Case> cases = {
        {"a server that ignores ranges, cut before the first byte", 0, noRanges, 0, 0, true},
        {"a new version, the request for it cut before the first byte", 12000, plain, 1, 0, false},
        {"a new version, the request for it cut after 2,500 bytes", 12000, plain, 1, 2500, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(File("p.bin"));
        const QByteArray first = Version(1, kFirstSize);
        Serve(first, c.rules);
        const QByteArray held = KeepFirstPart(first);
        const QByteArray served = c.newSize > 0 ? Version(2, c.newSize) : first;
        if (c.newSize > 0)
            Serve(served, c.rules);
        const QByteArray servedValidator = ServedValidator();

        CutNext(c.cutAfter, c.cutSkip);
        const Outcome cut = Run(kFrom, c.validatorHeld ? held : QByteArray());
        EXPECT_TRUE(cut.failed);
        if (c.cutAfter == 0) {
            // Nothing of the new answer arrived: the kept bytes and their version are as they were.
            EXPECT_TRUE(cut.file == first.left(kKept)) << cut.file.size() << " bytes";
            EXPECT_EQ(cut.validator, c.validatorHeld ? held : QByteArray());
        } else {
            // What arrived replaced them, and names its own version.
            EXPECT_TRUE(cut.file == served.left(c.cutAfter)) << cut.file.size() << " bytes";
            EXPECT_EQ(cut.validator, servedValidator);
        }

        // The next resume, from what the file now holds, ends with the server's file.
        const Outcome resumed = Run(cut.file.size() - 1000, cut.validator);
        EXPECT_FALSE(resumed.failed) << resumed.error.toStdString();
        EXPECT_TRUE(resumed.file == served) << resumed.file.size() << " of " << served.size() << " bytes";
        server->clearRequests();
    }
}

// A resume from the kept file's end: a server that answers 416 naming the
// kept file's size has nothing more, so the file kept is the whole one and
// the download is finished as it is, in one request; a 416 that names
// another size is a file other than the kept one, fetched whole.
TEST_F(ResumeDownloads, AResumeAnswered416ForTheKeptSizeIsAFinishedFile)
{
    struct Case
    {
        const char *name;
        qint64 servedSize;  // the server's file, of which the first kFirstSize bytes are kept
        bool finishedAsKept;
        int requests;
    };
    const std::vector<Case> cases = {
        {"the whole file kept", kFirstSize, true, 1},
        {"a shorter file on the server", kFirstSize - 100, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray kept = Version(1, kFirstSize);
        WriteAll(File("p.bin"), kept);
        const QByteArray served = c.servedSize == kFirstSize ? kept : Version(2, c.servedSize);
        Serve(served);
        server->clearRequests();

        const Outcome resumed = Run(kFirstSize, QByteArray());
        EXPECT_FALSE(resumed.failed) << resumed.error.toStdString();
        EXPECT_TRUE(resumed.file == (c.finishedAsKept ? kept : served)) << resumed.file.size() << " bytes";
        const auto seen = server->requestsTo(kPath);
        ASSERT_EQ(int(seen.size()), c.requests);
        EXPECT_EQ(seen[0].header("Range"), "bytes=" + std::to_string(kFirstSize) + "-");
        EXPECT_EQ(FilesBelow(dir.path()), QStringList{"p.bin"});
    }
}

// A resume kept partial that runs to the file's end leaves the whole file:
// it is told on the download's own thread as a whole file's save is (the
// record can read finished before the owner hears the end); a range that
// stops before the file's end is not.
TEST_F(ResumeDownloads, AResumeToTheFilesEndTellsTheWholeFileOnItsThread)
{
    struct Case
    {
        const char *name;
        qint64 to;  // -1: to the file's end
        int told;
    };
    const std::vector<Case> cases = {
        {"to the file's end", -1, 1},
        {"a range before the file's end", kFirstSize - 2000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(File("p.bin"));
        const QByteArray first = Version(1, kFirstSize);
        Serve(first);
        KeepFirstPart(first);
        std::atomic<int> told{0};
        std::atomic<bool> onOwnersThread{false};
        QString toldFile;
        QThread *owner = QThread::currentThread();
        const Outcome resumed = Run(
            kFrom, QByteArray(),
            [&](const QString &file) {
                ++told;
                toldFile = file;
                onOwnersThread = QThread::currentThread() == owner;
            },
            c.to);
        EXPECT_FALSE(resumed.failed) << resumed.error.toStdString();
        EXPECT_EQ(told.load(), c.told);
        EXPECT_FALSE(onOwnersThread.load());
        if (c.told) {
            EXPECT_EQ(toldFile, File("p.bin"));
        }
    }
}

} // namespace
