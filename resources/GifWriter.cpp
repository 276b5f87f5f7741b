/*
 * Builds a looping GIF in memory. The constructor fixes the palette and the code widths,
 * addFrame() maps an image onto that palette and appends its finished blocks to m_frames, and
 * data() puts the header, colour table and loop block in front of them and the trailer behind. The
 * first frame sets the canvas size that data() writes, so frames have to be added before it is
 * called. data() changes nothing, so it may be called again after further frames.
 */
#include "GifWriter.h"

#include <algorithm>
#include <climits>

namespace {

// Low byte first, as GIF stores its 16-bit numbers: 300 becomes 0x2c 0x01. Bits above the
// sixteenth are dropped.
void Put16(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Packs codes of varying width little-end first, as GIF's LZW stream wants.
class BitPacker
{
public:
    // At most 7 bits are waiting when a code arrives, so a code of 9 bits, the widest used here,
    // fits easily into the 32. The code is not masked and has to be below 2^width, or it would
    // spill into the next one.
    void put(int code, int width)
    {
        m_bits |= quint32(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes.append(char(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    // Pads the last partial byte with zero bits. Call it once, after the last put().
    QByteArray finish()
    {
        if (m_count > 0)
            m_bytes.append(char(m_bits & 0xff));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_bits = 0;
    int m_count = 0;
};

} // namespace

// Black takes slot 0 for the transparent index, so the caller's colours start at 1 and those past
// the 255th are ignored. Three colours make four entries and a 2-bit table. The LZW code size has
// its own lower limit of 2, which GIF demands even for a two-colour table.
GifWriter::GifWriter(const QVector<QColor> &palette, int delayCs) : m_delayCs(delayCs)
{
    m_palette.append(QColor(0, 0, 0));
    for (int i = 0; i < palette.size() && m_palette.size() < 256; ++i)
        m_palette.append(palette.at(i));
    while ((1 << m_tableBits) < m_palette.size())
        ++m_tableBits;
    m_codeBits = std::max(2, m_tableBits);
}

void GifWriter::addFrame(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (m_width == 0) {
        m_width = image.width();
        m_height = image.height();
    }
    // Graphic control: restore to background after each frame, index 0 transparent.
    m_frames.append("\x21\xf9\x04", 3);
    // Disposal method 2 in bits 2 to 4 makes 8, and the transparency flag adds 1. Without the
    // disposal, earlier frames would show through transparent pixels.
    m_frames.append(char(0x09));
    Put16(m_frames, m_delayCs);
    // The transparent index, followed by the zero that ends the block.
    m_frames.append(char(0));
    m_frames.append(char(0));
    // Image descriptor: the whole canvas, global colour table.
    m_frames.append(char(0x2c));
    Put16(m_frames, 0);
    Put16(m_frames, 0);
    Put16(m_frames, m_width);
    Put16(m_frames, m_height);
    m_frames.append(char(0));

    // LZW without compression: every pixel is sent as its literal code and the
    // table is cleared before the decoder's code width would grow, so the
    // width stays minimum + 1 bits.
    const int clear = 1 << m_codeBits;
    const int end = clear + 1;
    const int width = m_codeBits + 1;
    // With m_codeBits 2, clear is 4, end 5 and width 3, which leaves 8 - 6 - 1 = 1 literal between
    // clears; with 8 bits it is 512 - 258 - 1 = 253.
    const int literalsPerClear = (1 << width) - (clear + 2) - 1;
    BitPacker packer;
    packer.put(clear, width);
    int sinceClear = 0;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            int index = 0;
            if (c.alpha() >= 128) {
                int best = INT_MAX;
                // Starts at 1 so that an opaque pixel is not matched to the transparent slot. The
                // distance is the squared RGB difference, and on a tie the earlier colour wins.
                for (int i = 1; i < m_palette.size(); ++i) {
                    const QColor &p = m_palette.at(i);
                    const int d = (p.red() - c.red()) * (p.red() - c.red())
                                  + (p.green() - c.green()) * (p.green() - c.green())
                                  + (p.blue() - c.blue()) * (p.blue() - c.blue());
                    if (d < best) {
                        best = d;
                        index = i;
                    }
                }
            }
            if (sinceClear == literalsPerClear) {
                packer.put(clear, width);
                sinceClear = 0;
            }
            packer.put(index, width);
            ++sinceClear;
        }
    }
    packer.put(end, width);
    const QByteArray stream = packer.finish();
    m_frames.append(char(m_codeBits));
    // The length of a sub-block is one byte, so the stream is cut into pieces of up to 255: 600
    // bytes become 255, 255 and 90. The zero after the loop ends the image data.
    for (int at = 0; at < stream.size(); at += 255) {
        const QByteArray block = stream.mid(at, 255);
        m_frames.append(char(block.size()));
        m_frames.append(block);
    }
    m_frames.append(char(0));
}

QByteArray GifWriter::data() const
{
    QByteArray out("GIF89a");
    Put16(out, m_width);
    Put16(out, m_height);
    // Global colour table of 2^m_tableBits entries.
    out.append(char(0x80 | ((m_tableBits - 1) << 4) | (m_tableBits - 1)));
    // Background index 0, then a zero for no stated pixel aspect ratio.
    out.append(char(0));
    out.append(char(0));
    // The header announces 2^m_tableBits entries, so unused slots are filled with black; a shorter
    // table would make a reader take frame bytes for colours.
    for (int i = 0; i < (1 << m_tableBits); ++i) {
        const QColor c = i < m_palette.size() ? m_palette.at(i) : QColor(0, 0, 0);
        out.append(char(c.red()));
        out.append(char(c.green()));
        out.append(char(c.blue()));
    }
    // Loop for ever.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
    // A loop count of 0 means without end.
    Put16(out, 0);
    out.append(char(0));
    out.append(m_frames);
    out.append(char(0x3b));
    return out;
}
