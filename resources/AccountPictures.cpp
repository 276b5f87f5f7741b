// Our own drawings for the picture choosers: the placeholder the avatar
// chooser starts on, the round mask of its previews and the checker tile
// under the upload chooser's picture.
#include "GeneratedPicture.h"

#include <QFont>
#include <QPainterPath>

namespace {

void DrawNoPicture(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(r, QColor(236, 240, 243));
    const QRectF f(r);
    const qreal w = f.width();
    // A framed landscape: sun and two hills.
    QRectF frame(f.left() + w * 0.28, f.top() + w * 0.3, w * 0.44, w * 0.34);
    p.setPen(QPen(QColor(190, 200, 208), 6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 200, 208));
    p.drawEllipse(QPointF(frame.left() + frame.width() * 0.3, frame.top() + frame.height() * 0.32), w * 0.035, w * 0.035);
    QPainterPath hills;
    hills.moveTo(frame.left() + 6, frame.bottom() - 6);
    hills.lineTo(frame.left() + frame.width() * 0.42, frame.top() + frame.height() * 0.45);
    hills.lineTo(frame.left() + frame.width() * 0.6, frame.top() + frame.height() * 0.66);
    hills.lineTo(frame.left() + frame.width() * 0.75, frame.top() + frame.height() * 0.52);
    hills.lineTo(frame.right() - 6, frame.bottom() - 6);
    hills.closeSubpath();
    p.drawPath(hills);
    QFont font("WenQuanYi Micro Hei");
    font.setPixelSize(int(w * 0.05));
    p.setFont(font);
    p.setPen(QColor(150, 162, 172));
    p.drawText(QRectF(f.left(), frame.bottom() + w * 0.05, w, w * 0.08), Qt::AlignCenter,
               QString::fromUtf8("请选择照片"));
}

// Opaque outside the inscribed circle, transparent inside.
void DrawRoundMask(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(QRectF(r));
    QPainterPath circle;
    circle.addEllipse(QRectF(r));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(outside.subtracted(circle));
}

void DrawCheckerTile(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(255, 255, 255));
    const int half = r.width() / 2;
    p.fillRect(QRect(r.left(), r.top(), half, half), QColor(228, 228, 228));
    p.fillRect(QRect(r.left() + half, r.top() + half, half, half), QColor(228, 228, 228));
}

} // namespace

std::vector<Picture> AccountPictures()
{
    return {
        {"images/voqvr/other/bg_no_pic.png", {400, 400}, 1, DrawNoPicture},
        {"images/control_common/defult_mask.png", {140, 140}, 1, DrawRoundMask},
        {"images/voqvr/item/v1_160707/bg_image.png", {12, 12}, 1, DrawCheckerTile},
    };
}
