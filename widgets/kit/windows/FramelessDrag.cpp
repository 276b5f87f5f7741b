#include "widgets/kit/windows/FramelessDrag.h"

#include <QMouseEvent>
#include <QWidget>

void FramelessDrag::Press(QWidget *window, const QMouseEvent *event)
{
    m_windowPos = window->pos();
    m_pressPos = event->globalPos();
    m_offset = m_pressPos - m_windowPos;
    m_dragging = true;
}

void FramelessDrag::Move(QWidget *window, const QMouseEvent *event, bool allowed)
{
    if (m_dragging && allowed)
        window->move(event->globalPos() - m_offset);
}

void FramelessDrag::Release(QWidget *window)
{
    m_windowPos = window->pos();
    if (m_windowPos.y() < 0)
        window->move(m_windowPos.x(), 0);
    m_dragging = false;
}
