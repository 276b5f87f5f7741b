// Our own drawings for the older bars and small widgets: the mini window's
// keyword box and its button, the ticker's arrows, the category bar's move
// buttons and separator, the side menu's title band and arrows, the toggles,
// the login source chooser, the placeholder pages' pictures and the task
// buttons with their busy animations.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QPainterPath>

#include <cmath>

namespace {

// Colours shared by the drawings below; the blue accent, kPrimary, is not defined here.
const QColor kBarDark(47, 61, 83);
const QColor kBarGrey(150, 158, 166);
const QColor kBarPale(233, 238, 242);
const QColor kBarText(51, 51, 51);

// A chevron in the box, pointing left, right, up or down.
void BarChevron(QPainter &p, const QRectF &box, int dx, int dy, const QColor &colour, qreal width)
{
    // dx and dy are -1, 0 or 1. A dx other than 0 decides the direction and dy is then ignored; y
    // grows downwards, so dy 1 points down.
    Smooth(p);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = box.center();
    // A quarter of the smaller side is both the depth of the chevron and half its opening: in a 13
    // pixel box a is 3.25, so the mark is 6.5 across and 3.25 deep.
    const qreal a = std::min(box.width(), box.height()) / 4.0;
    QPainterPath path;
    if (dx != 0) {
        // The ends lie a / 2 behind the centre and the tip a / 2 in front of it, which keeps the
        // mark centred whichever way it points.
        path.moveTo(c.x() - dx * a / 2, c.y() - a);
        path.lineTo(c.x() + dx * a / 2, c.y());
        path.lineTo(c.x() - dx * a / 2, c.y() + a);
    } else {
        path.moveTo(c.x() - a, c.y() - dy * a / 2);
        path.lineTo(c.x(), c.y() + dy * a / 2);
        path.lineTo(c.x() + a, c.y() - dy * a / 2);
    }
    // drawPath() also fills with the current brush. DrawMoveButton arrives here with its disc's
    // brush still set, and the fill does not show because it has the disc's own colour.
    p.drawPath(path);
}

// ----- the mini window's keyword box -------------------------------------------

// A light field on the dark title band, so the typed keyword reads.
void DrawSearchBox(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(244, 246, 248));
}

// Frame 0 at rest, frame 1 hovered: a magnifier on the dark band.
void DrawBarSearchButton(QPainter &p, const QRect &r, int frame)
{
    // Each frame is 29 by 27, half of the 58 pixel strip.
    Smooth(p);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(r).adjusted(0, 0, -0.5, -0.5), 2.5, 2.5);
    p.fillPath(shape, frame == 0 ? kBarDark : kPrimary);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    // The lens is moved 2 pixels up and left to make room for the handle. In the first frame its
    // centre is 12.5,11.5 and the handle ends at 21.5,20.5, so the whole glyph sits near the
    // middle.
    const QPointF c(r.left() + r.width() / 2.0 - 2, r.top() + r.height() / 2.0 - 2);
    p.drawEllipse(c, 6, 6);
    // At 45 degrees the rim of a radius 6 circle is about 4.2 from the centre on each axis, so
    // starting at 4.5 joins the handle to the ring without crossing into the lens.
    p.drawLine(QPointF(c.x() + 4.5, c.y() + 4.5), QPointF(c.x() + 9, c.y() + 9));
}

// ----- the ticker ----------------------------------------------------------------

void DrawRollUp(QPainter &p, const QRect &r, int)
{
    // The same chevron as DrawRollDown with dy reversed, so the pair matches in size and weight.
    BarChevron(p, r, 0, -1, kBarGrey, 1.8);
}

void DrawRollDown(QPainter &p, const QRect &r, int)
{
    BarChevron(p, r, 0, 1, kBarGrey, 1.8);
}

// ----- the category bar and the side menu -----------------------------------------

void DrawMoveButton(QPainter &p, const QRect &r, int frame, int dx)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    // Disc and chevron change together: dark on pale at rest, white on blue in the other frame. In
    // a 24 pixel frame the disc is 20 across.
    p.setBrush(frame == 0 ? kBarPale : kPrimary);
    p.drawEllipse(QRectF(r).adjusted(2, 2, -2, -2));
    BarChevron(p, r, dx, 0, frame == 0 ? kBarText : Qt::white, 2);
}

// Two pixels stay free at both ends, so the line takes rows 2 to 13 of the 16.
void DrawBarSeparator(QPainter &p, const QRect &r, int)
{
    p.fillRect(QRect(r.left(), r.top() + 2, 1, r.height() - 4), QColor(210, 214, 218));
}

// The accent at the left is painted last and so also covers the first 4 pixels of the bottom line.
void DrawMenuTitle(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(244, 247, 249));
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(220, 226, 230));
    p.fillRect(QRect(r.left(), r.top(), 4, r.height()), kPrimary);
}

void DrawCanBack(QPainter &p, const QRect &r, int)
{
    BarChevron(p, r, -1, 0, kBarText, 2);
}

// The box is grown by 2 on each side before the chevron is sized: 10 by 9 becomes 14 by 13, and a
// rises from 2.25 to 3.25. The mark is then 6.5 high and still fits the 9 rows.
void DrawHasNext(QPainter &p, const QRect &r, int)
{
    BarChevron(p, QRectF(r).adjusted(-2, -2, 2, 2), 1, 0, kBarGrey, 1.5);
}

// ----- toggles -----------------------------------------------------------------

// Frame 0 (state 1) on: a blue switch with the knob right; frame 1 off.
void DrawSwitch(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    // A 36 by 20 frame gives a track of 34 by 14, and a radius of half its height makes the ends
    // round.
    const QRectF track = QRectF(r).adjusted(1, 3, -1, -3);
    QPainterPath path;
    path.addRoundedRect(track, track.height() / 2, track.height() / 2);
    p.fillPath(path, frame == 0 ? kPrimary : QColor(198, 198, 198));
    const qreal d = track.height() - 4;
    // The knob is 14 - 4 = 10 across and keeps 2 pixels from the track's end: x is 35 - 2 - 10 =
    // 23 when on and 1 + 2 = 3 when off. This is a QRectF, whose right() is the true edge, so no
    // pixel has to be added.
    const qreal x = frame == 0 ? track.right() - 2 - d : track.left() + 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

// Frame 0 (state 1) an empty box, frame 1 a ticked one.
void DrawTickBox(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    // A 14 pixel frame leaves an 11 pixel box; with the inset ending on a half, the 1 pixel
    // outline falls on whole pixels.
    const QRectF box = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(frame == 0 ? kBarGrey : kPrimary, 1));
    p.setBrush(frame == 0 ? QColor(Qt::white) : kPrimary);
    p.drawRoundedRect(box, 2, 2);
    if (frame == 1) {
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.72);
        tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.3);
        // The open path is also filled, but the brush still holds the box's own colour, so just
        // the white stroke is seen.
        p.drawPath(tick);
    }
}

// Leaves its pen and font set on the painter. Text is centred unless an alignment is given.
void DrawText(QPainter &p, const QRect &r, const QString &text, const QColor &colour, int pixels, bool bold,
              Qt::Alignment align = Qt::AlignCenter)
{
    Smooth(p);
    p.setPen(colour);
    p.setFont(Font(pixels, bold));
    p.drawText(r, align, text);
}

// ----- the login source chooser ----------------------------------------------------

void DrawSourceIcon(QPainter &p, const QRect &r, const QColor &colour, const QString &text)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The disc is sized from the height: in the 110 by 22 picture it is 18 across, starting at
    // 1,2.
    p.drawEllipse(QRectF(r.left() + 1, r.top() + 2, r.height() - 4, r.height() - 4));
    // The first character of the label doubles as the disc's letter, so a new source needs no
    // separate icon text.
    DrawText(p, QRect(r.left() + 1, r.top() + 2, r.height() - 4, r.height() - 4), text.left(1), Qt::white, 11, true);
    // The label starts 2 pixels after a square as wide as the height, at 24 in that picture, which
    // leaves it 86 pixels.
    DrawText(p, QRect(r.left() + r.height() + 2, r.top(), r.width() - r.height() - 2, r.height()), text, kBarText, 13,
             false, Qt::AlignLeft | Qt::AlignVCenter);
}

// Paints the rounded button, then reuses DrawSourceIcon in a smaller box. A 200 by 36 frame gives
// a box of 180 by 24 from 14,6, so the disc grows to 20 pixels.
void DrawSourceButton(QPainter &p, const QRect &r, int frame, const QColor &colour, const QString &text)
{
    Smooth(p);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 6, 6);
    p.fillPath(shape, frame == 0 ? QColor(Qt::white) : QColor(226, 243, 249));
    DrawSourceIcon(p, QRect(r.left() + 14, r.top() + 6, r.width() - 20, r.height() - 12), colour, text);
}

void DrawChooserBackground(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(240, 242, 244));
}

// A triangle pointing down. QRect's right() and bottom() are one less than the true edge, hence
// the added 1: at 10 by 6 the corners are 0,0.5 and 10,0.5 and the tip is 5,6.
void DrawBarDropDown(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kBarText);
    p.drawPolygon(QPolygonF({QPointF(r.left(), r.top() + 0.5), QPointF(r.right() + 1, r.top() + 0.5),
                             QPointF(r.left() + r.width() / 2.0, r.bottom() + 1)}));
}

// ----- placeholder pages -----------------------------------------------------------

void DrawPlaceholder(QPainter &p, const QRect &r, const QString &title, const QColor &tone)
{
    // Background, title band of 44 rows, then three blocks. The picture has to be higher than 76
    // pixels for the blocks to have any height.
    Smooth(p);
    p.fillRect(r, QColor(247, 249, 250));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 44), tone);
    DrawText(p, QRect(r.left() + 16, r.top(), r.width() - 32, 44), title, Qt::white, 18, true,
             Qt::AlignLeft | Qt::AlignVCenter);
    // A few light blocks where the page's content will be.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 231, 236));
    const int cols = 3;
    // Four gaps of 16 are taken off before dividing. 640 gives (640 - 64) / 3 = 192; 480 gives
    // 138, and the 2 pixels lost in the division widen the right margin.
    const int w = (r.width() - 16 * (cols + 1)) / cols;
    // The blocks start 16 below the band, at 60, and the height less 76 leaves 16 free at the
    // bottom.
    for (int i = 0; i < cols; ++i)
        p.drawRoundedRect(QRect(r.left() + 16 + i * (w + 16), r.top() + 60, w, r.height() - 76), 6, 6);
}

void DrawArchitecture(QPainter &p, const QRect &r, int)
{
    // Has to come first, since it fills the whole picture and would paint over the house.
    DrawPlaceholder(p, r, QStringLiteral("建筑模型 · 即将上线"), kPrimary);
    // A simple building outline on the middle block.
    p.setPen(QPen(QColor(160, 172, 182), 2));
    p.setBrush(Qt::NoBrush);
    const QPoint c = r.center();
    // At 640 by 400 the centre is 319,199, so the walls run from 269 to 369 and fit the middle
    // block, which spans 224 to 416.
    p.drawRect(QRect(c.x() - 50, c.y() - 40, 100, 110));
    // The roof starts 10 pixels outside the walls on each side and rises 50 to its ridge above the
    // centre.
    p.drawLine(c.x() - 60, c.y() - 40, c.x(), c.y() - 90);
    p.drawLine(c.x(), c.y() - 90, c.x() + 60, c.y() - 40);
}

// Makes the draw function for task page n. n has to be 1 to 4, because it picks its tone with
// tones[n - 1] and no check is made.
std::function<void(QPainter &, const QRect &, int)> TaskPicture(int n)
{
    // Static, so the returned lambda can still read the array when it is called after this
    // function has returned; n is copied into the lambda for the same reason.
    static const QColor tones[] = {QColor(20, 172, 213), QColor(94, 177, 231), QColor(66, 144, 195),
                                   QColor(27, 50, 128)};
    return [n](QPainter &p, const QRect &r, int) {
        DrawPlaceholder(p, r, QStringLiteral("我的任务 %1 / 4 · 点击下一张").arg(n), tones[n - 1]);
    };
}

// ----- task buttons -----------------------------------------------------------

void DrawTaskButton(QPainter &p, const QRect &r, const QString &text)
{
    Smooth(p);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    // fillPath() uses no pen, so the button has no outline.
    p.fillPath(shape, kPrimary);
    DrawText(p, r, text, Qt::white, 13, false);
}

// Two frames for each of the four dots in DrawBusyFrame, so the last frame leads straight back to
// the first. Another count that is not a multiple of 8 would make the light jump when the loop
// restarts.
const int kBusyFrames = 8;

// A bar of light dots running over the button's colour (hard edges: a GIF
// pixel is opaque or transparent).
void DrawBusyFrame(QPainter &p, const QRect &r, int frame)
{
    // Covers the whole frame, so every pixel is opaque and nothing of the previous frame is
    // needed.
    p.fillRect(r, kPrimary);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        // Frames 0 and 1 light dot 0, frames 2 and 3 dot 1, up to frames 6 and 7 for dot 3.
        const int lit = (frame / 2) % 4;
        p.setBrush(i == lit ? QColor(Qt::white) : QColor(150, 216, 236));
        // In a 90 pixel frame the centre is 44, so the dots start at 17, 32, 47 and 62, each 8
        // wide with gaps of 7.
        p.drawRect(QRect(r.center().x() - 27 + i * 15, r.center().y() - 3, 8, 7));
    }
}

// Has to hold the three colours DrawBusyFrame paints with. GifWriter moves a colour missing here
// to the nearest one listed, so a change there needs the same change here.
QVector<QColor> BusyPalette()
{
    return {kPrimary, QColor(Qt::white), QColor(150, 216, 236)};
}

} // namespace

// Widths are those of the whole strip: 58 with 2 frames is 29 each, 72 is 36 and 400 is 200. The
// lambdas capture nothing and carry their label and colour as constants, so they stay valid after
// the return.
std::vector<Picture> LegacyBarsPictures()
{
    // Hands its argument back unchanged; the entries wrapped in it behave like the plain lambdas
    // further down.
    auto strip = [](auto draw) { return draw; };
    return {
        {"images/voq/mini/bg_search.png", {233, 27}, 1, DrawSearchBox},
        {"images/voq/mini/btn_search_ok.png", {58, 27}, 2, DrawBarSearchButton},
        {"images/voq/rollmessage/btn_roll_up.png", {13, 13}, 1, DrawRollUp},
        {"images/voq/rollmessage/btn_roll_down.png", {13, 13}, 1, DrawRollDown},
        {"images/voq/main/bg_side_filter_to_left.png", {48, 24}, 2,
         strip([](QPainter &p, const QRect &r, int f) { DrawMoveButton(p, r, f, -1); })},
        {"images/voq/main/bg_side_filter_to_right.png", {48, 24}, 2,
         strip([](QPainter &p, const QRect &r, int f) { DrawMoveButton(p, r, f, 1); })},
        {"images/voq/main/bg_side_filter_item_spilt.png", {1, 16}, 1, DrawBarSeparator},
        {"images/voq/menu_title.png", {190, 40}, 1, DrawMenuTitle},
        {"images/voq/common/icon_can_back.png", {16, 16}, 1, DrawCanBack},
        {"images/voq/common/icon_has_next.png", {10, 9}, 1, DrawHasNext},
        {"images/voq/main/btn_select_local.png", {72, 20}, 2, DrawSwitch},
        {"images/voq/main/btn_filter_chooser.png", {28, 14}, 2, DrawTickBox},
        {"images/voq/main/btn_filter_item_link_txt.png", {64, 14}, 1,
         [](QPainter &p, const QRect &r, int) { DrawText(p, r, QStringLiteral("只看有链接"), kBarText, 12, false); }},
        {"images/voq/login_2/bg_login_source.png", {224, 30}, 1, DrawChooserBackground},
        {"images/voq/login_2/icon_drop_down.png", {10, 6}, 1, DrawBarDropDown},
        {"images/voq/login_2/icon_from_voq.png", {110, 22}, 1,
         [](QPainter &p, const QRect &r, int) { DrawSourceIcon(p, r, kPrimary, QStringLiteral("平台账号")); }},
        {"images/voq/login_2/icon_from_bbs.png", {110, 22}, 1,
         [](QPainter &p, const QRect &r, int) { DrawSourceIcon(p, r, QColor(240, 140, 40), QStringLiteral("论坛账号")); }},
        {"images/voq/login_2/btn_from_voq.png", {400, 36}, 2,
         [](QPainter &p, const QRect &r, int f) { DrawSourceButton(p, r, f, kPrimary, QStringLiteral("平台账号")); }},
        {"images/voq/login_2/btn_from_bbs.png", {400, 36}, 2,
         [](QPainter &p, const QRect &r, int f) {
             DrawSourceButton(p, r, f, QColor(240, 140, 40), QStringLiteral("论坛账号"));
         }},
        {"images/voq/bogus/bg_page_architecture.png", {640, 400}, 1, DrawArchitecture},
        {"images/voq/bogus/task/bg_task_1.png", {480, 300}, 1, TaskPicture(1)},
        {"images/voq/bogus/task/bg_task_2.png", {480, 300}, 1, TaskPicture(2)},
        {"images/voq/bogus/task/bg_task_3.png", {480, 300}, 1, TaskPicture(3)},
        {"images/voq/bogus/task/bg_task_4.png", {480, 300}, 1, TaskPicture(4)},
        {"images/voq/tasks/btn_upload.png", {90, 28}, 1,
         [](QPainter &p, const QRect &r, int) { DrawTaskButton(p, r, QStringLiteral("上传组件")); }},
        {"images/voq/tasks/btn_download_project.png", {90, 28}, 1,
         [](QPainter &p, const QRect &r, int) { DrawTaskButton(p, r, QStringLiteral("下载项目")); }},
    };
}

// Here the size is that of one frame, not of a strip, and equals the still buttons' 90 by 28. A
// delay of 10 hundredths over 8 frames makes one round last 0.8 seconds, with each dot lit for
// 0.2.
std::vector<Animation> LegacyBarsAnimations()
{
    return {
        {"images/voq/tasks/btn_upload.gif", {90, 28}, kBusyFrames, 10, BusyPalette(), DrawBusyFrame},
        {"images/voq/tasks/btn_download_project.gif", {90, 28}, kBusyFrames, 10, BusyPalette(), DrawBusyFrame},
    };
}
