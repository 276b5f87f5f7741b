// Our own drawings for the side windows of the older client: the transfer
// history pop-up (bars, side tabs, tool and row buttons, type icons), the
// user news box (title bar, window buttons, "open all" and "ignore all"),
// the separator of the settings title bar, and the avatar ring and default
// avatar of the older avatar widget. Two-frame strips: frame 0 at rest,
// frame 1 under the mouse.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPen>

namespace {

// Paints the pictures of the list at the end; the generator calls the listed function once for
// each frame, with that frame's rectangle and index. Pictures that differ in a label, a symbol or
// a direction are thin wrappers around a shared function such as DrawToolButton, DrawRowIconButton
// or DrawArrowIcon. The painter's state is saved and restored around each call, so functions leave
// their pen, brush and font set. Straight borders are filled rectangles one pixel thick; since
// QRect's right() and bottom() name the last column and row, they stay inside the cell.
const QColor kSideBlue(34, 119, 227);
const QColor kSideInk(90, 98, 110);

// Keeps the painter's font family and sets size, in pixels, and weight outright, so a bold setting
// from before does not carry over. It sets the pen too, so callers need not restore one after
// drawing shapes.
void SideText(QPainter &p, const QRect &r, const QString &text, const QColor &ink, int size, bool bold = false)
{
    QFont font = p.font();
    font.setPixelSize(size);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter, text);
}

// ----- Transfer history -------------------------------------------------------

void DrawTopLeft(QPainter &p, const QRect &r, int)
{
    // The three top pieces use the same pair of colours and the same height of 30, so they join
    // without a visible step; change them together.
    FillVertical(p, r, QColor(250, 251, 253), QColor(226, 231, 238));
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), QColor(170, 170, 170));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(170, 170, 170));
}

// Has the top border alone. A side line here would show inside the bar wherever this piece meets a
// neighbour.
void DrawTopMiddle(QPainter &p, const QRect &r, int)
{
    FillVertical(p, r, QColor(250, 251, 253), QColor(226, 231, 238));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(170, 170, 170));
}

void DrawTopRight(QPainter &p, const QRect &r, int)
{
    FillVertical(p, r, QColor(250, 251, 253), QColor(226, 231, 238));
    // The border sits on the last column, x 3 of a piece 4 wide, as the mirror of the left piece.
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), QColor(170, 170, 170));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(170, 170, 170));
}

// Borders on three sides and none on top, so the piece continues the window area above it instead
// of closing it off.
void DrawWindowBottom(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(255, 255, 255));
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(170, 170, 170));
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), QColor(170, 170, 170));
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), QColor(170, 170, 170));
}

void DrawCloseCross(QPainter &p, const QRect &r, int frame)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The red ground stops one row above the bottom of the cell, so 28 of its 29 rows are filled.
    if (frame == 1)
        p.fillRect(r.adjusted(0, 0, 0, -1), QColor(232, 17, 35));
    p.setPen(QPen(frame == 1 ? QColor(255, 255, 255) : kSideInk, 1.6, Qt::SolidLine, Qt::RoundCap));
    // QRectF gives the exact middle, (15, 14.5) for a 30 by 29 cell, so the cross has equal arms
    // around it; QRect::center() would round to (14, 14).
    const QPointF c = QRectF(r).center();
    p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
    p.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
}

// Shared by both bar pictures, which differ in their title alone. The left edge of the text box
// moves in by 14 pixels while the right stays, so a longer title has the rest of the bar before it
// is cut.
void DrawInnerBar(QPainter &p, const QRect &r, const QString &title)
{
    FillVertical(p, r, QColor(240, 242, 246), QColor(226, 230, 236));
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(214, 218, 224));
    QFont font = p.font();
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(68, 68, 68));
    p.drawText(r.adjusted(14, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
}

// The title is part of the picture, so the program cannot translate or restyle it when running.
// The same holds for the other labels in this file.
void DrawInnerBarDownload(QPainter &p, const QRect &r, int)
{
    DrawInnerBar(p, r, QStringLiteral("下载"));
}

void DrawInnerBarUpload(QPainter &p, const QRect &r, int)
{
    DrawInnerBar(p, r, QStringLiteral("上传"));
}

void DrawToolButton(QPainter &p, const QRect &r, int frame, const QString &label)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(180, 188, 200));
    p.setBrush(frame == 1 ? QColor(230, 239, 254) : QColor(251, 252, 253));
    // Half a pixel inwards puts the one pixel outline on pixel centres, so its straight edges stay
    // sharp: a 56 by 22 cell gets an outline from 0.5 to 55.5 across.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    SideText(p, r, label, QColor(51, 51, 51), 12);
}

void DrawSideStart(QPainter &p, const QRect &r, int frame)
{
    DrawToolButton(p, r, frame, QStringLiteral("开始"));
}

void DrawSideDelete(QPainter &p, const QRect &r, int frame)
{
    DrawToolButton(p, r, frame, QStringLiteral("删除"));
}

void DrawTitleBar(QPainter &p, const QRect &r, int)
{
    FillVertical(p, r, QColor(249, 250, 252), QColor(238, 240, 244));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(225, 225, 225));
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(225, 225, 225));
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QColor(110, 110, 110));
    // The column heads sit at fixed places: name from 72 to 192, size 260 to 320, state 320 to
    // 472, actions 472 to 537 of 538 pixels. Rows shown under this bar have to use the same
    // columns, or the heads no longer stand over them.
    p.drawText(QRect(r.left() + 72, r.top(), 120, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("名称"));
    p.drawText(QRect(r.left() + 260, r.top(), 60, r.height()), Qt::AlignCenter, QStringLiteral("大小"));
    p.drawText(QRect(r.left() + 320, r.top(), 152, r.height()), Qt::AlignCenter, QStringLiteral("状态"));
    p.drawText(QRect(r.left() + 472, r.top(), 65, r.height()), Qt::AlignCenter, QStringLiteral("操作"));
}

// A tick box: frame 0 empty, frame 1 ticked.
void DrawChooser(QPainter &p, const QRect &r, int frame)
{
    p.setRenderHint(QPainter::Antialiasing);
    // In a 14 pixel cell the box runs from 1.5 to 12.5, and the tick is placed by fractions of
    // that 11 pixel side.
    const QRectF box = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QColor(150, 160, 175));
    p.setBrush(frame == 1 ? kSideBlue : QColor(255, 255, 255));
    p.drawRoundedRect(box, 2, 2);
    if (frame != 1)
        return;
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    // For the second frame, measured from its own left edge, the tick goes from about (3.9, 7)
    // through (6.2, 9.8) to (10.3, 4.6).
    tick.moveTo(box.left() + box.width() * 0.22, box.center().y());
    tick.lineTo(box.left() + box.width() * 0.43, box.bottom() - box.height() * 0.25);
    tick.lineTo(box.right() - box.width() * 0.2, box.top() + box.height() * 0.28);
    // drawPath also fills an open path with the current brush. That brush is still the blue of the
    // box, so the filled corner of the tick does not show; another brush set before this line
    // would make it visible.
    p.drawPath(tick);
}

// As wide as the column title bar, 538 pixels, so the band covers the same columns. The darker
// last row parts it from the row below.
void DrawRecordHover(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(234, 243, 255));
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(200, 222, 250));
}

void DrawLeftHover(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(226, 236, 250));
    // The blue bar lies over the pale ground, so it has to be filled second.
    p.fillRect(QRect(r.left(), r.top(), 3, r.height()), kSideBlue);
}

// Draws one of three outline symbols, chosen by kind: 0 the bin, 1 the folder, and any other value
// the restart arrow. The mouse changes just the ink, from grey to blue; the ground stays
// transparent in both frames.
void DrawRowIconButton(QPainter &p, const QRect &r, int frame, int kind)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = frame == 1 ? kSideBlue : QColor(120, 128, 140);
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Keeps the bin and the folder as outlines; drawRect and drawPath would otherwise fill them.
    p.setBrush(Qt::NoBrush);
    // In a 20 pixel cell this leaves a 13 pixel square from 3.5 to 16.5, which the three symbols
    // share so that they look equally large.
    const QRectF a = QRectF(r).adjusted(3.5, 3.5, -3.5, -3.5);
    if (kind == 0) { // delete: a bin
        // The lid is a line at 5.5, the handle a short one at 3.5, and the body a box from 7 down
        // to 16.5, set in by 1.5 at each side.
        p.drawLine(QPointF(a.left(), a.top() + 2), QPointF(a.right(), a.top() + 2));
        p.drawLine(QPointF(a.center().x() - 2, a.top()), QPointF(a.center().x() + 2, a.top()));
        p.drawRect(QRectF(a.left() + 1.5, a.top() + 3.5, a.width() - 3, a.height() - 3.5));
    } else if (kind == 1) { // open folder
        QPainterPath folder;
        // Starts at the lower left and goes clockwise: up the side, along the tab for 40 percent
        // of the width, down a 2 pixel slope, then around the rest.
        folder.moveTo(a.left(), a.bottom());
        folder.lineTo(a.left(), a.top() + 1);
        folder.lineTo(a.left() + a.width() * 0.4, a.top() + 1);
        folder.lineTo(a.left() + a.width() * 0.5, a.top() + 3);
        folder.lineTo(a.right(), a.top() + 3);
        folder.lineTo(a.right(), a.bottom());
        folder.closeSubpath();
        p.drawPath(folder);
    } else { // restart: a circular arrow
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
        // starts at 60 degrees and sweeps 280, ending at 340, which leaves a gap of 80 degrees on
        // the right where the short stroke below stands.
        p.drawArc(a, 60 * 16, 280 * 16);
        p.drawLine(QPointF(a.right() - 1, a.top() + 1), QPointF(a.right() - 1, a.top() + 5));
    }
}

// The last argument here and in the next two functions is the kind that DrawRowIconButton tests,
// so renumbering has to happen in both places.
void DrawDeleteRow(QPainter &p, const QRect &r, int frame)
{
    DrawRowIconButton(p, r, frame, 0);
}

void DrawOpenDir(QPainter &p, const QRect &r, int frame)
{
    DrawRowIconButton(p, r, frame, 1);
}

void DrawStartTransfer(QPainter &p, const QRect &r, int frame)
{
    DrawRowIconButton(p, r, frame, 2);
}

void DrawFolderIcon(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(214, 160, 40));
    p.setBrush(QColor(252, 206, 92));
    QPainterPath folder;
    // In the 22 pixel icon the folder covers 2.5 to 19.5 across and 4.5 to 18.5 down. Its tab is a
    // fixed 6 pixels with a 2 pixel slope, not a share of the width as in the row button.
    const QRectF a = QRectF(r).adjusted(2.5, 4.5, -2.5, -3.5);
    folder.moveTo(a.left(), a.bottom());
    folder.lineTo(a.left(), a.top());
    folder.lineTo(a.left() + 6, a.top());
    folder.lineTo(a.left() + 8, a.top() + 2);
    folder.lineTo(a.right(), a.top() + 2);
    folder.lineTo(a.right(), a.bottom());
    folder.closeSubpath();
    p.drawPath(folder);
}

void DrawFileIcon(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(120, 140, 170));
    p.setBrush(QColor(244, 248, 255));
    const QRectF a = QRectF(r).adjusted(4.5, 2.5, -4.5, -2.5);
    QPainterPath page;
    page.moveTo(a.left(), a.top());
    page.lineTo(a.right() - 4, a.top());
    // Cuts the upper right corner by 4 pixels both ways, the turned-down corner of a page.
    page.lineTo(a.right(), a.top() + 4);
    page.lineTo(a.right(), a.bottom());
    page.lineTo(a.left(), a.bottom());
    page.closeSubpath();
    p.drawPath(page);
    p.setPen(kSideBlue);
    // Three lines of writing, 3 pixels apart: at 9.5, 12.5 and 15.5 in the 22 pixel icon, where
    // the page ends at 19.5.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(a.left() + 3, a.top() + 7 + 3 * i), QPointF(a.right() - 3, a.top() + 7 + 3 * i));
}

// One drawing for both directions: tip and tail change places and the barbs change sign. In a 14
// by 15 cell the download arrow runs from 1 down to 12 with barbs back to 8, the upload arrow from
// 12 up to 1 with barbs back to 5.
void DrawArrowIcon(QPainter &p, const QRect &r, bool down)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kSideBlue, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QRectF a = QRectF(r).adjusted(2, 1, -2, -1);
    const qreal cx = a.center().x();
    const qreal tip = down ? a.bottom() - 2 : a.top();
    const qreal tail = down ? a.top() : a.bottom() - 2;
    p.drawLine(QPointF(cx, tail), QPointF(cx, tip));
    const qreal back = down ? -4 : 4;
    p.drawLine(QPointF(cx, tip), QPointF(cx - 4, tip + back));
    p.drawLine(QPointF(cx, tip), QPointF(cx + 4, tip + back));
    // The ground line stays at the bottom for both directions, which is why the arrow ends 2
    // pixels above it.
    p.drawLine(QPointF(a.left(), a.bottom()), QPointF(a.right(), a.bottom()));
}

void DrawDownloadIcon(QPainter &p, const QRect &r, int)
{
    DrawArrowIcon(p, r, true);
}

void DrawUploadIcon(QPainter &p, const QRect &r, int)
{
    DrawArrowIcon(p, r, false);
}

void DrawFinishedIcon(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 176, 90));
    // The unequal margins turn the 14 by 15 cell into a 13 by 13 square, so the ellipse is a true
    // circle.
    const QRectF a = QRectF(r).adjusted(0.5, 1, -0.5, -1);
    p.drawEllipse(a);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(a.left() + 3.5, a.center().y());
    tick.lineTo(a.left() + 6, a.bottom() - 3.5);
    tick.lineTo(a.right() - 3, a.top() + 3.5);
    // The tick is an open path that drawPath fills as well; the brush is still the green of the
    // disc, so the fill does not show.
    p.drawPath(tick);
}

// ----- User news box ----------------------------------------------------------

void DrawNewsTop(QPainter &p, const QRect &r, int)
{
    // The picture has two parts: a title area of 32 rows and, in the 60 pixel picture, 28 rows
    // below it. The height must stay above 32, or the lower part has no room.
    FillVertical(p, QRect(r.left(), r.top(), r.width(), 32), QColor(248, 250, 253), QColor(228, 234, 243));
    FillVertical(p, QRect(r.left(), r.top() + 32, r.width(), r.height() - 32), QColor(242, 245, 249),
                 QColor(234, 238, 244));
    // The dividing line takes the first row of the lower part, so it has to come after both
    // gradients.
    p.fillRect(QRect(r.left(), r.top() + 32, r.width(), 1), QColor(210, 216, 226));
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(200, 206, 216));
    // The outer frame comes after the bottom line, so the two lower corners take the frame's
    // colour.
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), QColor(178, 178, 178));
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), QColor(178, 178, 178));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(178, 178, 178));
    // A folded paper sign before the greeting.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kSideBlue);
    p.setBrush(QColor(255, 255, 255));
    // The sign ends at 21.5 down, inside the title area, and its right edge is at 24.5; text laid
    // over the picture has to start beyond that.
    p.drawRect(QRectF(r.left() + 11.5, r.top() + 8.5, 13, 13));
    p.drawLine(QPointF(r.left() + 14, r.top() + 13), QPointF(r.left() + 22, r.top() + 13));
    p.drawLine(QPointF(r.left() + 14, r.top() + 17), QPointF(r.left() + 22, r.top() + 17));
}

void DrawNewsMini(QPainter &p, const QRect &r, int frame)
{
    if (frame == 1)
        p.fillRect(r, QColor(214, 222, 236));
    p.setPen(QPen(kSideInk, 1.5));
    // The line lies below the middle: in a 27 by 16 cell it runs from x 8 to 18 at y 9.5.
    p.drawLine(QPointF(r.center().x() - 5, r.center().y() + 2.5), QPointF(r.center().x() + 5, r.center().y() + 2.5));
}

void DrawNewsClose(QPainter &p, const QRect &r, int frame)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (frame == 1)
        p.fillRect(r, QColor(232, 17, 35));
    p.setPen(QPen(frame == 1 ? Qt::white : kSideInk, 1.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = QRectF(r).center();
    // Arms of 4, shorter than the 5 in DrawCloseCross, because this cell is 16 high: the cross
    // spans 4 to 12.
    p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
    p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
}

// Two styles in one function: primary gives a filled button with white text, otherwise a pale one
// with dark text. Both share the shape and the text size, so the two buttons match when they stand
// side by side.
void DrawNewsButton(QPainter &p, const QRect &r, int frame, const QString &label, bool primary)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = primary ? (frame == 1 ? QColor(20, 150, 185) : PrimaryColour())
                                : (frame == 1 ? QColor(230, 239, 254) : QColor(251, 252, 253));
    // The primary outline is worked out from the fill and so darkens with it under the mouse; the
    // pale button keeps one fixed outline.
    p.setPen(primary ? fill.darker(115) : QColor(150, 149, 146));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    SideText(p, r, label, primary ? QColor(255, 255, 255) : QColor(51, 51, 51), 12);
}

void DrawOpenAll(QPainter &p, const QRect &r, int frame)
{
    DrawNewsButton(p, r, frame, QStringLiteral("全部打开"), true);
}

void DrawIgnoreAll(QPainter &p, const QRect &r, int frame)
{
    DrawNewsButton(p, r, frame, QStringLiteral("全部忽略"), false);
}

// Uses the frame colour and the 600 pixel width of DrawNewsTop, so the side lines meet when the
// pieces stand above one another. The lighter top line marks the edge towards the content.
void DrawSideNewsBottom(QPainter &p, const QRect &r, int)
{
    FillVertical(p, r, QColor(246, 247, 249), QColor(236, 238, 242));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(220, 220, 220));
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(178, 178, 178));
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), QColor(178, 178, 178));
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), QColor(178, 178, 178));
}

} // namespace

std::vector<Picture> SideWindowPictures()
{
    // Sizes are for the whole strip, so 2 * 30 means two cells of 30. Functions that ignore their
    // index are listed with one frame. The paths are the names by which the program loads the
    // pictures, so their spelling can change only together with each place that uses them.
    return {
        {"images/voq/tranfer_history/bg_top_left.png", {4, 30}, 1, DrawTopLeft},
        {"images/voq/tranfer_history/bg_top_midd.png", {4, 30}, 1, DrawTopMiddle},
        {"images/voq/tranfer_history/bg_top_right.png", {4, 30}, 1, DrawTopRight},
        {"images/voq/tranfer_history/bg_bottom.png", {680, 5}, 1, DrawWindowBottom},
        {"images/voq/tranfer_history/btn_close_window.png", {2 * 30, 29}, 2, DrawCloseCross},
        {"images/voq/tranfer_history/bg_inner_bar_download.png", {136, 32}, 1, DrawInnerBarDownload},
        {"images/voq/tranfer_history/bg_inner_bar_upload.png", {136, 32}, 1, DrawInnerBarUpload},
        {"images/voq/tranfer_history/btn_start.png", {2 * 56, 22}, 2, DrawSideStart},
        {"images/voq/tranfer_history/btn_delete.png", {2 * 56, 22}, 2, DrawSideDelete},
        {"images/voq/tranfer_history/bg_title_bar.png", {538, 26}, 1, DrawTitleBar},
        {"images/voq/tranfer_history/mbtn_chooser.png", {2 * 14, 14}, 2, DrawChooser},
        {"images/voq/tranfer_history/bg_record_item_hover.png", {538, 40}, 1, DrawRecordHover},
        {"images/voq/tranfer_history/bg_left_item_hover.png", {136, 28}, 1, DrawLeftHover},
        {"images/voq/tranfer_history/btn_delete_row.png", {2 * 20, 20}, 2, DrawDeleteRow},
        {"images/voq/tranfer_history/btn_open_dir.png", {2 * 20, 20}, 2, DrawOpenDir},
        {"images/voq/tranfer_history/btn_start_transfer.png", {2 * 20, 20}, 2, DrawStartTransfer},
        {"images/voq/tranfer_history/icon_folder_transfer.png", {22, 22}, 1, DrawFolderIcon},
        {"images/voq/tranfer_history/icon_file_transfer.png", {22, 22}, 1, DrawFileIcon},
        {"images/voq/tranfer_history/icon_download.png", {14, 15}, 1, DrawDownloadIcon},
        {"images/voq/tranfer_history/icon_upload.png", {14, 15}, 1, DrawUploadIcon},
        {"images/voq/tranfer_history/icon_finished.png", {14, 15}, 1, DrawFinishedIcon},
        {"images/voq/user_news/bg_top.png", {600, 60}, 1, DrawNewsTop},
        {"images/voq/user_news/mbtn_mini_window.png", {2 * 27, 16}, 2, DrawNewsMini},
        {"images/voq/user_news/mbtn_close_window.png", {2 * 27, 16}, 2, DrawNewsClose},
        {"images/voq/user_news/mbtn_open_all.png", {2 * 80, 22}, 2, DrawOpenAll},
        {"images/voq/user_news/mbtn_ignor_all.png", {2 * 80, 22}, 2, DrawIgnoreAll},
        {"images/voq/user_news/bg_bottom.png", {600, 12}, 1, DrawSideNewsBottom},
    };
}
