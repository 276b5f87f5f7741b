// Our own drawings for one album's page: the upload card, the drop-down mark
// of its thumbnail-help button, the two upload status icons and the
// take-out-of-album mark of the album's model cards.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QPainterPath>

namespace {

const QColor kAlbumInk(51, 51, 51);
const QColor kAlbumLine(190, 198, 206);

// The upload card: a dashed frame, a cloud with an arrow and "上传模型".
void DrawUploadCard(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.fillRect(r, QColor(248, 250, 252));
    // A 2 pixel pen on a frame inset by 4 covers pixels 3 to 5, so the dashes keep clear of the
    // card's edge.
    QPen dash(kAlbumLine, 2, Qt::DashLine);
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(4, 4, -4, -4), 6, 6);
    // The cloud, the arrow and both texts are placed from this one point, so changing 0.42 moves
    // them together. For the 182 x 178 card it is x 90, y 74.76.
    const QPointF c(r.center().x(), r.top() + r.height() * 0.42);
    QPainterPath cloud;
    cloud.addEllipse(QPointF(c.x() - 18, c.y() + 4), 16, 14);
    cloud.addEllipse(QPointF(c.x() + 2, c.y() - 8), 20, 20);
    cloud.addEllipse(QPointF(c.x() + 22, c.y() + 4), 15, 13);
    cloud.addRoundedRect(QRectF(c.x() - 34, c.y() + 2, 71, 17), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(PrimaryColour());
    p.drawPath(cloud.simplified());
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The cloud reaches from 34 left of c to 37 right of it, so the arrow stands at c.x() + 1,
    // near its real middle. Its two arms reach 9 to either side of that line.
    p.drawLine(QPointF(c.x() + 1, c.y() + 14), QPointF(c.x() + 1, c.y() - 6));
    p.drawLine(QPointF(c.x() - 8, c.y() + 3), QPointF(c.x() + 1, c.y() - 6));
    p.drawLine(QPointF(c.x() + 10, c.y() + 3), QPointF(c.x() + 1, c.y() - 6));
    p.setPen(kAlbumInk);
    p.setFont(Font(15, true));
    // With c.y() at 74.76 the title takes y 108 to 132, below the cloud's lower edge at about 94.
    // The second line starts at 58 = 34 + 24, right where the title's box ends; change the two
    // together.
    p.drawText(QRect(r.left(), int(c.y()) + 34, r.width(), 24), Qt::AlignCenter, QString::fromUtf8("上传模型"));
    p.setPen(QColor(140, 140, 140));
    p.setFont(Font(11, false));
    p.drawText(QRect(r.left(), int(c.y()) + 58, r.width(), 18), Qt::AlignCenter,
               QString::fromUtf8("SKP · MAX · UE4"));
}

// A small downward triangle.
void DrawAlbumDropDown(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kAlbumInk);
    // Leaves a box 8 wide and 4 high in the 12 pixel icon, which the triangle fills exactly.
    const QRectF b = QRectF(r).adjusted(2, 4, -2, -4);
    QPainterPath tri;
    tri.moveTo(b.topLeft());
    tri.lineTo(b.topRight());
    tri.lineTo(b.center().x(), b.bottom());
    tri.closeSubpath();
    p.drawPath(tri);
}

// Uploading: a blue disc with an up arrow.
void DrawUploadDoing(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(PrimaryColour());
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
    // The three strokes are separate lines, so no join is made between them; the round caps are
    // what close the arrow's tip at 8, 4.
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = QRectF(r).center();
    p.drawLine(QPointF(c.x(), c.y() + 4), QPointF(c.x(), c.y() - 4));
    p.drawLine(QPointF(c.x() - 3.5, c.y() - 0.5), QPointF(c.x(), c.y() - 4));
    p.drawLine(QPointF(c.x() + 3.5, c.y() - 0.5), QPointF(c.x(), c.y() - 4));
}

// Waiting: a grey clock.
void DrawUploadWaiting(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(QPen(QColor(150, 150, 150), 1.6));
    p.setBrush(Qt::white);
    // The 1.6 wide ring reaches 0.8 beyond this inset, so it ends 0.7 inside the icon and is not
    // cut off.
    p.drawEllipse(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
    const QPointF c = QRectF(r).center();
    p.setPen(QPen(QColor(110, 110, 110), 1.6, Qt::SolidLine, Qt::RoundCap));
    // The longer hand points straight up and the shorter one a little below the right. With its
    // cap the long one reaches 5.3, just short of the ring's inner edge at 5.7.
    p.drawLine(c, QPointF(c.x(), c.y() - 4.5));
    p.drawLine(c, QPointF(c.x() + 3.5, c.y() + 1));
}

// Take out of the album: a heart with a cross; frame 1 hovered.
void DrawCollectedDelete(QPainter &p, const QRect &r, int frame)
{
    Smooth(p);
    const QRectF b = QRectF(r).adjusted(2, 3, -2, -2);
    QPainterPath heart;
    heart.moveTo(b.center().x(), b.bottom());
    // Starts at the bottom tip, climbs the left side to the notch 30% down, and the next curve
    // mirrors it back to the tip. In a 20 pixel frame the tip is 10, 18 and the notch 10, 7.5. The
    // control points lie outside the box, but the curve is only pulled towards them and gets no
    // further left than about x 4.
    heart.cubicTo(b.left() - 2, b.center().y(), b.left() + 2, b.top() - 2, b.center().x(), b.top() + b.height() * 0.3);
    heart.cubicTo(b.right() - 2, b.top() - 2, b.right() + 2, b.center().y(), b.center().x(), b.bottom());
    p.setPen(Qt::NoPen);
    p.setBrush(frame ? kRed.darker(120) : kRed);
    p.drawPath(heart);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Raised by half a pixel: in a 20 pixel frame the cross is centred on 10, 10 and spans 7 to 13
    // both ways.
    const QPointF c(b.center().x(), b.center().y() - 0.5);
    p.drawLine(QPointF(c.x() - 3, c.y() - 3), QPointF(c.x() + 3, c.y() + 3));
    p.drawLine(QPointF(c.x() + 3, c.y() - 3), QPointF(c.x() - 3, c.y() + 3));
}

} // namespace

std::vector<Picture> CollectionsAlbumPictures()
{
    // Only the last entry has two frames, so its width is doubled and its function reads the frame
    // number; the others leave that parameter unnamed.
    return {
        {"images/voq/collections/bg_file_upload.png", {182, 178}, 1, DrawUploadCard},
        {"images/voq/collections/icon_drop_down.png", {12, 12}, 1, DrawAlbumDropDown},
        {"images/voq/collections/icon_upload_doing.png", {16, 16}, 1, DrawUploadDoing},
        {"images/voq/collections/icon_upload_waiting.png", {16, 16}, 1, DrawUploadWaiting},
        {"images/voq/collections/icon_collected_delete.png", {2 * 20, 20}, 2, DrawCollectedDelete},
    };
}
