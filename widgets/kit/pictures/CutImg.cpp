#include "widgets/kit/pictures/CutImg.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace {

const int kMinSide = 15;

int Signed(int amount, int sign)
{
    return sign > 0 ? amount : -amount;
}

} // namespace

CutImg::CutImg(QWidget *parent) : QFrame(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setMouseTracking(true);
    m_label = new QLabel(this);
    m_label->setMouseTracking(true);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_label, 0, 0);
    setGeometry(0, 0, 100, 100);
}

QRect CutImg::resizedRect(QRect geometry, QPoint mouse) const
{
    const int dx = mouse.x() - m_press.x();
    const int dy = mouse.y() - m_press.y();
    const bool horizontal = m_left || m_right;
    const bool vertical = m_top || m_bottom;
    // Edges as coordinates of the parent: right and bottom exclusive, so a
    // width is right - left.
    int left = geometry.x(), top = geometry.y();
    int right = left + geometry.width(), bottom = top + geometry.height();

    if (horizontal && vertical) {
        const int m = std::min(std::abs(dx), std::abs(dy));
        const long long product = (long long)dx * dy;
        const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
        if (m_left && m_top && product > 0) {
            left += Signed(m, sx);
            top += Signed(m, sy);
        } else if (m_right && m_top && product < 0) {
            right += Signed(m, sx);
            top += Signed(m, sy);
        } else if (m_right && m_bottom && product > 0) {
            right += Signed(m, sx);
            bottom += Signed(m, sy);
        } else if (m_left && m_bottom && product < 0) {
            left += Signed(m, sx);
            bottom += Signed(m, sy);
        }
    } else if (horizontal) {
        const int oldWidth = right - left;
        if (m_left)
            left += dx;
        if (m_right)
            right += dx;
        if (m_square) {
            const int delta = (right - left) - oldWidth;
            const int half = delta / 2;  // toward zero
            top -= half;
            bottom += delta - half;
        }
    } else if (vertical) {
        const int oldHeight = bottom - top;
        if (m_bottom)
            bottom += dy;
        if (m_top)
            top += dy;
        if (m_square) {
            const int delta = (bottom - top) - oldHeight;
            const int half = delta / 2;
            left -= half;
            right += delta - half;
        }
    }
    const QRect result(left, top, right - left, bottom - top);
    // A free frame could also be squeezed flat: its height has the same floor.
    if (result.width() < kMinSide || (!m_square && result.height() < kMinSide))
        return geometry;
    return result;
}

void CutImg::Hover(const QPoint &mouse)
{
    const int right = width() - 1, bottom = height() - 1;
    m_left = std::abs(mouse.x()) < 5;
    m_right = std::abs(mouse.x() - right) < 5;
    m_bottom = std::abs(mouse.y() - bottom) < 5;
    m_top = std::abs(mouse.y()) < 5;
    const bool horizontal = m_left || m_right;
    const bool vertical = m_top || m_bottom;
    if (horizontal && vertical) {
        const bool falling = (m_left && m_top) || (m_right && m_bottom);
        setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (horizontal) {
        setCursor(Qt::SizeHorCursor);
    } else if (vertical) {
        setCursor(Qt::SizeVerCursor);
    } else {
        setCursor(Qt::SizeAllCursor);
        m_left = m_right = m_top = m_bottom = false;
    }
}

void CutImg::Drag(const QPoint &mouse)
{
    QWidget *parent = parentWidget();
    const QRect area = parent ? parent->rect() : QRect(QPoint(0, 0), size());
    const QRect g = resizedRect(geometry(), mouse);
    if (area.contains(g))
        setGeometry(g);
    m_press = QPoint(m_right ? mouse.x() : m_press.x(), m_bottom ? mouse.y() : m_press.y());
    if (m_left || m_right || m_top || m_bottom)
        return;
    QPoint to = pos() + (mouse - m_press);
    int x = to.x(), y = to.y();
    if (x < 0)
        x = 0;
    if (to.x() + width() > area.width())
        x = area.width() - width();
    if (y < 0)
        y = 0;
    if (to.y() + height() > area.height())
        y = area.height() - height();
    move(x, y);
}

void CutImg::mousePressEvent(QMouseEvent *event)
{
    m_press = event->pos();
    m_leftPressed = event->button() == Qt::LeftButton;
}

void CutImg::mouseReleaseEvent(QMouseEvent *)
{
    m_leftPressed = false;
    emit mouseRelease();
}

void CutImg::mouseMoveEvent(QMouseEvent *event)
{
    if (m_leftPressed && (event->buttons() & Qt::LeftButton))
        Drag(event->pos());
    else
        Hover(event->pos());
}

void CutImg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(QColor(54, 158, 254, 150), 4));
    const int w = width(), h = height();
    if (m_square) {
        p.drawRect(0, 0, w, w);
    } else {
        p.drawRect(0, 0, w, h);
        const QPoint handles[] = {{0, 0},         {0, h - 2},         {0, h / 2 - 2},     {w / 2 - 2, 0},
                                  {w / 2 - 2, h - 2}, {w - 2, 0}, {w - 2, h - 2}, {w - 2, h / 2 - 2}};
        for (const QPoint &at : handles)
            p.drawRect(QRect(at, QSize(2, 2)));
    }
    if (!m_guides)
        return;
    QPen dashed(Qt::white);
    dashed.setDashPattern({5, 3, 5, 3});
    p.setPen(dashed);
    const int t = w / 3, u = h / 3;
    p.drawLine(t, 0, t, h);
    p.drawLine(2 * t, 0, 2 * t, h);
    p.drawLine(0, u, w, u);
    p.drawLine(0, 2 * u, w, 2 * u);
    p.drawEllipse(QRect(0, 0, w, w));
}

void CutImg::resizeEvent(QResizeEvent *) {}

#include "moc_CutImg.cpp"
