// Our own drawings for the plan cards and the scene publishing form: the
// cards' round delete buttons, the tick box, the open-in-player
// badges, the progress bar's backgrounds, and the form's close buttons (also
// the material upload forms' close button; the millimetre unit is theirs).
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QPainterPath>

namespace {

// A round badge: frame 0 at rest, frame 1 hovered (darker).
void Disc(QPainter &p, const QRect &r, int frame, const QColor &colour)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(frame == 0 ? colour : colour.darker(120));
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
}

void DrawPlanDelete(QPainter &p, const QRect &r, int frame)
{
    Disc(p, r, frame, QColor(0, 0, 0, 120));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF c = QRectF(r).adjusted(r.width() * 0.3, r.height() * 0.28, -r.width() * 0.3, -r.height() * 0.25);
    // A small bin: lid, handle and body.
    p.drawLine(QPointF(c.left() - 2, c.top() + 2), QPointF(c.right() + 2, c.top() + 2));
    p.drawLine(QPointF(c.center().x() - 2, c.top()), QPointF(c.center().x() + 2, c.top()));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(c.left(), c.top() + 4, c.width(), c.height() - 4));
}

// The tick box: frame 0 unticked, frame 1 ticked.
void DrawPlanCheck(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    const QRectF box = QRectF(r).adjusted(2, 2, -2, -2);
    p.setPen(QPen(frame == 0 ? QColor(188, 200, 223) : PrimaryColour(), 1.5));
    p.setBrush(frame == 0 ? QColor(255, 255, 255, 220) : PrimaryColour());
    p.drawRoundedRect(box, 3, 3);
    if (frame == 0)
        return;
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF tick;
    tick << QPointF(box.left() + 4, box.center().y()) << QPointF(box.center().x() - 1, box.bottom() - 5)
         << QPointF(box.right() - 4, box.top() + 5);
    p.drawPolyline(tick);
}

// A wide badge with a play mark and a text.
void DrawOpenIn(QPainter &p, const QRect &r, const QColor &colour, const QString &text)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setBrush(Qt::white);
    const qreal cy = r.center().y() + 0.5;
    QPolygonF play;
    play << QPointF(r.left() + 7, cy - 5) << QPointF(r.left() + 15, cy) << QPointF(r.left() + 7, cy + 5);
    p.drawPolygon(play);
    p.setPen(Qt::white);
    p.setFont(Font(12));
    p.drawText(r.adjusted(18, 0, -2, 0), Qt::AlignCenter, text);
}

void DrawPlanProgressBack(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(253, 253, 253, 150));
}

void DrawChunkPaused(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(188, 200, 223));
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), QColor(170, 182, 205));
}

void DrawPlanCross(QPainter &p, const QRect &r, const QColor &colour, qreal inset)
{
    Smooth(p);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF b = QRectF(r).adjusted(inset, inset, -inset, -inset);
    p.drawLine(b.topLeft(), b.bottomRight());
    p.drawLine(b.topRight(), b.bottomLeft());
}

void DrawFormClose(QPainter &p, const QRect &r, int)
{
    DrawPlanCross(p, r, QColor(160, 160, 160), 6);
}

void DrawSlotClose(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 130));
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
    DrawPlanCross(p, r, Qt::white, 6.5);
}

} // namespace

std::vector<Picture> PlanPictures()
{
    const QString fr = "images/voqvr/plugins/VRFrandle/";
    return {
        {"images/voqvr/item/btn_delete.png", {2 * 30, 30}, 2, DrawPlanDelete},
        {"images/voqvr/item/bg_progress.png", {12, 30}, 1, DrawPlanProgressBack},
        {"images/voqvr/item/bg_progress_chunk_pause.png", {12, 30}, 1, DrawChunkPaused},
        {fr + "btn_is_check.png", {2 * 22, 22}, 2, DrawPlanCheck},
        {fr + "btn_delete.png", {2 * 26, 26}, 2, DrawPlanDelete},
        {fr + "btn_open_in_nimbrel.png", {56, 22}, 1,
         [](QPainter &p, const QRect &r, int) { DrawOpenIn(p, r, PrimaryColour(), QString::fromUtf8("打开")); }},
        {fr + "btn_open_in_frandle.png", {56, 22}, 1,
         [](QPainter &p, const QRect &r, int) { DrawOpenIn(p, r, QColor(60, 60, 60), QString::fromUtf8("打开")); }},
        // 22 high: 10 pixels from the top, it ends above the upload form's
        // picture box, which starts at y 33.
        {"images/voqvr/item/v1_160707/btn_close.png", {22, 22}, 1, DrawFormClose},
        {"images/voqvr/item/v1_160707/btn_close_2.png", {22, 22}, 1, DrawSlotClose},
    };
}
