#include "widgets/kit/tables/c_Move_Box.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/tables/C_Box_Change.h"

#include <QMouseEvent>

c_Move_Box::c_Move_Box(C_Box_Change *target, int style) : QWidget(nullptr), m_style(style), m_target(target)
{
    setFixedWidth(3);
    ThisWidgetCommon::SetBackgroundPixmap(
        this, m_style != 0 ? QStringLiteral(":/images/sys_vertical_a.png") : QStringLiteral(":/images/sys_vertical.png"),
        0, false);
    setCursor(Qt::SplitHCursor);
}

void c_Move_Box::mousePressEvent(QMouseEvent *event)
{
    m_lastX = event->globalX();
    m_pressed = true;
}

void c_Move_Box::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !m_target)
        return;
    const int w = m_target->width() + (event->globalX() - m_lastX);
    m_lastX = event->globalX();
    m_target->setWidth(w <= C_Box_Change::Narrowest ? C_Box_Change::Narrowest : w);
}

void c_Move_Box::mouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
}

#include "moc_c_Move_Box.cpp"
