#include "updater/windows/UpdaterWindowDrag.h"

#include <QMouseEvent>
#include <QWidget>

void UpdaterWindowDrag::Press(QWidget *window, QMouseEvent *event)
{
    m_windowPos = window->pos();
    m_pressPos = event->globalPos();
    m_offset = m_pressPos - m_windowPos;
    m_dragging = true;
}

void UpdaterWindowDrag::Move(QWidget *window, QMouseEvent *event)
{
    if (m_dragging)
        window->move(event->globalPos() - m_offset);
}

void UpdaterWindowDrag::Release(QWidget *window, QMouseEvent *)
{
    m_dragging = false;
    if (window->y() < 0)
        window->move(window->x(), 0);
}
