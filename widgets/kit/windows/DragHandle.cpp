/*
 * Routes each mouse event to the owner's handler if one is set. Mouse events arrive accepted, so a
 * handler that does not call ignore() keeps the event from the parent widget.
 */
#include "widgets/kit/windows/DragHandle.h"

#include <QMouseEvent>

#include <utility>

DragHandle::DragHandle(QWidget *parent) : QWidget(parent) {}

// Replaces all three handlers together; nullptr clears one.
void DragHandle::setDragHandlers(Handler press, Handler move, Handler release)
{
    m_press = std::move(press);
    m_move = std::move(move);
    m_release = std::move(release);
}

void DragHandle::mousePressEvent(QMouseEvent *event)
{
    if (m_press)
        m_press(event);
    else
        event->ignore();
}

void DragHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (m_move)
        m_move(event);
    else
        event->ignore();
}

void DragHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_release)
        m_release(event);
    else
        QWidget::mouseReleaseEvent(event);
}

#include "moc_DragHandle.cpp"
