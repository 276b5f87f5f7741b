// Our own drawings for the older mini window: its title area, tabs and
// application buttons, the main menu's twelve tiles, the bottom bar with its
// transfer and settings buttons, and the backgrounds of the frame.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

// Paints the older mini window's backgrounds, tabs, buttons and menu tiles, and one animated
// button. MiniWindowPictures lists the still pictures with path, size, frame count and drawing
// function, then appends twelve tiles built from kTiles; MiniWindowAnimations lists the moving
// one. Nearly all symbols come from DrawIcon, which the button, tab, tile and transfer drawings
// call with their own box and colour. DrawIcon puts the painter back as it found it, while the
// other drawings leave their pen, brush and font set.
const QColor kMiniText(228, 232, 255);
const QColor kMiniWindowDark(36, 44, 60);
const QColor kDarker(28, 34, 48);
const QColor kMiniLine(64, 75, 93);
// For symbols on the light bottom bar, where the pale kMiniText would hardly show.
const QColor kMiniGrey(120, 125, 129);

// The numeric values are not used anywhere here, so the order is free. Some names share one
// drawing: Plan with Detail, Hall with Building, and Leaf with Tree look the same.
enum Icon { Cube, Team, Group, Plan, Box, Hall, Star, Person, Upload, Photo, News, Mail, Help, Gear, Arrows,
            Shrink, Refresh, Leaf, Building, Map, Tree, Easel, Gamepad, Sofa, Grid, Detail, Texture };

// A simple line icon in the box.
void DrawIcon(QPainter &p, const QRectF &b, Icon icon, const QColor &colour)
{
    // Paired with the restore after the switch, so the pen, font and antialiasing set here do not
    // leak into the caller. Each case must therefore end in break, not return.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The line grows with the box but never gets thinner than 1.2: a 28 wide box gives about 2.3,
    // while a 10 wide one would give 0.83 and is raised.
    p.setPen(QPen(colour, qMax(1.2, b.width() / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = b.center();
    const qreal w = b.width(), h = b.height();
    // There is no default, so an Icon added without a case draws nothing.
    switch (icon) {
    case Cube: {
        QPolygonF top;
        // The top face is a diamond over the upper half of the box. The lines after it add three
        // upright edges and the two lower ones, giving a cube seen from a corner.
        top << QPointF(c.x(), b.top()) << QPointF(b.right(), b.top() + h * 0.25) << QPointF(c.x(), b.top() + h * 0.5)
            << QPointF(b.left(), b.top() + h * 0.25);
        p.drawPolygon(top);
        p.drawLine(QPointF(b.left(), b.top() + h * 0.25), QPointF(b.left(), b.top() + h * 0.75));
        p.drawLine(QPointF(b.right(), b.top() + h * 0.25), QPointF(b.right(), b.top() + h * 0.75));
        p.drawLine(QPointF(c.x(), b.top() + h * 0.5), QPointF(c.x(), b.bottom()));
        p.drawLine(QPointF(b.left(), b.top() + h * 0.75), QPointF(c.x(), b.bottom()));
        p.drawLine(QPointF(b.right(), b.top() + h * 0.75), QPointF(c.x(), b.bottom()));
        break;
    }
    case Team:
    case Group:
    case Person: {
        const int n = icon == Person ? 1 : 2;
        for (int i = 0; i < n; ++i) {
            // A lone person stands in the middle; a pair stands at 30% and 70% of the width.
            const qreal x = n == 1 ? c.x() : b.left() + w * (0.3 + 0.4 * i);
            p.drawEllipse(QPointF(x, b.top() + h * 0.3), w * 0.14, h * 0.14);
            // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half of the
            // ellipse. The rectangle reaches 125% of the height, but the drawn half ends at 90%,
            // inside the box.
            p.drawArc(QRectF(x - w * 0.25, b.top() + h * 0.55, w * 0.5, h * 0.7), 0, 180 * 16);
        }
        // The base line is all that tells Group from Team.
        if (icon == Group)
            p.drawLine(QPointF(b.left(), b.bottom()), QPointF(b.right(), b.bottom()));
        break;
    }
    case Plan:
    case Detail:
        p.drawRect(b.adjusted(w * 0.15, 0, -w * 0.15, 0));
        for (int i = 1; i <= 3; ++i)
            p.drawLine(QPointF(b.left() + w * 0.3, b.top() + h * 0.22 * i), QPointF(b.right() - w * 0.3, b.top() + h * 0.22 * i));
        break;
    case Box:
        p.drawRect(b.adjusted(0, h * 0.3, 0, 0));
        p.drawLine(QPointF(b.left(), b.top() + h * 0.3), QPointF(c.x(), b.top()));
        p.drawLine(QPointF(b.right(), b.top() + h * 0.3), QPointF(c.x(), b.top()));
        break;
    case Hall:
    case Building:
        p.drawRect(b.adjusted(w * 0.15, h * 0.25, -w * 0.15, 0));
        p.drawLine(QPointF(b.left(), b.top() + h * 0.25), QPointF(c.x(), b.top()));
        p.drawLine(QPointF(b.right(), b.top() + h * 0.25), QPointF(c.x(), b.top()));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(b.left() + w * (0.32 + 0.18 * i), b.top() + h * 0.45),
                       QPointF(b.left() + w * (0.32 + 0.18 * i), b.bottom() - h * 0.1));
        break;
    case Star: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten points alternate between the outer radius for even i and the inner one for odd
            // i, 36 degrees apart. Starting at -90 degrees puts the first tip straight up, because
            // y grows downwards. Both radii use the width, so a box that is not square still gets
            // an even star.
            const qreal r = (i % 2 ? 0.22 : 0.5) * w;
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case Upload:
        p.drawLine(QPointF(c.x(), b.bottom() - h * 0.25), QPointF(c.x(), b.top()));
        p.drawLine(QPointF(c.x(), b.top()), QPointF(b.left() + w * 0.2, b.top() + h * 0.3));
        p.drawLine(QPointF(c.x(), b.top()), QPointF(b.right() - w * 0.2, b.top() + h * 0.3));
        p.drawLine(QPointF(b.left(), b.bottom()), QPointF(b.right(), b.bottom()));
        break;
    case Photo:
    case Texture:
        p.drawRect(b.adjusted(0, h * 0.1, 0, -h * 0.1));
        p.drawLine(QPointF(b.left(), b.bottom() - h * 0.25), QPointF(c.x() - w * 0.1, c.y()));
        p.drawLine(QPointF(c.x() - w * 0.1, c.y()), QPointF(b.right(), b.bottom() - h * 0.15));
        // Texture gets an extra slanting line where Photo gets a small circle, which is all that
        // separates the two.
        if (icon == Texture)
            p.drawLine(QPointF(b.left(), c.y()), QPointF(c.x(), b.top() + h * 0.1));
        else
            p.drawEllipse(QPointF(b.right() - w * 0.25, b.top() + h * 0.3), w * 0.08, h * 0.08);
        break;
    case News:
        p.drawRect(b.adjusted(0, h * 0.1, 0, -h * 0.1));
        p.drawRect(QRectF(b.left() + w * 0.15, b.top() + h * 0.25, w * 0.3, h * 0.25));
        p.drawLine(QPointF(c.x() + w * 0.05, b.top() + h * 0.3), QPointF(b.right() - w * 0.15, b.top() + h * 0.3));
        p.drawLine(QPointF(b.left() + w * 0.15, b.top() + h * 0.7), QPointF(b.right() - w * 0.15, b.top() + h * 0.7));
        break;
    case Mail:
        p.drawRect(b.adjusted(0, h * 0.15, 0, -h * 0.15));
        p.drawLine(QPointF(b.left(), b.top() + h * 0.15), c);
        p.drawLine(QPointF(b.right(), b.top() + h * 0.15), c);
        break;
    case Help:
        p.drawEllipse(b);
        // The letter is scaled with the box: a height of 28 gives int(19.6) = 19.
        p.setFont(Font(int(h * 0.7), true));
        p.drawText(b, Qt::AlignCenter, "?");
        break;
    case Gear:
        p.drawEllipse(c, w * 0.18, h * 0.18);
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            // The eight teeth start at 30% of the box, just inside the ring drawn afterwards at
            // 32%, so they join it without a gap.
            p.drawLine(QPointF(c.x() + w * 0.3 * std::cos(a), c.y() + h * 0.3 * std::sin(a)),
                       QPointF(c.x() + w * 0.48 * std::cos(a), c.y() + h * 0.48 * std::sin(a)));
        }
        p.drawEllipse(c, w * 0.32, h * 0.32);
        break;
    case Arrows:
        p.drawLine(QPointF(b.left(), b.top() + h * 0.35), QPointF(b.right(), b.top() + h * 0.35));
        p.drawLine(QPointF(b.right(), b.top() + h * 0.35), QPointF(b.right() - w * 0.25, b.top() + h * 0.15));
        p.drawLine(QPointF(b.right(), b.top() + h * 0.65), QPointF(b.left(), b.top() + h * 0.65));
        p.drawLine(QPointF(b.left(), b.top() + h * 0.65), QPointF(b.left() + w * 0.25, b.top() + h * 0.85));
        break;
    case Shrink:
        p.drawRect(b.adjusted(w * 0.35, 0, 0, -h * 0.35));
        p.drawLine(QPointF(b.left(), b.bottom()), QPointF(c.x(), c.y()));
        p.drawLine(QPointF(c.x(), c.y()), QPointF(c.x() - w * 0.25, c.y()));
        p.drawLine(QPointF(c.x(), c.y()), QPointF(c.x(), c.y() + h * 0.25));
        break;
    case Refresh:
        // The arc starts at 30 degrees and runs 300 degrees anticlockwise, leaving a 60 degree gap
        // centred on the right. The two lines after it form the arrow head near the gap's upper
        // end.
        p.drawArc(b.adjusted(w * 0.1, h * 0.1, -w * 0.1, -h * 0.1), 30 * 16, 300 * 16);
        p.drawLine(QPointF(b.right() - w * 0.12, b.top() + h * 0.1), QPointF(b.right() - w * 0.12, b.top() + h * 0.38));
        p.drawLine(QPointF(b.right() - w * 0.12, b.top() + h * 0.38), QPointF(b.right() - w * 0.4, b.top() + h * 0.38));
        break;
    case Leaf:
    case Tree:
        p.drawEllipse(QRectF(b.left() + w * 0.15, b.top(), w * 0.7, h * 0.65));
        p.drawLine(QPointF(c.x(), b.top() + h * 0.65), QPointF(c.x(), b.bottom()));
        break;
    case Map:
        // The top edge dips by 10% at one third of the width and the bottom edge rises by 10% at
        // two thirds, which suggests a folded sheet.
        p.drawPolygon(QPolygonF() << b.topLeft() << QPointF(b.left() + w / 3, b.top() + h * 0.1)
                                  << QPointF(b.left() + 2 * w / 3, b.top()) << b.topRight() << b.bottomRight()
                                  << QPointF(b.left() + 2 * w / 3, b.bottom() - h * 0.1)
                                  << QPointF(b.left() + w / 3, b.bottom()) << b.bottomLeft());
        break;
    case Easel:
        p.drawRect(QRectF(b.left(), b.top(), w, h * 0.6));
        p.drawLine(QPointF(c.x(), b.top() + h * 0.6), QPointF(b.left() + w * 0.2, b.bottom()));
        p.drawLine(QPointF(c.x(), b.top() + h * 0.6), QPointF(b.right() - w * 0.2, b.bottom()));
        break;
    case Gamepad:
        p.drawRoundedRect(b.adjusted(0, h * 0.2, 0, -h * 0.2), w * 0.2, h * 0.2);
        p.drawLine(QPointF(b.left() + w * 0.2, c.y()), QPointF(b.left() + w * 0.4, c.y()));
        p.drawLine(QPointF(b.left() + w * 0.3, c.y() - h * 0.1), QPointF(b.left() + w * 0.3, c.y() + h * 0.1));
        p.drawEllipse(QPointF(b.right() - w * 0.25, c.y()), w * 0.05, h * 0.05);
        break;
    case Sofa:
        p.drawRoundedRect(QRectF(b.left(), c.y() - h * 0.1, w, h * 0.4), 2, 2);
        p.drawRect(QRectF(b.left() + w * 0.15, b.top() + h * 0.15, w * 0.7, h * 0.3));
        break;
    case Grid:
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                p.drawRect(QRectF(b.left() + i * w * 0.55, b.top() + j * h * 0.55, w * 0.45, h * 0.45));
        break;
    }
    p.restore();
}

// A square icon button: frame 0 at rest, 1 hovered.
void DrawMiniIconButton(QPainter &p, const QRect &r, int frame, Icon icon)
{
    if (frame == 1) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    // A margin of 20% on each side turns a 22 pixel button into a 13.2 pixel icon. DrawGreyIcon
    // uses the same margins, so grey and live buttons match in size.
    DrawIcon(p, QRectF(r).adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2), icon,
             frame == 1 ? QColor(Qt::white) : kMiniText);
}

// Takes no frame, since a grey button has a single look and does not react to the mouse.
void DrawGreyIcon(QPainter &p, const QRect &r, Icon icon)
{
    DrawIcon(p, QRectF(r).adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2), icon,
             QColor(110, 116, 128));
}

// A tab of the title area (its name is the tab's tool tip): frame 2
// hovered, 3 chosen.
void DrawMiniWindowTab(QPainter &p, const QRect &r, int frame, Icon icon, bool grey)
{
    // The frame value counts from zero here: 0 gets no ground, 1 a faint wash, and 2 a stronger
    // one with a bar in the main colour.
    if (frame == 1)
        p.fillRect(r, QColor(255, 255, 255, 25));
    if (frame == 2) {
        p.fillRect(r, QColor(255, 255, 255, 45));
        // bottom() is the last row inside the rectangle, so bottom() - 2 with height 3 covers
        // exactly the last three rows, 33 to 35 in a 36 high tab.
        p.fillRect(QRect(r.left(), r.bottom() - 2, r.width(), 3), PrimaryColour());
    }
    // Grey wins over the frame, so a grey tab keeps its dull icon whatever frame is asked for.
    const QColor colour = grey ? QColor(105, 112, 126) : (frame == 2 ? QColor(Qt::white) : kMiniText);
    // QRect::center() is a whole pixel: in a 38 wide tab it is 18, so the 20 pixel icon covers 8
    // to 28.
    DrawIcon(p, QRectF(r.center().x() - 10, r.top() + 7, 20, 20), icon, colour);
}

// The avatar's default picture: a person on a light ground.
void DrawMiniAvatar(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(r, QColor(214, 226, 234));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 178, 196));
    const QRectF f(r);
    p.drawEllipse(QPointF(f.center().x(), f.top() + f.height() * 0.38), f.width() * 0.18, f.height() * 0.18);
    // Reaches 132% of the height, so the picture's lower edge cuts the ellipse and leaves the
    // shoulders.
    p.drawEllipse(QRectF(f.left() + f.width() * 0.18, f.top() + f.height() * 0.62, f.width() * 0.64, f.height() * 0.7));
}

// Opaque outside a circle, in the colour of the title area around the avatar.
void DrawAvatarMask(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(QRectF(r));
    QPainterPath circle;
    circle.addEllipse(QRectF(r).adjusted(3, 3, -3, -3));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(37, 51, 77));
    // Subtracting the circle leaves the middle unpainted, so whatever lies under the mask can show
    // there.
    p.drawPath(outside.subtracted(circle));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(90, 110, 145), 2));
    // Follows the same circle as the hole, so the two pixel rim covers its edge evenly, one pixel
    // to each side. Both insets must change together.
    p.drawEllipse(QRectF(r).adjusted(3, 3, -3, -3));
}

// A tile of the main menu: frame 0 at rest, 1 hovered.
void DrawMenuTile(QPainter &p, const QRect &r, int frame, Icon icon, const QString &name)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(frame == 1 ? PrimaryColour() : kMiniLine, 1));
    p.setBrush(frame == 1 ? QColor(50, 62, 84) : QColor(44, 53, 72));
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps the straight
    // sides crisp.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    // The rows are fixed for a 68 high tile: the icon takes 10 to 38 and the name 44 to 64. A
    // longer name gets no second row.
    DrawIcon(p, QRectF(r.center().x() - 14, r.top() + 10, 28, 28), icon, frame == 1 ? PrimaryColour() : kMiniText);
    p.setPen(frame == 1 ? QColor(Qt::white) : kMiniText);
    p.setFont(Font(12, false));
    p.drawText(QRect(r.left(), r.top() + 44, r.width(), 20), Qt::AlignCenter, name);
}

void DrawTopBackground(QPainter &p, const QRect &r, int)
{
    // kMiniWindowDark is the second colour here, the first of bg_middle.png and the whole of
    // bg_midd_ex.png, so changing the constant alters all three together.
    FillVertical(p, r, QColor(38, 54, 82), kMiniWindowDark);
    p.fillRect(QRect(r.left(), r.top() + 28, r.width(), 1), QColor(255, 255, 255, 20));
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kMiniLine);
}

void DrawTitleLogo(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(PrimaryColour());
    p.drawRoundedRect(QRectF(r.left(), r.top() + 1, 14, 14), 3, 3);
    p.setPen(Qt::white);
    p.setFont(Font(10, true));
    p.drawText(QRect(r.left(), r.top() + 1, 14, 14), Qt::AlignCenter, "V");
    p.setPen(kMiniText);
    p.setFont(Font(12, true));
    // The text starts four pixels after the 14 pixel badge, and the width is cut by the same 18 so
    // the box ends at the picture's edge.
    p.drawText(QRect(r.left() + 18, r.top(), r.width() - 18, r.height()), Qt::AlignVCenter | Qt::AlignLeft, "VOQVR");
}

void DrawMiniSeparator(QPainter &p, const QRect &r, int)
{
    // A dark column with a lighter one beside it looks like an engraved groove. Only two columns
    // are painted, which matches the width of 2 in the table.
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), QColor(20, 26, 38));
    p.fillRect(QRect(r.left() + 1, r.top(), 1, r.height()), QColor(70, 84, 110));
}

void DrawBottomBackground(QPainter &p, const QRect &r, int)
{
    FillVertical(p, r, QColor(238, 240, 244), QColor(222, 225, 231));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(200, 204, 212));
}

void DrawOnlineIcon(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 180, 90));
    p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
}

// The transfer button on the light bottom bar: arrows up and down.
void DrawTransferButton(QPainter &p, const QRect &r, int)
{
    DrawIcon(p, QRectF(r).adjusted(4, 4, -4, -4), Arrows, kMiniGrey);
}

void DrawSettingButton(QPainter &p, const QRect &r, int frame)
{
    // Hovering changes only the gear's colour; the ground stays unpainted in both frames.
    DrawIcon(p, QRectF(r).adjusted(3, 3, -3, -3), Gear, frame == 1 ? PrimaryColour() : kMiniGrey);
}

// The transfer button while something transfers: its arrows over a ring
// whose lit arc goes round.
void DrawTransferringFrame(QPainter &p, const QRect &r, int frame)
{
    // Keeps the ring's edges free of blended shades, so ground, ring and arc use just the three
    // colours listed in MiniWindowAnimations. DrawIcon sets antialiasing again for the arrows
    // alone.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r, QColor(230, 233, 238));
    p.setPen(QPen(QColor(190, 196, 206), 2));
    p.drawEllipse(QRectF(r).adjusted(2, 2, -2, -2));
    p.setPen(QPen(PrimaryColour(), 2));
    // Negative angles go clockwise in Qt, so the lit quarter advances 45 degrees a frame: frame 0
    // starts at 0, frame 1 at -45. After eight steps it is back where it began, so the loop closes
    // without a jump.
    p.drawArc(QRectF(r).adjusted(2, 2, -2, -2), -frame * 45 * 16, 90 * 16);
    DrawIcon(p, QRectF(r).adjusted(6, 6, -6, -6), Arrows, PrimaryColour());
}

// Holds a pointer to a string literal, which lives as long as the program, so copies of a TileSpec
// can be kept freely.
struct TileSpec {
    Icon icon;
    const char *name;
};

// Tile n of the main menu, in the order of its keys 316, 303, 304, 305, 306,
// 307, 308, 301, 309, 310, 302, 400.
const TileSpec kTiles[12] = {
    {Star, "我的收藏"}, {Building, "建筑模型"}, {Map, "规划模型"},  {Tree, "景观园林"},
    {Easel, "展览道具"}, {Gamepad, "工业游戏"}, {Sofa, "室内空间"}, {Cube, "商品模型"},
    {Grid, "其他单品"},  {Detail, "节点详图"},  {Texture, "材质贴图"}, {Help, "帮助中心"},
};

} // namespace

// Builds a new list on each call. Colours passed straight to a drawing call, such as
// PrimaryColour() in the left strip's lambda, are read when the picture is drawn, not when the
// list is made.
std::vector<Picture> MiniWindowPictures()
{
    const QString m = "images/voq/mini/";
    const QString gray = "images/voq/bogus/gray/";
    // A lambda that makes a lambda: the outer one fixes the icon and the grey flag, the inner one
    // has the three-argument form the table needs. The inner one copies both values because the
    // outer call's parameters are gone by the time it draws.
    auto tab = [](Icon icon, bool grey) {
        return [icon, grey](QPainter &p, const QRect &r, int f) { DrawMiniWindowTab(p, r, f, icon, grey); };
    };
    auto icon = [](Icon which) {
        return [which](QPainter &p, const QRect &r, int f) { DrawMiniIconButton(p, r, f, which); };
    };
    auto greyIcon = [](Icon which) { return [which](QPainter &p, const QRect &r, int) { DrawGreyIcon(p, r, which); }; };
    std::vector<Picture> all = {
        {m + "bg_top.png", {280, 168}, 1, DrawTopBackground},
        {m + "bg_midd_ex.png", {280, 640}, 1, [](QPainter &p, const QRect &r, int) { p.fillRect(r, kMiniWindowDark); }},
        {m + "bg_middle.png", {280, 400}, 1,
         [](QPainter &p, const QRect &r, int) { FillVertical(p, r, kMiniWindowDark, kDarker); }},
        {m + "bg_mini_left_fix.png", {4, 640}, 1,
         [](QPainter &p, const QRect &r, int) { FillVertical(p, r, PrimaryColour(), QColor(14, 120, 150)); }},
        {m + "bg_bottom.png", {280, 33}, 1, DrawBottomBackground},
        {"images/voq/common/bg_title.png", {99, 16}, 1, DrawTitleLogo},
        {"images/voq/common/btn_withdraw.png", {2 * 31, 24}, 2, icon(Shrink)},
        {"images/voq/common/bg_separated.png", {2, 27}, 1, DrawMiniSeparator},
        {m + "btn_app_1.png", {2 * 22, 22}, 2, icon(Star)},
        {gray + "application2.png", {22, 22}, 1, greyIcon(Person)},
        {gray + "application3.png", {22, 22}, 1, greyIcon(Upload)},
        {gray + "application4.png", {22, 22}, 1, greyIcon(Photo)},
        {m + "btn_app_5.png", {2 * 22, 22}, 2, icon(News)},
        {m + "btn_comments.png", {2 * 22, 22}, 2, icon(Mail)},
        {m + "btn_menu1.png", {3 * 38, 36}, 3, tab(Cube, false)},
        {m + "btn_menu6.png", {3 * 38, 36}, 3, tab(Team, false)},
        {m + "btn_menu4.png", {3 * 38, 36}, 3, tab(Box, false)},
        {gray + "top_menu2.png", {38, 36}, 1, tab(Group, true)},
        {gray + "top_menu3.png", {38, 36}, 1, tab(Plan, true)},
        {gray + "top_menu5.png", {38, 36}, 1, tab(Hall, true)},
        {m + "bg_default_avatar.png", {67, 67}, 1, DrawMiniAvatar},
        {m + "bg_avatar_circle.png", {67, 67}, 1, DrawAvatarMask},
        {m + "icon_online_user.png", {10, 10}, 1, DrawOnlineIcon},
        {m + "btn_transfer_history.png", {22, 22}, 1, DrawTransferButton},
        {m + "btn_open_setting.png", {2 * 22, 22}, 2, DrawSettingButton},
        {m + "btn_refresh.png", {22, 22}, 1,
         [](QPainter &p, const QRect &r, int) { DrawIcon(p, QRectF(r).adjusted(4, 4, -4, -4), Refresh, kMiniText); }},
    };
    // The limit must match the size of kTiles. The index becomes part of the path, so entry 0 is
    // menu/btn_menu0.png with the star and entry 11 is menu/btn_menu11.png with the help icon;
    // reordering kTiles changes which picture each path shows.
    for (int i = 0; i < 12; ++i) {
        // A copy made for each round, which the lambda then copies again, so no drawing depends on
        // the loop variable.
        const TileSpec tile = kTiles[i];
        all.push_back({m + QString("menu/btn_menu%1.png").arg(i), {2 * 72, 68}, 2,
                       [tile](QPainter &p, const QRect &r, int f) {
                           // The name is stored as UTF-8 bytes and must be decoded as such, or the
                           // Chinese text would come out garbled.
                           DrawMenuTile(p, r, f, tile.icon, QString::fromUtf8(tile.name));
                       }});
    }
    return all;
}

std::vector<Animation> MiniWindowAnimations()
{
    // The three colours repeat those of DrawTransferringFrame in order of use: ground, ring and
    // lit arc. A colour changed in one place needs the same change in the other.
    return {
        {"images/voq/mini/btn_transfering.gif", {22, 22}, 8, 12,
         {QColor(230, 233, 238), QColor(190, 196, 206), PrimaryColour()}, DrawTransferringFrame},
    };
}
