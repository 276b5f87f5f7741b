// The pictures of the material centre: the favour buttons of the cards and
// the detail popups, the dark popup's close and paging arrows, and the
// picked look of the category panel's right list.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Paints the material centre's buttons and backgrounds, listed with path, size and frame count by
// MaterialPictures. MaterialHeart supplies the one heart outline that both the card badge and the
// wide collect button fill or stroke. Where a drawing needs a further choice, such as collected or
// previous, a small lambda in the table fixes it, so that every entry has the same three-argument
// form.
QPainterPath MaterialHeart(const QRectF &b)
{
    QPainterPath heart;
    const qreal w = b.width(), h = b.height();
    // Starts at the lower tip, climbs the left side to the notch at 28% of the height, then
    // mirrors back down. The control points lie slightly outside the box but the curve does not
    // reach them: the heart fills only about the middle two thirds of the width.
    heart.moveTo(b.left() + w / 2, b.top() + h * 0.9);
    heart.cubicTo(b.left() - w * 0.05, b.top() + h * 0.5, b.left() + w * 0.15, b.top() - h * 0.05,
                  b.left() + w / 2, b.top() + h * 0.28);
    heart.cubicTo(b.left() + w * 0.85, b.top() - h * 0.05, b.left() + w * 1.05, b.top() + h * 0.5,
                  b.left() + w / 2, b.top() + h * 0.9);
    return heart;
}

// The card's round favour badge: frame 0 to collect (outline), frame 1
// collected (filled).
void DrawFavourBadge(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
    const QRectF b = QRectF(r).adjusted(7, 8, -7, -6);
    if (frame == 1) {
        p.setBrush(QColor(255, 90, 90));
        // The pen is still off from the disc, so the collected heart is a plain fill without an
        // outline.
        p.drawPath(MaterialHeart(b));
        return;
    }
    // The disc's translucent brush is still set and would fill the heart if it were not cleared.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1.8));
    p.drawPath(MaterialHeart(b));
}

// The popups' wide collect button: frame 0 at rest, frame 1 hovered.
void DrawCollectButton(QPainter &p, const QRect &r, int frame, bool collected)
{
    Smooth(p);
    const QColor colour = collected ? QColor(137, 150, 163) : PrimaryColour();
    p.setPen(Qt::NoPen);
    // Any frame other than 0 is darkened; a factor of 115 divides the brightness by 1.15.
    p.setBrush(frame == 0 ? colour : colour.darker(115));
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setBrush(Qt::white);
    p.drawPath(MaterialHeart(QRectF(r.left() + 22, r.top() + 12, 16, 16)));
    p.setPen(Qt::white);
    QFont font("WenQuanYi Micro Hei");
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    // Centring in the area from x 30 onwards shifts the caption right of the heart: in a 130 wide
    // frame its middle is at 80 instead of 65.
    p.drawText(r.adjusted(30, 0, 0, 0), Qt::AlignCenter,
               collected ? QString::fromUtf8("取消收藏") : QString::fromUtf8("收藏"));
}

void DrawLightClose(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(QColor(230, 230, 230), 2, Qt::SolidLine, Qt::RoundCap));
    // In the 34 by 34 picture this leaves a 16 by 16 box, from 9 to 25. QRectF corners have no
    // one-pixel shortfall, so the cross is symmetrical.
    const QRectF b = QRectF(r).adjusted(9, 9, -9, -9);
    p.drawLine(b.topLeft(), b.bottomRight());
    p.drawLine(b.topRight(), b.bottomLeft());
}

// The popups' large paging arrows on a translucent band.
void DrawMaterialPageArrow(QPainter &p, const QRect &r, int, bool previous)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(r).adjusted(2, 2, -2, -2), 4, 4);
    // The sign turns the arrow: with 7 the ends lie right of the centre and the tip left, so it
    // points left; -7 mirrors it.
    const qreal dx = previous ? 7 : -7;
    // Worked out in fractions because QRect::center() rounds to whole pixels: a width of 46 gives
    // 23 here but 22 there.
    const QPointF c(r.left() + r.width() / 2.0, r.top() + r.height() / 2.0);
    p.setPen(QPen(QColor(240, 240, 240), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF line;
    line << QPointF(c.x() + dx, c.y() - 14) << QPointF(c.x() - dx, c.y()) << QPointF(c.x() + dx, c.y() + 14);
    p.drawPolyline(line);
}

void DrawLevel3Picked(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(34, 38, 41));
}

} // namespace

std::vector<Picture> MaterialPictures()
{
    // Widths of two-frame entries are written as frames times one frame's width. The drawing
    // offsets suit a single frame, so the badge is round only when its rectangle is 28 by 28.
    return {
        {"images/voqvr/item/btn_favor.png", {2 * 28, 28}, 2, DrawFavourBadge},
        {"images/voqvr/item/btn_favor_2.png", {2 * 130, 40}, 2,
         [](QPainter &p, const QRect &r, int f) { DrawCollectButton(p, r, f, false); }},
        {"images/voqvr/item/btn_cancel_favor_2.png", {2 * 130, 40}, 2,
         [](QPainter &p, const QRect &r, int f) { DrawCollectButton(p, r, f, true); }},
        {"images/voqvr/main/v1/btn_close_detail.png", {34, 34}, 1, DrawLightClose},
        {"images/voqvr/item/btn_prev.png", {46, 92}, 1,
         [](QPainter &p, const QRect &r, int f) { DrawMaterialPageArrow(p, r, f, true); }},
        {"images/voqvr/item/btn_next.png", {46, 92}, 1,
         [](QPainter &p, const QRect &r, int f) { DrawMaterialPageArrow(p, r, f, false); }},
        {"images/voqvr/main/v1/bg_ctg_level_3.png", {75, 38}, 1, DrawLevel3Picked},
    };
}
