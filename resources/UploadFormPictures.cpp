// The pictures of the material upload form: the info icons of the two size
// rows with their hint bubbles, the ratio lock, the unit (also the publishing
// form's) and the multiplication sign between the size fields. Its close
// button is the publishing form's drawing.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QPainterPath>

namespace {

void DrawInfo(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 182, 192));
    p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(Qt::white);
    p.setFont(Font(r.height() - 4, true));
    p.drawText(r, Qt::AlignCenter, "?");
}

// Two rings of a chain: frame 0 apart (unlocked), frame 1 joined (locked).
void DrawRelation(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    const bool locked = frame == 1;
    p.setPen(QPen(locked ? PrimaryColour() : QColor(170, 182, 192), 2));
    p.setBrush(Qt::NoBrush);
    const QPointF c(r.left() + r.width() / 2.0, r.top() + r.height() / 2.0);
    const qreal gap = locked ? 3.0 : 6.0;
    p.drawRoundedRect(QRectF(c.x() - gap - 8, c.y() - 4, 10, 8), 4, 4);
    p.drawRoundedRect(QRectF(c.x() + gap - 2, c.y() - 4, 10, 8), 4, 4);
    if (locked)
        p.drawLine(QPointF(c.x() - 4, c.y()), QPointF(c.x() + 4, c.y()));
}

// A dark bubble with its pointer at the bottom left (the info icon lies
// below it) and its lines of text.
void DrawHint(QPainter &p, const QRect &r, const QStringList &lines)
{
    Smooth(p);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -8.5), 4, 4);
    QPainterPath pointer;
    pointer.moveTo(r.left() + 1, r.bottom() - 12);
    pointer.lineTo(r.left() + 14, r.bottom() - 8.5);
    pointer.lineTo(r.left() + 1.5, r.bottom() + 0.5);
    pointer.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 66, 72, 235));
    p.drawPath(bubble.united(pointer));
    p.setPen(QColor(240, 243, 245));
    p.setFont(Font(12));
    int y = r.top() + 7;
    for (const QString &line : lines) {
        p.drawText(QRect(r.left() + 10, y, r.width() - 16, 18), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 19;
    }
}

void DrawUnitMm(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QColor(123, 126, 129));
    p.setFont(Font(12));
    p.drawText(r, Qt::AlignLeft | Qt::AlignBottom, "mm");
}

void DrawTimes(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(QColor(137, 150, 163), 1.5, Qt::SolidLine, Qt::RoundCap));
    const QRectF b = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    p.drawLine(b.topLeft(), b.bottomRight());
    p.drawLine(b.topRight(), b.bottomLeft());
}

} // namespace

std::vector<Picture> UploadFormPictures()
{
    const QString dir = "images/voqvr/item/v1_160707/";
    return {
        {dir + "btn_info.png", {14, 14}, 1, DrawInfo},
        {dir + "btn_is_relation.png", {2 * 30, 20}, 2, DrawRelation},
        {dir + "bg_is_relation_info.png", {300, 86}, 1,
         [](QPainter &p, const QRect &r, int) {
             DrawHint(p, r, {QString::fromUtf8("贴图长宽：贴图在场景中铺贴时的大小。"),
                             QString::fromUtf8("锁定时改动长或宽，另一边按裁剪图片的"),
                             QString::fromUtf8("比例随之改变；点锁可解除。")});
         }},
        {dir + "bg_size_info.png", {300, 54}, 1,
         [](QPainter &p, const QRect &r, int) {
             DrawHint(p, r, {QString::fromUtf8("材质规格：实物的长和宽(毫米，两位小数)；"),
                             QString::fromUtf8("墙漆填写每桶可以涂刷的面积(平方米)。")});
         }},
        // Two equal frames: the size row's unit is a two-frame button.
        {dir + "ic_unit_mm.png", {2 * 22, 16}, 2, DrawUnitMm},
        {dir + "ic_multiplication_sign.png", {10, 10}, 1, DrawTimes},
    };
}
