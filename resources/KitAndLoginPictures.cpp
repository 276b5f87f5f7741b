// Our own drawings for the widget kit, the login window and the title bar.
// Every frame of a strip has its own shade (rest, hover, pressed), so the
// frames can be told apart.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <algorithm>

#include <QFont>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Shared by the badge, the red dot and the close button's veil.
const QColor kError(227, 45, 45);
const QColor kGreyText(136, 136, 136);
const QColor kColumn(238, 243, 245);

// Background of frame f of a small icon button: rest clear, hover a light
// veil, pressed a darker one.
QColor FrameVeil(int frame, const QColor &base)
{
    // The alpha is 0, 90 or 170 of 255 over the same base colour. The buttons that use it here are
    // strips of two frames, so they reach the first two cases.
    switch (frame) {
    case 0: return QColor(base.red(), base.green(), base.blue(), 0);
    case 1: return QColor(base.red(), base.green(), base.blue(), 90);
    default: return QColor(base.red(), base.green(), base.blue(), 170);
    }
}

// The inset is taken from all four sides, and the round caps reach half the pen width beyond it.
// Smooth() is left to the caller.
void DrawKitCross(QPainter &p, const QRect &r, const QColor &colour, qreal width, int inset)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    const QRectF c = QRectF(r).adjusted(inset, inset, -inset, -inset);
    p.drawLine(c.topLeft(), c.bottomRight());
    p.drawLine(c.topRight(), c.bottomLeft());
}

// The points are fractions of the box, so one tick serves several sizes. In DrawOk the box is 14
// wide from 3, which puts the points near 5.5,10.3, then 8.9,13.5, then 14.5,6.9. A polyline is
// not filled, so the brush the caller left set does not matter.
void DrawKitTick(QPainter &p, const QRectF &r, const QColor &colour, qreal width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF tick;
    tick << QPointF(r.left() + r.width() * 0.18, r.top() + r.height() * 0.52)
         << QPointF(r.left() + r.width() * 0.42, r.top() + r.height() * 0.75)
         << QPointF(r.left() + r.width() * 0.82, r.top() + r.height() * 0.28);
    p.drawPolyline(tick);
}

// ----- the kit ---------------------------------------------------------------

void DrawBadgeCircle(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kError);
    // The half pixel inset gives a 20 pixel disc in the 21 pixel picture and keeps its smoothed
    // rim from being cut off.
    p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
}

// A downward arrow, grey in frame 0 and in the primary colour otherwise.
void DrawOrderArrow(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    const QColor c = frame == 0 ? kGreyText : PrimaryColour();
    p.setPen(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap));
    // QRect::center() rounds down to a whole pixel, 4 for a 10 pixel frame at 0; the added half
    // puts the stroke at 4.5, on the middle of that pixel column.
    const qreal x = r.center().x() + 0.5;
    p.drawLine(QPointF(x, r.top() + 2), QPointF(x, r.bottom() - 2));
    // Both head strokes start at the tip and go back 3 pixels sideways and 3 up, a 45 degree head.
    p.drawLine(QPointF(x, r.bottom() - 2), QPointF(x - 3, r.bottom() - 5));
    p.drawLine(QPointF(x, r.bottom() - 2), QPointF(x + 3, r.bottom() - 5));
}

// The disc is drawn with the pen off; DrawKitTick then sets its own white pen, so the order
// matters.
void DrawOk(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(PrimaryColour());
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
    DrawKitTick(p, QRectF(r).adjusted(3, 3, -3, -3), Qt::white, 2);
}

// An inset of 6 on 20 pixels gives an 8 by 8 cross inside the 18 pixel disc.
void DrawCancel(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(204, 204, 204));
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
    DrawKitCross(p, r, Qt::white, 2, 6);
}

// ----- window buttons --------------------------------------------------------

void DrawWindowClose(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    p.fillRect(r, FrameVeil(frame, kError));
    // An inset of 10 on a 30 pixel button leaves a 10 by 10 cross. It turns white as soon as the
    // red veil appears behind it, since the grey would read poorly there.
    DrawKitCross(p, r, frame == 0 ? QColor(150, 160, 168) : Qt::white, 1.6, 10);
}

// Companion of DrawWindowClose with a slate veil in place of the red one.
void DrawWindowMini(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    p.fillRect(r, FrameVeil(frame, QColor(60, 70, 80)));
    p.setPen(QPen(frame == 0 ? QColor(150, 160, 168) : Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    // QRect::right() is 29 on a 30 pixel button, so the bar runs from 10 to 20, the same span as
    // the close cross, at mid height 15.
    p.drawLine(QPointF(r.left() + 10, r.center().y() + 1), QPointF(r.right() - 9, r.center().y() + 1));
}

void DrawSmallClose(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    p.fillRect(r, FrameVeil(frame, QColor(120, 130, 140)));
    // The cross stays square on a wide button.
    const int side = std::min(r.width(), r.height());
    // On a 31 by 24 button side is 24, the square starts at (31 - 24) / 2 = 3, and the inset of 24
    // / 4 = 6 leaves a 12 by 12 cross. The 16 by 16 agreement button gets an 8 by 8 cross by the
    // same sums.
    const QRect square(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
    DrawKitCross(p, square, frame == 0 ? QColor(153, 153, 153) : QColor(68, 68, 68), 1.5, side / 4);
}

// The minimise bar beside that close cross, in its colours: the title bars
// it sits on are light (the settings window, the upload tools) or dark (the
// news window, the mini window), and a white bar vanished on the light ones.
void DrawSmallMinimise(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    p.fillRect(r, FrameVeil(frame, QColor(120, 130, 140)));
    const int side = std::min(r.width(), r.height());
    // An eighth of the side below the centre: 3 pixels on a button 24 high.
    const qreal y = r.center().y() + side / 8.0;
    p.setPen(QPen(frame == 0 ? QColor(153, 153, 153) : QColor(68, 68, 68), 1.5, Qt::SolidLine, Qt::RoundCap));
    // Half the side long, 12 pixels at side 24, which matches the width of the cross in
    // DrawSmallClose.
    p.drawLine(QPointF(r.center().x() - side / 4.0, y), QPointF(r.center().x() + side / 4.0, y));
}

// ----- login window ----------------------------------------------------------

void DrawAppIcon(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(PrimaryColour());
    // The corner radius is a fifth of the size, 6.4 at 32 pixels.
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), r.width() / 5.0, r.height() / 5.0);
    p.setPen(Qt::white);
    // The letter size follows the height and is cut to a whole pixel: 32 * 0.42 = 13.44 gives 13.
    p.setFont(Font(int(r.height() * 0.42), true));
    p.drawText(r, Qt::AlignCenter, "VR");
}

// The heights are fixed for the 300 by 240 picture and counted from 0, not from r.top(): mark 52
// to 124, name 136 to 166, slogan 168 to 188. Only the horizontal placing follows the rectangle,
// so another height needs new numbers here.
void DrawLoginLogo(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.fillRect(r, kColumn);
    const QRectF mark(r.center().x() - 36, 52, 72, 72);
    p.setPen(Qt::NoPen);
    p.setBrush(PrimaryColour());
    p.drawRoundedRect(mark, 16, 16);
    p.setPen(Qt::white);
    p.setFont(Font(30, true));
    p.drawText(mark, Qt::AlignCenter, "VR");
    p.setPen(QColor(51, 51, 51));
    p.setFont(Font(22, true));
    p.drawText(QRectF(r.left(), 136, r.width(), 30), Qt::AlignCenter, "VOQVR");
    p.setPen(QColor(137, 151, 164));
    p.setFont(Font(12, false));
    p.drawText(QRectF(r.left(), 168, r.width(), 20), Qt::AlignCenter, QString::fromUtf8("设计师的 VR 场景平台"));
}

// Laid out for 16 by 16. The head ends at 8 and the shoulders start at 9, so one clear pixel parts
// them; the radius of 3.5 is half the shoulders' height and rounds their ends fully.
void DrawUserIcon(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 180, 188));
    p.drawEllipse(QRectF(r.left() + 4.5, r.top() + 1, 7, 7));
    QPainterPath body;
    body.addRoundedRect(QRectF(r.left() + 2, r.top() + 9, 12, 7), 3.5, 3.5);
    p.drawPath(body);
}

// Also laid out for 16 by 16, from the shackle down to the body.
void DrawLockIcon(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(QColor(170, 180, 188), 1.6));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half circle. Its
    // box is 8 high from 1.5, so the arc ends at 5.5, where the two short legs take over and run
    // to the body's top at 7.5.
    p.drawArc(QRectF(r.left() + 4.5, r.top() + 1.5, 7, 8), 0, 180 * 16);
    p.drawLine(QPointF(r.left() + 4.5, r.top() + 5.5), QPointF(r.left() + 4.5, r.top() + 7.5));
    p.drawLine(QPointF(r.left() + 11.5, r.top() + 5.5), QPointF(r.left() + 11.5, r.top() + 7.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 180, 188));
    p.drawRoundedRect(QRectF(r.left() + 2.5, r.top() + 7.5, 11, 8), 1.5, 1.5);
}

// Frame 0 is the empty box and returns early; any other frame is the filled box with a tick. Both
// use the same outline box, so the control does not shift when it changes.
void DrawChooseBox(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    if (frame == 0) {
        p.setPen(QPen(QColor(190, 198, 204), 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 2, 2);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(PrimaryColour());
    p.drawRoundedRect(box, 2, 2);
    DrawKitTick(p, box, Qt::white, 1.6);
}

void DrawLoginTitle(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QColor(51, 51, 51));
    p.setFont(Font(16, true));
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("登录"));
}

// Three dots, frame n lights the first n of them.
void DrawBusyDots(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        // The test includes i == frame, so frame 0 already shows one lit dot, frame 1 two and
        // frame 2 all three.
        p.setBrush(i <= frame ? PrimaryColour() : QColor(204, 214, 220));
        // The dots are 6 wide at 3, 12 and 21, which leaves a margin of 3 on both sides of a 30
        // pixel frame.
        p.drawEllipse(QRectF(r.left() + 3 + i * 9, r.center().y() - 2.5, 6, 6));
    }
}

// The exclamation mark is a stroke and a point.
void DrawErrorIcon(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(227, 45, 45));
    p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    const qreal x = r.center().x() + 0.5;
    p.drawLine(QPointF(x, r.top() + 3.5), QPointF(x, r.top() + 8));
    // A point drawn with a round cap becomes a disc as wide as the pen, 1.8 pixels. In the 14
    // pixel icon it sits at y 10.5, below the stroke that ends at 8.
    p.drawPoint(QPointF(x, r.bottom() - 2.5));
}

// Unlike the veiled buttons, frame 1 is an opaque, darker blue under the same white text.
void DrawAgreeButton(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(frame == 0 ? PrimaryColour() : QColor(16, 150, 190));
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 4, 4);
    p.setPen(Qt::white);
    p.setFont(Font(16, false));
    p.drawText(r, Qt::AlignCenter, QString::fromUtf8("同意并继续"));
}

// ----- title bar -------------------------------------------------------------

void DrawKitTab(QPainter &p, const QRect &r, int frame, const QString &text)
{
    Smooth(p);
    // Frame 1 is the chosen tab: a darker fill, bold white text and the white underline. Frame 0
    // paints its pale text alone and no background.
    if (frame == 1)
        p.fillRect(r, QColor(16, 150, 190));
    p.setPen(frame == 0 ? QColor(214, 240, 248) : Qt::white);
    p.setFont(Font(16, frame == 1));
    p.drawText(r, Qt::AlignCenter, text);
    // On a 150 by 60 tab the underline is 150 - 90 = 60 wide, centred, and fills the last four
    // rows, 56 to 59. The width has to stay above 90 for anything to show.
    if (frame == 1)
        p.fillRect(QRect(r.left() + 45, r.bottom() - 3, r.width() - 90, 4), Qt::white);
}

// The white pen is centred on the circle's edge, so half of its 1.5 pixels lies outside; the inset
// of 1 leaves room for that.
void DrawRedDot(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(kError);
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
}

// The 40 pixel mark has margins of 2 at the sides and 5 above and below in the 44 by 50 picture.
// It is an outline without a fill, so what lies behind the picture shows through.
void DrawBarLogo(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    const QRectF mark(r.left() + 2, r.top() + 5, 40, 40);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(mark.adjusted(1, 1, -1, -1), 9, 9);
    p.setPen(Qt::white);
    p.setFont(Font(17, true));
    p.drawText(mark, Qt::AlignCenter, "VR");
}

} // namespace

// The table that ties each resource path to its size, frame count and draw function.
// DrawSmallClose serves two sizes, so a change to it has to be checked at 31 by 24 and at 16 by
// 16.
std::vector<Picture> KitAndLoginPictures()
{
    // Makes a draw function for one caption. The inner lambda copies the text, because it is
    // stored in the Picture and called after this function has returned; a reference would dangle
    // by then.
    auto tab = [](const QString &text) {
        return [text](QPainter &p, const QRect &r, int f) { DrawKitTab(p, r, f, text); };
    };
    return {
        // widget kit
        {"images/circle_bg.png", {21, 21}, 1, DrawBadgeCircle},
        {"images/voqvr/main/v1/btn_order.png", {2 * 10, 14}, 2, DrawOrderArrow},
        {"images/control_common/btn_ok.png", {20, 20}, 1, DrawOk},
        {"images/control_common/btn_cancel.png", {20, 20}, 1, DrawCancel},
        {"images/control_common/ic_dot_red.png", {14, 14}, 1, DrawRedDot},
        // window buttons
        {"images/voqvr/bt_window_close.png", {2 * 30, 30}, 2, DrawWindowClose},
        {"images/voqvr/bt_window_mini.png", {2 * 30, 30}, 2, DrawWindowMini},
        {"images/voq/common/btn_close_window_2.png", {2 * 31, 24}, 2, DrawSmallClose},
        {"images/voq/common/btn_mini_window_2.png", {2 * 31, 24}, 2, DrawSmallMinimise},
        // login window and its dialogs
        {"images/voqvr/icon/voqvr.ico", {32, 32}, 1, DrawAppIcon},
        {"images/voqvr/login/v1/icon_logo.png", {300, 240}, 1, DrawLoginLogo},
        {"images/voqvr/login/v1/ic_user_name.png", {16, 16}, 1, DrawUserIcon},
        {"images/voqvr/login/v1/ic_user_password.png", {16, 16}, 1, DrawLockIcon},
        {"images/voqvr/login/v1/btn_choose.png", {2 * 14, 14}, 2, DrawChooseBox},
        {"images/voqvr/login/v1/ic_login_txt.png", {36, 17}, 1, DrawLoginTitle},
        {"images/control_common/btn_doing_login.png", {3 * 30, 14}, 3, DrawBusyDots},
        {"images/voqvr/login/v1/ic_error.png", {14, 14}, 1, DrawErrorIcon},
        {"images/voqvr/login/v1/btn_confirm_agreement.png", {2 * 160, 40}, 2, DrawAgreeButton},
        {"images/voqvr/login/v1/btn_close_agree.png", {2 * 16, 16}, 2, DrawSmallClose},
        // title bar
        {"images/voqvr/ic_vr_logo.png", {44, 50}, 1, DrawBarLogo},
        {"images/voqvr/topbar/bt_vr_scene_lib.png", {2 * 150, 60}, 2, tab(QString::fromUtf8("VR场景库"))},
        {"images/voqvr/topbar/bt_material_center.png", {2 * 150, 60}, 2, tab(QString::fromUtf8("材质中心"))},
        {"images/voqvr/topbar/bt_user_center.png", {2 * 150, 60}, 2, tab(QString::fromUtf8("个人中心"))},
    };
}
