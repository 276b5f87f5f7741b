// The styled JSON text of the player messages: the library's styled layout,
// with the bytes of strings kept.
#include "data/net/ThisJsonCommon.h"

#include <json/reader.h>
#include <json/writer.h>

#include <gtest/gtest.h>

namespace {

Json::Value Parsed(const std::string &text)
{
    Json::Value value;
    EXPECT_TRUE(Json::Reader().parse(text, value, false)) << text;
    return value;
}

TEST(StyledBytes, LaysOutEveryShapeAsTheLibrarysStyledWriter)
{
    const char *shapes[] = {
        "null",
        "7",
        "-2.5",
        "\"text\"",
        "{}",
        "[]",
        R"({"type":0,"CMD":1,"body":{"b":2,"a":"x","A":true}})",
        R"({"list":[1,2,3],"empty":[],"obj":{},"nested":[[],{}]})",
        R"({"long":[1111111111,2222222222,3333333333,4444444444,5555555555,6666666666,7777777777]})",
        R"({"many":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]})",
        R"({"objects":[{"a":1},{"b":[1,2]}],"mixed":[1,"two",null,false,{"c":3}]})",
        R"([{"deep":{"deeper":{"deepest":[1,{"x":"y"}]}}}])",
        R"({"escapes":"quote \" back \\ tab \t line \n nul-ish \u0001 slash /"})",
        R"({"big":18446744073709551615,"neg":-9223372036854775808,"real":0.1})",
    };
    for (const char *shape : shapes) {
        const Json::Value value = Parsed(shape);
        EXPECT_EQ(ThisJsonCommon::StyledBytes(value), Json::StyledWriter().write(value)) << shape;
    }
}

TEST(StyledBytes, KeepsTheBytesOfStrings)
{
    Json::Value message;
    // "演示" in GBK, a trail byte that is a backslash ("\xD5\x5C"), UTF-8 and Latin-1 bytes.
    message["gbk"] = "\xD1\xDD\xCA\xBE";
    message["trail"] = "\xD5\x5C";
    message["utf8"] = "\xE4\xB8\xAD";
    message["\xC4\xE3"] = "key bytes";
    const std::string text = ThisJsonCommon::StyledBytes(message);
    EXPECT_EQ(text, "{\n"
                    "   \"gbk\" : \"\xD1\xDD\xCA\xBE\",\n"
                    "   \"trail\" : \"\xD5\\\\\",\n"
                    "   \"utf8\" : \"\xE4\xB8\xAD\",\n"
                    "   \"\xC4\xE3\" : \"key bytes\"\n"
                    "}\n");
    // And reads back as it was.
    EXPECT_EQ(Parsed(text), message);
}

} // namespace
