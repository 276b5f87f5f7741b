// Our own drawings for the older widget kit: the framed windows and their
// title bars, the square selection box, the table bars and tabs, the row busy
// circle and the tray demo's icon.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>

namespace {

const QColor kBand(226, 243, 249);      // title band of the framed windows
const QColor kBody(250, 251, 252);
const QColor kOlderBorder(196, 212, 222);
const QColor kOlderGrey(120, 120, 120);

// ----- framed windows ----------------------------------------------------------

// Tiled from the window's corner: a light title band over a pale body.
void DrawFrameBackground(QPainter &p, const QRect &r, int bandHeight)
{
    p.fillRect(r, kBody);
    p.fillRect(QRect(r.left(), r.top(), r.width(), bandHeight), kBand);
    p.fillRect(QRect(r.left(), r.top() + bandHeight - 1, r.width(), 1), kPrimary.lighter(140));
}

void DrawPkFromBackground(QPainter &p, const QRect &r, int)
{
    DrawFrameBackground(p, r, 30);
}

void DrawPkFromABackground(QPainter &p, const QRect &r, int)
{
    DrawFrameBackground(p, r, 35);
}

void DrawSideBorder(QPainter &p, const QRect &r, bool left)
{
    p.fillRect(r, kBody);
    p.fillRect(QRect(left ? r.left() : r.right(), r.top(), 1, r.height()), kOlderBorder);
}

void DrawMiddleLeft(QPainter &p, const QRect &r, int)
{
    DrawSideBorder(p, r, true);
}

void DrawMiddleRight(QPainter &p, const QRect &r, int)
{
    DrawSideBorder(p, r, false);
}

void DrawBottom(QPainter &p, const QRect &r, int side)
{
    p.fillRect(r, kBody);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kOlderBorder);
    if (side < 0)
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), kOlderBorder);
    if (side > 0)
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), kOlderBorder);
}

void DrawBottomLeft(QPainter &p, const QRect &r, int)
{
    DrawBottom(p, r, -1);
}

void DrawBottomCentre(QPainter &p, const QRect &r, int)
{
    DrawBottom(p, r, 0);
}

void DrawBottomRight(QPainter &p, const QRect &r, int)
{
    DrawBottom(p, r, 1);
}

// Three frames (rest, hover, pressed) of a cross in the right part of each,
// so that the two-frame cut of the same strip keeps one whole cross at rest.
void DrawDialogClose(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    const QColor colours[] = {kOlderGrey, kPrimary, kPrimary.darker(130)};
    p.setPen(QPen(colours[frame], 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF cross(r.left() + 13, r.top() + 6, 8, 8);
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
}

// The panel's two view buttons: a square with one or two bars.
void DrawViewButton(QPainter &p, const QRect &r, int frame, int bars)
{
    Smooth(p);
    const QColor colours[] = {kOlderGrey, kPrimary, kPrimary.darker(130)};
    p.setPen(QPen(colours[frame], 1.2));
    p.setBrush(Qt::NoBrush);
    const QRectF box(r.left() + 5.5, r.top() + 5.5, 10, 10);
    p.drawRect(box);
    for (int i = 0; i < bars; ++i) {
        const qreal y = box.top() + box.height() * (i + 1) / (bars + 1);
        p.drawLine(QPointF(box.left() + 2, y), QPointF(box.right() - 2, y));
    }
}

void DrawViewA(QPainter &p, const QRect &r, int frame)
{
    DrawViewButton(p, r, frame, 1);
}

void DrawViewB(QPainter &p, const QRect &r, int frame)
{
    DrawViewButton(p, r, frame, 2);
}

void DrawLogoText(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(kPrimary);
    p.setFont(Font(15, true));
    p.drawText(r, Qt::AlignCenter, "VOQVR");
}

// ----- square selection box --------------------------------------------------

// A light veil with a dot, tiled inside the box.
void DrawMoveDots(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(255, 255, 255, 40));
    p.fillRect(QRect(r.left() + 1, r.top() + 1, 1, 1), QColor(100, 144, 182, 140));
}

void DrawCornerHandle(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(100, 144, 182));
    p.fillRect(r.adjusted(1, 1, -1, -1), Qt::white);
}

// ----- table bars and tabs ---------------------------------------------------

void DrawShareTop(QPainter &p, const QRect &r, const QColor &top)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, top.darker(108));
    p.fillRect(r, g);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kOlderBorder);
}

void DrawShareTopA(QPainter &p, const QRect &r, int)
{
    DrawShareTop(p, r, QColor(232, 244, 249));
}

void DrawShareTopB(QPainter &p, const QRect &r, int)
{
    DrawShareTop(p, r, QColor(240, 240, 240));
}

// A tab: rounded on top; selected ones in the primary colour, the first
// selected tab with a square left edge where it meets the bar's start.
void DrawOlderTab(QPainter &p, const QRect &r, bool selected, bool first)
{
    Smooth(p);
    QPainterPath path;
    const QRectF f(r.adjusted(0, 2, -1, 0));
    path.addRoundedRect(f.adjusted(0, 0, 0, 6), 5, 5);
    if (first)
        path.addRect(QRectF(f.left(), f.top() + 4, 6, f.height()));
    p.setPen(QPen(selected ? kPrimary.darker(110) : kOlderBorder, 1));
    p.setBrush(selected ? kPrimary : QColor(238, 241, 243));
    p.setClipRect(r);
    p.drawPath(path.simplified());
}

void DrawTabSelected(QPainter &p, const QRect &r, int)
{
    DrawOlderTab(p, r, true, false);
}

void DrawTabNormal(QPainter &p, const QRect &r, int)
{
    DrawOlderTab(p, r, false, false);
}

void DrawTabFirst(QPainter &p, const QRect &r, int)
{
    DrawOlderTab(p, r, true, true);
}

// ----- row busy circle -------------------------------------------------------

// Five frames of a ring with a bright arc a fifth further round each time.
void DrawBusyCircle(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    const QRectF ring = QRectF(r).adjusted(3, 3, -3, -3);
    p.setPen(QPen(QColor(255, 255, 255, 70), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(ring, (90 - frame * 72) * 16, -100 * 16);
}

// ----- tray demo ---------------------------------------------------------------

void DrawTrayDemoIcon(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(242, 153, 34));
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
    p.setPen(Qt::white);
    p.setFont(Font(r.height() / 2, true));
    p.drawText(r, Qt::AlignCenter, "T");
}

} // namespace

std::vector<Picture> OlderKitPictures()
{
    return {
        {"images/chitchat/sys_login_bg.png", {600, 600}, 1, DrawPkFromBackground},
        {"images/sys_from_bg.png", {600, 600}, 1, DrawPkFromABackground},
        {"images/login_middle_left.png", {6, 8}, 1, DrawMiddleLeft},
        {"images/login_middle_right.png", {6, 8}, 1, DrawMiddleRight},
        {"images/login_bottom_left.png", {6, 15}, 1, DrawBottomLeft},
        {"images/login_bottom_center.png", {8, 15}, 1, DrawBottomCentre},
        {"images/login_bottom_right.png", {6, 15}, 1, DrawBottomRight},
        {"images/dialog_button_min.png", {3 * 26, 20}, 3, DrawDialogClose},
        {"images/dialog_button_view_a.png", {3 * 21, 20}, 3, DrawViewA},
        {"images/dialog_button_view_b.png", {3 * 21, 20}, 3, DrawViewB},
        {"images/logo_text.png", {60, 22}, 1, DrawLogoText},
        {"images/information_move_dian.png", {4, 4}, 1, DrawMoveDots},
        {"images/change_head_right_bottom_dian.png", {6, 6}, 1, DrawCornerHandle},
        {"images/new_share_left_A_top.png", {240, 30}, 1, DrawShareTopA},
        {"images/new_share_left_B_top.png", {240, 30}, 1, DrawShareTopB},
        {"images/transmittal_bar.png", {110, 30}, 1, DrawTabSelected},
        {"images/transmittal_bar_b.png", {110, 30}, 1, DrawTabNormal},
        {"images/transmittal_bar_0.png", {110, 30}, 1, DrawTabFirst},
        {"images/sys_circle.png", {5 * 24, 24}, 5, DrawBusyCircle},
        {"images/pavrik.ico", {32, 32}, 1, DrawTrayDemoIcon},
    };
}
