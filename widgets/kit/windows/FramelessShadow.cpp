#include "widgets/kit/windows/FramelessShadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace {

// The tile's corner: the border and every pixel the rings' rounded,
// antialiased corners touch. Its middle row and column are plain edge.
const int kCorner = 8;
const int kTileSide = 2 * kCorner + 1;

const QImage &Tile()
{
    static const QImage tile = [] {
        QImage image(kTileSide, kTileSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        FramelessShadow::PaintDirect(painter, QSize(kTileSide, kTileSide));
        return image;
    }();
    return tile;
}

} // namespace

int FramelessShadow::RingAlpha(int i)
{
    return int(155 - std::sqrt(double(i)) * 75);
}

void FramelessShadow::PaintDirect(QPainter &painter, const QSize &size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int w = size.width();
    const int h = size.height();

    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    body.addRect(5, 5, w - 10, h - 10);
    painter.fillPath(body, QBrush(QColor(5, 5, 5, 55)));

    for (int i = 0; i < 5; ++i) {
        QPainterPath ring;
        ring.setFillRule(Qt::WindingFill);
        const int inset = 5 - i;
        ring.addRoundedRect(inset, inset, w - 2 * inset, h - 2 * inset, 2, 2);
        painter.setPen(QColor(5, 5, 5, RingAlpha(i)));
        painter.drawPath(ring);
    }
    painter.restore();
}

void FramelessShadow::Paint(QPainter &painter, const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    if (w < kTileSide || h < kTileSide) {
        PaintDirect(painter, size);
        return;
    }
    const QImage &tile = Tile();
    const int c = kCorner;
    const int far = c + 1;  // where the tile's right and bottom corners start
    const int innerW = w - 2 * c;
    const int innerH = h - 2 * c;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Corners.
    painter.drawImage(QPoint(0, 0), tile, QRect(0, 0, c, c));
    painter.drawImage(QPoint(w - c, 0), tile, QRect(far, 0, c, c));
    painter.drawImage(QPoint(0, h - c), tile, QRect(0, far, c, c));
    painter.drawImage(QPoint(w - c, h - c), tile, QRect(far, far, c, c));
    // Edges: the tile's middle column and row, stretched.
    painter.drawImage(QRect(c, 0, innerW, c), tile, QRect(c, 0, 1, c));
    painter.drawImage(QRect(c, h - c, innerW, c), tile, QRect(c, far, 1, c));
    painter.drawImage(QRect(0, c, c, innerH), tile, QRect(0, c, c, 1));
    painter.drawImage(QRect(w - c, c, c, innerH), tile, QRect(far, c, c, 1));
    // The veil under the body.
    painter.drawImage(QRect(c, c, innerW, innerH), tile, QRect(c, c, 1, 1));
    painter.restore();
}

void FramelessShadow::Paint(QWidget *window)
{
    QPainter painter(window);
    Paint(painter, window->size());
}
