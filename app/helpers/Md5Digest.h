#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

// An MD5 (RFC 1321) digest. Its text form, used for every MD5 value of the
// system, is 32 lower-case hex digits in digest byte order; MD5 texts are
// compared as exact texts.
class Md5Digest
{
public:
    Md5Digest();

    void Compute(const void *data, size_t length);
    std::string ToHex() const;
    // Empty text gives the zero value; otherwise 16 pairs of lower-case hex
    // digits, each pair's value stopping at its first other character. A text
    // shorter than 32 characters leaves the value zero.
    void FromHex(const std::string &text);

    bool operator==(const Md5Digest &other) const;
    bool operator!=(const Md5Digest &other) const { return !(*this == other); }
    Md5Digest operator^(const Md5Digest &other) const;

    const uint8_t *bytes() const { return m_bytes; }

private:
    uint8_t m_bytes[16];
};

// MD5 of bytes in the system's text form.
QString Md5HexOfBytes(const QByteArray &bytes);
