// Our own drawings for the sibling tool's introduction popup: its title bar
// with the tool's name, a close button, the large introduction picture, the
// "download now" and "official website" buttons and two lines of text, all
// on the popup's dark grey.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>

namespace {

// The lower end of the title bar's gradient in DrawBar.
const QColor kFrandleDark(30, 30, 30);

// Sets the hint, font and pen on the painter and leaves them set, so a caller that draws shapes
// after a text has to choose its pen again. The text is centred unless flags say otherwise; pixels
// is the font size handed to Font.
void FrandleText(QPainter &p, const QRect &r, const QString &text, int pixels, const QColor &colour, bool bold = false,
          int flags = Qt::AlignCenter)
{
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(Font(pixels, bold));
    p.setPen(colour);
    p.drawText(r, flags, text);
}

// Fades from light to dark downwards, then draws the bottom edge last so the gradient cannot cover
// it.
void DrawBar(QPainter &p, const QRect &r, int)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(48, 48, 48));
    g.setColorAt(1, kFrandleDark);
    p.fillRect(r, g);
    // QRect::bottom() is the last row inside the rectangle, so on the 40 pixel bar this line fills
    // row 39.
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(60, 60, 60));
}

// The badge is sized from the height: 22 pixels give a 20 by 20 square one row down, and the name
// starts at 22 + 6 = 28, which leaves it 82 of the 110 pixels.
void DrawFrandleLogo(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(PrimaryColour());
    p.drawRoundedRect(QRectF(r.left(), r.top() + 1, r.height() - 2, r.height() - 2), 4, 4);
    FrandleText(p, QRect(r.left(), r.top(), r.height(), r.height()), "F", 16, Qt::white, true);
    FrandleText(p, r.adjusted(r.height() + 6, 0, 0, 0), "Frandle", 16, Qt::white, true,
                Qt::AlignLeft | Qt::AlignVCenter);
}

// Frame 0 is the grey cross, any other frame the white one. The inset of 3 turns a 14 pixel frame
// into diagonals across the box from 3 to 11.
void DrawFrandleClose(QPainter &p, const QRect &r, int frame)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(frame == 0 ? QColor(170, 170, 170) : Qt::white, 2));
    const QRectF x = QRectF(r).adjusted(3, 3, -3, -3);
    p.drawLine(x.topLeft(), x.bottomRight());
    p.drawLine(x.topRight(), x.bottomLeft());
}

// Paints back to front: background, room, window, play mark, caption. The wall and the caption's
// top are worked out from the width and height alone, so the rectangle has to start at 0,0 for
// them to line up with the lines drawn from its corners.
void DrawFlash(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(r.topLeft(), r.bottomRight());
    sky.setColorAt(0, QColor(18, 52, 70));
    sky.setColorAt(1, QColor(12, 20, 28));
    p.fillRect(r, sky);
    // A room in perspective: floor, back wall and a window of light.
    const QRectF wall(r.width() * 0.28, r.height() * 0.18, r.width() * 0.44, r.height() * 0.5);
    // This pen stays in use for the wall, the four corner lines and the window below.
    p.setPen(QPen(QColor(20, 172, 213, 160), 2));
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawRect(wall);
    // Joining each corner of the picture to the matching corner of the wall gives the depth. At
    // 990 by 428 the wall starts at about 277,77 and measures about 436 by 214.
    p.drawLine(QPointF(r.left(), r.bottom()), wall.bottomLeft());
    p.drawLine(QPointF(r.right(), r.bottom()), wall.bottomRight());
    p.drawLine(QPointF(r.left(), r.top()), wall.topLeft());
    p.drawLine(QPointF(r.right(), r.top()), wall.topRight());
    p.setBrush(QColor(255, 220, 150, 60));
    // Placed by fractions of the wall, so it moves and scales with it: its left edge is at 277.2 +
    // 0.6 * 435.6, about 539.
    p.drawRect(QRectF(wall.left() + wall.width() * 0.6, wall.top() + wall.height() * 0.15, wall.width() * 0.28,
                      wall.height() * 0.5));
    // The play mark of the introduction video.
    const QPointF c = r.center();
    // Without this the bluish pen of the room would outline the disc and the triangle.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawEllipse(c, 38, 38);
    QPainterPath play;
    // The three x offsets, -12, 20 and -12, average to about -1.3, so the triangle's centre of
    // mass lies close to the middle of the disc even though its tip reaches further out than its
    // back.
    play.moveTo(c + QPointF(-12, -18));
    play.lineTo(c + QPointF(20, 0));
    play.lineTo(c + QPointF(-12, 18));
    play.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(play);
    // The top is cut to a whole pixel: 428 * 0.78 = 333.84 gives 333, so the caption takes rows
    // 333 to 372.
    FrandleText(p, QRect(r.left(), int(r.height() * 0.78), r.width(), 40), "Frandle · 设计师的VR内容超级工厂", 24,
         Qt::white, true);
}

// Both frames share shape and text; frames other than 0 use the primary colour made 15 percent
// brighter. The inset of 1 keeps the smoothed edge inside the frame.
void DrawDownNow(QPainter &p, const QRect &r, int frame)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(frame == 0 ? PrimaryColour() : PrimaryColour().lighter(115));
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 6, 6);
    FrandleText(p, r, "立即下载", 18, Qt::white, true);
}

// Draws the text alone and paints no background of its own.
void DrawWebsite(QPainter &p, const QRect &r, int)
{
    FrandleText(p, r, "访问官网 >", 14, PrimaryColour());
}

// Left-aligned like DrawTxt1, so the two lines begin at the same x when their pictures are placed
// one under the other.
void DrawTxt(QPainter &p, const QRect &r, int)
{
    FrandleText(p, r, "一键把SketchUp方案变成可漫游的VR场景", 18, Qt::white, false, Qt::AlignLeft | Qt::AlignVCenter);
}

void DrawTxt1(QPainter &p, const QRect &r, int)
{
    FrandleText(p, r, "材质、灯光与方案，在Frandle里一次完成", 14, QColor(160, 160, 160), false,
         Qt::AlignLeft | Qt::AlignVCenter);
}

// A white card with a grey outline and a coloured title band. The half pixel inset puts the 1
// pixel pen on pixel centres, which keeps the straight edges sharp.
void DrawNotice(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(218, 218, 218), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // Starts one pixel in from the left, top and right so the outline stays visible. The band
    // covers rows 1 to 36 and the title's box rows 0 to 37, so both have their middle at 19.
    p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, 36), PrimaryColour());
    FrandleText(p, QRect(r.left() + 14, r.top(), r.width(), 38), "Frandle", 16, Qt::white, true,
         Qt::AlignLeft | Qt::AlignVCenter);
}

void DrawFrandleStart(QPainter &p, const QRect &r, int frame)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(frame == 0 ? QColor(255, 126, 0) : QColor(255, 150, 40));
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 5, 5);
    FrandleText(p, r, "启动Frandle", 15, Qt::white, true);
}

// Ignores the frame because its table entry has a single one. The inset of 4 leaves a 12 by 12
// cross in the 20 pixel picture.
void DrawNoticeClose(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    const QRectF x = QRectF(r).adjusted(4, 4, -4, -4);
    p.drawLine(x.topLeft(), x.bottomRight());
    p.drawLine(x.topRight(), x.bottomLeft());
}

} // namespace

// Each size is that of the whole strip: {2 * 14, 14} with 2 frames means two crosses of 14 by 14.
// When a frame is added, the width and the frame count have to change together, and the draw
// function has to know the new frame number.
std::vector<Picture> FrandlePictures()
{
    // Prefix of the first eight entries; the last three lie one directory higher and spell their
    // path out.
    const QString v1 = "images/voqvr/plugins/VRFrandle/v1/";
    return {
        {v1 + "bg_bar.png", {990, 40}, 1, DrawBar},
        {v1 + "ic_logo.png", {110, 22}, 1, DrawFrandleLogo},
        {v1 + "btn_close.png", {2 * 14, 14}, 2, DrawFrandleClose},
        {v1 + "bg_flash.png", {990, 428}, 1, DrawFlash},
        {v1 + "btn_down_now.png", {2 * 182, 46}, 2, DrawDownNow},
        {v1 + "btn_offical_website.png", {110, 30}, 1, DrawWebsite},
        {v1 + "ic_txt.png", {400, 26}, 1, DrawTxt},
        {v1 + "ic_txt_1.png", {400, 20}, 1, DrawTxt1},
        // The earlier popup's.
        {"images/voqvr/plugins/VRFrandle/bg_notice.png", {420, 130}, 1, DrawNotice},
        {"images/voqvr/plugins/VRFrandle/btn_notice_close.png", {20, 20}, 1, DrawNoticeClose},
        {"images/voqvr/plugins/VRFrandle/btn_start_up_randle.png", {2 * 140, 40}, 2, DrawFrandleStart},
    };
}
