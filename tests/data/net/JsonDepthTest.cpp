// The nesting bound of the one JSON reader: texts nested up to the bound are
// read, deeper ones are refused before the library recurses into them, and
// neither a text nor a comment can hide a level from the count.
#include "data/net/ThisJsonCommon.h"
#include "support/HostileJson.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

namespace {

std::string RepeatText(const std::string &piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string Arrays(int depth)
{
    return RepeatText("[", depth) + RepeatText("]", depth);
}

TEST(JsonDepth, TextsNestedBeyondTheBoundAreRefused)
{
    const int bound = ThisJsonCommon::kMaxDepth;
    const struct
    {
        const char *what;
        std::string text;
        bool parses;
    } cases[] = {
        {"arrays at the bound", Arrays(bound), true},
        {"arrays one beyond", Arrays(bound + 1), false},
        {"objects at the bound", RepeatText("{\"a\":", bound - 1) + "{}" + RepeatText("}", bound - 1), true},
        {"objects one beyond", RepeatText("{\"a\":", bound) + "{}" + RepeatText("}", bound), false},
        {"mixed one beyond", RepeatText("[{\"a\":", bound / 2) + "[1]" + RepeatText("}]", bound / 2), false},
        {"brackets inside a text do not count", "[\"" + RepeatText("[{", 5000) + "\"]", true},
        {"an escaped quote does not end the text", "[\"\\\"" + RepeatText("[", 5000) + "\"]", true},
        {"brackets in comments do not count",
         "[ // " + RepeatText("[", 5000) + "\n /* " + RepeatText("{", 5000) + " */ 1]", true},
        {"closers in a comment hide no level", RepeatText("[ /* ] */", bound + 1) + RepeatText("]", bound + 1), false},
        {"closers in a text hide no level", RepeatText("[\"]\",", bound + 1) + "1" + RepeatText("]", bound + 1), false},
        {"closers before the text hide no level", RepeatText("]", 10) + Arrays(bound + 1), false},
    };
    for (const auto &c : cases) {
        Json::Value value(Json::objectValue);
        EXPECT_EQ(ThisJsonCommon::Parse(c.text, &value), c.parses) << c.what;
        if (!c.parses) {
            EXPECT_TRUE(value.isNull()) << c.what;
        }
        EXPECT_EQ(ThisJsonCommon::ParseUtf8(QByteArray::fromStdString(c.text), nullptr), c.parses) << c.what;
    }
}

// Every reader meets the same hostile texts; the reader itself refuses those
// that are not JSON or too deep, and takes the long one (its size is the
// caller's to bound).
TEST(JsonDepth, TheHostileTextsOfEveryReader)
{
    Json::Value good;
    ASSERT_TRUE(ThisJsonCommon::Parse(std::string(R"({"standAloneVersion":[{"exterDesc":"n"}]})"), &good));
    for (const HostileJsonText &hostile : HostileJsonTexts(good, "pad")) {
        const bool big = hostile.text.size() > 100u * 1024 * 1024;
        Json::Value value;
        EXPECT_EQ(ThisJsonCommon::Parse(hostile.text, &value), big) << hostile.what;
        if (big) {
            EXPECT_EQ(value["pad"].asString().size(), 100u * 1024 * 1024 + 1) << hostile.what;
        }
    }
}

} // namespace
