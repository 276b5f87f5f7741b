// Our own drawings for the older scene detail popups and the side-bar
// category menu.
#include "GeneratedPicture.h"

#include <QFont>
#include <QPolygonF>

namespace {

QFont Font(int pixels, bool bold)
{
    QFont f("WenQuanYi Micro Hei");
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A wide rounded button with its text: frame 0 at rest, frame 1 pressed.
void DrawLargeButton(QPainter &p, const QRect &r, int frame, const QColor &colour, const QString &text)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(frame == 0 ? colour : colour.darker(120));
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setPen(Qt::white);
    p.setFont(Font(18, true));
    p.drawText(r, Qt::AlignCenter, text);
}

// The fold arrow of a side-bar row: frame 0 folded (pointing right), frame 1 unfolded (down).
void DrawFoldArrow(QPainter &p, const QRect &r, int frame, const QColor &colour)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPointF c = QRectF(r).center();
    QPolygonF arrow;
    if (frame == 0)
        arrow << c + QPointF(-2, -4) << c + QPointF(3, 0) << c + QPointF(-2, 4);
    else
        arrow << c + QPointF(-4, -2) << c + QPointF(4, -2) << c + QPointF(0, 3);
    p.drawPolygon(arrow);
}

void DrawLeafMark(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 170, 230));
    p.drawEllipse(QRectF(r).adjusted(2, 1.5, -2, -1.5));
}

void DrawChosenRow(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(58, 66, 110));
    p.fillRect(QRect(r.left(), r.top(), 3, r.height()), PrimaryColour());
}

} // namespace

std::vector<Picture> CarriedPictures()
{
    const QString download = QString::fromUtf8("下载场景");
    const QColor lilac(228, 232, 255);
    return {
        {"images/voqvr/item/btn_download_2.png", {2 * 160, 44}, 2,
         [download](QPainter &p, const QRect &r, int f) { DrawLargeButton(p, r, f, PrimaryColour(), download); }},
        {"images/voqvr/item/btn_open_2.png", {2 * 160, 44}, 2,
         [](QPainter &p, const QRect &r, int f) {
             DrawLargeButton(p, r, f, QColor(72, 175, 95), QString::fromUtf8("打开场景"));
         }},
        {"images/voqvr/item/btn_download_3.png", {2 * 160, 44}, 2,
         [download](QPainter &p, const QRect &r, int) { DrawLargeButton(p, r, 0, QColor(190, 196, 202), download); }},
        {"images/voq/mini/btn_is_fold.png", {2 * 20, 20}, 2,
         [lilac](QPainter &p, const QRect &r, int f) { DrawFoldArrow(p, r, f, lilac); }},
        {"images/voq/mini/btn_is_fold_2.png", {2 * 16, 16}, 2,
         [lilac](QPainter &p, const QRect &r, int f) { DrawFoldArrow(p, r, f, lilac.darker(115)); }},
        {"images/voq/mini/icon_menu_item_level_3.png", {9, 8}, 1, DrawLeafMark},
        {"images/voq/mini/bg_menu_item_level_3.png", {276, 30}, 1, DrawChosenRow},
    };
}
