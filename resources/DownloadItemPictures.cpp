// The download tiles' own pictures: the open-folder and toll download
// buttons, the "downloaded" sheets of the three file kinds, the drag picture,
// the import button, the default-drag choosers and the drop-down chooser.
#include "GeneratedPicture.h"
#include "PictureKit.h"

#include <QFont>
#include <QPainterPath>

namespace {

// A round button with a sign; frame 1 (index 0) rest, later frames darker.
void DrawRound(QPainter &p, const QRect &r, int frame, const QColor &colour,
               const std::function<void(QPainter &, const QPointF &)> &sign)
{
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(frame ? colour.darker(100 + 20 * frame) : colour);
    p.drawEllipse(QRectF(r).adjusted(2, 2, -2, -2));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    sign(p, QRectF(r).center());
}

void Folder(QPainter &p, const QPointF &c)
{
    QPainterPath path;
    path.moveTo(c + QPointF(-8, -5));
    path.lineTo(c + QPointF(-3, -5));
    path.lineTo(c + QPointF(-1, -3));
    path.lineTo(c + QPointF(8, -3));
    path.lineTo(c + QPointF(8, 6));
    path.lineTo(c + QPointF(-8, 6));
    path.closeSubpath();
    p.drawPath(path);
}

void Arrow(QPainter &p, const QPointF &c)
{
    p.drawLine(c + QPointF(0, -7), c + QPointF(0, 6));
    p.drawLine(c + QPointF(-5, 1), c + QPointF(0, 6));
    p.drawLine(c + QPointF(5, 1), c + QPointF(0, 6));
}

void Coin(QPainter &p, const QPointF &c)
{
    Arrow(p, c + QPointF(-3, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 196, 0));
    p.drawEllipse(c + QPointF(7, -6), 4.5, 4.5);
}

// A "downloaded" file sheet: the kind's sheet with a green tick in a corner.
void DrawDownloadedSheet(QPainter &p, const QRect &r, const QColor &tint, const QString &kind)
{
    Smooth(p);
    const QRectF sheet = QRectF(r).adjusted(r.width() * 0.18, r.height() * 0.1, -r.width() * 0.18, -r.height() * 0.1);
    p.setPen(QPen(tint.darker(120), 1.5));
    p.setBrush(QColor(250, 255, 250));
    p.drawRect(sheet);
    const QRectF band(sheet.left(), sheet.center().y(), sheet.width(), sheet.height() * 0.28);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRect(band);
    p.setFont(Font(int(band.height() * 0.7), true));
    p.setPen(Qt::white);
    p.drawText(band, Qt::AlignCenter, kind);
    const QPointF c(sheet.right() - 4, sheet.bottom() - 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 170, 80));
    p.drawEllipse(c, 9, 9);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(c + QPointF(-4, 0), c + QPointF(-1, 3));
    p.drawLine(c + QPointF(-1, 3), c + QPointF(4, -3));
}

// The UE4 tile's "downloaded" sheet: the tile's import button sits at its
// bottom left (x 5..29, y 51..75) and its open and delete buttons along its
// top, so the sheet stands right of the import button with its kind's band
// between them, green for downloaded, and no tick of its own to pile on it.
void DrawDownloadedUe4Sheet(QPainter &p, const QRect &r)
{
    Smooth(p);
    const QRectF sheet(r.left() + r.width() * 0.4, r.top() + r.height() * 0.1, r.width() * 0.5, r.height() * 0.8);
    p.setPen(QPen(QColor(90, 90, 90).darker(120), 1.5));
    p.setBrush(QColor(250, 255, 250));
    p.drawRect(sheet);
    const QRectF band(sheet.left(), r.top() + r.height() * 0.47, sheet.width(), r.height() * 0.18);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 170, 80));
    p.drawRect(band);
    p.setFont(Font(int(band.height() * 0.7), true));
    p.setPen(Qt::white);
    p.drawText(band, Qt::AlignCenter, QStringLiteral("UE4"));
}

// A 32 x 32 default-drag chooser of one kind: rest, hover, chosen; or the
// grey "not offered" look.
void DrawDragChooser(QPainter &p, const QRect &r, int frame, const QString &kind, bool unavailable)
{
    Smooth(p);
    QColor fill = unavailable ? QColor(200, 200, 200)
                              : frame == 2 ? PrimaryColour() : frame == 1 ? QColor(190, 232, 244) : QColor(240, 244, 246);
    p.setPen(QPen(unavailable ? QColor(170, 170, 170) : PrimaryColour(), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 4, 4);
    p.setFont(Font(10, true));
    p.setPen(frame == 2 && !unavailable ? Qt::white : QColor(80, 80, 80));
    p.drawText(r, Qt::AlignCenter, kind);
}

void DrawDropChooser(QPainter &p, const QRect &r, bool hover)
{
    Smooth(p);
    p.setPen(QPen(hover ? PrimaryColour() : QColor(200, 205, 210), 1));
    p.setBrush(hover ? QColor(240, 250, 253) : Qt::white);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? PrimaryColour() : QColor(130, 130, 130));
    QPainterPath tri;
    const QPointF c(r.right() - 9, r.center().y() + 1);
    tri.moveTo(c + QPointF(-4, -2));
    tri.lineTo(c + QPointF(4, -2));
    tri.lineTo(c + QPointF(0, 3));
    tri.closeSubpath();
    p.drawPath(tri);
}

} // namespace

std::vector<Picture> DownloadItemPictures()
{
    auto round = [](QColor colour, void (*sign)(QPainter &, const QPointF &)) {
        return [colour, sign](QPainter &p, const QRect &r, int f) { DrawRound(p, r, f, colour, sign); };
    };
    auto sheet = [](QColor tint, QString kind) {
        return [tint, kind](QPainter &p, const QRect &r, int) { DrawDownloadedSheet(p, r, tint, kind); };
    };
    auto chooser = [](QString kind, bool unavailable) {
        return [kind, unavailable](QPainter &p, const QRect &r, int f) { DrawDragChooser(p, r, f, kind, unavailable); };
    };
    return {
        {"images/voq/main/btn_open_folder.png", {2 * 32, 32}, 2, round(QColor(46, 170, 80), Folder)},
        {"images/voq/main/btn_download_toll.png", {2 * 32, 32}, 2, round(QColor(230, 140, 20), Coin)},
        {"images/voq/mini/btn_user_logout.png", {2 * 24, 24}, 2, round(QColor(90, 90, 160), Arrow)},
        {"images/voq/main/icon_drag.png", {48, 48}, 1,
         [](QPainter &p, const QRect &r, int) { DrawDownloadedSheet(p, r, PrimaryColour(), "SKP"); }},
        {"images/voq/download_item/bg_skp_file_downloaded.png", {80, 80}, 1, sheet(PrimaryColour(), "SKP")},
        {"images/voq/download_item/bg_max_file_downloaded.png", {80, 80}, 1, sheet(QColor(46, 139, 87), "MAX")},
        {"images/voq/download_item/bg_ue4_file_downloaded.png", {80, 80}, 1,
         [](QPainter &p, const QRect &r, int) { DrawDownloadedUe4Sheet(p, r); }},
        {"images/voq/download_item/btn_default_drag_max.png", {3 * 32, 32}, 3, chooser("MAX", false)},
        {"images/voq/download_item/btn_default_drag_skp.png", {3 * 32, 32}, 3, chooser("SKP", false)},
        {"images/voq/download_item/btn_default_drag_no_max.png", {32, 32}, 1, chooser("MAX", true)},
        {"images/voq/download_item/btn_default_drag_no_skp.png", {32, 32}, 1, chooser("SKP", true)},
        {"images/voq/main/btn_drop_chooser.png", {86, 20}, 1,
         [](QPainter &p, const QRect &r, int) { DrawDropChooser(p, r, false); }},
        {"images/voq/main/btn_drop_chooser_hover.png", {86, 20}, 1,
         [](QPainter &p, const QRect &r, int) { DrawDropChooser(p, r, true); }},
    };
}
