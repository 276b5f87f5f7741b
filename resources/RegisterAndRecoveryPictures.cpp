// Our own drawings for the registration and password-recovery pages and the
// forgot-password dialog: the verify-code and drop-down icons, the dialog's
// three step strips and its success mark.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Paints each picture of the list at the end, where an entry gives a path, the size of the whole
// strip, a frame count and a paint function. The generator splits the strip by the frame count and
// calls the function with one frame's rectangle and an index from 0, so shapes are placed relative
// to r. The three step functions turn that index into a StepLook and hand over to DrawStep. The
// shield, a finished step and the success mark share DrawRegisterTick.
const QColor kIconGrey(170, 180, 188);
const QColor kPending(204, 210, 216);
const QColor kPendingText(160, 168, 176);
const QColor kDoneText(110, 160, 180);

// The three points are fractions of r, so the tick scales with its box, but the pen width does
// not: the shield passes 1.5 for an 8 by 9 box, the success mark 6 for a 36 by 36 one.
void DrawRegisterTick(QPainter &p, const QRectF &r, const QColor &colour, qreal width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF tick;
    tick << QPointF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.52)
         << QPointF(r.left() + r.width() * 0.42, r.top() + r.height() * 0.74)
         << QPointF(r.left() + r.width() * 0.8, r.top() + r.height() * 0.3);
    p.drawPolyline(tick);
}

// A shield with a tick: the code inputs.
void DrawVerifyCodeIcon(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    QPainterPath shield;
    // Fixed sizes for a 16 pixel cell: the shield runs from 2.5 to 13.5 across and from 1.5 to
    // 14.5 down.
    const qreal l = r.left() + 2.5, t = r.top() + 1.5, w = 11, h = 13;
    shield.moveTo(l + w / 2, t);
    shield.lineTo(l + w, t + 2.5);
    shield.lineTo(l + w, t + 6.5);
    // The two curves meet in the bottom point and mirror each other, with control points 2 to the
    // right and 2 to the left of the middle; change them together.
    shield.cubicTo(l + w, t + 10, l + w / 2 + 2, t + h - 1, l + w / 2, t + h);
    shield.cubicTo(l + w / 2 - 2, t + h - 1, l, t + 10, l, t + 6.5);
    shield.lineTo(l, t + 2.5);
    shield.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kIconGrey);
    p.drawPath(shield);
    DrawRegisterTick(p, QRectF(l + 1.5, t + 2, w - 3, h - 4), Qt::white, 1.5);
}

// A small chevron pointing down: the role chooser's arrow.
void DrawRegisterDropDown(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(QColor(153, 153, 153), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF chevron;
    // QRect::right() and bottom() name the last pixel, here 11 and 7 for 12 by 8, so the points
    // are (1.5, 1.5), (5.5, 6) and (10.5, 1.5).
    chevron << QPointF(r.left() + 1.5, r.top() + 1.5) << QPointF(r.center().x() + 0.5, r.bottom() - 1)
            << QPointF(r.right() - 0.5, r.top() + 1.5);
    p.drawPolyline(chevron);
}

// One step of the dialog: a numbered circle and its name. pending grey,
// current in the primary colour, done with a tick.
enum StepLook { Pending, Current, Done };

void DrawStep(QPainter &p, const QRect &r, StepLook look, int number, const QString &name)
{
    Smooth(p);
    // In a cell 40 high the centre is row 19, so the circle spans 5 to 33 down and 4 to 32 across,
    // and the name starts at 42.
    const QRectF circle(r.left() + 4, r.center().y() - 14, 28, 28);
    const QColor mark = look == Pending ? kPending : PrimaryColour();
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawEllipse(circle);
    if (look == Done) {
        DrawRegisterTick(p, circle.adjusted(6, 6, -6, -6), Qt::white, 2.2);
    } else {
        // The circle was filled with NoPen, and text drawn without a pen does not appear.
        p.setPen(Qt::white);
        p.setFont(Font(16, true));
        p.drawText(circle, Qt::AlignCenter, QString::number(number));
    }
    p.setPen(look == Pending ? kPendingText : look == Current ? PrimaryColour() : kDoneText);
    p.setFont(Font(18, look == Current));
    p.drawText(QRectF(circle.right() + 10, r.top(), r.right() - circle.right() - 10, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, name);
}

// Frame 1 current, 2 done.
void DrawEnterMobileStep(QPainter &p, const QRect &r, int frame)
{
    DrawStep(p, r, frame == 0 ? Current : Done, 1, QString::fromUtf8("输入手机号"));
}

// Frame 1 pending, 2 current, 3 done.
void DrawNewPasswordStep(QPainter &p, const QRect &r, int frame)
{
    // The index picks the look directly, so the frame count of 3 in the list must not exceed the
    // length of this array.
    const StepLook looks[] = {Pending, Current, Done};
    DrawStep(p, r, looks[frame], 2, QString::fromUtf8("设置新密码"));
}

// Frame 1 pending, 2 reached.
void DrawDoneStep(QPainter &p, const QRect &r, int frame)
{
    // The last step has no ticked look: once reached it keeps its number 3 in the current style.
    DrawStep(p, r, frame == 0 ? Pending : Current, 3, QString::fromUtf8("完成"));
}

void DrawDoneMark(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    // In the 100 pixel picture the pale halo is 96 wide, the solid disc 72 and the tick's box 36.
    const QRectF outer = QRectF(r).adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 172, 213, 40));
    p.drawEllipse(outer);
    p.setBrush(PrimaryColour());
    p.drawEllipse(outer.adjusted(12, 12, -12, -12));
    DrawRegisterTick(p, outer.adjusted(30, 30, -30, -30), Qt::white, 6);
}

} // namespace

std::vector<Picture> RegisterAndRecoveryPictures()
{
    return {
        {"images/voqvr/login/v1/ic_verify_code.png", {16, 16}, 1, DrawVerifyCodeIcon},
        {"images/voqvr/login/v1/ic_drop_down.png", {12, 8}, 1, DrawRegisterDropDown},
        {"images/voqvr/login/btn_enter_mobile.png", {2 * 200, 40}, 2, DrawEnterMobileStep},
        {"images/voqvr/login/btn_set_new_psw.png", {3 * 200, 40}, 3, DrawNewPasswordStep},
        {"images/voqvr/login/btn_done.png", {2 * 200, 40}, 2, DrawDoneStep},
        {"images/voqvr/login/ic_done_succ.png", {100, 100}, 1, DrawDoneMark},
    };
}
