#pragma once

// Qt reads GIF but writes none, so the generator writes its animations itself:
// a GIF89a of palette frames (index 0 transparent), looping for ever.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QVector>

class GifWriter
{
public:
    // palette: at most 255 opaque colours; index 0 of the file is transparent.
    // delayCs: time per frame in hundredths of a second.
    GifWriter(const QVector<QColor> &palette, int delayCs);

    // Each pixel with alpha below 128 becomes transparent, every other the
    // nearest palette colour. All frames must have the size of the first.
    void addFrame(const QImage &frame);
    QByteArray data() const;

private:
    QByteArray m_frames;
    QVector<QColor> m_palette;  // index 0 = transparent
    int m_codeBits = 2;          // LZW minimum code size
    int m_tableBits = 1;         // colour table size is 2^(m_tableBits)
    int m_delayCs;
    int m_width = 0;
    int m_height = 0;
};
