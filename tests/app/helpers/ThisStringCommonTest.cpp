/*
 * Checks the text, GBK and URL helpers against fixed inputs and expected results. Most tests loop
 * over a table of cases and stream the input into the failure message, so that a failing row can
 * be told from its neighbours. The GBK tests compare raw bytes as well as text, and the URL tests
 * share a fixture that sets the server origin before each body runs.
 */
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"

#include <gtest/gtest.h>

#include <QTextCodec>

#include <climits>
#include <cstring>

namespace {

QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A Chinese character counts as two and an ASCII letter as one, and the dots come on top of the
// width. "ab中文cd" at 5 keeps "ab中" (2 + 2 = 4), because 文 would make 6. A text that just fits gets
// no dots, and a negative width gives an empty string.
TEST(ThisStringCommon, ElideText)
{
    struct Case
    {
        QString text;
        int width;
        QString expected;
    };
    const Case cases[] = {
        {"short", 10, "short"},
        {"abcdefghijk", 10, "abcdefghij..."},
        {U("一二三四五六"), 8, U("一二三四...")},
        {U("一二三四五六"), 12, U("一二三四五六")},
        {U("ab中文cd"), 5, U("ab中...")},
        {U("中文"), 1, "..."},
        {"abc", -1, ""},
        {"", 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThisStringCommon::ElideText(c.text, c.width), c.expected) << c.text.toStdString() << " " << c.width;
    EXPECT_EQ(ThisStringCommon::ElideChars("abcdefghijk", 5, 5), "abcdefghij...");
}

// A size moves to the next unit when it exceeds 1024 of the present one, not when it reaches it:
// 1048576 is still "1024.0KB", 1048577 is "1.0M".
TEST(ThisStringCommon, FormatByteSize)
{
    struct Case
    {
        int64_t bytes;
        const char *expected;
    };
    const Case cases[] = {
        {0, "0B"},          {-5, "-5B"},        {1024, "1024B"},           {1025, "1.0KB"},
        {1536, "1.5KB"},    {1048576, "1024.0KB"}, {1048577, "1.0M"},      {1073741824, "1024.0M"},
        {1073741825, "1.0G"}, {5368709120LL, "5.0G"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThisStringCommon::FormatByteSize(c.bytes), c.expected) << c.bytes;
}

// Masking needs eleven digits with an accepted prefix: 138 and 159 pass, 128 does not. The other
// rows come back unchanged.
TEST(ThisStringCommon, MaskMobileNumber)
{
    struct Case
    {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        {"13812345678", "138****5678"}, {"15900001111", "159****1111"}, {"1381234567", "1381234567"},
        {"12812345678", "12812345678"}, {"138123456789", "138123456789"}, {"1381234567a", "1381234567a"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThisStringCommon::MaskMobileNumber(c.text), c.expected) << c.text;
}

// Bytes are encoded from UTF-8, so one Chinese character gives three groups. A space becomes %20,
// not a plus.
TEST(ThisStringCommon, PercentEncode)
{
    struct Case
    {
        QString text;
        const char *expected;
    };
    const Case cases[] = {
        {"abcXYZ019", "abcXYZ019"}, {"-._~", "-._~"},  {"a b", "a%20b"},
        {"a+b/c?d=e&f", "a%2Bb%2Fc%3Fd%3De%26f"},       {U("中"), "%E4%B8%AD"},
        {"100%", "100%25"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThisStringCommon::PercentEncode(c.text), c.expected) << c.text.toStdString();
}

// The position of the colon decides: at index 5 "abcde:x" is cut to "x", at index 6 "abcdef:x"
// stays whole.
TEST(ThisStringCommon, TextAfterColon)
{
    struct Case
    {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        {"C:/work/a.png", "/work/a.png"}, {"https://h/a", "//h/a"}, {"abcdefg:x", "abcdefg:x"},
        {"abcde:x", "x"},                 {"abcdef:x", "abcdef:x"}, {":x", "x"},
        {"no colon", "no colon"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThisStringCommon::TextAfterColon(c.text), c.expected) << c.text;
}

TEST(ThisStringCommon, RandomInRange)
{
    EXPECT_EQ(ThisStringCommon::RandomInRange(0, 0), 0);
    EXPECT_EQ(ThisStringCommon::RandomInRange(7, 7), 7);
    for (int i = 0; i < 50; ++i) {
        // The upper bound comes first and is excluded, so results run from 3 to 9; equal bounds,
        // as above, return the bound itself.
        const int v = ThisStringCommon::RandomInRange(10, 3);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 10);
    }
    // The span is 4294967295, so a difference taken in int would overflow.
    const int wide = ThisStringCommon::RandomInRange(INT_MAX, INT_MIN);
    EXPECT_GE(wide, INT_MIN);
    EXPECT_LT(wide, INT_MAX);
}

TEST(ThisStringCommon, Md5OfTextsUsesGbkBytesCutTo1024)
{
    EXPECT_EQ(ThisStringCommon::Md5HexOfText("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ThisStringCommon::Md5HexOfText(QString(2000, 'a')), ThisStringCommon::Md5HexOfText(QString(1024, 'a')));
    EXPECT_NE(ThisStringCommon::Md5HexOfText(QString(1023, 'a')), ThisStringCommon::Md5HexOfText(QString(1024, 'a')));
    // GBK and UTF-8 bytes of a Chinese text differ, and so do their digests.
    EXPECT_NE(ThisStringCommon::Md5HexOfText(U("中文")), ThisStringCommon::Md5HexOfUtf8(U("中文")));
    // The digest stops at the first zero character, so "cd" does not count.
    EXPECT_EQ(ThisStringCommon::Md5HexOfUtf8(QString("ab") + QChar(0) + "cd"), ThisStringCommon::Md5HexOfUtf8("ab"));
}

TEST(ThisStringCommon, Local8BitLengthCountsGbkBytes)
{
    EXPECT_EQ(ThisStringCommon::Local8BitLength("abc"), 3);
    EXPECT_EQ(ThisStringCommon::Local8BitLength(U("中文abc")), 7);
}

TEST(ThisStringCommon, ReplaceDoubleQuotes)
{
    // Outer spaces go and inner runs shrink to one. Both quotes become the same curly character,
    // not an opening and closing pair.
    EXPECT_EQ(ThisStringCommon::ReplaceDoubleQuotes("  say  \"hi\" "), U("say “hi“"));
}

TEST(GbkText, RoundTrips)
{
    struct Case
    {
        QString text;
        QByteArray gbk;   // expected bytes
        QString back;     // what comes back
    };
    // The literal is split before "ABC" because those letters are hex digits and would be read as
    // part of the \xC4 escape.
    const Case cases[] = {
        {"plain ASCII", "plain ASCII", "plain ASCII"},
        {U("中文ABC"), "\xD6\xD0\xCE\xC4" "ABC", U("中文ABC")},
        {U("设计师平台"), QByteArray::fromStdString(QStringToGbk(U("设计师平台"))), U("设计师平台")},
        // Characters GBK cannot hold come back as '?'.
        {U("a😀b"), "a?b", "a?b"},
        {U("ภาษา"), "????", "????"},
    };
    for (const Case &c : cases) {
        const std::string bytes = QStringToGbk(c.text);
        EXPECT_EQ(QByteArray::fromStdString(bytes), c.gbk) << c.text.toStdString();
        EXPECT_EQ(GbkToQString(bytes), c.back) << c.text.toStdString();
        EXPECT_EQ(GbkToQString(bytes.c_str()), c.back);
    }
    EXPECT_EQ(GbkToQString(static_cast<const char *>(nullptr)), QString());
}

// ASCII takes a short way past the converter: the bytes must be the
// converter's all the same, at the edges of the short way too.
TEST(GbkText, AsciiGivesTheConvertersBytes)
{
    // The explicit length 5 keeps the zero byte inside the text; without it the text would end
    // after "a".
    const QString texts[] = {
        QString(), QString(""), QString::fromLatin1("a\0b\x01\x7f", 5), "{\"ue4Type\": 2}",
        U("ascii then 中"), U("中 then ascii"), QString::fromLatin1("\x80\xff"), U("€"),
    };
    for (const QString &text : texts) {
        const QByteArray viaCodec = GbkCodec()->fromUnicode(text);
        EXPECT_EQ(QByteArray::fromStdString(QStringToGbk(text)), viaCodec) << text.toStdString();
        const std::string bytes(viaCodec.constData(), size_t(viaCodec.size()));
        EXPECT_EQ(GbkToQString(bytes), GbkCodec()->toUnicode(viaCodec)) << text.toStdString();
    }
}

TEST(GbkText, ConversionsBetweenGbkUtf8AndWide)
{
    const std::string gbk = QStringToGbk(U("中文"));
    const std::string utf8 = U("中文").toUtf8().toStdString();
    EXPECT_EQ(LocalToUtf8(gbk), utf8);
    EXPECT_EQ(Utf8ToLocal(utf8), gbk);
    EXPECT_EQ(Utf8ToWide(utf8), std::wstring(L"中文"));
    EXPECT_EQ(LocalToWide(gbk), std::wstring(L"中文"));
    EXPECT_EQ(WideToUtf8(L"中文"), utf8);
    EXPECT_EQ(WideToOem(L"中文"), gbk);
    EXPECT_EQ(WideToLocal(L"中文"), gbk);
    EXPECT_EQ(WideToLocal(nullptr), "");
    // LocalToUtf8 reads at most 65534 bytes.
    EXPECT_EQ(LocalToUtf8(std::string(70000, 'x')).size(), 65534u);
}

// 0xFF cannot occur in UTF-8, and 0x81 opens a two-byte GBK character whose second byte is absent.
// The valid "ab" before the bad byte is dropped too.
TEST(GbkText, InvalidInputGivesAnEmptyResultInsteadOfThrowing)
{
    EXPECT_NO_THROW({
        EXPECT_EQ(Utf8ToWide("ab\xff\xfe"), std::wstring());
        EXPECT_EQ(LocalToWide("ab\x81"), std::wstring());
    });
}

// The return value is the length of the source, not of the copy, so a result of at least the
// buffer size means a cut: 2000 against 1025 leaves 1024 characters and the terminator.
TEST(SafeCopyString, CutsTerminatesAndReportsLength)
{
    char buffer[1025];
    const std::string big(2000, 'x');
    EXPECT_EQ(SafeCopyString(buffer, big.c_str(), sizeof buffer), 2000);
    EXPECT_EQ(std::strlen(buffer), 1024u);

    EXPECT_EQ(SafeCopyString(buffer, "short", sizeof buffer), 5);
    EXPECT_STREQ(buffer, "short");

    // A null source still clears the buffer, which held "short" until now.
    EXPECT_EQ(SafeCopyString(buffer, nullptr, sizeof buffer), -10);
    EXPECT_STREQ(buffer, "");

    char tiny[4] = {'z', 'z', 'z', 'z'};
    EXPECT_EQ(SafeCopyString(tiny, "abcdef", sizeof tiny), 6);
    EXPECT_STREQ(tiny, "abc");
}

class ThisUrlCommonTest : public ::testing::Test
{
protected:
    void SetUp() override { ServerConfig::UseOrigin("http://127.0.0.1:18780"); }
};

// The rows fit two steps: scheme, host, port and one slash go first, then each pair of slashes
// becomes one in a single pass. "/a///b.png" thus gives "a//b.png", as three slashes shrink to
// two.
TEST_F(ThisUrlCommonTest, ToRelativePath)
{
    struct Case
    {
        std::string url;
        const char *expected;
    };
    const Case cases[] = {
        {HOST_IMAGES + "/model/2017/05/03/abc.jpg", "model/2017/05/03/abc.jpg"},
        {HOST_IMAGES + "/x/y.png", "x/y.png"},
        {HOST_STATIC + "/client/20170503AB/05/03/f.png", "client/20170503AB/05/03/f.png"},
        {HOST_STATIC + "/other.png", "other.png"},
        {"http://example.com//a//b.png", "/a/b.png"},
        {"http://example.com/a///b.png", "a//b.png"},
        {"http://10.0.0.1:8080/pic/a.png", "pic/a.png"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThisUrlCommon::ToRelativePath(QString::fromStdString(c.url)), c.expected) << c.url;
}

// The scheme is found anywhere in the text and in either case, even straight after "-1". The name
// is the last path segment without query or fragment, its percent escapes decoded as UTF-8; a path
// ending in a slash has none.
TEST_F(ThisUrlCommonTest, GetUrlFileName)
{
    struct Case
    {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        {"http://h/a/b/c.png", "c.png"},
        {"see HTTP://h/a/b/c.png?x=1", "c.png"},
        {"https://h/a.png", "a.png"},
        {"4000,-1HTTPS://h/My%20Scene.voqvr", "My Scene.voqvr"},
        {"http://h/%E5%9C%BA%E6%99%AF.voqvr", "场景.voqvr"},
        {"http://h/plans/std_21.json?v=2#top", "std_21.json"},
        {"ftp://h/a.png", ""},
        {"http://h/dir/", ""},
        // Not a scheme until a colon follows.
        {"httpd at Https://h/d.png", "d.png"},
        {"the httpd, the https", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThisUrlCommon::GetUrlFileName(c.text), c.expected) << c.text;
}

} // namespace
