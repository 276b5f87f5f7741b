/*
 * Paints a translucent veil with a hole at the crop frame's geometry, and remembers that geometry
 * as fractions of the veil's size. A mouseRelease from the frame or a call to resetCutter stores
 * the fractions; setAreaSize resizes the veil and places the frame again from them. When the frame
 * is not square the fractions are not read, and the frame is laid over the whole area.
 */
#include "widgets/kit/pictures/ShowPhotoDialog.h"

#include "widgets/kit/pictures/CutImg.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

ShowPhotoDialog::ShowPhotoDialog(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    m_cutter = new CutImg(this);
    m_cutter->show();
    if (parent)
        resize(parent->size());
    connect(m_cutter, &CutImg::mouseRelease, this, &ShowPhotoDialog::onMouseReleased);
}

void ShowPhotoDialog::setAreaSize(int w, int h)
{
    m_areaWidth = w;
    m_areaHeight = h;
    resize(w, h);
    placeCutter(w, h);
    update();
}

void ShowPhotoDialog::placeCutter(int w, int h)
{
    if (!m_square) {
        m_cutter->setGeometry(0, 0, w, h);
        return;
    }
    // The side comes from the width alone, so the frame stays square: a stored width of 0.5 on a
    // 400 x 300 area gives 200 x 200.
    const int s = int(std::floor(w * m_relWidth));
    m_cutter->setGeometry(int(std::floor(w * m_relX)), int(std::floor(h * m_relY)), s, s);
}

void ShowPhotoDialog::resetCutter()
{
    if (m_square) {
        int s = std::min(m_areaWidth, m_areaHeight);
        // Leaves 5 pixels at each end of the shorter edge: 402 x 394 gives a side of 384 at (9,
        // 5). An edge of 10 or less gives 0, not a negative size.
        s = s > 10 ? s - 10 : 0;
        m_cutter->setGeometry((m_areaWidth - s) / 2, (m_areaHeight - s) / 2, s, s);
    }
    TakeFractions();
    update();
}

QRect ShowPhotoDialog::cutRect() const
{
    return m_cutter->geometry();
}

void ShowPhotoDialog::setGuidesVisible(bool on)
{
    m_cutter->setGuidesVisible(on);
}

void ShowPhotoDialog::setSquare(bool on)
{
    m_square = on;
    m_cutter->setSquare(on);
}

void ShowPhotoDialog::setVeil(qreal opacity, const QColor &colour)
{
    m_opacity = opacity;
    m_brush = QBrush(colour);
    update();
}

void ShowPhotoDialog::onMouseReleased()
{
    // Directly connected receivers run before the fractions are renewed: cutRect() is already
    // current for them, but placeCutter would still use the old place.
    emit mouseRelease();
    TakeFractions();
}

void ShowPhotoDialog::TakeFractions()
{
    const QRect g = m_cutter->geometry();
    m_relX = width() > 0 ? float(g.x()) / width() : 0;
    m_relY = height() > 0 ? float(g.y()) / height() : 0;
    m_relWidth = width() > 0 ? float(g.width()) / width() : 0;
}

void ShowPhotoDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath veil;
    veil.addRect(QRect(QPoint(0, 0), size()));
    QPainterPath hole;
    if (m_roundHole)
        hole.addEllipse(m_cutter->geometry());
    else
        hole.addRect(m_cutter->geometry());
    p.setOpacity(m_opacity);
    p.fillPath(veil.subtracted(hole), m_brush);
}

void ShowPhotoDialog::resizeEvent(QResizeEvent *) {}

#include "moc_ShowPhotoDialog.cpp"
