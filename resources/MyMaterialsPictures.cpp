// Our own drawings for the user centre's material groups and group materials:
// the create-group card, and the rename and edit badges of the cards.
#include "GeneratedPicture.h"

#include <QPainterPath>

namespace {

void Badge(QPainter &p, const QRect &r, int frame, const QColor &colour)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(frame == 0 ? colour : colour.darker(125));
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
}

// A pencil over a short line.
void DrawRemark(QPainter &p, const QRect &r, int frame)
{
    Badge(p, r, frame, PrimaryColour());
    const QPointF c = QRectF(r).center();
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
    p.drawLine(c + QPointF(-5, 6), c + QPointF(5, 6));
}

// Two sliders: the material's settings.
void DrawModify(QPainter &p, const QRect &r, int frame)
{
    Badge(p, r, frame, QColor(72, 175, 95));
    const QPointF c = QRectF(r).center();
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-5, -3), c + QPointF(5, -3));
    p.drawLine(c + QPointF(-5, 3), c + QPointF(5, 3));
    p.setBrush(Qt::white);
    p.drawEllipse(c + QPointF(-2, -3), 1.8, 1.8);
    p.drawEllipse(c + QPointF(2.5, 3), 1.8, 1.8);
}

// A dashed square with a plus and "新建分组".
void DrawCreateGroup(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(r, QColor(249, 249, 249));
    QPen dash(QColor(190, 190, 190), 2, Qt::DashLine);
    p.setPen(dash);
    p.drawRoundedRect(QRectF(r).adjusted(6, 6, -6, -6), 6, 6);
    const QPointF c(r.center().x(), r.center().y() - 12);
    p.setPen(QPen(PrimaryColour(), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-18, 0), c + QPointF(18, 0));
    p.drawLine(c + QPointF(0, -18), c + QPointF(0, 18));
    p.setPen(QColor(137, 151, 164));
    QFont font = p.font();
    font.setPixelSize(15);
    p.setFont(font);
    p.drawText(QRect(r.left(), r.center().y() + 18, r.width(), 24), Qt::AlignCenter, QStringLiteral("新建分组"));
}

} // namespace

std::vector<Picture> MyMaterialsPictures()
{
    return {
        {"images/voqvr/item/btn_make_remark.png", {2 * 26, 26}, 2, DrawRemark},
        {"images/voqvr/item/btn_modify.png", {2 * 26, 26}, 2, DrawModify},
        {"images/voqvr/item/bg_create_group.png", {169, 169}, 1, DrawCreateGroup},
    };
}
