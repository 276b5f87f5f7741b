// Our own drawings for the main window: the notice bubble's icons and its
// three limit pictures (with the link text where the notice puts its hot
// spot), the tray menu's help icon, the fold and combo arrows, and the round
// avatar masks with the default avatars.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Paints the main window's small pictures with QPainter and hands them out as a table.
// MainWindowPictures pairs each path with a size, a frame count and a drawing function that is run
// later with a painter and a target rectangle. Fixed looks are plain functions, while LimitNotice,
// DownArrow and RoundMask build a lambda around their settings, so one routine serves several
// entries. Every drawing measures from the rectangle it is given, and none restores the painter's
// pen, brush or font afterwards.
const QColor kLink(120, 214, 240);

void DrawNoticeOk(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 190, 110));
    p.drawEllipse(QRectF(r).adjusted(2, 2, -2, -2));
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF tick;
    // The tick's offsets are absolute, chosen for the 30 by 30 size in the table; another size
    // would need new points.
    tick << QPointF(r.left() + 9, r.top() + 15.5) << QPointF(r.left() + 13.5, r.top() + 20)
         << QPointF(r.left() + 21.5, r.top() + 11);
    p.drawPolyline(tick);
}

void DrawNoticeError(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(227, 45, 45));
    p.drawEllipse(QRectF(r).adjusted(2, 2, -2, -2));
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
    // QRect::right() is left + width - 1, so at width 30 the stroke runs from 10.5 to 29 - 9.5 =
    // 19.5, evenly about the middle at 15.
    p.drawLine(QPointF(r.left() + 10.5, r.top() + 10.5), QPointF(r.right() - 9.5, r.bottom() - 9.5));
    p.drawLine(QPointF(r.right() - 9.5, r.top() + 10.5), QPointF(r.left() + 10.5, r.bottom() - 9.5));
}

// A limit picture: a dark rounded band, the message on the first line, and on
// the second line "请联系" before the link text "客服" at the hot spot.
std::function<void(QPainter &, const QRect &, int)> LimitNotice(const QString &message, QPoint link,
                                                                const QString &after)
{
    // Captured by value because the drawing runs after LimitNotice has returned and its reference
    // parameters may be gone.
    return [message, link, after](QPainter &p, const QRect &r, int) {
        Smooth(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(3, 3, 3, 200));
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setFont(Font(14));
        p.setPen(QColor(253, 253, 253));
        p.drawText(QRect(r.left(), r.top() + 10, r.width(), 22), Qt::AlignCenter, message);
        // The link offset counts from the picture's corner. With {77, 40} the box covers x 77 to
        // 108 and y 40 to 56, and the texts on both sides are placed from it, so moving it moves
        // the whole second line.
        const QRect spot(r.left() + link.x(), r.top() + link.y(), 32, 17);
        const QString before = QString::fromUtf8("请联系");
        // The metrics must be taken after the font is set, since the width of the leading text
        // decides where it starts. An advance of 42 would put it at 77 - 42 - 2 = 33, ending two
        // pixels before the link.
        const QFontMetrics metrics(p.font());
        p.drawText(QRect(spot.left() - metrics.horizontalAdvance(before) - 2, spot.top(), 80, spot.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, before);
        p.drawText(QRect(spot.right() + 3, spot.top(), r.width(), spot.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   after);
        // Underlining goes on a separate font set last, so that only the link text gets the line.
        QFont underlined = Font(14);
        underlined.setUnderline(true);
        p.setFont(underlined);
        p.setPen(kLink);
        p.drawText(spot, Qt::AlignCenter, QString::fromUtf8("客服"));
    };
}

void DrawHelpIcon(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(PrimaryColour());
    p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(Qt::white);
    p.setFont(Font(12, true));
    p.drawText(r, Qt::AlignCenter, "?");
}

std::function<void(QPainter &, const QRect &, int)> DownArrow(const QColor &colour, qreal inset)
{
    return [colour, inset](QPainter &p, const QRect &r, int) {
        Smooth(p);
        p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPolygonF arrow;
        // In a 12 by 9 picture with inset 1.5 the points are (1.5, 2.7), (6, 5.75) and (10.5,
        // 2.7). The + 1 on the right makes up for QRect::right() being one short, which keeps both
        // arms equal.
        arrow << QPointF(r.left() + inset, r.top() + r.height() * 0.3)
              << QPointF(r.left() + r.width() / 2.0, r.bottom() - r.height() * 0.25)
              << QPointF(r.right() + 1 - inset, r.top() + r.height() * 0.3);
        p.drawPolyline(arrow);
    };
}

// Opaque in the surface colour outside a centred circle, transparent inside.
std::function<void(QPainter &, const QRect &, int)> RoundMask(const QColor &surface, qreal inset)
{
    return [surface, inset](QPainter &p, const QRect &r, int) {
        Smooth(p);
        QPainterPath outside;
        outside.addRect(QRectF(r));
        QPainterPath circle;
        // An inset of 3 in 46 pixels leaves a hole 40 across; an inset of 0 lets the circle touch
        // the edges, so only the corners are painted. The hole itself is left as it was.
        circle.addEllipse(QRectF(r).adjusted(inset, inset, -inset, -inset));
        p.setPen(Qt::NoPen);
        p.setBrush(surface);
        p.drawPath(outside.subtracted(circle));
    };
}

void DrawMainAvatar(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    const QRectF f(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 226, 234));
    p.drawRect(f);
    p.setBrush(QColor(160, 178, 192));
    // Heights are scaled by the width too, so the figure keeps its proportions only in a square
    // picture, as both table entries are.
    const qreal w = f.width();
    p.drawEllipse(QPointF(f.center().x(), f.top() + w * 0.38), w * 0.18, w * 0.18);
    QPainterPath body;
    // The ellipse runs from 62% to 122% of the width, past the lower edge, so only its upper part
    // shows as shoulders.
    body.addEllipse(QRectF(f.left() + w * 0.18, f.top() + w * 0.62, w * 0.64, w * 0.6));
    p.drawPath(body);
}

} // namespace

std::vector<Picture> MainWindowPictures()
{
    // PrimaryColour() is read here for the arrow and mask entries and kept in their lambdas,
    // whereas DrawHelpIcon reads it at each drawing.
    return {
        {"images/voqvr/notice/ic_notice.png", {30, 30}, 1, DrawNoticeOk},
        {"images/voqvr/notice/ic_notice_error.png", {30, 30}, 1, DrawNoticeError},
        {"images/voqvr/notice/bg_notice_msg_001.png", {280, 72}, 1,
         LimitNotice(QString::fromUtf8("您的素材数量已达上限"), {77, 40}, QString::fromUtf8("提升额度"))},
        {"images/voqvr/notice/bg_notice_msg_002.png", {283, 75}, 1,
         LimitNotice(QString::fromUtf8("您的场景下载次数已用完"), {70, 43}, QString::fromUtf8("获取更多次数"))},
        {"images/voqvr/notice/bg_notice_msg_003.png", {280, 74}, 1,
         LimitNotice(QString::fromUtf8("会员素材数量已达上限"), {132, 41}, QString::fromUtf8("升级"))},
        {"images/sys_about.png", {16, 16}, 1, DrawHelpIcon},
        {"images/voqvr/main/v1/ic_fold_off.png", {12, 9}, 1, DownArrow(QColor(253, 253, 253), 1.5)},
        {"images/voqvr/main/v1/ic_fold_on.png", {12, 9}, 1, DownArrow(PrimaryColour(), 1.5)},
        {"images/voqvr/item/ic_drop_down.png", {12, 9}, 1, DownArrow(QColor(60, 68, 74), 1.5)},
        {"images/voqvr/item/v1_160707/btn_drop_down.png", {12, 9}, 1, DownArrow(QColor(38, 46, 52), 1.5)},
        {"images/voqvr/avatar/bg_default_avatar_mask.png", {46, 46}, 1, RoundMask(PrimaryColour(), 3)},
        {"images/voqvr/avatar/bg_default_avatar_mask_80_gray.png", {80, 80}, 1, RoundMask(QColor(242, 242, 242), 0)},
        {"images/voqvr/avatar/bg_default_avatar_small.png", {46, 46}, 1, DrawMainAvatar},
        {"images/voqvr/avatar/bg_default_avatar.png", {80, 80}, 1, DrawMainAvatar},
    };
}
