// How the stand-in answers for a stored file: ranges, the version's
// validators, "If-Range", the rules that make it answer as a poorer server
// does, and a body cut after some bytes. Spoken to with a plain HTTP client.
#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

namespace {

// Files, answer rules, faults and recorded requests are all looked up by this one path.
const std::string kPath = "/static/files/versions/v.bin";

class StoredFileAnswers : public ::testing::Test
{
protected:
    // Port 0 leaves the choice of a free port to the system, so clients ask sim.port() instead of
    // knowing a number.
    void SetUp() override { ASSERT_TRUE(sim.start(0)); }

    // A new client for each call, without keep-alive, so no answer depends on a connection left by
    // an earlier one. The result is false when no complete answer came, so callers check it before
    // they read it.
    httplib::Result Get(const httplib::Headers &headers) const
    {
        httplib::Client c("127.0.0.1", sim.port());
        c.set_keep_alive(false);
        c.set_read_timeout(5, 0);
        return c.Get(kPath.c_str(), headers);
    }

    // A pattern that repeats only every 251 bytes, so a range served from a slightly wrong offset
    // shows up in the comparison. With 'a' (97), byte 0 is 97, byte 1 is 104 and byte 36 is 98, as
    // 252 % 251 is 1. Another seed shifts the whole pattern, so two versions differ at every
    // offset they share.
    static std::string Bytes(char seed, size_t size)
    {
        std::string out(size, '\0');
        for (size_t i = 0; i < size; ++i)
            out[i] = char(seed + i * 7 % 251);
        return out;
    }

    sim::PlatformSim sim;
};

TEST_F(StoredFileAnswers, RangesFollowTheVersionIfRangeNames)
{
    const std::string first = Bytes('a', 5000);
    sim::putStaticFile(sim, kPath, first);
    auto plain = Get({});
    ASSERT_TRUE(plain);
    const std::string etag = plain->get_header_value("ETag");
    const std::string date = plain->get_header_value("Last-Modified");
    ASSERT_EQ(etag.front(), '"');
    ASSERT_FALSE(date.empty());
    EXPECT_EQ(plain->body, first);

    // A new version: both validators move on.
    const std::string second = Bytes('q', 6000);
    sim::putStaticFile(sim, kPath, second);
    auto now = Get({});
    ASSERT_TRUE(now);
    EXPECT_NE(now->get_header_value("ETag"), etag);
    EXPECT_NE(now->get_header_value("Last-Modified"), date);
    const std::string newTag = now->get_header_value("ETag");
    const std::string newDate = now->get_header_value("Last-Modified");

    struct Case
    {
        const char *what;
        std::string ifRange;  // empty: none sent
        int status;
    };
    // If-Range takes only a strong match: the tag with "W/" before it names the same version and
    // still gets the whole file. The old validators get 200 too, so a client never joins the start
    // of one version to the end of another.
    const Case cases[] = {
        {"no If-Range", "", 206},
        {"the version's tag", newTag, 206},
        {"the version's date", newDate, 206},
        {"the old version's tag", etag, 200},
        {"the old version's date", date, 200},
        {"a weak tag", "W/" + newTag, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        httplib::Headers headers = {{"Range", "bytes=1000-"}};
        if (!c.ifRange.empty())
            headers.emplace("If-Range", c.ifRange);
        auto res = Get(headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        if (c.status == 206) {
            EXPECT_EQ(res->get_header_value("Content-Range"), "bytes 1000-5999/6000");
            // The open range runs from byte 1000 to the last, 5999: 5000 bytes of the 6000.
            EXPECT_EQ(res->body, second.substr(1000));
        } else {
            EXPECT_EQ(res->body, second);
        }
        EXPECT_EQ(res->get_header_value("ETag"), newTag);
    }
}

TEST_F(StoredFileAnswers, RulesMakeItAnswerAsAPoorerServer)
{
    const std::string bytes = Bytes('k', 3000);
    sim::putStaticFile(sim, kPath, bytes);
    // This plain request is recorded as well, as number 0, so the case at index i is found at i +
    // 1 in the list read at the end.
    const std::string etag = Get({})->get_header_value("ETag");
    struct Case
    {
        const char *what;
        // Filled by position in the cases below: ranges, ETag, Last-Modified, If-Range. A change
        // in the order of its fields would change what the cases mean without a compile error.
        sim::FileAnswerRules rules;
        std::string ifRange;
        int status;
        bool etagSent;
        bool dateSent;
    };
    // Without an ETag to compare, a tag in If-Range cannot match, hence 200. The last case sends a
    // tag that matches nothing and still gets 206, which shows that the header was not looked at.
    const Case cases[] = {
        {"ranges ignored", {false, true, true, true}, "", 200, true, true},
        {"no ETag", {true, false, true, true}, "", 206, false, true},
        {"no ETag, If-Range with one", {true, false, true, true}, etag, 200, false, true},
        {"no Last-Modified", {true, true, false, true}, "", 206, true, false},
        {"neither", {true, false, false, true}, "", 206, false, false},
        {"If-Range ignored", {true, true, true, false}, "\"another\"", 206, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sim::setFileAnswerRules(sim, kPath, c.rules);
        httplib::Headers headers = {{"Range", "bytes=100-199"}};
        if (!c.ifRange.empty())
            headers.emplace("If-Range", c.ifRange);
        auto res = Get(headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        // Both ends of a byte range count, so 100-199 is 100 bytes.
        EXPECT_EQ(res->body, c.status == 206 ? bytes.substr(100, 100) : bytes);
        EXPECT_EQ(res->has_header("ETag"), c.etagSent);
        EXPECT_EQ(res->has_header("Last-Modified"), c.dateSent);
    }
    // Each request was recorded with its headers.
    const auto seen = sim.requestsTo(kPath);
    // One request for the tag and six cases make 7; number 3 is the third case, the one that sends
    // the real tag.
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[3].header("If-Range"), etag);
}

TEST_F(StoredFileAnswers, ACutBodyEndsShortAfterTheRequestsItSkips)
{
    const std::string bytes = Bytes('c', 4000);
    sim::putStaticFile(sim, kPath, bytes);
    sim::Fault cut;
    cut.kind = sim::Fault::Kind::CutBody;
    // The first request passes untouched, the second is cut and the third is whole again, so the
    // order of the three requests matters.
    cut.skip = 1;
    cut.cutAfter = 1500;
    sim.addFault(kPath, cut);
    auto first = Get({});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->body, bytes);
    // The route's own head, then 1500 bytes, then the connection closes.
    std::string received;
    httplib::Client c("127.0.0.1", sim.port());
    c.set_read_timeout(5, 0);
    // The head and the bytes are taken in callbacks because a failed result holds no response to
    // read them from. Both return true: a false would end the download from this side, and the
    // failure would no longer show the cut.
    auto res = c.Get(kPath.c_str(), [&](const httplib::Response &head) {
        EXPECT_EQ(head.status, 200);
        EXPECT_EQ(head.get_header_value("Content-Length"), "4000");
        EXPECT_FALSE(head.get_header_value("ETag").empty());
        return true;
    }, [&](const char *data, size_t length) {
        received.append(data, length);
        return true;
    });
    // The head promised 4000 bytes and 2500 of them never came, so the client reports an error,
    // not a short body.
    EXPECT_FALSE(res);
    EXPECT_EQ(received, bytes.substr(0, 1500));
    // Used up: the next answer is whole.
    auto after = Get({});
    ASSERT_TRUE(after);
    EXPECT_EQ(after->body, bytes);
}

} // namespace
