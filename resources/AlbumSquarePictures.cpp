// Our own drawings for the album square and its top page: the keyword box's
// search button, the hot-tags heading, the back arrow of the album links, the
// return button and the right end of the title strip.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QPainterPath>

namespace {

// The search button at the right of the keyword box: a dark block with a
// white magnifier, square on the left where it meets the box.
void DrawSquareSearchButton(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    QPainterPath block;
    block.addRoundedRect(QRectF(r), 2, 2);
    block.addRect(QRectF(r.left(), r.top(), 4, r.height()));
    p.fillPath(block.simplified(), QColor(61, 63, 75));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF c = QRectF(r).center() + QPointF(-2, -2);
    p.drawEllipse(c, 7, 7);
    p.drawLine(c + QPointF(5, 5), c + QPointF(10, 10));
}

// "热门标签" with a flame-coloured bar before it.
void DrawHotTagsHeading(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 112, 67));
    p.drawRoundedRect(QRectF(r.left() + 1, r.top() + 4, 4, r.height() - 8), 2, 2);
    p.setPen(QColor(51, 51, 51));
    p.setFont(Font(16, true));
    p.drawText(r.adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8("热门标签"));
}

// A blue arrow pointing left, the icon of the "全部相册列表 /" link.
void DrawTurnBack(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(QColor(1, 112, 204), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = QRectF(r).center();
    p.drawLine(c + QPointF(-5, 0), c + QPointF(5, 0));
    p.drawLine(c + QPointF(-5, 0), c + QPointF(-1, -4));
    p.drawLine(c + QPointF(-5, 0), c + QPointF(-1, 4));
}

// "返回" with a chevron, outlined in the primary colour.
void DrawReturnMain(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(PrimaryColour(), 1.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setPen(QPen(PrimaryColour(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c(r.left() + 16, QRectF(r).center().y());
    p.drawLine(c, c + QPointF(5, -5));
    p.drawLine(c, c + QPointF(5, 5));
    p.setFont(Font(13, false));
    p.drawText(r.adjusted(26, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8("返回相册广场"));
}

// The right end of the title strip (30 high as its other pieces): soft slanted
// bands fading out.
void DrawTitleStripEnd(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.fillRect(r, QColor(240, 242, 245));
    for (int i = 0; i < 4; ++i) {
        QColor band = PrimaryColour();
        band.setAlpha(30 + 20 * i);
        QPainterPath path;
        const double x = r.left() + 40 + 30 * i;
        path.moveTo(x, r.bottom() + 1);
        path.lineTo(x + 18, r.top());
        path.lineTo(x + 30, r.top());
        path.lineTo(x + 12, r.bottom() + 1);
        path.closeSubpath();
        p.fillPath(path, band);
    }
}

} // namespace

std::vector<Picture> AlbumSquarePictures()
{
    return {
        {"images/voq/collections/btn_searcher.png", {44, 34}, 1, DrawSquareSearchButton},
        {"images/voq/collections/txt_hot_tags.png", {120, 24}, 1, DrawHotTagsHeading},
        {"images/voq/collections/btn_turn_back.png", {16, 16}, 1, DrawTurnBack},
        {"images/voq/collections/btn_return_main.png", {120, 28}, 1, DrawReturnMain},
        {"images/voq/main/bg_main_middle_top_r.png", {180, 30}, 1, DrawTitleStripEnd},
    };
}
