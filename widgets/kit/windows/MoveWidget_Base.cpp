#include "widgets/kit/windows/MoveWidget_Base.h"

MoveWidget_Base::MoveWidget_Base(QWidget *parent) : QWidget(parent), m_parent(parent) {}

void MoveWidget_Base::dragPress(QMouseEvent *event)
{
    m_drag.Press(window(), event);
}

void MoveWidget_Base::dragMove(QMouseEvent *event)
{
    m_drag.Move(window(), event);
}

void MoveWidget_Base::dragRelease(QMouseEvent *)
{
    m_drag.Release(window());
}

#include "moc_MoveWidget_Base.cpp"
