#include "widgets/kit/buttons/My_button.h"

#include <QMouseEvent>

My_button::My_button(int frameCount, QWidget *parent) : QLabel(parent), m_frameCount(frameCount)
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
}

void My_button::setImage(const QString &path)
{
    setPixmapStrip(QPixmap(path));
}

void My_button::setPixmapStrip(const QPixmap &strip)
{
    m_state = 0;
    m_strip = strip;
    const int frames = m_frameCount > 0 ? m_frameCount : 1;
    setFixedSize(strip.width() / frames, strip.height());
    setPixmap(strip.copy(0, 0, width(), height()));
}

void My_button::setState(int n)
{
    m_state = n;
    if (n < 1 || n > m_frameCount)
        n = 1;
    setPixmap(m_strip.copy((n - 1) * width(), 0, width(), height()));
}

void My_button::refreshState()
{
    setState(m_state);
}

void My_button::setClickable(bool on)
{
    m_clickable = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void My_button::setKey(int key)
{
    m_key = key;
}

void My_button::enterEvent(QEvent *)
{
    if (!m_clickable)
        return;
    if (m_frameCount >= 2)
        setState(2);
    emit mouseIn();
}

void My_button::leaveEvent(QEvent *)
{
    if (!m_clickable)
        return;
    if (m_frameCount >= 2)
        setState(1);
    m_pressed = false;
    emit mouseOut();
}

void My_button::mousePressEvent(QMouseEvent *)
{
    if (!m_clickable)
        return;
    if (m_frameCount >= 3)
        setState(3);
    m_pressed = true;
    emit dowm_clicked();
}

void My_button::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_clickable)
        return;
    if (m_frameCount >= 2)
        setState(2);
    if (!m_pressed)
        return;
    m_pressed = false;
    emit Iclicked(m_key);
    emit Dclicked(m_clickValue);
    emit clicked();
}
