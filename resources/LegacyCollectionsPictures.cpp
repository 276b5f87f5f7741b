// Our own drawings for the older collections pages: the all-albums button,
// the model card's buttons and collect hearts, the no-result and loading
// pictures, and the bars of the small titled popups.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QPainterPath>

namespace {


// A rounded text button: frame 0 at rest, frame 1 hovered.
void DrawCollectionsTextButton(QPainter &p, const QRect &r, int frame, const QString &text)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    // A hovered frame divides the colour's brightness by 1.15; every non-zero frame number counts
    // as hovered.
    p.setBrush(frame ? PrimaryColour().darker(115) : PrimaryColour());
    // The inset of one pixel keeps the smoothed edge inside the frame.
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 4, 4);
    p.setPen(Qt::white);
    p.setFont(Font(13, false));
    p.drawText(r, Qt::AlignCenter, text);
}

// Builds the outline from two mirrored curves: from the bottom tip at 0.9 of the height up the
// left side to the notch at 0.28, then down the right side back to the tip. Some control points
// lie outside the rect, at -0.1 and 1.1 of the width, but they only pull the curve, which itself
// stays inside.
QPainterPath CollectionsHeart(const QRectF &r)
{
    QPainterPath path;
    const double w = r.width(), h = r.height();
    path.moveTo(r.left() + w / 2, r.top() + h * 0.9);
    path.cubicTo(r.left() - w * 0.1, r.top() + h * 0.45, r.left() + w * 0.2, r.top() - h * 0.1, r.left() + w / 2,
                 r.top() + h * 0.28);
    path.cubicTo(r.left() + w * 0.8, r.top() - h * 0.1, r.right() + w * 0.1, r.top() + h * 0.45, r.left() + w / 2,
                 r.top() + h * 0.9);
    return path;
}

// The collect heart: outlined (not collected) or filled (collected).
void DrawHeart(QPainter &p, const QRect &r, int frame, bool filled)
{
    Smooth(p);
    p.setPen(QPen(frame ? kRed.darker(120) : kRed, 1.6));
    // The outlined heart is filled with white rather than left hollow, so the page behind doesn't
    // show through it.
    p.setBrush(filled ? QBrush(kRed) : QBrush(Qt::white));
    // A 20 by 20 frame leaves a 16 by 15 box at (2, 3), which puts the notch at y 7.2 and the tip
    // at y 16.5.
    p.drawPath(CollectionsHeart(QRectF(r).adjusted(2, 3, -2, -2)));
}

// A round card button with a white sign: an arrow down or a cross.
void DrawRoundSign(QPainter &p, const QRect &r, int frame, const QColor &colour, bool download)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(frame ? colour.darker(120) : colour);
    p.drawEllipse(QRectF(r).adjusted(2, 2, -2, -2));
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    // The rect is converted to floating point first: QRect's own centre rounds down, giving 15 for
    // a 32 pixel side instead of 16.
    const QPointF c = QRectF(r).center();
    if (download) {
        p.drawLine(c + QPointF(0, -7), c + QPointF(0, 6));
        // Both barbs end at the shaft's lower end, so the round caps merge into one clean tip.
        p.drawLine(c + QPointF(-5, 1), c + QPointF(0, 6));
        p.drawLine(c + QPointF(5, 1), c + QPointF(0, 6));
        return;
    }
    p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
    p.drawLine(c + QPointF(5, -5), c + QPointF(-5, 5));
}

// Draws a magnifier on the left and the text beside it. In a frame 117 high the lens centre is at
// (60, 52) with radius 26. The handle starts 19 right and 19 down from there, about 26.9 away, so
// it touches the ring without entering the lens. It ends at x 96, clear of the text at 120.
void DrawCollectionsNoResult(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(kPale, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(r.left() + 60, r.center().y() - 6), 26, 26);
    p.drawLine(QPointF(r.left() + 79, r.center().y() + 13), QPointF(r.left() + 96, r.center().y() + 30));
    p.setPen(kGrey);
    p.setFont(Font(18, false));
    p.drawText(r.adjusted(120, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8("暂无相关内容"));
}

// Everything hangs off the centre, so the sign stays in the middle at other sizes too. In the 180
// by 180 picture the box runs from (60, 68) to (120, 112), and the ground line keeps 6 pixels from
// its sides.
void DrawLoadingPicture(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.fillRect(r, QColor(244, 246, 248));
    p.setPen(QPen(kPale, 3));
    const QPointF c = QRectF(r).center();
    p.drawRoundedRect(QRectF(c.x() - 30, c.y() - 22, 60, 44), 4, 4);
    p.drawEllipse(c + QPointF(-12, -6), 6, 6);
    p.drawLine(c + QPointF(-24, 16), c + QPointF(24, 16));
}

// A popup bar part: a light gradient, top bars with a rounded top edge.
void DrawBarPart(QPainter &p, const QRect &r, bool top)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top ? QColor(246, 248, 250) : QColor(240, 243, 246));
    g.setColorAt(1, top ? QColor(234, 238, 242) : QColor(228, 232, 236));
    p.fillRect(r, g);
    p.setPen(QColor(208, 214, 220));
    // The separator line lies on the side facing the popup's content: the last pixel row of a top
    // bar, the first row of a bottom bar.
    if (top)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    else
        p.drawLine(r.topLeft(), r.topRight());
}

} // namespace

// Each entry gives the path, the size of the whole strip, the number of frames side by side and
// the drawing function. The strip width must stay a multiple of the frame width: 2 * 96 with 2
// frames gives 96 each. Drawing functions that need an extra argument are wrapped in a lambda; the
// others already have the right signature.
std::vector<Picture> LegacyCollectionsPictures()
{
    std::vector<Picture> pictures = {
        {"images/voq/collections/btn_all_albums.png", {2 * 96, 30}, 2,
         [](QPainter &p, const QRect &r, int f) { DrawCollectionsTextButton(p, r, f, QString::fromUtf8("全部相册")); }},
        {"images/voq/collections/icon_collected.png", {2 * 20, 20}, 2,
         [](QPainter &p, const QRect &r, int f) { DrawHeart(p, r, f, false); }},
        {"images/voq/collections/icon_collected_again.png", {2 * 20, 20}, 2,
         [](QPainter &p, const QRect &r, int f) { DrawHeart(p, r, f, true); }},
        {"images/voq/main/btn_download.png", {2 * 32, 32}, 2,
         [](QPainter &p, const QRect &r, int f) { DrawRoundSign(p, r, f, PrimaryColour(), true); }},
        {"images/voq/main/btn_delete_skp.png", {2 * 32, 32}, 2,
         [](QPainter &p, const QRect &r, int f) { DrawRoundSign(p, r, f, kRed, false); }},
        {"images/voq/others/pic_no_search_result.png", {411, 117}, 1, DrawCollectionsNoResult},
        {"images/voq/others/pic_default_small_when_pic_loading.png", {180, 180}, 1, DrawLoadingPicture},
    };
    // The two loops add six pictures, from top_left.png (6 by 30) to bottom_right.png (6 by 40).
    // The shading changes only from top to bottom, so parts of one bar join without a visible
    // seam.
    for (const char *bar : {"top_", "bottom_"}) {
        // Wrapping in QString compares the text; two plain char pointers would compare addresses.
        const bool top = QString(bar) == "top_";
        const int h = top ? 30 : 40;
        for (const char *part : {"left", "midd", "right"}) {
            const int w = QString(part) == "midd" ? 4 : 6;
            // The flag is captured by value because the function is called after this loop
            // variable is gone.
            pictures.push_back({QString("images/voq/tasks/popup/%1%2.png").arg(bar, part), {w, h}, 1,
                                [top](QPainter &p, const QRect &r, int) { DrawBarPart(p, r, top); }});
        }
    }
    return pictures;
}
