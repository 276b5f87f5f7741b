#include "widgets/kit/windows/FramelessShadow.h"

#include "app/helpers/ThisImageCommon.h"
#include "widgets/kit/windows/ScreenBlending.h"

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
const QColor kVeil(5, 5, 5, 55);

// The tile: the shadow of a window of kTileSide squared, drawn ring by ring;
// and its middle row and column, each edge's cross-section.
struct Tile
{
    QImage whole;
    QImage top, bottom, left, right;
};

const Tile &TheTile()
{
    static const Tile tile = [] {
        Tile t;
        t.whole = QImage(kTileSide, kTileSide, QImage::Format_ARGB32_Premultiplied);
        t.whole.fill(Qt::transparent);
        QPainter painter(&t.whole);
        FramelessShadow::PaintDirect(painter, QSize(kTileSide, kTileSide));
        painter.end();
        const int far = kCorner + 1;
        t.top = t.whole.copy(kCorner, 0, 1, kCorner);
        t.bottom = t.whole.copy(kCorner, far, 1, kCorner);
        t.left = t.whole.copy(0, kCorner, kCorner, 1);
        t.right = t.whole.copy(far, kCorner, kCorner, 1);
        return t;
    }();
    return tile;
}

// Fills the place with the strip repeated, its first pixel at the place's corner.
void FillWithStrip(QPainter &painter, const QRect &place, const QImage &strip)
{
    painter.setBrushOrigin(place.topLeft());
    painter.fillRect(place, QBrush(strip));
}

} // namespace

bool FramelessShadow::Dress(QWidget *window)
{
    if (!ScreenBlending::Available())
        return false;
    window->setAttribute(Qt::WA_TranslucentBackground);
    return true;
}

void FramelessShadow::CutCorners(QWidget *window, qreal radius)
{
    ThisImageCommon::SetRoundedMask(window, radius);
}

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
    painter.fillPath(body, QBrush(kVeil));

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
    const Tile &tile = TheTile();
    const int c = kCorner;
    const int far = c + 1;  // where the tile's right and bottom corners start
    const int innerW = w - 2 * c;
    const int innerH = h - 2 * c;
    painter.save();
    // Corners.
    painter.drawImage(QPoint(0, 0), tile.whole, QRect(0, 0, c, c));
    painter.drawImage(QPoint(w - c, 0), tile.whole, QRect(far, 0, c, c));
    painter.drawImage(QPoint(0, h - c), tile.whole, QRect(0, far, c, c));
    painter.drawImage(QPoint(w - c, h - c), tile.whole, QRect(far, far, c, c));
    // Edges: the tile's middle column and row, repeated.
    FillWithStrip(painter, QRect(c, 0, innerW, c), tile.top);
    FillWithStrip(painter, QRect(c, h - c, innerW, c), tile.bottom);
    FillWithStrip(painter, QRect(0, c, c, innerH), tile.left);
    FillWithStrip(painter, QRect(w - c, c, c, innerH), tile.right);
    // The veil under the body, where no ring reaches: a plain fill, as the
    // tile's own veil was filled.
    painter.fillRect(QRect(c, c, innerW, innerH), kVeil);
    painter.restore();
}

void FramelessShadow::Paint(QWidget *window)
{
    QPainter painter(window);
    Paint(painter, window->size());
}
