// Our own drawings for the updater: the update window and its pages, the quit
// question, the progress window and its picture progress bar. Button strips
// have a shade per frame (rest, hover, pressed).
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>

namespace {

const QColor kPanel(38, 44, 52);

// Gives a button's colour for its frame; frame 0 and any unexpected number keep the base. For a
// grey of 200, hover comes to about 236 and pressed to about 169.
QColor Shade(const QColor &base, int frame)
{
    switch (frame) {
    case 1: return base.lighter(118);
    case 2: return base.darker(118);
    default: return base;
    }
}

// The update window's panel (488 x 328, a 4 px soft edge round a rounded
// panel); the progress window (400 x 150) takes its top-left corner, whose
// transparency also shapes it.
void DrawDownloadingBackground(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    // Four faint sheets, each inset 1 px more than the last (0, 1, 2, 3), lie on top of one
    // another. The outermost pixel gets one layer and the fourth gets all four, so the edge
    // darkens towards the panel.
    for (int i = 4; i > 0; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 18));
        p.drawRoundedRect(QRectF(r).adjusted(4 - i, 4 - i, i - 4, i - 4), 8, 8);
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(44, 52, 62));
    g.setColorAt(1, kPanel);
    // The pen is still off from the loop, so the panel gets no outline.
    p.setBrush(g);
    p.drawRoundedRect(QRectF(r).adjusted(4, 4, -4, -4), 6, 6);
    p.setBrush(kPrimary);
    // The accent line lies 40 px down and stops at the soft edge on both sides. It must stay
    // within the top 150 px to show in the progress window too.
    p.drawRect(QRect(r.left() + 4, r.top() + 40, r.width() - 8, 2));
}

void DrawUpdateIcon(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kPrimary);
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
    // Stroke and arrow both scale with the width: at 32 px the pen is 3.2 px wide and the arrow
    // reaches 8 px above and below the centre.
    p.setPen(QPen(Qt::white, r.width() / 10.0, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = QRectF(r).center();
    const double s = r.width() / 4.0;
    p.drawLine(QPointF(c.x(), c.y() - s), QPointF(c.x(), c.y() + s));
    p.drawLine(QPointF(c.x() - s * 0.7, c.y() + s * 0.3), QPointF(c.x(), c.y() + s));
    p.drawLine(QPointF(c.x() + s * 0.7, c.y() + s * 0.3), QPointF(c.x(), c.y() + s));
}

void DrawUpdaterCross(QPainter &p, const QRect &r, const QColor &colour, double width)
{
    Smooth(p);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // Insetting by the full stroke width keeps the round caps, which stick out by half of it,
    // inside the picture. With 1.6 on a 12 px frame the ends lie at 1.6 and 10.4.
    const QRectF c = QRectF(r).adjusted(width, width, -width, -width);
    p.drawLine(c.topLeft(), c.bottomRight());
    p.drawLine(c.topRight(), c.bottomLeft());
}

void DrawUpdaterTextButton(QPainter &p, const QRect &r, int frame, const QColor &base, const QString &text, int pixels)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Shade(base, frame));
    // The corner radius is a fifth of the height, so tall and low buttons look alike: 10.2 at 51
    // px, 4.4 at 22 px, 3 at 15 px.
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), r.height() / 5.0, r.height() / 5.0);
    p.setPen(Qt::white);
    p.setFont(Font(pixels, true));
    p.drawText(r, Qt::AlignCenter, text);
}

void DrawPanel(QPainter &p, const QRect &r, const QColor &fill, double radius)
{
    Smooth(p);
    p.setPen(QPen(QColor(70, 80, 92), 1));
    p.setBrush(fill);
    // The half pixel puts the 1 px border's centre line in the middle of a pixel row; on the edge
    // itself it would straddle two rows and lose its outer half.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void DrawUpdaterLogo(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    // The 70 px square stands 5 px from either side of the 80 px picture.
    const QRect box(r.left() + 5, r.top() + 2, 70, 70);
    p.setPen(Qt::NoPen);
    p.setBrush(kPrimary);
    p.drawRoundedRect(box, 14, 14);
    p.setPen(Qt::white);
    p.setFont(Font(30, true));
    p.drawText(box, Qt::AlignCenter, "VR");
    p.setPen(QColor(200, 210, 220));
    p.setFont(Font(12, false));
    // The caption gets what is left below the square: in a 90 px picture it starts at y = 73 and
    // is 16 px high.
    p.drawText(QRect(r.left(), box.bottom() + 2, r.width(), r.bottom() - box.bottom() - 2), Qt::AlignCenter,
               "VOQVR");
}

void DrawSlider(QPainter &p, const QRect &r, int)
{
    Smooth(p);
    QPainterPath bubble;
    // The body gives up the lowest 6 px to the pointer.
    bubble.addRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() - 6), 4, 4);
    const double mid = r.left() + r.width() / 2.0;
    QPolygonF tip;
    // In a picture 26 px high the body ends at y = 20 and the pointer starts at 18.5, so the two
    // overlap and no seam can open between them.
    tip << QPointF(mid - 5, r.bottom() - 6.5) << QPointF(mid + 5, r.bottom() - 6.5) << QPointF(mid, r.bottom() + 1);
    bubble.addPolygon(tip);
    p.setPen(Qt::NoPen);
    p.setBrush(kPrimary);
    // A path fills by the odd-even rule by default, which would leave the overlap of body and
    // pointer as a hole. Merging them into one outline first prevents that.
    p.drawPath(bubble.simplified());
}

// A piece of the picture progress bar: a rounded cap or a plain middle.
void DrawBarPiece(QPainter &p, const QRect &r, const QColor &colour, int side)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Side 0 is the middle, negative the left cap and positive the right one. The middle has to be
    // a plain rectangle, as it is only 1 px wide.
    if (side == 0) {
        p.drawRect(r);
        return;
    }
    // The cap is round on its outer side and square where it meets the middle.
    QPainterPath path;
    path.addRoundedRect(QRectF(r), r.height() / 2.0, r.height() / 2.0);
    // The rectangle squares off the inner half. For a left cap 12 px wide the integer centre is 5,
    // so the width needs the extra 1 to reach the edge at 12 (5 + 6 + 1); the right cap starts at
    // 0 and needs none.
    path.addRect(side < 0 ? QRectF(r.center().x(), r.top(), r.width() / 2.0 + 1, r.height())
                          : QRectF(r.left(), r.top(), r.width() / 2.0, r.height()));
    // The rounded shape and the rectangle overlap, so they are merged here for the same reason as
    // the slider's bubble.
    p.drawPath(path.simplified());
}

} // namespace

std::vector<Picture> UpdaterPictures()
{
    // The bar lambdas capture these two by copy, and must: the returned pictures hold the lambdas
    // after this function's locals are gone.
    const QColor track(119, 119, 119);
    const QColor fill = kPrimary;
    // Sizes are of the whole strip, written as frame count times frame width; the count that
    // follows must match that factor, or the frames are cut in the wrong places.
    return {
        {"images/update_icon.png", {32, 32}, 1, DrawUpdateIcon},
        {"images/bg_downloading.png", {488, 328}, 1, DrawDownloadingBackground},
        {"images/new/btn_close.png", {3 * 12, 12}, 3,
         [](QPainter &p, const QRect &r, int f) { DrawUpdaterCross(p, r, Shade(QColor(200, 200, 200), f), 1.6); }},
        {"images/new/btn_start_update.png", {3 * 162, 51}, 3,
         [](QPainter &p, const QRect &r, int f) { DrawUpdaterTextButton(p, r, f, kPrimary, "立即更新", 18); }},
        {"images/new/btn_more_detail.png", {70, 20}, 1,
         [](QPainter &p, const QRect &r, int) {
             // A text link without any ground; its one frame means it has no hover look.
             Smooth(p);
             p.setPen(kPrimary);
             p.setFont(Font(12, false));
             p.drawText(r, Qt::AlignCenter, "更多详情 >>");
         }},
        {"images/new/bg_more_detail.png", {359, 125}, 1,
         [](QPainter &p, const QRect &r, int) { DrawPanel(p, r, QColor(248, 248, 248), 4); }},
        {"images/new/btn_logo.png", {80, 90}, 1, DrawUpdaterLogo},
        {"images/new/btn_slider.png", {29, 26}, 1, DrawSlider},
        {"images/new/box_bg.png", {300, 160}, 1,
         [](QPainter &p, const QRect &r, int) { DrawPanel(p, r, QColor(250, 250, 250), 6); }},
        {"images/new/box_btn_close.png", {8, 8}, 1,
         [](QPainter &p, const QRect &r, int) { DrawUpdaterCross(p, r, QColor(140, 140, 140), 1.2); }},
        // The quit question, written into the picture.
        {"images/new/box_txt.png", {168, 34}, 1,
         [](QPainter &p, const QRect &r, int) {
             Smooth(p);
             p.setPen(QColor(60, 60, 60));
             p.setFont(Font(15, false));
             p.drawText(r, Qt::AlignCenter, "确定要退出更新吗？");
         }},
        {"images/new/box_btn_ok.png", {3 * 56, 22}, 3,
         [](QPainter &p, const QRect &r, int f) { DrawUpdaterTextButton(p, r, f, kPrimary, "确定", 12); }},
        {"images/new/box_btn_cancel.png", {3 * 56, 22}, 3,
         [](QPainter &p, const QRect &r, int f) { DrawUpdaterTextButton(p, r, f, QColor(150, 150, 150), "取消", 12); }},
        {"images/btn_back_ht.png", {3 * 55, 15}, 3,
         [](QPainter &p, const QRect &r, int f) { DrawUpdaterTextButton(p, r, f, QColor(90, 100, 112), "后台下载", 10); }},
        {"images/jindu/sys_jindu_bg_left.png", {12, 11}, 1,
         [track](QPainter &p, const QRect &r, int) { DrawBarPiece(p, r, track, -1); }},
        {"images/jindu/sys_jindu_bg_mid.png", {1, 11}, 1,
         [track](QPainter &p, const QRect &r, int) { DrawBarPiece(p, r, track, 0); }},
        {"images/jindu/sys_jindu_bg_right.png", {12, 11}, 1,
         [track](QPainter &p, const QRect &r, int) { DrawBarPiece(p, r, track, 1); }},
        {"images/jindu/sys_jindu_fbg_left.png", {12, 11}, 1,
         [fill](QPainter &p, const QRect &r, int) { DrawBarPiece(p, r, fill, -1); }},
        {"images/jindu/sys_jindu_fbg_mid.png", {1, 11}, 1,
         [fill](QPainter &p, const QRect &r, int) { DrawBarPiece(p, r, fill, 0); }},
        {"images/jindu/sys_jindu_fbg_right.png", {12, 11}, 1,
         [fill](QPainter &p, const QRect &r, int) { DrawBarPiece(p, r, fill, 1); }},
    };
}
