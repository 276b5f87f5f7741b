// The HTTP transport against the stand-in platform over loopback: methods,
// headers, encoding, the reply envelopes, time-outs and cookies.
#include "data/net/DataDriver.h"

#include "app/ServerConfig.h"
#include "data/net/ThisJsonCommon.h"
#include "data/net/iHttpUploadS.h"
#include "support/SimServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <json/json.h>

namespace {

// Counts the reply hook's calls.
class HookedDriver : public DataDriver
{
public:
    void OnReply(const QString &request, const QString &reply) override
    {
        requests << request;
        replies << reply;
    }
    QStringList requests;
    QStringList replies;
};

Json::Value parsed(const QString &text)
{
    Json::Value v;
    EXPECT_TRUE(ThisJsonCommon::Parse(text, &v)) << text.toStdString();
    return v;
}

class DataDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
    }
    QString url(const std::string &path) const { return QString::fromStdString(server.origin() + path); }
    sim::RecordedRequest only(const std::string &path)
    {
        const auto all = server->requestsTo(path);
        EXPECT_EQ(1u, all.size()) << path;
        return all.empty() ? sim::RecordedRequest() : all.front();
    }

    SimServer server;
    HookedDriver driver;
};

TEST_F(DataDriverTest, EveryMethodCodeReachesTheServerAsItsMethod)
{
    struct Case
    {
        int code;
        const char *method;
        bool sendsBody;
    } cases[] = {{0, "POST", true}, {1, "GET", false}, {2, "DELETE", false}, {3, "PUT", true}, {4, "PATCH", true}};
    for (const Case &c : cases) {
        server->clearRequests();
        int status = -7;
        const QString text = driver.Request(c.code, url("/rest/echo/m"), "a=1+1", "tok", &status);
        const sim::RecordedRequest r = only("/rest/echo/m");
        EXPECT_EQ(c.method, r.method) << c.code;
        EXPECT_EQ(c.sendsBody ? "a=1%2B1" : "", r.body) << c.code;
        EXPECT_EQ("application/x-www-form-urlencoded", r.header("Content-Type")) << c.code;
        EXPECT_EQ("Token  tok", r.header("Authorization")) << c.code;
        EXPECT_EQ(c.code == 0 ? 201 : 200, status) << c.code;
        EXPECT_EQ(c.method, parsed(text)["method"].asString()) << c.code;
    }
}

TEST_F(DataDriverTest, UnknownMethodCodeSendsNothing)
{
    for (int code : {-1, 5, 99}) {
        int status = 1234;
        EXPECT_TRUE(driver.Request(code, url("/rest/echo"), "a=1", "t", &status).isEmpty());
        EXPECT_EQ(1234, status);
    }
    EXPECT_TRUE(server->requests().empty());
    EXPECT_TRUE(driver.requests.isEmpty());
}

TEST_F(DataDriverTest, EmptyTokenSendsNoAuthorizationHeader)
{
    int status = 0;
    driver.Get("echo", "", "", &status);
    EXPECT_FALSE(only("/rest/echo").hasHeader("Authorization"));
    EXPECT_EQ(200, status);
}

TEST_F(DataDriverTest, RestOperationsBuildTheirAddresses)
{
    struct Case
    {
        const char *what;
        std::function<QString(DataDriver &, int *)> call;
        const char *method;
        std::string target;
        std::string body;
        int status;
    } cases[] = {
        {"post escapes path and body",
         [](DataDriver &d, int *s) { return d.Post("echo/a+b", "x=1+2&y=+", "t", s); }, "POST",
         "/rest/echo/a%2Bb", "x=1%2B2&y=%2B", 201},
        {"get with format switch",
         [](DataDriver &d, int *s) { return d.Get("echo/m", "&mid=3", "t", s, true); }, "GET",
         "/rest/echo/m?format=json&mid=3", "", 200},
        {"get with its own query",
         [](DataDriver &d, int *s) { return d.Get("echo/list", "?page=1&page_size=20", "t", s); }, "GET",
         "/rest/echo/list?page=1&page_size=20", "", 200},
        {"get escapes plus in the query",
         [](DataDriver &d, int *s) { return d.Get("echo", "?q=a+b", "t", s); }, "GET", "/rest/echo?q=a%2Bb", "", 200},
        {"get with a further question mark in the query",
         [](DataDriver &d, int *s) { return d.Get("echo", "?next=http://h/p?a=1&b=2", "t", s); }, "GET",
         "/rest/echo?next=http://h/p?a=1&b=2", "", 200},
        {"delete appends the body to the address",
         [](DataDriver &d, int *s) { return d.Delete("echo/item/", "5", "t", s); }, "DELETE", "/rest/echo/item/5",
         "", 200},
        {"put", [](DataDriver &d, int *s) { return d.Put("echo/p", "k=v+", "t", s); }, "PUT", "/rest/echo/p",
         "k=v%2B", 200},
        {"patch", [](DataDriver &d, int *s) { return d.Patch("echo/p", "k=+v", "t", s); }, "PATCH", "/rest/echo/p",
         "k=%2Bv", 200},
        // Sent as it stands; the stand-in knows no such path.
        {"slash-led path gives two slashes",
         [](DataDriver &d, int *s) { return d.Get("/echo/x", "", "t", s); }, "GET", "/rest//echo/x", "", 404},
    };
    for (const Case &c : cases) {
        server->clearRequests();
        int status = 0;
        const QString text = c.call(driver, &status);
        const auto all = server->requests();
        ASSERT_EQ(1u, all.size()) << c.what;
        EXPECT_EQ(c.method, all[0].method) << c.what;
        EXPECT_EQ(c.target, all[0].target) << c.what;
        EXPECT_EQ(c.body, all[0].body) << c.what;
        EXPECT_EQ("Token  t", all[0].header("Authorization")) << c.what;
        EXPECT_EQ(c.status, status) << c.what;
        EXPECT_FALSE(text.isEmpty()) << c.what;
    }
}

TEST_F(DataDriverTest, TwinsWithoutStatusSendTheSameRequest)
{
    driver.Post("echo/1", "a=1", "t");
    driver.Get("echo/2", "&b=2", "t", true);
    driver.Delete("echo/3", "/4", "t");
    driver.Put("echo/5", "c=3", "t");
    driver.Patch("echo/6", "d=4", "t");
    EXPECT_EQ("a=1", only("/rest/echo/1").body);
    EXPECT_EQ("/rest/echo/2?format=json&b=2", only("/rest/echo/2").target);
    EXPECT_EQ("DELETE", only("/rest/echo/3/4").method);
    EXPECT_EQ("PUT", only("/rest/echo/5").method);
    EXPECT_EQ("PATCH", only("/rest/echo/6").method);
}

TEST_F(DataDriverTest, OtherFamiliesLeaveThePathAndEscapeOnlyTheBody)
{
    const QString legacy = driver.PostUrl("echo/a+b", "userId=1&token=x+y", HOST_LEGACY_API);
    const QString room = driver.PostUrl("echo", "id=1", URL_ROOM_API);
    const QString login = driver.PostLogin("/echo/a+b", "mobile=+86");
    const QString vr = driver.PostVr("echo/a+b", "k=+");
    const QString api = driver.GetApi("echo", "name=a+b&userId=3");

    const sim::RecordedRequest l = only("/legacy/echo/a+b");
    EXPECT_EQ("userId=1&token=x%2By", l.body);
    EXPECT_FALSE(l.hasHeader("Authorization"));
    EXPECT_TRUE(parsed(legacy)["success"].asBool());
    EXPECT_EQ("x+y", parsed(legacy)["data"]["form"]["token"].asString());
    EXPECT_TRUE(parsed(room)["success"].asBool());
    EXPECT_EQ("1", parsed(room)["result"]["form"]["id"].asString());
    EXPECT_EQ("mobile=%2B86", only("/login/echo/a+b").body);
    EXPECT_TRUE(parsed(login)["success"].asBool());
    const sim::RecordedRequest v = only("/rest/echo/a+b");
    EXPECT_EQ("k=%2B", v.body);
    EXPECT_FALSE(v.hasHeader("Authorization"));
    EXPECT_EQ("/legacy/echo?name=a%2Bb&userId=3", only("/legacy/echo").target);
    EXPECT_EQ("a+b", parsed(api)["data"]["query"]["name"].asString());
    EXPECT_EQ("POST", parsed(vr)["method"].asString());

    // The hook: PostUrl and PostLogin with path + body, Request with url + "/" + body; PostVr none.
    ASSERT_EQ(4, driver.requests.size());
    EXPECT_EQ("echo/a+buserId=1&token=x+y", driver.requests[0]);
    EXPECT_EQ("echoid=1", driver.requests[1]);
    EXPECT_EQ("/echo/a+bmobile=+86", driver.requests[2]);
    EXPECT_EQ(QString::fromStdString(HOST_LEGACY_API) + "echo?name=a%2Bb&userId=3/", driver.requests[3]);
    EXPECT_EQ(api, driver.replies[3]);
}

TEST_F(DataDriverTest, PercentEncodedValuesArriveEncodedOnce)
{
    const QString typed = QString::fromUtf8("中 a+b&c=d/%~");
    const QString encoded = DataDriver::PercentEncode(typed);
    EXPECT_EQ("%E4%B8%AD%20a%2Bb%26c%3Dd%2F%25~", encoded);

    int status = 0;
    driver.Get("echo/q", "?name=" + encoded, "t", &status);
    driver.Post("echo/f", "name=" + encoded, "t", &status);
    const sim::RecordedRequest q = only("/rest/echo/q");
    EXPECT_EQ("/rest/echo/q?name=" + encoded.toStdString(), q.target);
    EXPECT_EQ(typed.toStdString(), q.param("name"));
    const sim::RecordedRequest f = only("/rest/echo/f");
    EXPECT_EQ("name=" + encoded.toStdString(), f.body);
    EXPECT_EQ(typed.toStdString(), f.param("name"));
}

TEST(DataDriverText, EscapePlusAndPercentEncode)
{
    EXPECT_EQ("a%2Bb%2B%2Bc", DataDriver::EscapePlus("a+b++c"));
    EXPECT_EQ("%2B", DataDriver::EscapePlus(DataDriver::EscapePlus("+")));  // never twice
    EXPECT_EQ("AZaz09-._~", DataDriver::PercentEncode("AZaz09-._~"));
    EXPECT_EQ("%2B%20%0A", DataDriver::PercentEncode("+ \n"));
    EXPECT_EQ("", DataDriver::PercentEncode(""));
    for (int s : {200, 201})
        EXPECT_TRUE(DataDriver::IsHttpOk(s));
    for (int s : {0, -1, 202, 204, 301, 400, 500})
        EXPECT_FALSE(DataDriver::IsHttpOk(s));
}

TEST_F(DataDriverTest, RepliesComeBackAsTheServerSentThem)
{
    struct Case
    {
        const char *what;
        sim::Fault fault;
        int status;
        std::string text;
        bool json;
        int timeoutMs = 0;  // 0: the default limit
    } cases[] = {
        {"REST list", {sim::Fault::Kind::Body, 200, 0, "{\"count\":1,\"results\":[{\"id\":1}]}"}, 200,
         "{\"count\":1,\"results\":[{\"id\":1}]}", true},
        {"REST created", {sim::Fault::Kind::Body, 201, 0, "{\"id\":9}"}, 201, "{\"id\":9}", true},
        {"legacy code 0", {sim::Fault::Kind::Body, 200, 0, "{\"code\":0,\"data\":{}}"}, 200,
         "{\"code\":0,\"data\":{}}", true},
        {"error status keeps its body", {sim::Fault::Kind::Status, 500, 0, "{\"detail\":\"boom\"}"}, 500,
         "{\"detail\":\"boom\"}", true},
        {"not found", {sim::Fault::Kind::Status, 404, 0, "{\"detail\":\"Not found.\"}"}, 404,
         "{\"detail\":\"Not found.\"}", true},
        {"not JSON", {sim::Fault::Kind::NotJson, 500, 0, ""}, 200, "<html>502 Bad Gateway</html>", false},
        {"wrong member type", {sim::Fault::Kind::Body, 200, 0, "{\"success\":\"true\",\"code\":\"0\"}"}, 200,
         "{\"success\":\"true\",\"code\":\"0\"}", true},
        {"empty body", {sim::Fault::Kind::Body, 200, 0, ""}, 200, "", false},
        {"UTF-8 text", {sim::Fault::Kind::Body, 200, 0, "{\"name\":\"\xE5\x9C\xBA\xE6\x99\xAF\"}"}, 200,
         "{\"name\":\"\xE5\x9C\xBA\xE6\x99\xAF\"}", true},
        {"cut at NUL", {sim::Fault::Kind::Body, 200, 0, std::string("{\"a\":1}\0{\"b\":2}", 15)}, 200,
         "{\"a\":1}", true},
        {"time-out", {sim::Fault::Kind::Silent, 500, 60000, ""}, 0, "", false, 300},
    };
    for (const Case &c : cases) {
        server->clearFaults();
        server->addFault("/rest/echo", c.fault);
        DataDriver::SetRequestTimeoutMs(c.timeoutMs > 0 ? c.timeoutMs : 30000);
        int status = -5;
        const QString text = driver.Get("echo", "", "t", &status);
        EXPECT_EQ(c.status, status) << c.what;
        EXPECT_EQ(c.text, text.toStdString()) << c.what;
        EXPECT_EQ(c.json, ThisJsonCommon::Parse(text, nullptr)) << c.what;
    }
}

TEST_F(DataDriverTest, BytesOfAGetAreTheTextsBytes)
{
    struct Case
    {
        const char *what;
        sim::Fault fault;
        int timeoutMs = 0;  // 0: the default limit
    } cases[] = {
        {"REST list", {sim::Fault::Kind::Body, 200, 0, "{\"count\":1,\"results\":[{\"id\":1}]}"}},
        {"error status keeps its body", {sim::Fault::Kind::Status, 500, 0, "{\"detail\":\"boom\"}"}},
        {"UTF-8 text", {sim::Fault::Kind::Body, 200, 0, "{\"name\":\"\xE5\x9C\xBA\xE6\x99\xAF\"}"}},
        {"cut at NUL", {sim::Fault::Kind::Body, 200, 0, std::string("{\"a\":1}\0{\"b\":2}", 15)}},
        {"empty body", {sim::Fault::Kind::Body, 200, 0, ""}},
        {"time-out", {sim::Fault::Kind::Silent, 500, 60000, ""}, 300},
    };
    for (const Case &c : cases) {
        server->clearFaults();
        server->addFault("/rest/echo", c.fault);
        DataDriver::SetRequestTimeoutMs(c.timeoutMs > 0 ? c.timeoutMs : 30000);
        int textStatus = -5, bytesStatus = -5;
        const QString text = driver.Get("echo", "&mid=1", "t", &textStatus, true);
        const int hooked = driver.replies.size();
        server->clearFaults();  // a fault may be spent by the first request
        server->addFault("/rest/echo", c.fault);
        const QByteArray bytes = driver.GetBytes("echo", "&mid=1", "t", &bytesStatus, true);
        EXPECT_EQ(textStatus, bytesStatus) << c.what;
        EXPECT_EQ(text.toUtf8(), bytes) << c.what;
        EXPECT_EQ(hooked, driver.replies.size()) << c.what << ": the bytes form calls no hook";
    }
    DataDriver::SetRequestTimeoutMs(30000);
    const auto asked = server->requestsTo("/rest/echo");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ("/rest/echo?format=json&mid=1", asked.back().target);
}

TEST_F(DataDriverTest, TruncatedReplyIsNotReadable)
{
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::Truncated;
    fault.body = "{\"success\":true,\"data\":{\"name\":\"x\"}}";
    server->addFault("/legacy/", fault);
    const QString text = driver.PostUrl("echo", "a=1", HOST_LEGACY_API);
    EXPECT_LT(text.size(), int(fault.body.size()));
    EXPECT_FALSE(ThisJsonCommon::Parse(text, nullptr));
}

TEST_F(DataDriverTest, TimedOutRequestIsEndedAndNoLateReplyArrives)
{
    server.useShortTimeouts(300);
    sim::Fault slow;
    // Answers only when the server stops: after the client gave up, however
    // slow the run.
    slow.kind = sim::Fault::Kind::Slow;
    slow.delayMs = 10 * 60 * 1000;
    server->addFault("/room/api/echo/slow", slow);
    int status = -1;
    const QString late = driver.Request(0, url("/room/api/echo/slow"), "n=1", "", &status);
    EXPECT_TRUE(late.isEmpty());
    EXPECT_EQ(0, status);

    // The next request gets its own reply while the first one's answer is
    // still pending on the server (within a time-out no honest reply reaches
    // by slowness alone), and nothing of the first reaches it.
    server.useShortTimeouts(60000);
    const QString next = driver.Request(0, url("/room/api/echo/next"), "n=2", "", &status);
    EXPECT_EQ("/room/api/echo/next", parsed(next)["result"]["path"].asString());
    // The first one's answer is sent as the server stops.
    server->stop();
    QCoreApplication::processEvents();
    ASSERT_EQ(2, driver.replies.size());
    EXPECT_TRUE(driver.replies[0].isEmpty());
    EXPECT_EQ(next, driver.replies[1]);
}

TEST_F(DataDriverTest, OtherFamiliesTimeOutToo)
{
    server.useShortTimeouts(300);
    sim::Fault silent;
    silent.kind = sim::Fault::Kind::Silent;
    silent.delayMs = 60000;
    silent.times = -1;
    server->addFault("/", silent);
    EXPECT_TRUE(driver.PostVr("echo", "a").isEmpty());
    EXPECT_TRUE(driver.PostLogin("/echo", "a").isEmpty());
    EXPECT_TRUE(driver.PostUrl("echo", "a", URL_ROOM_API).isEmpty());
    QList<QNetworkCookie> got{QNetworkCookie("old", "1")};
    EXPECT_TRUE(driver.PostWithCookies("echo", "a", URL_CAPTCHA_BASE, {}, &got).isEmpty());
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(4u, server->requests().size());
}

TEST_F(DataDriverTest, RefusedConnectionGivesEmptyTextAndStatusZero)
{
    int status = -1;
    server->stop();
    const QString text = driver.Request(1, url("/rest/echo"), "", "", &status);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(0, status);
}

TEST_F(DataDriverTest, CookiesGoOutAndComeBack)
{
    QList<QNetworkCookie> received;
    const QList<QNetworkCookie> send{QNetworkCookie("a", "1"), QNetworkCookie("b", "2")};
    const QString text = driver.PostWithCookies("", "setCookie=sid%3Dxyz", HOST_LOGIN + "/echo", send, &received);
    EXPECT_EQ("a=1; b=2", parsed(text)["data"]["cookie"].asString());
    ASSERT_EQ(1, received.size());
    EXPECT_EQ("sid", received[0].name());
    EXPECT_EQ("xyz", received[0].value());

    // A reply that sets no cookie empties the caller's list.
    driver.PostWithCookies("echo", "a=1", URL_CAPTCHA_BASE, received, &received);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ("sid=xyz", only("/maker/nbrl/echo").header("Cookie"));
    EXPECT_TRUE(driver.requests.isEmpty());  // no hook
}

TEST_F(DataDriverTest, MultipartUploadArrivesAsWrittenAndIsBounded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.bin");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x00\x01\r\n--x", 7));
    f.close();
    iHttpUploadS::SetFixedBoundary("---------------------------42");
    int status = 0;
    const QString text =
        driver.UploadMultipart("echo/upload", {{"userId", "7"}, {"note", ""}}, {{"file", path}}, "tk", &status);
    iHttpUploadS::SetFixedBoundary(QByteArray());
    EXPECT_EQ(201, status) << text.toStdString();
    const sim::RecordedRequest r = only("/rest/echo/upload");
    EXPECT_EQ("Token  tk", r.header("Authorization"));
    EXPECT_EQ("multipart/form-data; boundary=---------------------------42", r.header("Content-Type"));
    const std::string expected = "-----------------------------42\r\n"
                                 "Content-Disposition: form-data; name=\"userId\"\r\n"
                                 "Content-Transfer-Encoding: 8bit\r\n\r\n7"
                                 "\r\n-----------------------------42\r\n"
                                 "Content-Disposition: form-data; name=\"file\"; filename=\"" + path.toStdString() +
                                 "\"\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + std::string("\x00\x01\r\n--x", 7) +
                                 "\r\n-----------------------------42--\r\n";
    EXPECT_EQ(expected, r.body);

    // A server that never answers does not hold the upload for ever.
    server.useShortTimeouts(300);
    sim::Fault silent;
    silent.kind = sim::Fault::Kind::Silent;
    silent.delayMs = 60000;
    server->addFault("/rest/echo/upload", silent);
    status = -1;
    EXPECT_TRUE(driver.UploadMultipart("echo/upload", {{"a", "1"}}, {}, "", &status).isEmpty());
    EXPECT_EQ(0, status);
}

TEST_F(DataDriverTest, WorksFromAWorkerThread)
{
    QString text;
    int status = 0;
    QThread *worker = QThread::create([&] {
        DataDriver own;
        text = own.Get("echo/w", "?x=1", "t", &status);
    });
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    delete worker;
    EXPECT_EQ(200, status);
    EXPECT_EQ("1", parsed(text)["query"]["x"].asString());
}

TEST(DataDriverMask, SecretsAreMaskedForLogs)
{
    struct Case
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"userId=3&token=abc123&x=1", "userId=3&token=***&x=1"},
        {"mobile=138&password=p%2Bw&code=4321", "mobile=138&password=***&code=***"},
        {"?newPassword=a&oldPwd=b&phoneCode=9", "?newPassword=***&oldPwd=***&phoneCode=***"},
        // Whatever the value's kind.
        {"{\"token\": \"abc\", \"code\": 0, \"nickname\": \"n\"}",
         "{\"token\": \"***\", \"code\": 0, \"nickname\": \"n\"}"},
        // A reply's plain "code" is its status; a verify code has a longer name
        // in JSON, and a form's "code" is the verify code.
        {"{\"success\":false,\"code\":\"40001\",\"errMsg\":\"e\"}", "{\"success\":false,\"code\":\"40001\",\"errMsg\":\"e\"}"},
        {"{\"phoneCode\":\"1234\",\"CODE\":200,\"smsCode\":5678}", "{\"phoneCode\":\"***\",\"CODE\":200,\"smsCode\":\"***\"}"},
        {"{\"pwd1\":87654321,\"pass\":\"Echoed\"}", "{\"pwd1\":\"***\",\"pass\":\"***\"}"},
        {"{\"pass\":[\"a\",[\"b\"]],\"n\":1}", "{\"pass\":\"***\",\"n\":1}"},
        {"{\"password\":{\"v\":\"x]}\\\"\"},\"n\":{\"sign\":-1.5e3 }}", "{\"password\":\"***\",\"n\":{\"sign\":\"***\" }}"},
        {"{\"token\":null,\"code\":true}", "{\"token\":\"***\",\"code\":true}"},
        {"{\"pass\":[\"cut off", "{\"pass\":\"***\""},
        {"{\"passport\":\"p\",\"design\":\"d\",\"qrcode_pic\":\"q\"}", "{\"passport\":\"p\",\"design\":\"d\",\"qrcode_pic\":\"q\"}"},
        {"pass=x&sign=y&passport=z", "pass=***&sign=***&passport=z"},
        {"{\"data\":{\"sessionToken\":\"a\\\"b\"}}", "{\"data\":{\"sessionToken\":\"***\"}}"},
        {"Authorization: Token  abc", "Authorization: Token  ***"},
        {"name=token&codeType=1", "name=token&codeType=1"},
        // Every password the account forms send, numbered ones too.
        {"account=138&pwd1=a1&pwd2=a2&code=9&source=2", "account=138&pwd1=***&pwd2=***&code=***&source=2"},
        {"oldPwd=o&newPwd1=n1&newPwd2=n2&userId=3", "oldPwd=***&newPwd1=***&newPwd2=***&userId=3"},
        {"mobile=1&pwd1=x&pwd2=y&code=2&identity=2", "mobile=1&pwd1=***&pwd2=***&code=***&identity=2"},
        {"username=u&password=p&from=10&token=t", "username=u&password=***&from=10&token=***"},
        {"{\"pwd1\":\"a\",\"NEWPWD2\":\"b\",\"psw\":\"c\",\"password_2\":\"d\"}",
         "{\"pwd1\":\"***\",\"NEWPWD2\":\"***\",\"psw\":\"***\",\"password_2\":\"***\"}"},
        {"pwd1s=x&pwdHint=h&tokens2x=1", "pwd1s=x&pwdHint=h&tokens2x=1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.out, DataDriver::MaskSecrets(c.in).toStdString()) << c.in;

    // A session's own secrets are masked under any name; empty ones mask nothing.
    EXPECT_EQ("echo *** and ***, name=n&pwd=***",
              DataDriver::MaskSecrets("echo s3cr and tk9, name=n&pwd=x", {"s3cr", "", "tk9"}).toStdString());
}

} // namespace
