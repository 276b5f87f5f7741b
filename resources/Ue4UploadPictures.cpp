// Our own drawings for the small tool windows' title bar and bottom bar (the
// UE4 upload tools): the bars, the minimise and close buttons and the
// two-frame tick box of the format choice.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QLinearGradient>
#include <QPen>

namespace {

void DrawTopBar(QPainter &p, const QRect &r, int)
{
    // The gradient is tied to the rectangle's own corners, so the shading spans the full height
    // whatever the size.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(250, 251, 252));
    g.setColorAt(1, QColor(232, 236, 240));
    p.fillRect(r, g);
    // The accent stripe goes over the gradient and must come after it, or the fill would cover it.
    p.fillRect(QRect(r.left(), r.top(), r.width(), 2), PrimaryColour());
    p.setPen(QColor(205, 210, 216));
    p.drawLine(r.bottomLeft(), r.bottomRight());
}

void DrawBottomBar(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(240, 242, 245));
    p.setPen(QColor(205, 210, 216));
    p.drawLine(r.topLeft(), r.topRight());
}

// Frames: rest, hover, pressed.
QColor ButtonBack(int frame)
{
    // The resting colour has no opacity at all, so the button adds nothing but its sign until the
    // pointer is on it. Any frame above 1 counts as pressed.
    return frame == 0 ? QColor(0, 0, 0, 0) : frame == 1 ? QColor(220, 226, 232) : QColor(200, 208, 216);
}

void DrawMinimise(QPainter &p, const QRect &r, int frame)
{
    SmoothShapes(p);
    p.setPen(Qt::NoPen);
    p.setBrush(ButtonBack(frame));
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 3, 3);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    // In a 24 px frame the bar runs from x = 7 to 17 at y = 14, a little below the middle.
    p.drawLine(QPointF(r.left() + 7, r.center().y() + 3), QPointF(r.right() - 6, r.center().y() + 3));
}

void DrawUe4Close(QPainter &p, const QRect &r, int frame)
{
    SmoothShapes(p);
    p.setPen(Qt::NoPen);
    // Hover and pressed share one red; unlike the minimise button, this one has no shade of its
    // own for pressed.
    p.setBrush(frame == 0 ? QColor(0, 0, 0, 0) : QColor(226, 84, 84));
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 3, 3);
    p.setPen(QPen(frame == 0 ? QColor(90, 90, 90) : Qt::white, 2));
    // Leaves a 10 px square in the middle of a 24 px frame, whose diagonals form the cross.
    const QRectF x = QRectF(r).adjusted(7, 7, -7, -7);
    p.drawLine(x.topLeft(), x.bottomRight());
    p.drawLine(x.topRight(), x.bottomLeft());
}

// Frame 1 an empty box, frame 2 a ticked one.
void DrawUe4Check(QPainter &p, const QRect &r, int frame)
{
    SmoothShapes(p);
    const QRectF box = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    // The frame number counts from 0 here: 0 is the empty box and anything else the ticked one.
    p.setPen(QPen(frame ? PrimaryColour() : QColor(150, 149, 146), 1));
    p.setBrush(frame ? PrimaryColour() : QColor(Qt::white));
    p.drawRoundedRect(box, 2, 2);
    if (!frame)
        return;
    p.setPen(QPen(Qt::white, 2));
    // In a 16 px frame the tick goes from (4.5, 8) down to (7, 11.5) and up to (11.5, 4.5); both
    // strokes must keep the same corner point.
    p.drawLine(QPointF(box.left() + 3, box.center().y()), QPointF(box.center().x() - 1, box.bottom() - 3));
    p.drawLine(QPointF(box.center().x() - 1, box.bottom() - 3), QPointF(box.right() - 3, box.top() + 3));
}

} // namespace

std::vector<Picture> Ue4UploadPictures()
{
    // These sizes are of the whole strip, so 72 px with 3 frames means 24 px for each button.
    return {
        {"images/voq/usersetting/bg_setting_top.png", {567, 30}, 1, DrawTopBar},
        {"images/voq/usersetting/bg_setting_bottom.png", {567, 42}, 1, DrawBottomBar},
        {"images/voq/usersetting/btn_setting_min.png", {72, 24}, 3, DrawMinimise},
        {"images/voq/usersetting/btn_setting_close.png", {72, 24}, 3, DrawUe4Close},
        {"images/voq/usersetting/btn_check_choose.png", {32, 16}, 2, DrawUe4Check},
    };
}
