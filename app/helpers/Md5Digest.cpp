#include "app/helpers/Md5Digest.h"

#include <QCryptographicHash>

#include <cstdio>
#include <cstring>

Md5Digest::Md5Digest()
{
    std::memset(m_bytes, 0, sizeof m_bytes);
}

void Md5Digest::Compute(const void *data, size_t length)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    const char *p = static_cast<const char *>(data);
    // addData takes an int length; feed large buffers in pieces.
    while (length > 0) {
        const int chunk = int(std::min<size_t>(length, 1 << 30));
        hash.addData(p, chunk);
        p += chunk;
        length -= size_t(chunk);
    }
    const QByteArray digest = hash.result();
    std::memcpy(m_bytes, digest.constData(), sizeof m_bytes);
}

std::string Md5Digest::ToHex() const
{
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", m_bytes[i]);
    return std::string(text, 32);
}

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

void Md5Digest::FromHex(const std::string &text)
{
    std::memset(m_bytes, 0, sizeof m_bytes);
    if (text.size() < 32)
        return;
    for (int i = 0; i < 16; ++i) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            const int digit = HexValue(text[size_t(2 * i + k)]);
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        m_bytes[i] = uint8_t(value);
    }
}

bool Md5Digest::operator==(const Md5Digest &other) const
{
    return std::memcmp(m_bytes, other.m_bytes, sizeof m_bytes) == 0;
}

Md5Digest Md5Digest::operator^(const Md5Digest &other) const
{
    Md5Digest out;
    for (int i = 0; i < 16; ++i)
        out.m_bytes[i] = uint8_t(m_bytes[i] ^ other.m_bytes[i]);
    return out;
}

QString Md5HexOfBytes(const QByteArray &bytes)
{
    Md5Digest digest;
    digest.Compute(bytes.constData(), size_t(bytes.size()));
    return QString::fromStdString(digest.ToHex());
}
