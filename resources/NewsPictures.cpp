// The news window's and the push toast's pictures: the blue title bar with its
// six channel tabs, the greeting pill, the bottom strip, the toast's close
// button, search icon and picture placeholder, and the small program icon.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace {

// Builds the list of news window and toast pictures, pairing each path, size and frame count with
// a function that paints one frame. NewsPictures() lists the fixed pictures first, then adds one
// three-frame tab strip for each name below. The painters keep no state of their own and place
// everything relative to r, so a frame can sit anywhere in a strip. The order of these names
// matters: a name's position plus one becomes the number in its tab's path.
const QStringList kChannels{QString::fromUtf8("行业资讯"), QString::fromUtf8("新品推荐"), QString::fromUtf8("设计案例"),
                            QString::fromUtf8("活动专题"), QString::fromUtf8("使用教程"), QString::fromUtf8("官方公告")};

// Sizes are in pixels, not points, so text keeps its fit in the fixed rectangles whatever the
// screen's DPI.
QFont NewsFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void DrawNewsHead(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, PrimaryColour().lighter(115));
    sky.setColorAt(1, PrimaryColour().darker(125));
    // The gradient has to go down first, as the band covers its lower end. QRect::bottom() is the
    // last row inside r, so at 90 high the band takes rows 64 to 89.
    p.fillRect(r, sky);
    // The tab row's darker band.
    p.fillRect(QRect(r.left(), r.bottom() - 25, r.width(), 26), QColor(8, 104, 140));
    p.setPen(Qt::white);
    p.setFont(NewsFont(26, true));
    p.drawText(QRect(r.left() + 24, r.top() + 14, 180, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("Quorvan资讯"));
    // Four faint rings, their radii growing from 40 to 58 as the centres step 30 to the right.
    // Even the smallest runs past the top edge (34 - 40 = -6) and down over the tab band.
    p.setPen(QPen(QColor(255, 255, 255, 60), 2));
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPoint(r.right() - 170 + i * 30, r.top() + 34), 40 + i * 6, 40 + i * 6);
}

// Frame 0 has pale text and no plate, frame 1 blue text on solid white, frame 2 bold white text on
// a translucent plate.
void DrawChannelTab(QPainter &p, const QRect &r, int frame, const QString &text)
{
    Smooth(p);
    if (frame > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(frame == 2 ? QColor(255, 255, 255, 70) : QColor(255, 255, 255));
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, 0), 3, 3);
    }
    p.setPen(frame == 2 ? QColor(255, 255, 255) : frame == 1 ? QColor(20, 120, 160) : QColor(225, 244, 250));
    p.setFont(NewsFont(13, frame == 2));
    p.drawText(r, Qt::AlignCenter, text);
}

void DrawTabLine(QPainter &p, const QRect &r, int)
{
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), QColor(4, 70, 96));
    p.fillRect(QRect(r.left() + 1, r.top(), 1, r.height()), QColor(90, 200, 232));
}

void DrawNewsListBottom(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(242, 246, 248));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(178, 178, 178));
    p.setPen(QColor(150, 160, 168));
    p.setFont(NewsFont(11, false));
    p.drawText(r, Qt::AlignCenter, QString::fromUtf8("Quorvan 云设计平台"));
}

// The greeting pill in three pieces: rounded caps and a stretching middle.
void DrawPillPiece(QPainter &p, const QRect &r, int part)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 70, 100, 110));
    if (part == 1) {
        // The same translucent colour as the caps, so that the joined pieces read as one shape.
        p.fillRect(r, QColor(0, 70, 100, 110));
        return;
    }
    // A half disc: the circle sits against the middle piece.
    const QRectF disc = part == 0 ? QRectF(r.left(), r.top(), 2 * r.width(), r.height())
                                  : QRectF(r.left() - r.width(), r.top(), 2 * r.width(), r.height());
    // The disc is twice as wide as the cap, and the clip keeps the outer half. At 13 x 26 it is a
    // 26-pixel circle; the right cap's starts 13 pixels left of r.
    p.setClipRect(r);
    p.drawEllipse(disc);
}

void DrawToastClose(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    // Frame 0 gets no background, only the white cross, so it relies on a darker surface behind
    // it.
    if (frame > 0)
        p.fillRect(r, QColor(227, 45, 45));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = QRectF(r).center();
    p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
    p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
}

void DrawSearchIcon(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(PrimaryColour(), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(r.left() + 1.5, r.top() + 1.5, r.width() * 0.6, r.height() * 0.6));
    // The handle starts on the ring's rim: at 14 pixels the ring's centre is 5.7 and its radius
    // 4.2, so its diagonal point is about 8.67, and 14 * 0.62 is 8.68.
    p.drawLine(QPointF(r.left() + r.width() * 0.62, r.top() + r.height() * 0.62),
               QPointF(r.right() - 1, r.bottom() - 1));
}

void DrawPushPlaceholder(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.fillRect(r, QColor(230, 240, 245));
    p.setPen(QPen(PrimaryColour(), 2));
    p.drawRect(QRectF(r).adjusted(16, 22, -16, -22));
    // Two strokes meet in a peak at the centre. At 80 x 90 they run from (20, 63) through (39, 44)
    // to (59, 63), inside the frame.
    p.drawLine(QPointF(r.left() + 20, r.bottom() - 26), QPointF(r.center().x(), r.center().y()));
    p.drawLine(QPointF(r.center().x(), r.center().y()), QPointF(r.right() - 20, r.bottom() - 26));
}

void DrawSmallAppIcon(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(PrimaryColour());
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 6, 6);
    p.setPen(Qt::white);
    p.setFont(NewsFont(r.height() / 2, true));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("Q"));
}

} // namespace

std::vector<Picture> NewsPictures()
{
    std::vector<Picture> pictures{
        {"images/voq/hotnews/bg_head.png", {800, 90}, 1, DrawNewsHead},
        {"images/voq/hotnews/menu/bg_line.png", {2, 14}, 1, DrawTabLine},
        {"images/voq/hotnews/bg_bottom.png", {800, 20}, 1, DrawNewsListBottom},
        {"images/voq/hotnews/bg_nick_back_left.png", {13, 26}, 1, [](QPainter &p, const QRect &r, int) { DrawPillPiece(p, r, 0); }},
        {"images/voq/hotnews/bg_nick_back_midd.png", {4, 26}, 1, [](QPainter &p, const QRect &r, int) { DrawPillPiece(p, r, 1); }},
        {"images/voq/hotnews/bg_nick_back_right.png", {13, 26}, 1, [](QPainter &p, const QRect &r, int) { DrawPillPiece(p, r, 2); }},
        {"images/voq/hotnews/bg_push_picture.png", {80, 90}, 1, DrawPushPlaceholder},
        {"images/voq/common/btn_close_window_1.png", {2 * 36, 21}, 2, DrawToastClose},
        {"images/voq/common/icon_search.png", {14, 14}, 1, DrawSearchIcon},
        {"images/voq/voq.ico", {32, 32}, 1, DrawSmallAppIcon},
    };
    for (int i = 0; i < kChannels.size(); ++i) {
        const QString text = kChannels.at(i);
        // The lambda holds its own copy of text, because it is called after this loop's variable
        // is gone.
        pictures.push_back({QStringLiteral("images/voq/hotnews/menu/btn_menu_%1.png").arg(i + 1), {3 * 80, 22}, 3,
                            [text](QPainter &p, const QRect &r, int frame) { DrawChannelTab(p, r, frame, text); }});
    }
    return pictures;
}
