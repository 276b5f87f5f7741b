// Our own drawings for the side-bar category menu: the fold arrows of its two
// upper levels, the leaf icon and the hover / chosen band of a row.
#include "GeneratedPicture.h"

#include <QPolygonF>

namespace {

// Frame 0 (folded) points right, frame 1 (unfolded) points down.
void DrawFoldArrow(QPainter &p, const QRect &r, int frame, const QColor &colour)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QRectF box = QRectF(r).adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
    QPolygonF arrow;
    if (frame == 0)
        arrow << box.topLeft() << QPointF(box.right(), box.center().y()) << box.bottomLeft();
    else
        arrow << box.topLeft() << box.topRight() << QPointF(box.center().x(), box.bottom());
    p.drawPolygon(arrow);
}

void DrawLeafIcon(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 162, 190));
    p.drawEllipse(QRectF(r).adjusted(2, 1.5, -2, -1.5));
}

// A band a little lighter than the side bar, with the primary colour down
// its left edge; even from top to bottom, so it tiles over any row height.
void DrawRowBand(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(60, 72, 93));
    p.fillRect(QRect(r.left(), r.top(), 3, r.height()), PrimaryColour());
}

} // namespace

std::vector<Picture> SideMenuPictures()
{
    return {
        {"images/voq/mini/btn_is_fold.png", {2 * 14, 14}, 2,
         [](QPainter &p, const QRect &r, int f) { DrawFoldArrow(p, r, f, QColor(228, 232, 255)); }},
        {"images/voq/mini/btn_is_fold_2.png", {2 * 10, 10}, 2,
         [](QPainter &p, const QRect &r, int f) { DrawFoldArrow(p, r, f, QColor(176, 186, 212)); }},
        {"images/voq/mini/icon_menu_item_level_3.png", {9, 8}, 1, DrawLeafIcon},
        {"images/voq/mini/bg_menu_item_level_3.png", {276, 24}, 1, DrawRowBand},
    };
}
