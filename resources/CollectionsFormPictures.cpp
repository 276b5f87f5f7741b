// The framed popup of the album and tag forms: its top and bottom bars (each
// in three parts), its side bars, and the plus icon of the "新建" cards.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace {

const QColor kFormBorder(196, 204, 212);

// Top bar part: a thin primary stripe above a light edge; the outer parts
// round their outer corner.
void DrawTopPart(QPainter &p, const QRect &r, int side)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRect(r);
    if (side != 0) {
        QPainterPath corner;
        const QRectF arc = side < 0 ? QRectF(r.left(), r.top(), 12, 12) : QRectF(r.right() - 11, r.top(), 12, 12);
        corner.addRect(side < 0 ? QRectF(r.left(), r.top(), 6, 6) : QRectF(r.right() - 5, r.top(), 6, 6));
        QPainterPath round;
        round.addEllipse(arc);
        path = path.subtracted(corner.subtracted(round));
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, PrimaryColour());
    g.setColorAt(0.45, PrimaryColour().lighter(125));
    g.setColorAt(0.5, QColor(246, 248, 250));
    g.setColorAt(1, QColor(240, 243, 246));
    p.fillPath(path, g);
}

// Bottom bar part: a light gradient with a separating line on top; the outer
// parts carry the side borders down to the bottom edge.
void DrawBottomPart(QPainter &p, const QRect &r, int side)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(242, 244, 247));
    g.setColorAt(1, QColor(228, 232, 237));
    p.fillRect(r, g);
    p.setPen(kFormBorder);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.bottomLeft(), r.bottomRight());
    if (side < 0)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (side > 0)
        p.drawLine(r.topRight(), r.bottomRight());
}

// Side bar: the popup's background with its outer border line.
void DrawSide(QPainter &p, const QRect &r, bool left)
{
    p.fillRect(r, QColor(249, 249, 249));
    p.setPen(kFormBorder);
    if (left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    else
        p.drawLine(r.topRight(), r.bottomRight());
}

// A plus in a small primary circle.
void DrawAddNew(QPainter &p, const QRect &r)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(PrimaryColour());
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = QRectF(r).center();
    p.drawLine(c + QPointF(-4, 0), c + QPointF(4, 0));
    p.drawLine(c + QPointF(0, -4), c + QPointF(0, 4));
}

} // namespace

std::vector<Picture> CollectionsFormPictures()
{
    const QString popup = QStringLiteral("images/voq/collections/popup/");
    return {
        {popup + "top_left.png", {10, 10}, 1, [](QPainter &p, const QRect &r, int) { DrawTopPart(p, r, -1); }},
        {popup + "top_midd.png", {10, 10}, 1, [](QPainter &p, const QRect &r, int) { DrawTopPart(p, r, 0); }},
        {popup + "top_right.png", {10, 10}, 1, [](QPainter &p, const QRect &r, int) { DrawTopPart(p, r, 1); }},
        {popup + "bottom_left.png", {10, 42}, 1, [](QPainter &p, const QRect &r, int) { DrawBottomPart(p, r, -1); }},
        {popup + "bottom_midd.png", {10, 42}, 1, [](QPainter &p, const QRect &r, int) { DrawBottomPart(p, r, 0); }},
        {popup + "bottom_right.png", {10, 42}, 1, [](QPainter &p, const QRect &r, int) { DrawBottomPart(p, r, 1); }},
        {popup + "side_left.png", {10, 10}, 1, [](QPainter &p, const QRect &r, int) { DrawSide(p, r, true); }},
        {popup + "side_right.png", {10, 10}, 1, [](QPainter &p, const QRect &r, int) { DrawSide(p, r, false); }},
        {"images/voq/collections/btn_add_new.png", {16, 16}, 1,
         [](QPainter &p, const QRect &r, int) { DrawAddNew(p, r); }},
    };
}
