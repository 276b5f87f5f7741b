// Our own drawings for the user centre's downloaded and downloading scene
// cards (pause and start badges; their delete badge and progress bar track
// are the plan cards' drawings) and the delete mark of a chosen tag pill.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QPainterPath>
#include <QPolygonF>

namespace {

// A round badge: frame 0 at rest, frame 1 hovered (darker).
void DrawDisc(QPainter &p, const QRect &r, int frame, const QColor &colour)
{
    SmoothShapes(p);
    p.setPen(Qt::NoPen);
    p.setBrush(frame == 0 ? colour : colour.darker(125));
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
}

void DrawPause(QPainter &p, const QRect &r, int frame)
{
    DrawDisc(p, r, frame, PrimaryColour());
    const QPointF c = QRectF(r).center();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(c.x() - 5, c.y() - 6, 3.5, 12));
    p.drawRect(QRectF(c.x() + 1.5, c.y() - 6, 3.5, 12));
}

void DrawBegin(QPainter &p, const QRect &r, int frame)
{
    DrawDisc(p, r, frame, QColor(72, 175, 95));
    const QPointF c = QRectF(r).center();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPolygonF play;
    play << QPointF(c.x() - 4, c.y() - 6) << QPointF(c.x() + 6, c.y()) << QPointF(c.x() - 4, c.y() + 6);
    p.drawPolygon(play);
}

void DrawSceneCross(QPainter &p, const QRect &r, const QColor &colour)
{
    SmoothShapes(p);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF box = QRectF(r).adjusted(3, 3, -3, -3);
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

} // namespace

std::vector<Picture> UserCenterScenePictures()
{
    return {
        {"images/voqvr/item/btn_pause.png", {2 * 26, 26}, 2, DrawPause},
        {"images/voqvr/item/btn_begin.png", {2 * 26, 26}, 2, DrawBegin},
        {"images/voqvr/main/ic_filter_delete.png", {12, 12}, 1,
         [](QPainter &p, const QRect &r, int) { DrawSceneCross(p, r, QColor(253, 253, 253)); }},
        {"images/voqvr/main/ic_filter_delete_hover.png", {12, 12}, 1,
         [](QPainter &p, const QRect &r, int) { DrawSceneCross(p, r, PrimaryColour()); }},
    };
}
