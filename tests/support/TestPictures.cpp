/*
 * Makes PNG data in two ways. WriteBlankPng builds the file chunk by chunk and feeds zlib the same
 * zero row again and again, so the pixels are never in memory together; NoisyPng fills a QImage
 * and lets Qt encode it.
 */
#include "support/TestPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <zlib.h>

#include <vector>

namespace {

void AppendBigEndian(QByteArray &out, quint32 value)
{
    out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

// The length counts the data alone, while the CRC covers type and data: IEND has length 0 but a
// CRC over its four letters.
bool WriteChunk(QFile &file, const char type[4], const QByteArray &data)
{
    QByteArray chunk;
    AppendBigEndian(chunk, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    chunk += typed;
    AppendBigEndian(chunk, quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
    return file.write(chunk) == chunk.size();
}

} // namespace

bool WriteBlankPng(const QString &path, int width, int height)
{
    QFile file(path);
    if (width <= 0 || height <= 0 || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (file.write("\x89PNG\r\n\x1a\n", 8) != 8)
        return false;
    QByteArray header;
    AppendBigEndian(header, quint32(width));
    AppendBigEndian(header, quint32(height));
    header.append(char(1)).append(char(0)).append(char(0)).append(char(0)).append(char(0)); // 1-bit grey
    if (!WriteChunk(file, "IHDR", header))
        return false;

    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return false;
    // Widths round up to whole bytes: 10 pixels take 2 bytes, so the row is 3 with its filter
    // byte.
    const std::vector<Bytef> row(size_t(1 + (width + 7) / 8), 0); // filter byte, then the pixels
    std::vector<Bytef> out(64 * 1024);
    QByteArray compressed;
    bool ok = true;
    // Runs one turn more than there are rows; the turn at y == height adds no input and only
    // finishes the stream.
    for (int y = 0; y <= height && ok; ++y) {
        const bool last = y == height;
        stream.next_in = const_cast<Bytef *>(row.data());
        stream.avail_in = last ? 0 : uInt(row.size());
        // A completely filled buffer may mean more output is waiting, so deflate is called until
        // it leaves room.
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            ok = result != Z_STREAM_ERROR;
            compressed.append(reinterpret_cast<const char *>(out.data()), int(out.size() - stream.avail_out));
        } while (ok && stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return ok && WriteChunk(file, "IDAT", compressed) && WriteChunk(file, "IEND", QByteArray());
}

QByteArray NoisyPng(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same pixels for the same size on every run.
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, seed >> 8);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
