// Our own drawings for the 3ds Max upload tools: the category chooser's
// two-frame back button and the batch overlay's progress bar background and
// chunk.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPen>

namespace {

// Frame 1 at rest, frame 2 under the mouse: a left arrow and "返回" on a
// slate plate of their own, so the button reads the same on the dark menus
// of the mini window and the upload tools and on the white search page.
void DrawBack(QPainter &p, const QRect &r, int frame)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(frame == 1 ? QColor(84, 98, 122) : QColor(64, 75, 93));
    p.drawRoundedRect(QRectF(r).adjusted(1, 2, -1, -2), 3, 3);
    const QColor ink = frame == 1 ? QColor(255, 255, 255) : QColor(228, 232, 255);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal cy = r.center().y() + 0.5;
    QPainterPath arrow;
    arrow.moveTo(r.left() + 14, cy - 5);
    arrow.lineTo(r.left() + 9, cy);
    arrow.lineTo(r.left() + 14, cy + 5);
    p.drawPath(arrow);
    p.setPen(ink);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    p.drawText(QRect(r.left() + 18, r.top(), r.width() - 18, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("返回"));
}

void DrawMaxProgressBack(QPainter &p, const QRect &r, int)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(236, 240, 244));
    g.setColorAt(1, QColor(214, 220, 228));
    p.fillRect(r, g);
}

void DrawMaxProgressChunk(QPainter &p, const QRect &r, int)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, PrimaryColour().lighter(125));
    g.setColorAt(1, PrimaryColour());
    p.fillRect(r, g);
}

} // namespace

std::vector<Picture> MaxToolsPictures()
{
    return {
        {"images/voq/mini/btn_back.png", {120, 25}, 2, DrawBack},
        {"images/voq/tranfer_history/bg_progress_back.png", {8, 12}, 1, DrawMaxProgressBack},
        {"images/voq/tranfer_history/bg_progress_chunk.png", {8, 12}, 1, DrawMaxProgressChunk},
    };
}
