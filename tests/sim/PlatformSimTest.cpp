// The stand-in platform itself: what it records, how it fails when told to,
// and the checks its echo endpoints make. Spoken to with a plain HTTP client,
// so these tests do not depend on the client's transport.
#include "platform-sim/PlatformSim.h"
#include "platform-sim/SimRoles.h"
#include "platform-sim/TransportRoutes.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <string>

namespace {

// gtest builds a new fixture for each test, so recorded requests and pending faults do not carry
// over from one test to the next. Clients must ask the simulator for its port, since it is started
// with port 0.
class PlatformSimTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running against a simulator that did not
    // start.
    void SetUp() override { ASSERT_TRUE(sim.start(0)); }

    httplib::Client client() const
    {
        // Each call makes a separate client without keep-alive, so a connection a fault has broken
        // cannot affect the next request. Tests that need connection reuse or a shorter time limit
        // build their own client.
        httplib::Client c("127.0.0.1", sim.port());
        c.set_keep_alive(false);
        c.set_read_timeout(5, 0);
        return c;
    }

    static Json::Value parse(const std::string &text)
    {
        Json::Value v;
        Json::Reader reader;
        EXPECT_TRUE(reader.parse(text, v)) << text;
        return v;
    }

    sim::PlatformSim sim;
};

TEST_F(PlatformSimTest, RecordsExactBytesOfAFormRequest)
{
    // The body mixes the cases a decoder can get wrong: a percent-encoded UTF-8 character, "+" as
    // a blank, "%2B" as a real plus, and a field with an empty value.
    const std::string body = "name=%E4%B8%AD+x&a=1%2B2&empty=";
    auto res = client().Post("/rest/echo/x?page=2&q=a%20b", {{"X-Extra", "v"}}, body,
                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(201, res->status);

    // Lookup goes by path alone, so the request is found although its target also has a query.
    const auto recorded = sim.requestsTo("/rest/echo/x");
    ASSERT_EQ(1u, recorded.size());
    const sim::RecordedRequest &r = recorded[0];
    EXPECT_EQ("POST", r.method);
    // The target and body stay in the form they were sent, still percent-encoded; decoding happens
    // only in param().
    EXPECT_EQ("/rest/echo/x?page=2&q=a%20b", r.target);
    EXPECT_EQ(body, r.body);
    // The header was sent as "X-Extra", so this also checks that lookup ignores case.
    EXPECT_EQ("v", r.header("x-extra"));
    EXPECT_EQ("application/x-www-form-urlencoded", r.header("Content-Type"));
    // Fields decoded the way a server decodes them: "+" is a blank, "%2B" a plus.
    EXPECT_EQ("\xE4\xB8\xAD x", r.param("name"));
    EXPECT_EQ("1+2", r.param("a"));
    // param() finds fields of both the query and the form: "page" came in the URL and "a" in the
    // body. The echo reply, checked below, keeps the two apart.
    EXPECT_EQ("2", r.param("page"));
    EXPECT_EQ("a b", r.param("q"));
    // hasParam() is what tells a field sent empty from one that was not sent.
    EXPECT_TRUE(r.hasParam("empty"));
    EXPECT_EQ(1, sim.hits("/rest/echo/x"));

    const Json::Value echo = parse(res->body);
    EXPECT_EQ("1+2", echo["form"]["a"].asString());
    EXPECT_EQ("2", echo["query"]["page"].asString());
    EXPECT_FALSE(echo["form"].isMember("page"));
}

TEST_F(PlatformSimTest, QueryMayHoldAFurtherQuestionMark)
{
    // Legal HTTP that httplib alone refuses; real servers take it.
    const std::string target = "/login/echo?redirectURL=http://127.0.0.1:1/page?a=1&b=2";
    auto res = client().Get(target);
    ASSERT_TRUE(res);
    EXPECT_EQ(200, res->status);
    const sim::RecordedRequest r = sim.requestsTo("/login/echo").at(0);
    EXPECT_EQ(target, r.target);
    // The helper header of the simulator must not show in the record, which holds just what the
    // client sent.
    EXPECT_FALSE(r.hasHeader("X-Sim-Original-Target"));
    // Only the first "?" starts the query. The rest is split at "&", so redirectURL keeps "?a=1"
    // in its value and b=2 becomes a field of its own.
    EXPECT_EQ("http://127.0.0.1:1/page?a=1", r.param("redirectURL"));
    EXPECT_EQ("2", r.param("b"));
    const Json::Value echo = parse(res->body)["data"];
    EXPECT_EQ(target, echo["target"].asString());
    EXPECT_EQ("http://127.0.0.1:1/page?a=1", echo["query"]["redirectURL"].asString());

    // Unknown paths keep the exact target in the record too; a keep-alive
    // connection serves several such requests in a row.
    httplib::Client keep("127.0.0.1", sim.port());
    // With one connection reused, anything left over from one request would spoil the next, which
    // separate connections would hide.
    keep.set_keep_alive(true);
    for (int i = 0; i < 3; ++i) {
        auto miss = keep.Post("/rest/none?x=a?b", "k=" + std::to_string(i), "application/x-www-form-urlencoded");
        ASSERT_TRUE(miss);
        EXPECT_EQ(404, miss->status);
    }
    const auto misses = sim.requestsTo("/rest/none");
    ASSERT_EQ(3u, misses.size());
    // Records are kept in order of arrival, so index 2 is the last request, sent with k=2.
    EXPECT_EQ("/rest/none?x=a?b", misses[2].target);
    EXPECT_EQ("k=2", misses[2].body);
}

TEST_F(PlatformSimTest, FormsLargerThanHttplibsUriLimitAreRead)
{
    // 20000 characters is more than twice the 8192 that httplib allows by default, so the field
    // arrives whole only if the simulator reads the form itself.
    const std::string big(20000, 'x');
    auto res = client().Post("/legacy/echo", "data=" + big, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(200, res->status);
    EXPECT_EQ(big, sim.requestsTo("/legacy/echo").at(0).param("data"));
}

TEST_F(PlatformSimTest, RecordsRawMultipartBodyAndItsParts)
{
    const std::string boundary = "---------------------------123";
    // The file content is chosen to mislead a careless parser: it holds a blank line like the one
    // that ends the part headers, a line starting with "--" that is not the boundary, and a NUL
    // byte. That last piece needs an explicit length, because a plain literal would end at the
    // NUL.
    const std::string body = "--" + boundary + "\r\n"
                             "Content-Disposition: form-data; name=\"userId\"\r\n"
                             "Content-Transfer-Encoding: 8bit\r\n\r\n"
                             "7"
                             "\r\n--" + boundary + "\r\n"
                             "Content-Disposition: form-data; name=\"file\"; filename=\"C:/a/b.png\"\r\n"
                             "Content-Transfer-Encoding: 8bit\r\n\r\n"
                             "\x89PNG\r\n\r\n--not-the-boundary\r\n" + std::string("\0\x01", 2) +
                             "\r\n--" + boundary + "--\r\n";
    auto res = client().Patch("/rest/echo/upload", body, ("multipart/form-data; boundary=" + boundary).c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(200, res->status) << res->body;

    const sim::RecordedRequest r = sim.requestsTo("/rest/echo/upload").at(0);
    EXPECT_EQ("PATCH", r.method);
    EXPECT_EQ(body, r.body);
    EXPECT_EQ("multipart/form-data; boundary=" + boundary, r.header("Content-Type"));
    // The record must show the client's own Content-Type and no helper header beside it.
    EXPECT_FALSE(r.hasHeader("X-Sim-Multipart-Content-Type"));
    ASSERT_TRUE(r.multipartOk);
    ASSERT_EQ(2u, r.parts.size());
    // part() returns a pointer, so it is checked with ASSERT before the lines below dereference
    // it.
    ASSERT_NE(nullptr, r.part("file"));
    EXPECT_EQ("C:/a/b.png", r.part("file")->filename);
    EXPECT_EQ("\x89PNG\r\n\r\n--not-the-boundary\r\n" + std::string("\0\x01", 2), r.part("file")->content);
    EXPECT_EQ("8bit", r.part("file")->headers.find("Content-Transfer-Encoding")->second);
    EXPECT_EQ("7", r.part("userId")->content);

    // The handler saw the parts as httplib gives them.
    const Json::Value echo = parse(res->body);
    // A part without a filename is echoed under "fields", one with a filename under "files".
    EXPECT_EQ("7", echo["fields"]["userId"].asString());
    ASSERT_EQ(1u, echo["files"].size());
    EXPECT_EQ("C:/a/b.png", echo["files"][0]["filename"].asString());
    // Counted out: 4 bytes for \x89PNG, 4 for the two line ends, 18 for --not-the-boundary, 2 for
    // its line end and 2 for the NUL and \x01, which makes 30. The line end before the next
    // delimiter belongs to the delimiter.
    EXPECT_EQ(30u, echo["files"][0]["size"].asUInt());
}

TEST_F(PlatformSimTest, UploadEndpointRefusesMalformedMultipart)
{
    const std::string boundary = "BBB";
    // Each row breaks one thing, and all must give 400: a missing end marker, a body whose
    // delimiter differs from the header's, a type without a boundary, and a type that is not
    // multipart.
    struct Case
    {
        const char *what;
        std::string body;
        std::string type;
    } cases[] = {
        {"no close delimiter", "--BBB\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx", "multipart/form-data; boundary=BBB"},
        {"wrong boundary", "--CCC\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n--CCC--\r\n", "multipart/form-data; boundary=BBB"},
        {"no boundary in type", "--BBB\r\n\r\nx\r\n--BBB--\r\n", "multipart/form-data"},
        {"not multipart", "a=1", "application/x-www-form-urlencoded"},
    };
    for (const Case &c : cases) {
        auto res = client().Post("/rest/echo/upload", c.body, c.type.c_str());
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(400, res->status) << c.what;
    }
    // The same endpoint takes a well-formed body (quoted boundary too).
    auto res = client().Post("/rest/echo/upload",
                             "--BBB\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n--BBB--\r\n",
                             "multipart/form-data; boundary=\"BBB\"");
    ASSERT_TRUE(res);
    // A POST that succeeds on the REST echo gives 201, while the PATCH upload in the test before
    // gives 200.
    EXPECT_EQ(201, res->status) << res->body;
}

TEST_F(PlatformSimTest, EveryMethodReachesTheEchoAsItself)
{
    for (const char *method : {"GET", "POST", "PUT", "DELETE", "PATCH"}) {
        // The records are emptied for each method so that the count of one below refers to this
        // request alone.
        sim.clearRequests();
        httplib::Request req;
        req.method = method;
        req.path = "/room/api/echo";
        auto res = client().send(req);
        ASSERT_TRUE(res) << method;
        EXPECT_EQ(200, res->status) << method;
        const Json::Value reply = parse(res->body);
        EXPECT_TRUE(reply["success"].asBool());
        EXPECT_EQ(0, reply["code"].asInt());
        EXPECT_EQ(method, reply["result"]["method"].asString());
        ASSERT_EQ(1u, sim.requests().size());
        EXPECT_EQ(method, sim.requests()[0].method);
    }
}

TEST_F(PlatformSimTest, TokenHeaderNeedsTheWordAndTwoBlanks)
{
    // The token must follow "Token" and exactly the two blanks the rows show: one blank, another
    // word, or no text after the blanks gives 401. A request without the header passes on
    // /rest/echo with an empty token, but not on /rest/echo/auth, which insists on one. A
    // malformed header is thus refused even where none is needed.
    struct Case
    {
        const char *path;
        const char *header;  // null: no header
        int status;
        const char *token;
    } cases[] = {
        {"/rest/echo", "Token  abc123", 200, "abc123"},
        {"/rest/echo", "Token abc123", 401, ""},
        {"/rest/echo", "Bearer abc123", 401, ""},
        {"/rest/echo", "Token  ", 401, ""},
        {"/rest/echo", nullptr, 200, ""},
        {"/rest/echo/auth", nullptr, 401, ""},
        {"/rest/echo/auth", "Token  t", 200, "t"},
        {"/legacy/echo", "Token abc", 401, ""},
    };
    for (const Case &c : cases) {
        httplib::Headers headers;
        // A null entry sends no Authorization header at all, which is a different case from an
        // empty one.
        if (c.header)
            headers.emplace("Authorization", c.header);
        auto res = client().Get(c.path, headers);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(c.status, res->status) << c.path << " " << (c.header ? c.header : "(none)");
        if (c.status == 200) {
            const Json::Value reply = parse(res->body);
            // The echo may sit under "data" or be the reply itself, depending on the role asked.
            const Json::Value &echo = reply.isMember("data") ? reply["data"] : reply;
            EXPECT_EQ(c.token, echo["token"].asString());
        }
    }
}

TEST_F(PlatformSimTest, EachRoleAnswersInItsEnvelope)
{
    // payloadKey names the member that wraps the echo, and hasCode says whether a successful reply
    // also carries "code". Of the wrapped roles, Legacy and Room have it.
    struct Case
    {
        sim::Role role;
        const char *payloadKey;  // null: the REST echo is the object itself
        bool hasCode;
    } cases[] = {
        {sim::Role::Rest, nullptr, false},        {sim::Role::Legacy, "data", true},
        {sim::Role::Login, "data", false},        {sim::Role::Captcha, "data", false},
        {sim::Role::Room, "result", true},        {sim::Role::Frandle, "data", false},
    };
    for (const Case &c : cases) {
        const std::string path = sim::echoPath(c.role);
        auto ok = client().Post(path, "a=1", "application/x-www-form-urlencoded");
        // The field fail=1 asks the echo for its role's refusal, so one path yields both forms of
        // reply.
        auto failed = client().Post(path, "fail=1", "application/x-www-form-urlencoded");
        ASSERT_TRUE(ok && failed) << path;
        const Json::Value good = parse(ok->body);
        const Json::Value bad = parse(failed->body);
        // REST reports the outcome by HTTP status, 201 or 400 with a "detail" text. The other
        // roles report it in the body through "success" and "errMsg", so they are checked
        // separately below.
        if (!c.payloadKey) {
            EXPECT_EQ(201, ok->status);
            EXPECT_EQ("1", good["form"]["a"].asString());
            EXPECT_EQ(400, failed->status);
            EXPECT_TRUE(bad["detail"].isString());
            continue;
        }
        EXPECT_EQ(200, ok->status) << path;
        EXPECT_TRUE(good["success"].asBool()) << path;
        EXPECT_EQ("1", good[c.payloadKey]["form"]["a"].asString()) << path;
        EXPECT_EQ(c.hasCode, good.isMember("code")) << path;
        EXPECT_FALSE(bad["success"].asBool()) << path;
        EXPECT_FALSE(bad["errMsg"].asString().empty()) << path;
    }
}

TEST_F(PlatformSimTest, LoginEchoSetsTheCookieItIsAskedFor)
{
    auto res = client().Post("/login/echo", {{"Cookie", "a=1"}}, "setCookie=sid%3Dxyz", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    // The field value sid%3Dxyz is decoded to sid=xyz before it goes into the header, and ";
    // Path=/" is added. The cookie the client sent comes back separately in the body.
    EXPECT_EQ("sid=xyz; Path=/", res->get_header_value("Set-Cookie"));
    EXPECT_EQ("a=1", parse(res->body)["data"]["cookie"].asString());
}

TEST_F(PlatformSimTest, DeleteWithoutBodyIsRouted)
{
    // A DELETE may come with neither body nor Content-Length; it must still reach its handler and
    // be counted.
    auto res = client().Delete("/rest/echo/item/5");
    ASSERT_TRUE(res);
    EXPECT_EQ(200, res->status);
    EXPECT_EQ("DELETE", parse(res->body)["method"].asString());
    EXPECT_EQ(1, sim.hits("/rest/echo/item/5"));
}

TEST_F(PlatformSimTest, UnknownPathsAreRecordedAndAnswered404)
{
    auto res = client().Post("/rest/nowhere", "x=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(404, res->status);
    // ASSERT stops the test here if nothing was recorded, since the next line reads element 0.
    ASSERT_EQ(1, sim.hits("/rest/nowhere"));
    EXPECT_EQ("x=1", sim.requestsTo("/rest/nowhere")[0].body);
}

TEST_F(PlatformSimTest, FaultsAnswerAsTold)
{
    // The status in a fault is not taken as it stands for each kind. Status sends 503 as told and
    // Body sends 201 as told, but NotJson and Body with 500 both answer 200. The wrong-type row
    // shows that Body text goes out unchanged.
    struct Case
    {
        const char *what;
        sim::Fault fault;
        int status;
        std::string body;
    } cases[] = {
        {"status", {sim::Fault::Kind::Status, 503, 0, "{\"detail\":\"down\"}"}, 503, "{\"detail\":\"down\"}"},
        {"not json", {sim::Fault::Kind::NotJson, 500, 0, ""}, 200, "<html>502 Bad Gateway</html>"},
        {"wrong member type", {sim::Fault::Kind::Body, 500, 0, "{\"success\":\"yes\",\"code\":\"0\"}"}, 200,
         "{\"success\":\"yes\",\"code\":\"0\"}"},
        {"body with status", {sim::Fault::Kind::Body, 201, 0, "{}"}, 201, "{}"},
        {"empty body", {sim::Fault::Kind::Body, 500, 0, ""}, 200, ""},
    };
    for (const Case &c : cases) {
        // Clearing first keeps an unused fault of an earlier row from answering this row's
        // request.
        sim.clearFaults();
        // "times" is left at its default here, which covers a single request; the second request
        // below relies on that.
        sim.addFault("/legacy/", c.fault);
        auto res = client().Get("/legacy/echo");
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(c.status, res->status) << c.what;
        EXPECT_EQ(c.body, res->body) << c.what;
        // Used up: the next request is served again.
        auto next = client().Get("/legacy/echo");
        ASSERT_TRUE(next) << c.what;
        EXPECT_TRUE(parse(next->body)["success"].asBool()) << c.what;
    }
}

TEST_F(PlatformSimTest, FaultsMatchByPrefixAndCount)
{
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::Status;
    fault.status = 502;
    // Two matching requests use the fault up. The /rest/ request in between does not match the
    // prefix and so does not count.
    fault.times = 2;
    sim.addFault("/room/", fault);
    EXPECT_EQ(200, client().Get("/rest/echo")->status);  // other prefix
    EXPECT_EQ(502, client().Get("/room/api/echo")->status);
    EXPECT_EQ(502, client().Get("/room/api/echo")->status);
    EXPECT_EQ(200, client().Get("/room/api/echo")->status);

    // A count of -1 never runs out: the fault answers until clearFaults() removes it.
    fault.times = -1;
    sim.addFault("/room/", fault);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(502, client().Get("/room/api/echo")->status);
    sim.clearFaults();
    EXPECT_EQ(200, client().Get("/room/api/echo")->status);
    // Faulted requests are recorded too.
    EXPECT_EQ(7, sim.hits("/room/api/echo"));
}

TEST_F(PlatformSimTest, TruncatedBodyEndsShortOfItsLength)
{
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::Truncated;
    fault.body = "{\"success\":true,\"data\":{\"name\":\"abcdefgh\"}}";
    sim.addFault("/legacy/echo", fault);
    std::string received;
    // The body is collected through a receiver because the failed result holds no response to read
    // it from. Returning true tells httplib to go on reading.
    auto res = client().Get("/legacy/echo", [&](const char *data, size_t n) {
        received.append(data, n);
        return true;
    });
    EXPECT_FALSE(res);  // the connection closed before the announced length
    // The text has 43 characters, so 43 / 2 = 21 of them arrive, ending in the middle of the
    // "data" key.
    EXPECT_EQ(fault.body.substr(0, fault.body.size() / 2), received);
}

TEST_F(PlatformSimTest, SilentServerSendsNothingBeforeTheClientGivesUp)
{
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::Silent;
    fault.delayMs = 60000;  // far beyond the client's limit; stop() cuts it short
    sim.addFault("/rest/", fault);
    httplib::Client c("127.0.0.1", sim.port());
    // The limit is given as seconds and microseconds: 0 s and 200000 µs, or 200 ms. The fixture's
    // client would wait 5 seconds.
    c.set_read_timeout(0, 200 * 1000);
    auto res = c.Get("/rest/echo");
    EXPECT_FALSE(res);
    // A Read error shows that the connection was made and the reply failed to come, unlike a
    // failure to connect.
    EXPECT_TRUE(res.error() == httplib::Error::Read);
    // The request is on record although it was never answered, so recording does not wait for the
    // fault to finish.
    EXPECT_EQ(1, sim.hits("/rest/echo"));
}

TEST_F(PlatformSimTest, SlowFaultServesAfterItsDelay)
{
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::Slow;
    // 50 ms is well within the 5 second limit of the client, so the delayed request must still get
    // its normal answer.
    fault.delayMs = 50;
    sim.addFault("/rest/", fault);
    auto res = client().Get("/rest/echo?a=1");
    ASSERT_TRUE(res);
    EXPECT_EQ(200, res->status);
    EXPECT_EQ("1", parse(res->body)["query"]["a"].asString());
}

TEST(QueryText, FieldsSplitAtTheirFirstEqualsSign)
{
    std::multimap<std::string, std::string> params;
    // The text is split before it is decoded, so an encoded "=" or "&" cannot end a field.
    // Splitting at the first "=" leaves "YWJj==" whole, "b" without a sign gets an empty value,
    // and the gap in "&&" adds no field.
    sim::parseQueryText("a=1&token=YWJj==&data=%7B%22k%22%3A%22v%3Dw%22%7D&b&&c=x+y%2Bz&d=&%E4%B8%AD=1", &params);
    const std::multimap<std::string, std::string> expected{
        {"a", "1"}, {"token", "YWJj=="}, {"data", "{\"k\":\"v=w\"}"}, {"b", ""},
        {"c", "x y+z"}, {"d", ""}, {"\xE4\xB8\xAD", "1"}};
    EXPECT_EQ(expected, params);
}

TEST(MultipartParsing, SplitsAndRefuses)
{
    std::vector<sim::MultipartPart> parts;
    // The second part's content is just a line end: one CRLF closes its header line, one forms the
    // blank line, the third is the content and the fourth belongs to the delimiter. The semicolon
    // inside the quoted filename must not split the header.
    EXPECT_TRUE(sim::parseMultipart("--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
                                    "--B\r\nContent-Disposition: form-data; name=\"f\"; filename=\"x;y.txt\"\r\n"
                                    "Content-Type: text/plain\r\n\r\n\r\n\r\n--B--\r\n",
                                    "B", &parts));
    ASSERT_EQ(2u, parts.size());
    EXPECT_EQ("a", parts[0].name);
    EXPECT_EQ("1", parts[0].content);
    EXPECT_EQ("f", parts[1].name);
    EXPECT_EQ("x;y.txt", parts[1].filename);
    EXPECT_EQ("text/plain", parts[1].contentType);
    EXPECT_EQ("\r\n", parts[1].content);

    // These calls expect a refusal and want no parts, so they pass null. Refused are an empty
    // body, a header line without a colon, a delimiter followed by other text, and an empty
    // boundary.
    EXPECT_FALSE(sim::parseMultipart("", "B", nullptr));
    EXPECT_FALSE(sim::parseMultipart("--B\r\nno colon\r\n\r\nx\r\n--B--\r\n", "B", nullptr));
    EXPECT_FALSE(sim::parseMultipart("--B\r\nA: b\r\n\r\nx\r\n--Bjunk", "B", nullptr));
    EXPECT_FALSE(sim::parseMultipart("--B\r\nA: b\r\n\r\nx", "", nullptr));

    EXPECT_EQ("xyz", sim::multipartBoundary("multipart/form-data; boundary=xyz"));
    // Quotes are removed and the value ends at the closing one, so a blank may be part of the
    // boundary and the charset after it is ignored.
    EXPECT_EQ("x y", sim::multipartBoundary("multipart/form-data; boundary=\"x y\"; charset=utf-8"));
    // A boundary counts only for a multipart type; for others the result is empty.
    EXPECT_EQ("", sim::multipartBoundary("application/json; boundary=x"));
}

} // namespace
