// Reply bytes parsed as they came give what the text form gave: the same
// answer and the same value for every kind of byte sequence a server may send.
#include "data/net/ThisJsonCommon.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

namespace {

struct BytesCase
{
    const char *what;
    std::string bytes;
    bool parses;  // what the text form answers
};

QByteArray Bytes(const std::string &s)
{
    return QByteArray(s.data(), int(s.size()));
}

} // namespace

TEST(JsonBytes, ParsesAsTheTextFormDid)
{
    const BytesCase cases[] = {
        {"plain object", "{\"id\":1,\"name\":\"a\"}", true},
        {"list of objects", "[{\"id\":1},{\"id\":2}]", true},
        {"UTF-8 text", "{\"name\":\"\xE5\x9C\xBA\xE6\x99\xAF\"}", true},
        {"four-byte character", "{\"name\":\"\xF0\x9F\x98\x80\"}", true},
        {"largest character", "{\"name\":\"\xF4\x8F\xBF\xBF\"}", true},
        {"noncharacter", "{\"name\":\"\xEF\xBF\xBE\"}", true},
        {"leading byte order mark", "\xEF\xBB\xBF{\"id\":1}", true},
        {"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{\"id\":1}", false},
        {"byte order mark alone", "\xEF\xBB\xBF", false},
        {"byte order mark inside a text", "{\"name\":\"a\xEF\xBB\xBF" "b\"}", true},
        {"stray byte in a text", "{\"name\":\"a\xFF" "b\"}", true},
        {"overlong form", "{\"name\":\"\xC0\x80\"}", true},
        {"surrogate", "{\"name\":\"\xED\xA0\x80\"}", true},
        {"above the largest character", "{\"name\":\"\xF4\x90\x80\x80\"}", true},
        {"cut sequence before the quote", "{\"name\":\"a\xE5\x9C\"}", true},
        {"cut sequence at the end", "{\"id\":1}\xE5\x9C", true},
        {"stray byte outside a text", "{\"id\":1\xFF}", false},
        {"empty", "", false},
        {"not JSON", "<html>502 Bad Gateway</html>", false},
        {"cut JSON", "{\"id\":1,\"name\":\"a", false},
        {"number", "12", true},
    };
    for (const BytesCase &c : cases) {
        const QByteArray bytes = Bytes(c.bytes);
        Json::Value fromText(Json::objectValue), fromBytes(Json::objectValue);
        const bool textOk = ThisJsonCommon::Parse(QString::fromUtf8(bytes), &fromText);
        const bool bytesOk = ThisJsonCommon::ParseUtf8(bytes, &fromBytes);
        EXPECT_EQ(c.parses, textOk) << c.what;
        EXPECT_EQ(textOk, bytesOk) << c.what;
        EXPECT_EQ(fromText, fromBytes) << c.what;
        EXPECT_TRUE(bytesOk || fromBytes.isNull()) << c.what;
    }
}

TEST(JsonBytes, MalformedTextsReadAsReplacementCharacters)
{
    Json::Value value;
    ASSERT_TRUE(ThisJsonCommon::ParseUtf8(Bytes("{\"name\":\"a\xFF" "b\"}"), &value));
    EXPECT_EQ("a\xEF\xBF\xBD" "b", value["name"].asString());
    ASSERT_TRUE(ThisJsonCommon::ParseUtf8(Bytes("\xEF\xBB\xBF[\"\xE5\x9C\xBA\"]"), &value));
    EXPECT_EQ("\xE5\x9C\xBA", value[0u].asString());
}

TEST(JsonBytes, ParsedValueReplacesWhatWasThere)
{
    Json::Value value;
    value["old"] = 1;
    ASSERT_TRUE(ThisJsonCommon::Parse(std::string("{\"new\":2}"), &value));
    EXPECT_FALSE(value.isMember("old"));
    EXPECT_EQ(2, value["new"].asInt());
    EXPECT_FALSE(ThisJsonCommon::Parse(std::string("{"), &value));
    EXPECT_TRUE(value.isNull());
    value["old"] = 1;
    EXPECT_FALSE(ThisJsonCommon::ParseUtf8(QByteArray("nope"), &value));
    EXPECT_TRUE(value.isNull());
}
