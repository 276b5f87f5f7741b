// Our own drawings of the three model file kinds (SketchUp, 3ds Max, UE4): a
// sheet with a folded corner and the kind's short name. They stand for a
// model that has no picture of its own, in the download items and as the
// picture sent with an upload that has none (copied to "etc/" beside the
// program).
#include "GeneratedPicture.h"

#include <QFont>
#include <QPainterPath>

namespace {

void DrawModelSheet(QPainter &p, const QRect &r, const QColor &tint, const QString &kind)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF sheet = QRectF(r).adjusted(r.width() * 0.18, r.height() * 0.1, -r.width() * 0.18, -r.height() * 0.1);
    const qreal fold = sheet.width() * 0.3;
    QPainterPath outline;
    outline.moveTo(sheet.topLeft());
    outline.lineTo(sheet.right() - fold, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + fold);
    outline.lineTo(sheet.bottomRight());
    outline.lineTo(sheet.bottomLeft());
    outline.closeSubpath();
    p.setPen(QPen(tint.darker(120), 1.5));
    p.setBrush(Qt::white);
    p.drawPath(outline);
    QPainterPath corner;
    corner.moveTo(sheet.right() - fold, sheet.top());
    corner.lineTo(sheet.right() - fold, sheet.top() + fold);
    corner.lineTo(sheet.right(), sheet.top() + fold);
    corner.closeSubpath();
    p.setBrush(tint.lighter(150));
    p.drawPath(corner);
    const QRectF band(sheet.left(), sheet.center().y(), sheet.width(), sheet.height() * 0.28);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRect(band);
    QFont font("WenQuanYi Micro Hei");
    font.setPixelSize(int(band.height() * 0.7));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(band, Qt::AlignCenter, kind);
}

} // namespace

std::vector<Picture> ModelFilePictures()
{
    auto sheet = [](QColor tint, QString kind) {
        return [tint, kind](QPainter &p, const QRect &r, int) { DrawModelSheet(p, r, tint, kind); };
    };
    return {
        {"images/voq/download_item/bg_skp_file.png", {80, 80}, 1, sheet(PrimaryColour(), "SKP")},
        {"images/voq/download_item/bg_max_file.png", {80, 80}, 1, sheet(QColor(46, 139, 87), "MAX")},
        {"images/voq/download_item/bg_ue4_file.png", {80, 80}, 1, sheet(QColor(90, 90, 90), "UE4")},
    };
}
