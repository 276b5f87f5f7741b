// Our own drawings for the VR scene grid's cards, the scene detail popup and
// the album cards of the card list base.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// The disc of a card's round badge, frame 0 at rest, frame 1 hovered
// (darker); its centre.
QPointF DrawBadgeDisc(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    // The disc's brush and NoPen stay set on return, so the callers choose their own pen and brush
    // before drawing the sign.
    p.setBrush(frame == 0 ? PrimaryColour() : PrimaryColour().darker(125));
    // QRectF keeps the exact middle: a 30 pixel cell gives a 28 pixel disc around (15, 15), where
    // QRect::center() would round down to 14.
    const QRectF disc = QRectF(r).adjusted(1, 1, -1, -1);
    p.drawEllipse(disc);
    return disc.center();
}

// A round badge on the card picture: open (a play sign) or download (an arrow).
void DrawRoundBadge(QPainter &p, const QRect &r, int frame, bool open)
{
    const QPointF c = DrawBadgeDisc(p, r, frame);
    // NoPen is still in force from the disc, so the play sign is a plain white triangle, in the
    // first frame (11, 9), (21, 15), (11, 21).
    p.setBrush(Qt::white);
    if (open) {
        QPolygonF play;
        play << QPointF(c.x() - 4, c.y() - 6) << QPointF(c.x() + 6, c.y()) << QPointF(c.x() - 4, c.y() + 6);
        p.drawPolygon(play);
        return;
    }
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The shaft ends at 4 below the centre, just short of the arrow's tip at 5; the ground line at
    // 8 leaves a gap under it.
    p.drawLine(QPointF(c.x(), c.y() - 7), QPointF(c.x(), c.y() + 4));
    QPolygonF head;
    head << QPointF(c.x() - 5, c.y()) << QPointF(c.x(), c.y() + 5) << QPointF(c.x() + 5, c.y());
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(head);
    p.drawLine(QPointF(c.x() - 7, c.y() + 8), QPointF(c.x() + 7, c.y() + 8));
}

// The card's "安装" badge (install again from the kept package): a parcel
// with a tick, frame 0 at rest, frame 1 hovered.
void DrawInstallBadge(QPainter &p, const QRect &r, int frame)
{
    const QPointF c = DrawBadgeDisc(p, r, frame);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QRectF box(c.x() - 7, c.y() - 5, 14, 12);
    p.drawRect(box);
    p.drawLine(QPointF(box.left(), box.top() + 3.5), QPointF(box.right(), box.top() + 3.5));
    QPolygonF tick;
    tick << QPointF(c.x() - 3.5, c.y() + 2.5) << QPointF(c.x() - 1, c.y() + 5) << QPointF(c.x() + 4, c.y() - 0.5);
    p.drawPolyline(tick);
}

void DrawSceneProgressChunk(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, PrimaryColour());
    p.setPen(QPen(PrimaryColour().lighter(115), 3));
    // A slanted light stripe: in the 12 by 15 picture it runs from (2, 0) to (-4, 14), so its
    // lower part is cut off by the left edge.
    p.drawLine(r.topLeft() + QPoint(2, 0), r.bottomLeft() + QPoint(-4, 0));
}

void DrawBigNoPicture(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.fillRect(r, QColor(244, 246, 248));
    // The frame keeps its 120 by 90 size whatever r is and is placed by the centre; in the 400
    // pixel picture it starts at (139, 149). The sun and hills are offsets from this box, so they
    // move with it.
    const QRectF box(r.center().x() - 60, r.center().y() - 50, 120, 90);
    p.setPen(QPen(kPale, 3));
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(kPale);
    p.drawEllipse(QPointF(box.right() - 30, box.top() + 26), 10, 10);
    QPolygonF hills;
    // Two peaks with a dip between them, at heights 194, 211 and 200 in the full picture; the
    // first and last points share the base line, which closing the polygon draws.
    hills << QPointF(box.left() + 8, box.bottom() - 8) << QPointF(box.left() + 45, box.center().y())
          << QPointF(box.left() + 70, box.bottom() - 28) << QPointF(box.left() + 88, box.center().y() + 6)
          << QPointF(box.right() - 8, box.bottom() - 8);
    p.drawPolygon(hills);
}

void DrawPopupClose(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(QColor(160, 160, 160), 2, Qt::SolidLine, Qt::RoundCap));
    // In the 20 pixel cell the cross runs from 5 to 15 both ways.
    const QRectF b = QRectF(r).adjusted(5, 5, -5, -5);
    p.drawLine(b.topLeft(), b.bottomRight());
    p.drawLine(b.topRight(), b.bottomLeft());
}

// The popup's wide operation button: frame 0 at rest, frame 1 hovered.
void DrawWideButton(QPainter &p, const QRect &r, int frame, const QColor &colour, const QString &text)
{
    // Hovering changes just the fill. The list passes frame 0 for both frames of
    // btn_download_3.png, so that grey button does not react to the mouse.
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(frame == 0 ? colour : colour.darker(115));
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    // Needed after the NoPen above, or the label would not be drawn.
    p.setPen(Qt::white);
    p.setFont(Font(14, true));
    p.drawText(r, Qt::AlignCenter, text);
}

// The strip's arrows: frame 0 active, frame 1 at the end of the list (pale).
void DrawStripArrow(QPainter &p, const QRect &r, int frame, bool previous)
{
    Smooth(p);
    const QColor colour = frame == 0 ? kGrey : QColor(222, 226, 230);
    // The sign turns the chevron: its open ends lie at +dx and its tip at -dx. In a 20 by 40 cell
    // the previous arrow is (14, 11), (6, 20), (14, 29), and the next arrow mirrors it.
    const qreal dx = previous ? 4 : -4;
    const QPointF c(r.left() + r.width() / 2.0, r.top() + r.height() / 2.0);
    p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF line;
    line << QPointF(c.x() + dx, c.y() - 9) << QPointF(c.x() - dx, c.y()) << QPointF(c.x() + dx, c.y() + 9);
    p.drawPolyline(line);
}

void DrawAlbumDelete(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    // Alpha 110 of 255 lets whatever lies under the icon show through the disc, while the white
    // cross stays solid.
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(QRectF(r).adjusted(3, 3, -3, -3));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = QRectF(r).center();
    p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
    p.drawLine(c + QPointF(5, -5), c + QPointF(-5, 5));
}

void DrawAddAlbum(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.fillRect(r, QColor(249, 250, 251));
    p.setPen(QPen(kPale, 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(6, 6, -6, -6), 6, 6);
    p.setPen(QPen(PrimaryColour(), 4, Qt::SolidLine, Qt::RoundCap));
    // Moved up by 10 to make room for the label: in the 173 by 138 picture the plus is centred at
    // (86, 58) with arms of 18, and the label's box starts at 84.
    const QPointF c(r.center().x(), r.center().y() - 10);
    p.drawLine(c + QPointF(-18, 0), c + QPointF(18, 0));
    p.drawLine(c + QPointF(0, -18), c + QPointF(0, 18));
    p.setPen(kGrey);
    p.setFont(Font(13, false));
    p.drawText(QRectF(r.left(), c.y() + 26, r.width(), 20), Qt::AlignCenter, QString::fromUtf8("新建相册"));
}

} // namespace

std::vector<Picture> ScenePictures()
{
    // The lambdas below capture this by value, because the generator calls them after this
    // function has returned; a reference would dangle by then.
    const QString download = QString::fromUtf8("下载场景");
    return {
        {"images/voqvr/item/btn_download.png", {2 * 30, 30}, 2,
         [](QPainter &p, const QRect &r, int f) { DrawRoundBadge(p, r, f, false); }},
        {"images/voqvr/item/btn_open.png", {2 * 30, 30}, 2,
         [](QPainter &p, const QRect &r, int f) { DrawRoundBadge(p, r, f, true); }},
        {"images/voqvr/item/btn_install.png", {2 * 30, 30}, 2, DrawInstallBadge},
        {"images/voqvr/item/bg_progress_chunk.png", {12, 15}, 1, DrawSceneProgressChunk},
        {"images/voqvr/other/bg_no_pic.png", {400, 400}, 1, DrawBigNoPicture},
        // 20 high: at its place (y 13) it ends above the operation button at y 34.
        {"images/voqvr/item/v1_160721/btn_close.png", {20, 20}, 1, DrawPopupClose},
        {"images/voqvr/item/v1_160721/btn_download_2.png", {2 * 110, 34}, 2,
         [download](QPainter &p, const QRect &r, int f) { DrawWideButton(p, r, f, PrimaryColour(), download); }},
        {"images/voqvr/item/v1_160721/btn_open_2.png", {2 * 110, 34}, 2,
         [](QPainter &p, const QRect &r, int f) {
             // The open button has the size and shape of the download one, so the green fill and
             // the label are what tell them apart.
             DrawWideButton(p, r, f, QColor(72, 175, 95), QString::fromUtf8("打开场景"));
         }},
        {"images/voqvr/item/v1_160721/btn_download_3.png", {2 * 110, 34}, 2,
         [download](QPainter &p, const QRect &r, int) { DrawWideButton(p, r, 0, QColor(190, 196, 202), download); }},
        {"images/voqvr/item/v1_160721/btn_prev.png", {2 * 20, 40}, 2,
         [](QPainter &p, const QRect &r, int f) { DrawStripArrow(p, r, f, true); }},
        {"images/voqvr/item/v1_160721/btn_next.png", {2 * 20, 40}, 2,
         [](QPainter &p, const QRect &r, int f) { DrawStripArrow(p, r, f, false); }},
        {"images/voq/collections/icon_album_delete.png", {32, 32}, 1, DrawAlbumDelete},
        {"images/voq/collections/bg_add_new.png", {173, 138}, 1, DrawAddAlbum},
    };
}
