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

BridgingDragWidget::BridgingDragWidget(QWidget *parent) : DragHandle(parent) {}

void BridgingDragWidget::setDragTarget(QWidget *target)
{
    m_target = target;
    if (!target) {
        setDragHandlers(nullptr, nullptr, nullptr);
        return;
    }
    setDragHandlers([target](QMouseEvent *event) { HandlerAccess::Press(target, event); },
                    [target](QMouseEvent *event) { HandlerAccess::Move(target, event); }, nullptr);
}

#include "moc_BridgingDragWidget.cpp"
