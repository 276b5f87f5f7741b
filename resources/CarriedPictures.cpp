// Our own drawings for the buttons of the older scene detail popups.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QPolygonF>

namespace {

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

} // namespace

std::vector<Picture> CarriedPictures()
{
    const QString download = QString::fromUtf8("下载场景");
    return {
        {"images/voqvr/item/btn_download_2.png", {2 * 160, 44}, 2,
         [download](QPainter &p, const QRect &r, int f) { DrawLargeButton(p, r, f, PrimaryColour(), download); }},
        {"images/voqvr/item/btn_open_2.png", {2 * 160, 44}, 2,
         [](QPainter &p, const QRect &r, int f) {
             DrawLargeButton(p, r, f, QColor(72, 175, 95), QString::fromUtf8("打开场景"));
         }},
        {"images/voqvr/item/btn_download_3.png", {2 * 160, 44}, 2,
         [download](QPainter &p, const QRect &r, int) { DrawLargeButton(p, r, 0, QColor(190, 196, 202), download); }},
    };
}
