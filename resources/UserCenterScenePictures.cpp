// Our own drawings for the user centre's downloaded and downloading scene
// cards (delete, pause and start badges, the progress bar's track and chunks)
// and the delete mark of a chosen tag pill.
#include "GeneratedPicture.h"

#include <QPainterPath>
#include <QPolygonF>

namespace {

void Smooth(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
}

// A round badge: frame 0 at rest, frame 1 hovered (darker).
void DrawDisc(QPainter &p, const QRect &r, int frame, const QColor &colour)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(frame == 0 ? colour : colour.darker(125));
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
}

void DrawDelete(QPainter &p, const QRect &r, int frame)
{
    DrawDisc(p, r, frame, QColor(232, 86, 86));
    const QPointF c = QRectF(r).center();
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
    p.drawLine(c + QPointF(5, -5), c + QPointF(-5, 5));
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

void DrawTrack(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(60, 68, 74, 170));
}

void DrawPausedChunk(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(255, 170, 60));
    p.fillRect(QRect(r.left(), r.top(), r.width(), r.height() / 2), QColor(255, 190, 95));
}

void DrawCross(QPainter &p, const QRect &r, const QColor &colour)
{
    Smooth(p);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF box = QRectF(r).adjusted(3, 3, -3, -3);
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

} // namespace

std::vector<Picture> UserCenterScenePictures()
{
    return {
        {"images/voqvr/item/btn_delete.png", {2 * 26, 26}, 2, DrawDelete},
        {"images/voqvr/item/btn_pause.png", {2 * 26, 26}, 2, DrawPause},
        {"images/voqvr/item/btn_begin.png", {2 * 26, 26}, 2, DrawBegin},
        {"images/voqvr/item/bg_progress.png", {12, 30}, 1, DrawTrack},
        {"images/voqvr/item/bg_progress_chunk_pause.png", {12, 30}, 1, DrawPausedChunk},
        {"images/voqvr/main/ic_filter_delete.png", {12, 12}, 1,
         [](QPainter &p, const QRect &r, int) { DrawCross(p, r, QColor(253, 253, 253)); }},
        {"images/voqvr/main/ic_filter_delete_hover.png", {12, 12}, 1,
         [](QPainter &p, const QRect &r, int) { DrawCross(p, r, PrimaryColour()); }},
    };
}
