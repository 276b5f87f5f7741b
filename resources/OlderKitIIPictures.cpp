// Our own drawings for the second older widget kit: the icon labels and
// cards, the popup menu's icon, the table head and its handles, the name
// editor's button, the loading panel, the toast and the corner notice. The
// image progress bar reuses the updater's bar drawings under its own paths.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>

namespace {

// Builds the second older kit's picture list from small painters that take their colours as
// arguments, so the states of a button, card or table head differ only in the lambda that calls
// them. Each state listed here is a separate one-frame picture, not a frame in a strip.
// OlderKitIIPictures() then takes the matching entries from UpdaterPictures() and appends them
// under new paths. Many painters use fixed offsets from r's corner, so a changed size in the list
// needs new offsets too. This ink colours the corner notice's title.
const QColor kOlderIIInk(17, 67, 125);

// A flat button face with a one-pixel border at the bottom.
void DrawFace(QPainter &p, const QRect &r, const QColor &top, const QColor &bottom, const QColor &line)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
    // QRect::bottom() is the last row inside r (row 24 of 25), so the line stays within the face.
    // It comes after the gradient, which would otherwise cover it.
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line);
}

// Two small people: the group icon.
void DrawGroup(QPainter &p, const QRect &r, const QColor &colour)
{
    // The lighter figure is painted first so that the front one overlaps it.
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour.lighter(130));
    p.drawEllipse(QRectF(r.left() + 11, r.top() + 4, 7, 7));
    // drawPie counts in sixteenths of a degree, anticlockwise from three o'clock, so 0 to 180 * 16
    // is the upper half: the shoulders. The box is 14 high but only its top 7 rows show.
    p.drawPie(QRectF(r.left() + 8, r.top() + 12, 13, 14), 0, 180 * 16);
    p.setBrush(colour);
    p.drawEllipse(QRectF(r.left() + 4, r.top() + 5, 8, 8));
    p.drawPie(QRectF(r.left() + 1, r.top() + 14, 14, 14), 0, 180 * 16);
}

void DrawPoint(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kPrimary);
    // QRect::center() is a whole number, 11 for a 23-pixel side, while the true middle is 11.5.
    // Starting 3.5 before it with a size of 8 gives 7.5 to 15.5, which is exactly centred.
    p.drawEllipse(QRectF(r.center().x() - 3.5, r.center().y() - 3.5, 8, 8));
}

// Three lines of a menu.
void DrawMenuIcon(QPainter &p, const QRect &r, int)
{
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRect(r.left() + 3, r.top() + 4 + i * 4, 12, 2), QColor(90, 90, 90));
}

void DrawCard(QPainter &p, const QRect &r, const QColor &fill, const QColor &border)
{
    Smooth(p);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // A one-pixel pen straddles its path, so the half-pixel inset puts the straight edges on whole
    // pixels. Without it they would blur over two and lose their outer half.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void DrawHandle(QPainter &p, const QRect &r, const QColor &colour)
{
    p.fillRect(r, QColor(0, 0, 0, 0));
    // One pixel wide in the middle of the three-pixel picture, and 3 pixels short at both ends:
    // rows 3 to 21 of 25.
    p.fillRect(QRect(r.left() + 1, r.top() + 3, 1, r.height() - 6), colour);
}

void DrawHeadBackground(QPainter &p, const QRect &r, const QColor &top, const QColor &bottom)
{
    DrawFace(p, r, top, bottom, QColor(190, 205, 215));
}

// A pencil over a line.
void DrawEditButton(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.fillRect(QRect(r.left() + 2, r.bottom() - 1, r.width() - 4, 1), QColor(150, 150, 150));
    // The pencil is drawn upright around the origin, then turned. save() and restore() keep the
    // shift and the rotation from reaching later drawing.
    p.save();
    p.translate(r.center().x() + 1, r.center().y() - 1);
    // Positive angles turn clockwise on screen, so the tip, below the origin before the turn, ends
    // at the lower left. In the 16-pixel picture it lands near (3.8, 10.2), above the line on row
    // 14.
    p.rotate(45);
    p.setPen(Qt::NoPen);
    p.setBrush(kPrimary);
    p.drawRect(QRectF(-2, -7, 4, 10));
    p.setBrush(QColor(60, 60, 60));
    QPainterPath tip;
    // The tip starts at y 3, where the body ends (-7 + 10); change both together or a gap opens.
    tip.moveTo(-2, 3);
    tip.lineTo(2, 3);
    tip.lineTo(0, 6);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

void DrawLoadingBackground(QPainter &p, const QRect &r, int)
{
    // Alpha 235 lets a little of what lies behind show through.
    p.fillRect(r, QColor(244, 248, 250, 235));
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), QColor(232, 238, 242, 235));
}

void DrawToastLeft(QPainter &p, const QRect &r, int)
{
    // The left, middle and right pieces share this fill, so the toast shows no seams; change the
    // colour in all three.
    p.fillRect(r, QColor(255, 248, 214));
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(76, 175, 80));
    p.drawEllipse(QRectF(r.left() + 10, r.top() + 4, 13, 13));
    p.setPen(QPen(Qt::white, 2));
    // The tick's two strokes share the point (16, 13.5), inside the badge that spans x 10 to 23
    // and y 4 to 17.
    p.drawLine(QPointF(r.left() + 13, r.top() + 10.5), QPointF(r.left() + 16, r.top() + 13.5));
    p.drawLine(QPointF(r.left() + 16, r.top() + 13.5), QPointF(r.left() + 20, r.top() + 8));
}

void DrawToastMiddle(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(255, 248, 214));
}

void DrawToastRight(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(255, 248, 214));
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), QColor(230, 210, 150));
}

void DrawCornerNotice(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    // The 4-pixel inset leaves a margin around the card unpainted.
    DrawCard(p, r.adjusted(4, 4, -4, -4), QColor(255, 255, 255), kPrimary);
    p.setPen(Qt::NoPen);
    p.setBrush(kPrimary);
    p.drawEllipse(QRectF(r.left() + 16, r.top() + 18, 30, 30));
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(r.left() + 31, r.top() + 25), QPointF(r.left() + 31, r.top() + 36));
    // With a pen 3 wide this point becomes the dot of the exclamation mark, on the same x as the
    // stroke and the badge's centre (16 + 15 = 31).
    p.drawPoint(QPointF(r.left() + 31, r.top() + 42));
    QFont f("WenQuanYi Micro Hei");
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kOlderIIInk);
    // The text starts 10 pixels right of the badge, and r.width() - 64 ends it at x 192 of 200, 4
    // pixels inside the card's edge.
    p.drawText(QRect(r.left() + 56, r.top() + 18, r.width() - 64, 30), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromUtf8("新的通知"));
    p.setPen(QColor(120, 120, 120));
    f.setPixelSize(12);
    f.setBold(false);
    // The painter holds its own copy of the font, so changes to f take effect only once it is set
    // again.
    p.setFont(f);
    p.drawText(QRect(r.left() + 16, r.top() + 56, r.width() - 32, 30), Qt::AlignLeft | Qt::TextWordWrap,
               QString::fromUtf8("请在消息中心查看详情。"));
}

} // namespace

std::vector<Picture> OlderKitIIPictures()
{
    std::vector<Picture> all = {
        {"images/button_A_out.png", {125, 25}, 1,
         [](QPainter &p, const QRect &r, int) { DrawFace(p, r, QColor(248, 250, 252), QColor(236, 241, 245), QColor(214, 224, 232)); }},
        {"images/button_A_on.png", {125, 25}, 1,
         [](QPainter &p, const QRect &r, int) { DrawFace(p, r, QColor(226, 243, 249), QColor(204, 234, 245), QColor(150, 205, 225)); }},
        {"images/button_A_select.png", {125, 25}, 1,
         [](QPainter &p, const QRect &r, int) { DrawFace(p, r, QColor(140, 214, 236), QColor(90, 192, 224), kPrimary); }},
        {"images/middle_centre_bg.png", {125, 25}, 1,
         [](QPainter &p, const QRect &r, int) { DrawFace(p, r, QColor(255, 255, 255), QColor(245, 245, 245), QColor(228, 228, 228)); }},
        {"images/sys_lan_group.png", {23, 23}, 1, [](QPainter &p, const QRect &r, int) { DrawGroup(p, r, kPrimary); }},
        {"images/sys_lan_group_point.png", {23, 23}, 1, DrawPoint},
        {"images/sys_memu_a.png", {18, 18}, 1, DrawMenuIcon},
        {"images/select_from_card_bg.png", {80, 34}, 1,
         [](QPainter &p, const QRect &r, int) { DrawCard(p, r, QColor(250, 250, 250), QColor(210, 210, 210)); }},
        {"images/select_from_card_on_bg.png", {80, 34}, 1,
         [](QPainter &p, const QRect &r, int) { DrawCard(p, r, QColor(226, 243, 249), QColor(120, 196, 222)); }},
        {"images/select_from_card_selectbg.png", {80, 34}, 1,
         [](QPainter &p, const QRect &r, int) { DrawCard(p, r, QColor(200, 236, 247), kPrimary); }},
        {"images/sys_vertical.png", {3, 25}, 1,
         [](QPainter &p, const QRect &r, int) { DrawHandle(p, r, QColor(185, 195, 205)); }},
        {"images/sys_vertical_a.png", {3, 25}, 1,
         [](QPainter &p, const QRect &r, int) { DrawHandle(p, r, kPrimary); }},
        {"images/sys_table_head_bg_a.png", {16, 25}, 1,
         [](QPainter &p, const QRect &r, int) { DrawHeadBackground(p, r, QColor(250, 251, 252), QColor(232, 237, 241)); }},
        {"images/sys_table_head_bg_b.png", {16, 25}, 1,
         [](QPainter &p, const QRect &r, int) { DrawHeadBackground(p, r, QColor(226, 243, 249), QColor(200, 229, 240)); }},
        {"images/commons/btn_edit.png", {16, 16}, 1, DrawEditButton},
        {"images/loading_bg.png", {64, 64}, 1, DrawLoadingBackground},
        {"images/sys_message_left.png", {33, 21}, 1, DrawToastLeft},
        {"images/sys_message_middle.png", {16, 21}, 1, DrawToastMiddle},
        {"images/sys_message_right.png", {8, 21}, 1, DrawToastRight},
        {"images/sys_bg_null.png", {16, 16}, 1,
         [](QPainter &p, const QRect &r, int) { p.fillRect(r, QColor(250, 251, 252)); }},
        {"images/sys_RightMsg.png", {200, 100}, 1, DrawCornerNotice},
    };
    // The image progress bar is the updater's bar: the same drawings under
    // the older kit's paths.
    for (Picture &p : UpdaterPictures()) {
        // Other updater pictures are left out. The test also ensures that the prefix cut off below
        // is really there.
        if (p.path.startsWith("images/jindu/sys_jindu_")) {
            // Drops the 13 characters of the old folder: "images/jindu/sys_jindu_x.png" would
            // become "images/sys_jindu_x.png". Size, frame count and drawing stay as the updater
            // defines them, so changes there show up here too.
            p.path = "images/" + p.path.mid(QStringLiteral("images/jindu/").size());
            // The path must be rewritten before this move, since p's contents are given up here.
            all.push_back(std::move(p));
        }
    }
    return all;
}
