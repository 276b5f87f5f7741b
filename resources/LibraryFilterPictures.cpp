// The pictures of the library pages' filters: the "更多" arrow, the chip's
// clear button, the popups' close cross, the segment chooser's radio mark,
// the search button and the searcher's separator line.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QPainterPath>

namespace {

const QColor kFilterGrey(137, 151, 162);

// A small down arrow: grey at rest (frame 0), blue under the pointer (frame 1).
void DrawMoreArrow(QPainter &p, const QRect &r, int frame)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(frame == 0 ? kFilterGrey : PrimaryColour(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = QRectF(r).center();
    QPainterPath path;
    path.moveTo(c.x() - 4, c.y() - 2);
    path.lineTo(c.x(), c.y() + 2);
    path.lineTo(c.x() + 4, c.y() - 2);
    p.drawPath(path);
}

// The chip's clear cross in a light box; blue on hover.
void DrawClearChoose(QPainter &p, const QRect &r, int frame)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = frame == 0 ? QColor(187, 187, 187) : PrimaryColour();
    p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap));
    const QRectF c(r.center().x() - 3.5, r.center().y() - 3.5, 7, 7);
    p.drawLine(c.topLeft(), c.bottomRight());
    p.drawLine(c.topRight(), c.bottomLeft());
}

void DrawClosePop(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 150, 150), 1.5, Qt::SolidLine, Qt::RoundCap));
    const QRectF c = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    p.drawLine(c.topLeft(), c.bottomRight());
    p.drawLine(c.topRight(), c.bottomLeft());
}

// Radio mark: an empty ring (frame 0), a blue ring with a dot (frame 1).
void DrawTypeChooser(QPainter &p, const QRect &r, int frame)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(r).adjusted(1, 1, -1, -1);
    p.setPen(QPen(frame == 0 ? QColor(190, 190, 190) : PrimaryColour(), 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(ring);
    if (frame == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(PrimaryColour());
        p.drawEllipse(ring.adjusted(3, 3, -3, -3));
    }
}

// A magnifier on the primary colour, rounded on the right.
void DrawFilterSearchButton(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    back.addRoundedRect(QRectF(r), 4, 4);
    back.addRect(QRectF(r.left(), r.top(), 6, r.height()));
    back.setFillRule(Qt::WindingFill);
    p.fillPath(back.simplified(), PrimaryColour());
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF c(r.center().x() - 2, r.center().y() - 2);
    p.drawEllipse(c, 6, 6);
    p.drawLine(c + QPointF(4.5, 4.5), c + QPointF(9, 9));
}

void DrawFilterSeparator(QPainter &p, const QRect &r, int)
{
    p.fillRect(r, QColor(204, 204, 204));
}

} // namespace

std::vector<Picture> LibraryFilterPictures()
{
    return {
        {"images/voqvr/main/v1/btn_drop_down.png", {2 * 14, 14}, 2, DrawMoreArrow},
        {"images/voqvr/main/v1/btn_clear_choose.png", {2 * 23, 22}, 2, DrawClearChoose},
        {"images/voqvr/main/v1/btn_close_pop.png", {11, 11}, 1, DrawClosePop},
        {"images/voqvr/main/v1/btn_type_chooser.png", {2 * 13, 13}, 2, DrawTypeChooser},
        {"images/voqvr/main/bt_search.png", {40, 32}, 1, DrawFilterSearchButton},
        {"images/voqvr/main/v1/bg_line.png", {1, 30}, 1, DrawFilterSeparator},
    };
}
