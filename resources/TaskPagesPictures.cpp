// Our own drawings for the collaborative task pages: the project and
// component pages' buttons, the component cards' flag and default picture,
// the version cards' round buttons, the name editor's save and cancel, and
// the mini window's task list head, tabs and line icons.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The blue marks a hovered icon button and the dropdown arrow; the green and the grey tell the
// editor's save from its cancel.
const QColor kTaskBlue(64, 145, 208);
const QColor kTaskGrey(150, 158, 166);
const QColor kTaskGreen(60, 170, 90);
// The head, the tabs and the division all fill their ground with this one colour, so that they
// join into a single band. Change it here and not in one of them, or seams show.
const QColor kMiniDark(38, 46, 66);

// DrawGlyph has a case for each of these values and no default, so a new value draws nothing until
// it gets a case there.
enum class Glyph { Folder, Refresh, Download, Cross, Star, Back, Tick, Dropdown, Fold };

// Draws one line icon in the middle of the box, scaled to it, so that the same shapes serve every
// button size. It leaves its own pen and an empty brush on the painter; a caller that goes on
// drawing must set them again.
void DrawGlyph(QPainter &p, const QRectF &box, Glyph glyph, const QColor &colour)
{
    Smooth(p);
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    // The reach from the centre is half the shorter side less 2 px, which keeps the 1.8 px stroke
    // inside the box. A 22 px box gives 9, an 18 px box gives 7; a box of 4 px or less leaves no
    // room for a glyph. The offsets below are fractions of this reach, and negative y is up.
    const qreal a = std::min(box.width(), box.height()) / 2.0 - 2;
    switch (glyph) {
    case Glyph::Folder: {
        QPainterPath path;
        path.moveTo(c.x() - a, c.y() - a * 0.6);
        // The tab covers the left part of the top edge, then slopes down to the lower edge of the
        // body at -0.35.
        path.lineTo(c.x() - a * 0.3, c.y() - a * 0.6);
        path.lineTo(c.x() - a * 0.1, c.y() - a * 0.35);
        path.lineTo(c.x() + a, c.y() - a * 0.35);
        path.lineTo(c.x() + a, c.y() + a * 0.7);
        path.lineTo(c.x() - a, c.y() + a * 0.7);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Glyph::Refresh: {
        const QRectF ring(c.x() - a * 0.8, c.y() - a * 0.8, a * 1.6, a * 1.6);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc starts at 30 degrees and runs 290 to end at 320, which leaves a gap of 70 degrees on
        // the right.
        p.drawArc(ring, 30 * 16, 290 * 16);
        // This is the arc's starting point on the 0.8 radius: 0.8 * cos 30 is 0.69 and 0.8 * sin
        // 30 is 0.4. If the start angle or the radius changes, this point must follow, or the
        // arrow head comes off the ring.
        const QPointF tip(c.x() + a * 0.69, c.y() - a * 0.4);
        p.drawLine(tip, tip + QPointF(-a * 0.45, -a * 0.05));
        p.drawLine(tip, tip + QPointF(a * 0.05, -a * 0.45));
        break;
    }
    case Glyph::Download:
        // The shaft ends at 0.5, where both barbs meet it; the tray line lies apart from it at
        // 0.8.
        p.drawLine(c + QPointF(0, -a * 0.8), c + QPointF(0, a * 0.5));
        p.drawLine(c + QPointF(-a * 0.45, a * 0.05), c + QPointF(0, a * 0.5));
        p.drawLine(c + QPointF(a * 0.45, a * 0.05), c + QPointF(0, a * 0.5));
        p.drawLine(c + QPointF(-a * 0.7, a * 0.8), c + QPointF(a * 0.7, a * 0.8));
        break;
    case Glyph::Cross:
        p.drawLine(c + QPointF(-a * 0.55, -a * 0.55), c + QPointF(a * 0.55, a * 0.55));
        p.drawLine(c + QPointF(a * 0.55, -a * 0.55), c + QPointF(-a * 0.55, a * 0.55));
        break;
    case Glyph::Star: {
        QPainterPath path;
        // Ten points, 36 degrees apart, take turns between the outer radius (even) and the inner
        // one (odd). Starting at -90 degrees puts the first tip straight up, and point 5 is the
        // notch straight below.
        for (int i = 0; i < 10; ++i) {
            const qreal r = i % 2 ? a * 0.4 : a * 0.85;
            const qreal angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF pt(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
            // Only the first point opens the path; closing it below draws the last edge, from
            // point 9 back to point 0.
            i == 0 ? path.moveTo(pt) : path.lineTo(pt);
        }
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Glyph::Back:
        p.drawLine(c + QPointF(-a * 0.7, 0), c + QPointF(a * 0.7, 0));
        p.drawLine(c + QPointF(-a * 0.7, 0), c + QPointF(-a * 0.2, -a * 0.5));
        p.drawLine(c + QPointF(-a * 0.7, 0), c + QPointF(-a * 0.2, a * 0.5));
        break;
    case Glyph::Tick:
        // Both strokes share the corner at (-0.15, 0.45), and their round caps hide the join.
        p.drawLine(c + QPointF(-a * 0.6, 0), c + QPointF(-a * 0.15, a * 0.45));
        p.drawLine(c + QPointF(-a * 0.15, a * 0.45), c + QPointF(a * 0.65, -a * 0.45));
        break;
    case Glyph::Dropdown: {
        QPainterPath path;
        path.moveTo(c + QPointF(-a * 0.6, -a * 0.25));
        path.lineTo(c + QPointF(a * 0.6, -a * 0.25));
        path.lineTo(c + QPointF(0, a * 0.4));
        path.closeSubpath();
        // fillPath uses neither the pen nor the brush set above, so the triangle is solid and has
        // no outline to widen it.
        p.fillPath(path, colour);
        break;
    }
    case Glyph::Fold: {
        // The same solid triangle turned to point right, a little off centre towards its tip.
        QPainterPath path;
        path.moveTo(c + QPointF(-a * 0.3, -a * 0.5));
        path.lineTo(c + QPointF(a * 0.4, 0));
        path.lineTo(c + QPointF(-a * 0.3, a * 0.5));
        path.closeSubpath();
        p.fillPath(path, colour);
        break;
    }
    }
}

// A small square button: frame 0 at rest (grey glyph), frame 1 hovered.
void DrawTaskIconButton(QPainter &p, const QRect &r, int frame, Glyph glyph)
{
    Smooth(p);
    if (frame == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 239, 254));
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    // The inset of 3 px turns a 28 px button into a 22 px glyph box. The pale brush of the hover
    // sheet does no harm here, because DrawGlyph clears the brush before it draws.
    DrawGlyph(p, QRectF(r).adjusted(3, 3, -3, -3), glyph, frame == 1 ? kTaskBlue : QColor(110, 118, 128));
}

// A round button over a version picture: a white glyph on a coloured disc.
void DrawRoundButton(QPainter &p, const QRect &r, int frame, const QColor &colour, Glyph glyph)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    // Any frame but 0 takes the darker disc; the glyph stays white in both.
    p.setBrush(frame ? colour.darker(120) : colour);
    p.drawEllipse(QRectF(r).adjusted(2, 2, -2, -2));
    // On a 32 px button the disc is 28 px wide and the glyph box 18 px, so the glyph reaches at
    // most 7 px from the centre along each axis, well within the disc.
    DrawGlyph(p, QRectF(r).adjusted(7, 7, -7, -7), glyph, Qt::white);
}

// A text button with an icon (80 x 30): frame 0 at rest, frame 1 hovered;
// disabled is a single greyed frame.
void DrawLabelButton(QPainter &p, const QRect &r, int frame, const QString &text, Glyph glyph, bool disabled)
{
    Smooth(p);
    // Disabled is tested first, so the grey fill wins whatever the frame number is.
    const QColor fill = disabled ? QColor(200, 204, 208) : (frame ? kPrimary.darker(115) : kPrimary);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // At a height of 30 the 18 px icon box has 6 px above and below. It ends at x = 22, just where
    // the text area starts.
    DrawGlyph(p, QRectF(r.left() + 4, r.top() + 6, 18, 18), glyph, Qt::white);
    p.setPen(Qt::white);
    p.setFont(Font(12, false));
    // The text is centred in what the icon leaves free: 56 px of an 80 px button, with 2 px spare
    // on the right.
    p.drawText(QRect(r.left() + 22, r.top(), r.width() - 24, r.height()), Qt::AlignCenter, text);
}

// Fills the lower right half of the square, below the diagonal, and leaves the other half
// unpainted.
void DrawMyTaskFlag(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    QPainterPath path;
    // QRect's right() and bottom() name the last pixel, not the edge after it, so the path needs
    // the 1 added to reach the full 12 px.
    path.moveTo(r.right() + 1, r.top());
    path.lineTo(r.right() + 1, r.bottom() + 1);
    path.lineTo(r.left(), r.bottom() + 1);
    path.closeSubpath();
    p.fillPath(path, QColor(240, 140, 40));
}

// The offsets are fixed pixels made for the 128 px picture; they don't scale with the rectangle.
void DrawComponentDefault(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.fillRect(r, QColor(242, 244, 246));
    p.setPen(QPen(QColor(190, 198, 206), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The conversion to QRectF comes first to get the true middle, 64; QRect's own centre would
    // round down to 63.
    const QPointF c = QRectF(r).center();
    // A small house outline.
    QPainterPath house;
    house.moveTo(c + QPointF(-30, -2));
    house.lineTo(c + QPointF(0, -30));
    house.lineTo(c + QPointF(30, -2));
    // A second moveTo starts the walls as a separate line, open at the top, where they end just
    // under the roof.
    house.moveTo(c + QPointF(-22, -8));
    house.lineTo(c + QPointF(-22, 28));
    house.lineTo(c + QPointF(22, 28));
    house.lineTo(c + QPointF(22, -8));
    p.drawPath(house);
    // The door runs from 8 to 28 below the centre, so its foot rests on the floor line.
    p.drawRect(QRectF(c + QPointF(-7, 8), QSizeF(14, 20)));
}

void DrawLight(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    // In a 16 px picture this makes a 10 px circle, from 3 to 13 across and from 1 to 11 down.
    const QRectF box = QRectF(r).adjusted(3, 1, -3, -5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 190, 40));
    p.drawEllipse(box);
    p.setBrush(QColor(120, 120, 120));
    // The grey base starts at y = 10, one pixel up into the bulb, and is painted after it so that
    // no gap shows between them.
    p.drawRect(QRectF(r.center().x() - 2.5, r.bottom() - 5, 6, 4));
}

// The mini window's task list head: a dark band with a light edge below.
void DrawMiniHead(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, kMiniDark);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(70, 82, 110));
}

// A status tab: frame 0 not chosen (grey text), frame 1 chosen (white
// text over a primary underline).
void DrawMiniTab(QPainter &p, const QRect &r, int frame, const QString &text)
{
    Smooth(p);
    p.fillRect(r, kMiniDark);
    p.setFont(Font(12, frame == 1));
    p.setPen(frame == 1 ? Qt::white : QColor(150, 160, 185));
    p.drawText(r, Qt::AlignCenter, text);
    // On a 26 px tab the underline takes rows 23 and 24 and leaves the last row dark; with 6 px
    // off each end it is 48 px long.
    if (frame == 1)
        p.fillRect(QRect(r.left() + 6, r.bottom() - 2, r.width() - 12, 2), kPrimary);
}

void DrawMiniDivision(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, kMiniDark);
    // In a picture 2 px wide the integer centre is the left column, so the light line stands there
    // and the right column stays dark. It stops 4 px short at both ends.
    p.fillRect(QRect(r.center().x(), r.top() + 4, 1, r.height() - 8), QColor(90, 102, 130));
}

// The editor's round save and cancel buttons: frame 0 at rest, 1 hovered.
void DrawEditorButton(QPainter &p, const QRect &r, int frame, bool save)
{
    Smooth(p);
    const QColor colour = save ? kTaskGreen : kTaskGrey;
    p.setPen(Qt::NoPen);
    p.setBrush(frame ? colour.darker(115) : colour);
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
    // The 22 px button leaves a 14 px glyph box, so the tick or cross has a reach of 5.
    DrawGlyph(p, QRectF(r).adjusted(4, 4, -4, -4), save ? Glyph::Tick : Glyph::Cross, Qt::white);
}

// Takes the size of a single frame and works out that of the whole strip, with the frames side by
// side: {28, 28} with 2 frames becomes 56 x 28. The drawing functions treat their rectangle as one
// frame's cell.
Picture Strip(const QString &path, QSize frame, int frames,
              std::function<void(QPainter &, const QRect &, int)> draw)
{
    return {path, QSize(frame.width() * frames, frame.height()), frames, draw};
}

} // namespace

// Nothing is painted here; each entry only pairs a path and size with the function that draws it.
// Functions that already take painter, rectangle and frame go in as they are, and the others are
// wrapped in a lambda that fixes their glyph, colour or text.
std::vector<Picture> TaskPagesPictures()
{
    const QString t = "images/voq/tasks/";
    const QString m = "images/voq/mini/";
    return {
        Strip(t + "btn_drop_down_list.png", {16, 16}, 1,
              [](QPainter &p, const QRect &r, int) { DrawGlyph(p, r, Glyph::Dropdown, kTaskBlue); }),
        Strip(t + "btn_open_dir.png", {28, 28}, 2,
              [](QPainter &p, const QRect &r, int f) { DrawTaskIconButton(p, r, f, Glyph::Folder); }),
        Strip(t + "btn_refresh.png", {28, 28}, 2,
              [](QPainter &p, const QRect &r, int f) { DrawTaskIconButton(p, r, f, Glyph::Refresh); }),
        Strip(t + "btn_return_back.png", {28, 28}, 2,
              [](QPainter &p, const QRect &r, int f) { DrawTaskIconButton(p, r, f, Glyph::Back); }),
        Strip(t + "btn_ok.png", {22, 22}, 2,
              [](QPainter &p, const QRect &r, int f) { DrawEditorButton(p, r, f, true); }),
        Strip(t + "btn_cancel.png", {22, 22}, 2,
              [](QPainter &p, const QRect &r, int f) { DrawEditorButton(p, r, f, false); }),
        Strip(t + "icon_flag_my_task.png", {12, 12}, 1, DrawMyTaskFlag),
        Strip(t + "icon_light.png", {16, 16}, 1, DrawLight),
        Strip(t + "bg_component_default.png", {128, 128}, 1, DrawComponentDefault),
        Strip(t + "btn_open_dir_component.png", {80, 30}, 2,
              [](QPainter &p, const QRect &r, int f) {
                  DrawLabelButton(p, r, f, QStringLiteral("打开目录"), Glyph::Folder, false);
              }),
        Strip(t + "btn_open_dir_disable.png", {80, 30}, 1,
              [](QPainter &p, const QRect &r, int f) {
                  // The single frame makes the frame number meaningless here; the last argument
                  // alone decides the grey look.
                  DrawLabelButton(p, r, f, QStringLiteral("打开目录"), Glyph::Folder, true);
              }),
        Strip(t + "btn_upload_disable.png", {80, 30}, 1,
              [](QPainter &p, const QRect &r, int f) {
                  DrawLabelButton(p, r, f, QStringLiteral("上传组件"), Glyph::Download, true);
              }),
        Strip(t + "btn_download_component.png", {32, 32}, 2,
              [](QPainter &p, const QRect &r, int f) { DrawRoundButton(p, r, f, kPrimary, Glyph::Download); }),
        Strip(t + "btn_delete_component.png", {32, 32}, 2,
              [](QPainter &p, const QRect &r, int f) { DrawRoundButton(p, r, f, kRed, Glyph::Cross); }),
        Strip(t + "btn_set_default.png", {32, 32}, 2,
              [](QPainter &p, const QRect &r, int f) { DrawRoundButton(p, r, f, QColor(240, 160, 40), Glyph::Star); }),
        Strip(m + "tasks/bg_task_head.png", {230, 30}, 1, DrawMiniHead),
        Strip(m + "tasks/btn_task_working.png", {60, 26}, 2,
              [](QPainter &p, const QRect &r, int f) { DrawMiniTab(p, r, f, QStringLiteral("进行中")); }),
        Strip(m + "tasks/btn_task_done.png", {60, 26}, 2,
              [](QPainter &p, const QRect &r, int f) { DrawMiniTab(p, r, f, QStringLiteral("已完成")); }),
        Strip(m + "tasks/btn_refresh_task_list.png", {20, 20}, 1,
              [](QPainter &p, const QRect &r, int) { DrawGlyph(p, r, Glyph::Refresh, QColor(200, 210, 235)); }),
        Strip(m + "tasks/bg_division.png", {2, 26}, 1, DrawMiniDivision),
        Strip(m + "tasks/btn_delete.png", {18, 18}, 2,
              [](QPainter &p, const QRect &r, int f) {
                  // There is no hover sheet on this one, so the change of glyph colour is the only
                  // sign of hovering.
                  DrawGlyph(p, r, Glyph::Cross, f ? kRed : QColor(200, 210, 235));
              }),
        // The fold arrow and the line's hover sheet are the side menu's own pictures.
    };
}
