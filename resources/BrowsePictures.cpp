// Our own drawings for the older browse pages: the title strip and bottom bar
// pieces, the download notice icon, the filter menu backgrounds, the card's
// link, big-picture and downloaded marks, and the detail popup's captions.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>

namespace {

const QColor kBrowseDark(38, 50, 64);
const QColor kBrowseGreen(46, 160, 90);

// The left piece passes cap and gets a 3 pixel primary stripe over the gradient; the middle piece
// gets the gradient alone, so the two meet without a visible edge.
void TitleStrip(QPainter &p, const QRect &r, bool cap)
{
    FillVertical(p, r, kBrowseDark.lighter(130), kBrowseDark);
    if (cap) {
        p.fillRect(QRect(r.left(), r.top(), 3, r.height()), PrimaryColour());
    }
}

// edge picks the side border: -1 draws it on the left, 1 on the right, 0 on neither. The top line
// is drawn for all three, so it runs on across the whole bar.
void BottomPiece(QPainter &p, const QRect &r, int edge)
{
    FillVertical(p, r, QColor(246, 248, 250), QColor(226, 231, 236));
    p.setPen(QColor(200, 207, 214));
    // QRect's corners are the last pixels inside it (right is left + width - 1), so these lines
    // stay within the piece.
    p.drawLine(r.topLeft(), r.topRight());
    if (edge < 0)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (edge > 0)
        p.drawLine(r.topRight(), r.bottomRight());
}

// A small chat bubble with three dots.
void GroupIcon(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(PrimaryColour());
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(r.left() + 1, r.top() + 2, r.width() - 2, r.height() - 7), 5, 5);
    bubble.moveTo(r.left() + 5, r.bottom() - 6);
    bubble.lineTo(r.left() + 4, r.bottom());
    bubble.lineTo(r.left() + 10, r.bottom() - 6);
    p.drawPath(bubble);
    p.setBrush(Qt::white);
    // The body is 13 high from y 2, so 8.5 is its middle; in the 20 pixel icon the dots stand at x
    // 6, 10 and 14, centred on x 10.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(r.left() + 6 + i * 4, r.top() + 8.5), 1.3, 1.3);
}

// A down arrow into a tray.
void DowningIcon(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(PrimaryColour(), 2, Qt::SolidLine, Qt::RoundCap));
    // QRect::center() is whole-numbered: a 16 wide icon at 0 gives 7, so cx is 7.5. The arrow's
    // tip then lies at y 10 and the tray at y 14, which keeps a gap between them.
    const double cx = r.center().x() + 0.5;
    p.drawLine(QPointF(cx, r.top() + 2), QPointF(cx, r.bottom() - 5));
    p.drawLine(QPointF(cx - 4, r.bottom() - 9), QPointF(cx, r.bottom() - 5));
    p.drawLine(QPointF(cx + 4, r.bottom() - 9), QPointF(cx, r.bottom() - 5));
    p.drawLine(QPointF(r.left() + 2, r.bottom() - 1), QPointF(r.right() - 1, r.bottom() - 1));
}

// The small drop-down triangle beside the user's name.
void DropDown(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(frame ? QColor(200, 230, 255) : Qt::white);
    // Taken from QRectF because its centre keeps the half: a 17 x 15 frame gives 8.5, 7.5.
    const QPointF c = QRectF(r).center();
    QPainterPath t;
    t.moveTo(c + QPointF(-4, -2));
    t.lineTo(c + QPointF(4, -2));
    t.lineTo(c + QPointF(0, 3));
    t.closeSubpath();
    p.drawPath(t);
}

// hover changes colours only. Both looks share one geometry, so nothing shifts when one picture
// replaces the other.
void FilterBackground(QPainter &p, const QRect &r, bool hover)
{
    Smooth(p);
    p.setPen(hover ? PrimaryColour() : QColor(204, 204, 204));
    p.setBrush(hover ? QColor(240, 249, 253) : QColor(250, 251, 252));
    // The half pixel inset puts the 1 pixel outline on pixel centres. On the bare edge, smoothing
    // would blur it over two rows and half of it would fall outside the picture.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? PrimaryColour() : kGrey);
    QPainterPath t;
    // In the 106 wide picture right is 105, so the triangle is centred on x 93 and spans 89 to 97.
    const double x = r.right() - 12, y = r.center().y();
    t.moveTo(x - 4, y - 2);
    t.lineTo(x + 4, y - 2);
    t.lineTo(x, y + 3);
    t.closeSubpath();
    p.drawPath(t);
}

// A globe-like round link mark.
void LinkMark(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(PrimaryColour(), 1.5));
    p.setBrush(Qt::NoBrush);
    const QRectF c = QRectF(r).adjusted(3, 3, -3, -3);
    p.drawEllipse(c);
    // A quarter of the width comes off each side at full height: the 14 pixel circle gets a 7
    // pixel wide ellipse, which reads as a meridian, and the line below is the equator.
    p.drawEllipse(c.adjusted(c.width() / 4, 0, -c.width() / 4, 0));
    p.drawLine(QPointF(c.left(), c.center().y()), QPointF(c.right(), c.center().y()));
}

// A magnifier on a dark round button.
void BigPicture(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    // Black with partial alpha lets what lies beneath show through; frame 1 is the denser one.
    p.setBrush(frame ? QColor(0, 0, 0, 170) : QColor(0, 0, 0, 120));
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The lens is moved up and left to make room for the handle. In a 24 pixel frame its centre is
    // 10, 10 and the handle runs from 14, 14 to 18, 18, starting just outside the radius of 5.
    const QPointF c = QRectF(r).center() + QPointF(-2, -2);
    p.drawEllipse(c, 5, 5);
    p.drawLine(c + QPointF(4, 4), c + QPointF(8, 8));
}

// A green tick on a white round mark.
void Downloaded(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    // The disc takes the green and the tick is stroked in white over it, so the disc has to be
    // drawn first.
    p.setBrush(kBrowseGreen);
    p.drawEllipse(QRectF(r).adjusted(2, 2, -2, -2));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = QRectF(r).center();
    QPainterPath tick;
    tick.moveTo(c + QPointF(-7, 0));
    tick.lineTo(c + QPointF(-2, 5));
    tick.lineTo(c + QPointF(7, -5));
    // drawPath() also fills an open path. The brush is still the disc's green, so that fill does
    // not show; another brush colour here would appear as a triangle inside the tick.
    p.drawPath(tick);
}

void Caption(QPainter &p, const QRect &r, const QString &text)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(PrimaryColour());
    // The bar stops 6 short of the top and bottom, so it is 18 high in a 30 high caption. It ends
    // at x 4 and the text starts at x 10.
    p.drawRect(QRect(r.left(), r.top() + 6, 4, r.height() - 12));
    p.setPen(QColor(51, 51, 51));
    p.setFont(Font(14, true));
    p.drawText(r.adjusted(10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

} // namespace

std::vector<Picture> BrowsePictures()
{
    // The size is that of the whole strip and the number after it counts the frames side by side:
    // {2 * 17, 15} with 2 means two frames of 17 x 15. The lambdas fix the extra argument, so
    // pieces of one set share a drawing function; keep their heights equal, or the joined bar will
    // show a step.
    return {
        {"images/voq/main/bg_main_middle_top_l.png", {8, 30}, 1,
         [](QPainter &p, const QRect &r, int) { TitleStrip(p, r, true); }},
        {"images/voq/main/bg_main_middle_top_m.png", {4, 30}, 1,
         [](QPainter &p, const QRect &r, int) { TitleStrip(p, r, false); }},
        {"images/voq/btn_drop_system_logout.png", {2 * 17, 15}, 2, DropDown},
        {"images/voq/main/bottom/bg_bottom_left.png", {3, 30}, 1,
         [](QPainter &p, const QRect &r, int) { BottomPiece(p, r, -1); }},
        {"images/voq/main/bottom/bg_bottom_midd.png", {4, 30}, 1,
         [](QPainter &p, const QRect &r, int) { BottomPiece(p, r, 0); }},
        {"images/voq/main/bottom/bg_bottom_right.png", {12, 30}, 1,
         [](QPainter &p, const QRect &r, int) { BottomPiece(p, r, 1); }},
        {"images/voq/main/bottom/icon_qq_group.png", {20, 20}, 1, GroupIcon},
        {"images/voq/main/icon_downing.png", {16, 16}, 1, DowningIcon},
        {"images/voq/main/bg_item_filter.png", {106, 20}, 1,
         [](QPainter &p, const QRect &r, int) { FilterBackground(p, r, false); }},
        {"images/voq/main/bg_item_filter_hover.png", {106, 20}, 1,
         [](QPainter &p, const QRect &r, int) { FilterBackground(p, r, true); }},
        {"images/voq/main/btn_look_good.png", {20, 20}, 1, LinkMark},
        {"images/voq/main/btn_look_big_image.png", {2 * 24, 24}, 2, BigPicture},
        {"images/voq/main/icon_downloaded.png", {32, 32}, 1, Downloaded},
        {"images/voq/download_item/bg_model_download_txt.png", {120, 30}, 1,
         [](QPainter &p, const QRect &r, int) { Caption(p, r, QString::fromUtf8("模型下载")); }},
        {"images/voq/download_item/bg_info_txt.png", {120, 30}, 1,
         [](QPainter &p, const QRect &r, int) { Caption(p, r, QString::fromUtf8("模型信息")); }},
    };
}
