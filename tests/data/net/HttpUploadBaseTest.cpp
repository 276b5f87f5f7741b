// The upload base against the stand-in: the multipart bytes on the wire, the
// checks that refuse before sending, one end per sent request (time-out
// included), and the progress signalling of MyHttpUploader.
#include "data/net/MyHttpUploader.h"

#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "support/SimServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <json/json.h>

#include <tuple>
#include <vector>

namespace {

const QByteArray kBoundary = "---------------------------111222333";

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Waits as the synchronous callers do: a local loop quit by signal_loop_quit().
// The guard timer only keeps a broken build from hanging the test run.
bool waitForEnd(iHttpUploadS &uploader)
{
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&uploader, &iHttpUploadS::signal_loop_quit, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return ended;
}

// Runs the events but no timer until the server has recorded a request to
// `path`: an uploader's time-out is a timer of this thread, so it cannot run
// out before the request arrived, however slow the machine is. The bound
// only keeps a broken run from hanging.
bool waitForArrivalBeforeAnyTimeOut(SimServer &server, const std::string &path)
{
    const QDeadlineTimer bound(20000);
    while (server->hits(path) == 0) {
        if (bound.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        QThread::msleep(2);
    }
    return true;
}

// Records every emission of a signal with its arguments.
template <class... Args>
struct Spy
{
    template <class Sender, class Signal>
    Spy(Sender *sender, Signal signal)
    {
        QObject::connect(sender, signal, [this](Args... args) { calls.push_back(std::make_tuple(args...)); });
    }
    int count() const { return int(calls.size()); }
    std::vector<std::tuple<Args...>> calls;
};

// Exposes the progress hook.
class ProgressProbe : public MyHttpUploader
{
public:
    using MyHttpUploader::OnProgress;
};

class HttpUploadBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(dir.isValid());
        iHttpUploadS::SetFixedBoundary(kBoundary);
    }
    void TearDown() override { iHttpUploadS::SetFixedBoundary(QByteArray()); }
    QUrl url(const std::string &path) const { return QUrl(QString::fromStdString(server.origin() + path)); }

    SimServer server;
    QTemporaryDir dir;
};

TEST_F(HttpUploadBaseTest, MultipartBodyArrivesByteExact)
{
    const QByteArray picture("\x89PNG\r\n\x1a\n\0\xff--" + kBoundary, 12 + kBoundary.size());
    const QString file = writeFile(dir, "b.png", picture);
    for (bool patch : {false, true}) {
        server->clearRequests();
        MyHttpUploader uploader;
        Spy<int, bool> done(&uploader, &MyHttpUploader::Signal_one_thing_load_finished);
        ASSERT_TRUE(uploader.UploadMultipart(url("/rest/echo/upload/avatar"),
                                             {{"userId", "7"}, {"note", ""}, {"a_name", QString::fromUtf8("场景")}},
                                             {{"file", file}}, "tok", patch));
        ASSERT_TRUE(waitForEnd(uploader));

        const auto all = server->requestsTo("/rest/echo/upload/avatar");
        ASSERT_EQ(1u, all.size());
        const sim::RecordedRequest &r = all[0];
        EXPECT_EQ(patch ? "PATCH" : "POST", r.method);
        EXPECT_EQ("multipart/form-data; boundary=" + kBoundary.toStdString(), r.header("Content-Type"));
        EXPECT_EQ("Token  tok", r.header("Authorization"));
        const std::string b = kBoundary.toStdString();
        const std::string expected =
            "--" + b + "\r\n"
            "Content-Disposition: form-data; name=\"a_name\"\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
            "\xE5\x9C\xBA\xE6\x99\xAF"
            "\r\n--" + b + "\r\n"
            "Content-Disposition: form-data; name=\"userId\"\r\nContent-Transfer-Encoding: 8bit\r\n\r\n7"
            "\r\n--" + b + "\r\n"
            "Content-Disposition: form-data; name=\"file\"; filename=\"" + file.toStdString() + "\"\r\n"
            "Content-Transfer-Encoding: 8bit\r\n\r\n" + picture.toStdString() +
            "\r\n--" + b + "--\r\n";
        EXPECT_EQ(expected, r.body);
        EXPECT_EQ(std::to_string(expected.size()), r.header("Content-Length"));
        ASSERT_TRUE(r.multipartOk);
        EXPECT_EQ(nullptr, r.part("note"));  // empty fields are left out
        EXPECT_EQ(picture.toStdString(), r.part("file")->content);

        // The answer is kept; the caller judges by it.
        Json::Value reply;
        ASSERT_TRUE(Json::Reader().parse(uploader.GetReplyData().toStdString(), reply));
        EXPECT_EQ(patch ? "PATCH" : "POST", reply["method"].asString());
        EXPECT_EQ("7", reply["fields"]["userId"].asString());
        ASSERT_EQ(1, done.count());
        EXPECT_TRUE(std::get<1>(done.calls[0]));
    }
}

TEST_F(HttpUploadBaseTest, TwoFilesInPartNameOrderAndNoTokenHeaderWithoutToken)
{
    const QString one = writeFile(dir, "1.skp", "first");
    const QString two = writeFile(dir, "2.jpg", "second");
    MyHttpUploader uploader;
    ASSERT_TRUE(uploader.UploadMultipart(url("/legacy/echo/upload"), {}, {{"pic", two}, {"file", one}}, "", false));
    ASSERT_TRUE(waitForEnd(uploader));
    const sim::RecordedRequest r = server->requestsTo("/legacy/echo/upload").at(0);
    EXPECT_FALSE(r.hasHeader("Authorization"));
    ASSERT_TRUE(r.multipartOk);
    ASSERT_EQ(2u, r.parts.size());
    EXPECT_EQ("file", r.parts[0].name);
    EXPECT_EQ("first", r.parts[0].content);
    EXPECT_EQ("pic", r.parts[1].name);
    EXPECT_EQ("second", r.parts[1].content);
    const std::string close = "\r\n--" + kBoundary.toStdString() + "--\r\n";
    EXPECT_EQ(r.body.size() - close.size(), r.body.find(close));
}

// The body from bytes read beforehand (a worker's) is the path form's body,
// byte for byte, and goes out as built; a part of no byte is refused.
TEST_F(HttpUploadBaseTest, BodyFromBytesIsThePathFormsBody)
{
    const QByteArray picture("\xff\xd8jpeg\0bytes", 12);
    const QString file = writeFile(dir, QString::fromUtf8("头像.jpg"), picture);
    const StringMap fields{{"userId", "7"}, {"note", ""}};
    QByteArray fromPath, fromBytes;
    QString error;
    ASSERT_TRUE(iHttpUploadS::BuildMultipartBody(kBoundary, fields, {{"file", file}}, &fromPath, &error));
    QMap<QString, iHttpUploadS::FilePart> parts;
    parts.insert("file", iHttpUploadS::FilePart{file, picture});
    ASSERT_TRUE(iHttpUploadS::BuildMultipartBody(kBoundary, fields, parts, &fromBytes, &error));
    EXPECT_EQ(fromPath, fromBytes);

    MyHttpUploader uploader;
    ASSERT_TRUE(uploader.UploadMultipartBody(url("/rest/echo/upload"), kBoundary, fromBytes, "", false));
    ASSERT_TRUE(waitForEnd(uploader));
    const sim::RecordedRequest r = server->requestsTo("/rest/echo/upload").at(0);
    EXPECT_EQ(fromBytes.toStdString(), r.body);
    ASSERT_TRUE(r.multipartOk);
    EXPECT_EQ(picture.toStdString(), r.part("file")->content);
    EXPECT_EQ(QStringToGbk(file), r.part("file")->filename);

    parts.insert("file", iHttpUploadS::FilePart{file, QByteArray()});
    EXPECT_FALSE(iHttpUploadS::BuildMultipartBody(kBoundary, fields, parts, &fromBytes, &error));
    EXPECT_EQ(error, "Error:error file path");
    EXPECT_FALSE(uploader.UploadMultipartBody(QUrl("https://127.0.0.1/x"), kBoundary, fromPath, "", false));
    EXPECT_EQ(uploader.GetErrorText(), "Error:URL must start with 'http:'");
}

TEST_F(HttpUploadBaseTest, PathWithChineseGoesOutInGbk)
{
    const QString file = writeFile(dir, QString::fromUtf8("模型.skp"), "x");
    MyHttpUploader uploader;
    ASSERT_TRUE(uploader.UploadMultipart(url("/rest/echo/upload"), {}, {{"file", file}}, "", false));
    ASSERT_TRUE(waitForEnd(uploader));
    const sim::RecordedRequest r = server->requestsTo("/rest/echo/upload").at(0);
    ASSERT_EQ(1u, r.parts.size());
    EXPECT_EQ(QStringToGbk(file), r.parts[0].filename);
}

TEST_F(HttpUploadBaseTest, RefusalsSendNothingAndEndNothing)
{
    const QString good = writeFile(dir, "good.bin", "x");
    const QString empty = writeFile(dir, "empty.bin", "");
    struct Case
    {
        const char *what;
        QUrl url;
        StringMap files;
        const char *error;
    } cases[] = {
        {"invalid url", QUrl("http://exa mple.com/x", QUrl::StrictMode), {{"f", good}},
         "Error:URL has specify a invalid name."},
        {"https", QUrl("https://127.0.0.1/x"), {{"f", good}}, "Error:URL must start with 'http:'"},
        {"empty path", QUrl(QString::fromStdString(server.origin())), {{"f", good}}, "Error:URL's path is empty."},
        {"missing file", url("/rest/echo/upload"), {{"f", dir.filePath("none.bin")}}, "Error:error file path"},
        {"empty file", url("/rest/echo/upload"), {{"f", empty}}, "Error:error file path"},
        {"folder", url("/rest/echo/upload"), {{"f", dir.path()}}, "Error:error file path"},
    };
    for (const Case &c : cases) {
        MyHttpUploader uploader;
        Spy<> quit(&uploader, &iHttpUploadS::signal_loop_quit);
        EXPECT_FALSE(uploader.UploadMultipart(c.url, {{"a", "1"}}, c.files, "t", false)) << c.what;
        EXPECT_EQ(c.error, uploader.GetErrorText().toStdString()) << c.what;
        QCoreApplication::processEvents();
        EXPECT_EQ(0, quit.count()) << c.what;
    }
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(HttpUploadBaseTest, SilentServerEndsTheUploadOnceAtTheTimeOut)
{
    server.useShortTimeouts(200);  // uploaders created from now on
    sim::Fault silent;
    silent.kind = sim::Fault::Kind::Silent;
    silent.delayMs = 60000;
    server->addFault("/rest/echo/upload", silent);
    const QString file = writeFile(dir, "a.bin", QByteArray(4096, 'a'));
    MyHttpUploader uploader;
    uploader.SetTask(12, "scene");
    Spy<> quit(&uploader, &iHttpUploadS::signal_loop_quit);
    Spy<int, bool> done(&uploader, &MyHttpUploader::Signal_one_thing_load_finished);
    Spy<int, bool> all(&uploader, &MyHttpUploader::LoadAllFinished);
    ASSERT_TRUE(uploader.UploadMultipart(url("/rest/echo/upload"), {}, {{"file", file}}, "t", false));
    // The time-out's clock runs from when the server holds the request.
    ASSERT_TRUE(waitForArrivalBeforeAnyTimeOut(server, "/rest/echo/upload"));
    EXPECT_EQ(0, quit.count());
    ASSERT_TRUE(waitForEnd(uploader));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, quit.count());
    ASSERT_EQ(1, done.count());
    EXPECT_EQ(12, std::get<0>(done.calls[0]));
    EXPECT_FALSE(std::get<1>(done.calls[0]));
    ASSERT_EQ(1, all.count());
    EXPECT_TRUE(std::get<1>(all.calls[0]));
    EXPECT_TRUE(uploader.GetReplyData().isEmpty());
    EXPECT_EQ(1, server->hits("/rest/echo/upload"));
}

TEST_F(HttpUploadBaseTest, ErrorStatusEndsOnceWithTheErrorBody)
{
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::Status;
    fault.status = 500;
    fault.body = "{\"detail\":\"no\"}";
    server->addFault("/rest/", fault);
    MyHttpUploader uploader;
    Spy<> quit(&uploader, &iHttpUploadS::signal_loop_quit);
    Spy<int, bool> done(&uploader, &MyHttpUploader::Signal_one_thing_load_finished);
    ASSERT_TRUE(uploader.UploadMultipart(url("/rest/echo/upload"), {{"a", "1"}}, {}, "", false));
    ASSERT_TRUE(waitForEnd(uploader));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, quit.count());
    EXPECT_EQ("{\"detail\":\"no\"}", uploader.GetReplyData().toStdString());
    ASSERT_EQ(1, done.count());
    EXPECT_FALSE(std::get<1>(done.calls[0]));
}

TEST_F(HttpUploadBaseTest, RawFileUpload)
{
    const QString file = writeFile(dir, "raw.bin", QByteArray("a\0b", 3));
    MyHttpUploader uploader;
    EXPECT_FALSE(uploader.UploadFile(url("/rest/echo/raw"), ""));
    EXPECT_EQ("Error:invalid filePath.", uploader.GetErrorText());
    EXPECT_FALSE(uploader.UploadFile(url("/rest/echo/raw"), dir.filePath("none")));
    EXPECT_EQ("Error:Cannot open file.", uploader.GetErrorText());
    ASSERT_TRUE(uploader.UploadFile(url("/rest/echo/raw"), file));
    ASSERT_TRUE(waitForEnd(uploader));
    const sim::RecordedRequest r = server->requestsTo("/rest/echo/raw").at(0);
    EXPECT_EQ("POST", r.method);
    EXPECT_EQ(std::string("a\0b", 3), r.body);
    EXPECT_EQ("application/octet-stream", r.header("Content-Type"));
    EXPECT_FALSE(r.hasHeader("Authorization"));
}

TEST(HttpUploadBoundary, RandomDigitsSharedWithinOneSecond)
{
    iHttpUploadS::SetFixedBoundary(QByteArray());
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QByteArray a = iHttpUploadS::MakeBoundary();
    const QByteArray b = iHttpUploadS::MakeBoundary();
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(a.startsWith("---------------------------"));
    const QByteArray digits = a.mid(27);
    EXPECT_FALSE(digits.isEmpty());
    for (char c : digits)
        EXPECT_TRUE(c >= '0' && c <= '9') << a.toStdString();
    if (before == after) {
        EXPECT_EQ(a, b);
    }
}

TEST(HttpUploadProgress, SignalsOnlyPastOnePointOrAtTheEnd)
{
    ProgressProbe probe;
    probe.SetTask(5, "t");
    Spy<int, qint64, qint64> spy(&probe, &MyHttpUploader::Signal_ProgressChanged);
    struct Step
    {
        qint64 sent;
        bool signalled;
    } steps[] = {{0, false}, {512, true}, {522, false}, {523, true}, {523, false}, {1024, true}, {1024, true}};
    int expected = 0;
    for (const Step &s : steps) {
        probe.OnProgress(s.sent, 1024);
        expected += s.signalled ? 1 : 0;
        ASSERT_EQ(expected, spy.count()) << s.sent;
        if (s.signalled) {
            EXPECT_EQ(5, std::get<0>(spy.calls.back()));
            EXPECT_EQ(s.sent, std::get<1>(spy.calls.back()));
            EXPECT_EQ(1024, std::get<2>(spy.calls.back()));
        }
    }
    probe.OnProgress(0, 0);  // nothing to send: no division, no signal
    EXPECT_EQ(expected, spy.count());
}

} // namespace
