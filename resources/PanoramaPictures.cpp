// Our own drawings for the panorama popup (its close button is the sibling
// tool popup's picture):
// the zoom button of the QR code (frame 0 enlarge, frame 1 shrink) and the
// "scan with the phone" hint beside the code.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QPainterPath>

namespace {

// A dark rounded square with four corner arrows: out (frame 0) or in (frame 1).
void DrawZoom(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 140));
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 4, 4);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QRectF c = QRectF(r).adjusted(r.width() * 0.25, r.height() * 0.25, -r.width() * 0.25, -r.height() * 0.25);
    const qreal a = c.width() * 0.35;
    const QPointF corners[4] = {c.topLeft(), c.topRight(), c.bottomRight(), c.bottomLeft()};
    const QPointF centre = c.center();
    for (const QPointF &corner : corners) {
        const QPointF tip = frame == 0 ? corner : corner + (centre - corner) * 0.45;
        const qreal sx = corner.x() < centre.x() ? 1 : -1;
        const qreal sy = corner.y() < centre.y() ? 1 : -1;
        const qreal d = frame == 0 ? a : -a;
        p.drawLine(tip, tip + QPointF(sx * d, 0));
        p.drawLine(tip, tip + QPointF(0, sy * d));
    }
}

// A phone outline with a small code in it.
void DrawOpenInPhone(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(Qt::white, 1.6));
    p.setBrush(Qt::NoBrush);
    const QRectF phone = QRectF(r).adjusted(r.width() * 0.25, 2, -r.width() * 0.25, -2);
    p.drawRoundedRect(phone, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal s = phone.width() * 0.22;
    const QPointF o = phone.center() - QPointF(s * 1.1, s * 1.1);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            if ((i + j) % 2 == 0)
                p.drawRect(QRectF(o.x() + i * s * 1.2, o.y() + j * s * 1.2, s, s));
}

} // namespace

std::vector<Picture> PanoramaPictures()
{
    return {
        // The close button is the sibling tool's popup's own (see FrandlePictures).
        {"images/voqvr/360Pano/btn_zoom.png", {2 * 24, 24}, 2, DrawZoom},
        {"images/voqvr/360Pano/ic_open_in_wx.png", {24, 24}, 1, DrawOpenInPhone},
    };
}
