#include "updater/PieceDigest.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

QString Md5Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()).toUpper();
}

QByteArray Stream(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 seed = 2166136261u;
    for (int i = 0; i < size; ++i) {
        seed = seed * 16777619u + quint32(i);
        bytes[i] = char(seed >> 24);
    }
    return bytes;
}

// Feeds the stream in pieces of up to `piece` bytes (never more than a buffer).
void Feed(PieceDigest &digest, const QByteArray &bytes, int piece)
{
    for (int at = 0; at < bytes.size(); at += piece) {
        const int size = std::min(piece, bytes.size() - at);
        char *buffer = digest.Take();
        std::memcpy(buffer, bytes.constData() + at, size_t(size));
        digest.Add(buffer, size);
    }
}

struct FeedCase
{
    const char *name;
    int buffers;
    int bufferBytes;
    int streamBytes;
    int pieceBytes;
};

// Pieces digested beside the caller make the digest of the whole stream, in
// order, however many pieces wait and however the stream is cut.
TEST(PieceDigest, PiecesMakeTheDigestOfTheWholeStream)
{
    const std::vector<FeedCase> cases = {
        {"many more pieces than buffers", 3, 4096, 1000003, 4096},
        {"pieces shorter than a buffer", 8, 65536, 300000, 1000},
        {"one buffer", 1, 1024, 50000, 1024},
        {"nothing", 4, 1024, 0, 1024},
    };
    for (const FeedCase &c : cases) {
        PieceDigest digest(c.buffers, c.bufferBytes);
        const QByteArray stream = Stream(c.streamBytes);
        Feed(digest, stream, c.pieceBytes);
        EXPECT_EQ(digest.Result(), Md5Of(stream)) << c.name;
    }
}

TEST(PieceDigest, ReturnedBuffersHoldNoPieceAndResetStartsAgain)
{
    PieceDigest digest(2, 1000);
    const QByteArray first = Stream(5000);
    Feed(digest, first, 1000);
    // Taken and given back unused, again and again: never part of the digest.
    for (int i = 0; i < 10; ++i) {
        char *unused = digest.Take();
        std::memset(unused, 'x', 1000);
        digest.Return(unused);
    }
    EXPECT_EQ(digest.Result(), Md5Of(first));
    digest.Reset();
    const QByteArray second = Stream(777);
    Feed(digest, second, 100);
    EXPECT_EQ(digest.Result(), Md5Of(second));
}

} // namespace
