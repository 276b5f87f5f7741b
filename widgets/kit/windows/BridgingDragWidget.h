#pragma once

#include "widgets/kit/windows/DragHandle.h"

// A plain widget that hands its mouse presses and moves to another widget's
// own handlers, so that a child area can act as a drag handle of its window.
// Releases are not handed on; without a target the mouse is ignored.
class BridgingDragWidget : public DragHandle
{
    Q_OBJECT

public:
    explicit BridgingDragWidget(QWidget *parent);

    void setDragTarget(QWidget *target);
    QWidget *dragTarget() const { return m_target; }

private:
    QWidget *m_target = nullptr;
};
