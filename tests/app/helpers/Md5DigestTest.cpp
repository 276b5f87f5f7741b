#include "app/helpers/Md5Digest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The test suite of RFC 1321, appendix A.5.
TEST(Md5Digest, Rfc1321TestSuite)
{
    struct Case
    {
        std::string input;
        const char *digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case &c : cases) {
        Md5Digest digest;
        digest.Compute(c.input.data(), c.input.size());
        EXPECT_EQ(digest.ToHex(), c.digest) << c.input;
        EXPECT_EQ(Md5HexOfBytes(QByteArray::fromStdString(c.input)), c.digest);
    }
}

TEST(Md5Digest, HexRoundTripAndZeroValue)
{
    Md5Digest digest;
    EXPECT_EQ(digest.ToHex(), std::string(32, '0'));
    digest.Compute("abc", 3);

    Md5Digest back;
    back.FromHex(digest.ToHex());
    EXPECT_TRUE(back == digest);

    back.FromHex("");
    EXPECT_TRUE(back == Md5Digest());
    back.FromHex("9001");  // too short: nothing is read past the text
    EXPECT_TRUE(back == Md5Digest());

    // A pair stops at its first character that is not a lower-case hex digit.
    back.FromHex("0g" + std::string(30, '0'));
    EXPECT_EQ(back.bytes()[0], 0);
    back.FromHex("f" + std::string("X") + std::string(30, '0'));
    EXPECT_EQ(back.bytes()[0], 0x0f);

    const Md5Digest x = digest ^ digest;
    EXPECT_TRUE(x == Md5Digest());
}

} // namespace
