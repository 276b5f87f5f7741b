// Our own drawings for the list framework, the loading mask, the page bar,
// the small controls and the public scene cards of the login window.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

const QColor kLight(236, 240, 243);

// Draws an open arrow head whose size is half its height and also its full width. With size 5
// pointing left, dx is 2.5: the line goes from (+2.5, -5) through the tip at (-2.5, 0) to (+2.5,
// +5) around the centre. The painter's pen and brush stay changed afterwards.
void CardChevron(QPainter &p, const QPointF &centre, qreal size, bool pointsLeft, const QColor &colour, qreal width)
{
    const qreal dx = pointsLeft ? size / 2 : -size / 2;
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPolygonF line;
    line << QPointF(centre.x() + dx, centre.y() - size) << QPointF(centre.x() - dx, centre.y())
         << QPointF(centre.x() + dx, centre.y() + size);
    p.drawPolyline(line);
}

// ----- scroll bars -------------------------------------------------------------

void DrawArrow(QPainter &p, const QRect &r, bool up)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(140, 140, 140));
    // Halving as floating point gives the true middle, (5, 6.5) for the 10 by 13 picture, where
    // QRect's centre would give (4, 6).
    const QPointF c(r.left() + r.width() / 2.0, r.top() + r.height() / 2.0);
    // The triangle is 7 wide and 4 high in both directions; only the side of its base changes.
    QPolygonF tri;
    if (up)
        tri << QPointF(c.x() - 3.5, c.y() + 2) << QPointF(c.x() + 3.5, c.y() + 2) << QPointF(c.x(), c.y() - 2);
    else
        tri << QPointF(c.x() - 3.5, c.y() - 2) << QPointF(c.x() + 3.5, c.y() - 2) << QPointF(c.x(), c.y() + 2);
    p.drawPolygon(tri);
}

// ----- page bar ----------------------------------------------------------------

// Frames: rest (grey arrow), hover (light veil), pressed (blue disc, white arrow).
void DrawListPageArrow(QPainter &p, const QRect &r, int frame, bool previous)
{
    Smooth(p);
    // A 35 pixel frame leaves a 30 by 30 background box. The rest frame draws no background, so it
    // keeps whatever the picture started with.
    const QRectF disc = QRectF(r).adjusted(2.5, 2.5, -2.5, -2.5);
    QColor arrow = kGrey;
    if (frame == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(221, 221, 221));
        p.drawRoundedRect(disc, 4, 4);
        arrow = QColor(90, 100, 110);
    } else if (frame == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(PrimaryColour());
        p.drawRoundedRect(disc, 4, 4);
        arrow = Qt::white;
    }
    // The arrow has to come after the background, which would otherwise cover it. CardChevron sets
    // its own pen and brush, so the ones left by the branches above don't matter.
    CardChevron(p, QPointF(r.left() + r.width() / 2.0, r.top() + r.height() / 2.0), 5, previous, arrow, 1.8);
}

void DrawEllipsisDots(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    // The dots sit 6 pixels apart around the middle: x 11.5, 17.5 and 23.5 in a 35 pixel picture.
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(r.left() + r.width() / 2.0 + i * 6, r.top() + r.height() / 2.0 + 0.5), 1.6, 1.6);
}

// ----- small controls ----------------------------------------------------------

// A white coin with the points mark, on the orange price badge.
void DrawBonusPoint(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setBrush(QColor(255, 126, 0));
    // In the 11 pixel picture the coin has radius 5 and the orange middle 2.5, which leaves a
    // white ring 2.5 wide.
    p.drawEllipse(QRectF(r).adjusted(3, 3, -3, -3));
}

void DrawLogoutButton(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring(r.left() + 10, r.top() + 8, 14, 14);
    // Qt measures arcs in sixteenths of a degree, counterclockwise from three o'clock. Starting at
    // 120 and sweeping 300 degrees ends at 60, so the gap from 60 to 120 is centred on the top,
    // where the upright stroke passes through.
    p.drawArc(ring, 120 * 16, 300 * 16);
    p.drawLine(QPointF(ring.center().x(), ring.top() - 1), QPointF(ring.center().x(), ring.center().y()));
    p.setFont(Font(13, false));
    // The text starts at 30, right of the sign, and the 34 taken off the width leaves a margin of
    // 4 at the right.
    p.drawText(QRectF(r.left() + 30, r.top(), r.width() - 34, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("退出登录"));
}

// ----- placeholders ------------------------------------------------------------

// A framed landscape: the common "picture" sign.
void PictureSign(QPainter &p, const QRectF &box, const QColor &line, const QColor &fill)
{
    p.setPen(QPen(line, 2));
    p.setBrush(fill);
    p.drawRoundedRect(box, 4, 4);
    // From here on the sun and the hills are plain shapes in the line colour, without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    // Both radii come from the width, so the sun stays round in a box that isn't square.
    p.drawEllipse(QPointF(box.right() - box.width() * 0.27, box.top() + box.height() * 0.3), box.width() * 0.08,
                  box.width() * 0.08);
    QPolygonF hills;
    // The outline rises to a peak at 0.35 of the width, dips at 0.55, rises to a second peak at
    // 0.7 and closes along a base 3 pixels above the frame's bottom. The last and first points are
    // joined by drawPolygon.
    hills << QPointF(box.left() + 3, box.bottom() - 3) << QPointF(box.left() + box.width() * 0.35, box.center().y())
          << QPointF(box.left() + box.width() * 0.55, box.bottom() - box.height() * 0.3)
          << QPointF(box.left() + box.width() * 0.7, box.center().y() + box.height() * 0.05)
          << QPointF(box.right() - 3, box.bottom() - 3);
    p.drawPolygon(hills);
}

// Suggests a stack of pictures: an empty frame behind and a full picture sign in front, moved 6
// left and 8 down. The front one must be drawn second, since its opaque fill hides the back
// frame's lines where they overlap.
void DrawDefaultAlbum(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.fillRect(r, kLight);
    const QRectF back(r.center().x() - 26, r.center().y() - 27, 56, 42);
    p.setPen(QPen(kPale, 2));
    p.setBrush(kLight);
    p.drawRoundedRect(back, 4, 4);
    PictureSign(p, back.translated(-6, 8), QColor(185, 195, 203), QColor(246, 248, 249));
}

void DrawNoPicture(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.fillRect(r, QColor(244, 246, 248));
    // In the 173 by 138 picture the centre is (86, 68), so the sign covers y 42 to 78 and the text
    // line starts below it at 84.
    PictureSign(p, QRectF(r.center().x() - 24, r.center().y() - 26, 48, 36), QColor(214, 221, 226), Qt::white);
    p.setPen(QColor(176, 186, 194));
    p.setFont(Font(12, false));
    p.drawText(QRectF(r.left(), r.center().y() + 16, r.width(), 20), Qt::AlignCenter,
               QString::fromUtf8("图片加载中"));
}

// The heights in this drawing are fixed numbers, not offsets from the rect's top, so it expects a
// rect that starts at y 0 and is about 200 high. Only the horizontal positions follow the rect.
void DrawListNoResult(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    // An empty tray with a magnifier over it.
    const QRectF tray(r.center().x() - 70, 70, 140, 60);
    p.setPen(Qt::NoPen);
    p.setBrush(kLight);
    // The shadow spans y 118 to 142 and goes first, so the tray, which ends at 130, covers its
    // upper part.
    p.drawEllipse(QRectF(r.center().x() - 90, 118, 180, 24));
    QPainterPath box;
    // The top edge is 25 pixels shorter at each end than the front, which makes the tray seem to
    // recede; the line drawn across afterwards marks its front rim.
    box.moveTo(tray.left(), tray.top() + 20);
    box.lineTo(tray.left() + 25, tray.top());
    box.lineTo(tray.right() - 25, tray.top());
    box.lineTo(tray.right(), tray.top() + 20);
    box.lineTo(tray.right(), tray.bottom());
    box.lineTo(tray.left(), tray.bottom());
    box.closeSubpath();
    p.setPen(QPen(kPale, 2));
    p.setBrush(Qt::white);
    p.drawPath(box);
    p.drawLine(QPointF(tray.left(), tray.top() + 20), QPointF(tray.right(), tray.top() + 20));
    const QPointF lens(r.center().x() + 32, 58);
    p.setPen(QPen(PrimaryColour(), 5, Qt::SolidLine, Qt::RoundCap));
    // The partly transparent white lets the tray's back edge show faintly through the lens, so the
    // lens has to be drawn after the tray.
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(lens, 20, 20);
    // The handle starts 14 right and 14 down, about 19.8 from the centre, which is on the ring of
    // radius 20.
    p.drawLine(lens + QPointF(14, 14), lens + QPointF(30, 30));
    p.setPen(QColor(150, 160, 170));
    p.setFont(Font(15, false));
    p.drawText(QRectF(r.left(), 158, r.width(), 26), Qt::AlignCenter, QString::fromUtf8("暂无相关结果"));
}

// ----- login window --------------------------------------------------------------

void DrawRecommendedHeader(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(PrimaryColour());
    // The mark is 16 high and starts at 8, which centres it in the 32 pixel high header.
    p.drawRoundedRect(QRectF(r.left(), r.top() + 8, 4, 16), 2, 2);
    p.setPen(QColor(51, 51, 51));
    p.setFont(Font(16, true));
    p.drawText(QRectF(r.left() + 12, r.top(), r.width() - 12, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("推荐场景"));
}

// The cover over the banner while its page loads: a calm light panel with a
// spinner of dots and the word "loading".
void DrawLoginCover(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(232, 245, 250));
    sky.setColorAt(1, QColor(255, 255, 255));
    p.fillRect(r, sky);
    // The spinner and the text have fixed heights: the dots reach down to 190 + 22 + 4 = 216, and
    // the text box begins at 230. Changing one means checking the other.
    const QPointF centre(r.center().x(), 190);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        const double angle = i * 30.0 * M_PI / 180.0;
        QColor dot = PrimaryColour();
        // Opacity grows from 40 for the first dot to 238 for the twelfth. A thirteenth would reach
        // 256, above the limit of 255.
        dot.setAlpha(40 + i * 18);
        p.setBrush(dot);
        // Sine for x and minus cosine for y put dot 0 at the top and go clockwise, so dot 3 is at
        // three o'clock.
        p.drawEllipse(QPointF(centre.x() + 22 * std::sin(angle), centre.y() - 22 * std::cos(angle)), 4, 4);
    }
    p.setPen(kGrey);
    p.setFont(Font(14, false));
    p.drawText(QRectF(r.left(), 230, r.width(), 24), Qt::AlignCenter, QString::fromUtf8("正在加载…"));
}

// ----- the loading mask's animation ------------------------------------------------

const int kSpinnerDots = 12;

// Frame f: the brightest dot at position f, the others fading behind it.
void DrawSpinnerFrame(QPainter &p, const QRect &r, int frame)
{
    // Hard edges: a GIF pixel is either opaque or transparent.
    p.setPen(Qt::NoPen);
    const QPointF centre(r.left() + r.width() / 2.0, r.top() + r.height() / 2.0);
    for (int i = 0; i < kSpinnerDots; ++i) {
        // Counts how many frames ago the bright spot was at dot i. Adding the dot count first
        // keeps the remainder from going negative: in frame 2, dot 2 has age 0, dot 1 has age 1
        // and dot 5 has (2 - 5 + 12) % 12 = 9.
        const int age = (frame - i + kSpinnerDots) % kSpinnerDots;
        // Dividing by 11 rather than 12 lets t reach exactly 1 for the oldest dot, which then has
        // the palest colour and the smallest radius, 2.5.
        const double t = age / double(kSpinnerDots - 1);
        const QColor c = PrimaryColour();
        p.setBrush(QColor(int(c.red() + (225 - c.red()) * t), int(c.green() + (238 - c.green()) * t),
                          int(c.blue() + (243 - c.blue()) * t)));
        const double angle = i * 2 * M_PI / kSpinnerDots;
        const double radius = 4.0 - 1.5 * t;
        // The dots reach at most 14 + 4 = 18 pixels from the centre, so they fit the 40 pixel
        // animation, which has 20 on each side. The ring doesn't grow with the rect.
        p.drawEllipse(QPointF(centre.x() + 14 * std::sin(angle), centre.y() - 14 * std::cos(angle)), radius, radius);
    }
}

// Samples the same blend as DrawSpinnerFrame, from the primary colour to the pale end colour, in
// 15 steps. Only the two ends match dot colours exactly, as the dots step by 1/11 and the palette
// by 1/14. A change to the end colour has to be made in both places.
QVector<QColor> SpinnerPalette()
{
    QVector<QColor> colours;
    const QColor c = PrimaryColour();
    for (int i = 0; i < 15; ++i) {
        const double t = i / 14.0;
        colours.append(QColor(int(c.red() + (225 - c.red()) * t), int(c.green() + (238 - c.green()) * t),
                              int(c.blue() + (243 - c.blue()) * t)));
    }
    return colours;
}

} // namespace

std::vector<Picture> ListAndCardPictures()
{
    // These helpers return a drawing function with the flag already bound. The flag is copied into
    // it, because the helper's parameter no longer exists when the picture is drawn.
    auto arrow = [](bool up) { return [up](QPainter &p, const QRect &r, int) { DrawArrow(p, r, up); }; };
    auto pageArrow = [](bool previous) {
        return [previous](QPainter &p, const QRect &r, int f) { DrawListPageArrow(p, r, f, previous); };
    };
    return {
        {"images/control_common/icon_drop_down_2.png", {10, 13}, 1, arrow(true)},
        {"images/control_common/icon_drop_down.png", {10, 13}, 1, arrow(false)},
        {"images/voqvr/main/select_page_prev.png", {3 * 35, 35}, 3, pageArrow(true)},
        {"images/voqvr/main/select_page_next.png", {3 * 35, 35}, 3, pageArrow(false)},
        {"images/voqvr/main/select_page_ellipsis.png", {35, 35}, 1, DrawEllipsisDots},
        {"images/voqvr/other/bg_no_result.png", {242, 202}, 1, DrawListNoResult},
        {"images/voqvr/item/v1_160707/ic_bonus_point.png", {11, 11}, 1, DrawBonusPoint},
        {"images/voq/btn_system_logout.png", {100, 30}, 1, DrawLogoutButton},
        {"images/voq/collections/bg_default_album.png", {173, 138}, 1, DrawDefaultAlbum},
        {"images/voqvr/other/bg_item_no_pic.png", {173, 138}, 1, DrawNoPicture},
        {"images/voqvr/login/scene_recommended.png", {120, 32}, 1, DrawRecommendedHeader},
        {"images/voqvr/login/login_loading_mask.png", {820, 750}, 1, DrawLoginCover},
    };
}

// The frame count equals the number of dots, so the bright spot moves one place per frame and
// makes one full turn; the step from frame 11 back to 0 looks like any other. Both sizes share the
// same drawing, so the larger one simply has a wider empty margin.
std::vector<Animation> ListAndCardAnimations()
{
    return {
        {"images/control_common/waiting_3.gif", {40, 40}, kSpinnerDots, 8, SpinnerPalette(), DrawSpinnerFrame},
        // the news window's page loading
        {"images/control_common/waiting_2.gif", {60, 60}, kSpinnerDots, 8, SpinnerPalette(), DrawSpinnerFrame},
    };
}
