#include "widgets/kit/windows/BridgingDragWidget.h"

#include <QMouseEvent>

namespace {

// Gives the target's own handlers access from outside the class: the handlers
// are protected members of QWidget.
class HandlerAccess : public QWidget
{
public:
    static void Press(QWidget *target, QMouseEvent *event) { (target->*(&HandlerAccess::mousePressEvent))(event); }
    static void Move(QWidget *target, QMouseEvent *event) { (target->*(&HandlerAccess::mouseMoveEvent))(event); }
};

} // namespace

BridgingDragWidget::BridgingDragWidget(QWidget *parent) : QWidget(parent) {}

void BridgingDragWidget::setDragTarget(QWidget *target)
{
    m_target = target;
}

void BridgingDragWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_target)
        HandlerAccess::Press(m_target, event);
    else
        event->ignore();
}

void BridgingDragWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_target)
        HandlerAccess::Move(m_target, event);
    else
        event->ignore();
}

#include "moc_BridgingDragWidget.cpp"
