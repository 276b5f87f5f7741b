// Our own drawings for the picture choosers: the round mask of the avatar
// chooser's previews and the checker tile under the upload chooser's picture
// (the placeholder the avatar chooser starts on is the scene pictures' empty
// picture).
#include "GeneratedPicture.h"

#include <QPainterPath>

namespace {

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
        {"images/control_common/defult_mask.png", {140, 140}, 1, DrawRoundMask},
        {"images/voqvr/item/v1_160707/bg_image.png", {12, 12}, 1, DrawCheckerTile},
    };
}
