#pragma once

#include "widgets/kit/windows/FramelessDrag.h"

#include <QWidget>

// A window that the user drags by its title bar: the derived window calls the
// three drag operations from its title bar's press, move and release handlers
// (any mouse button starts a drag) and makes itself frameless; this base sets
// no window flags. A window released with its top above the screen comes back
// to y = 0, its x unchanged.
class MoveWidget_Base : public QWidget
{
    Q_OBJECT

public:
    explicit MoveWidget_Base(QWidget *parent);

    void dragPress(QMouseEvent *event);
    void dragMove(QMouseEvent *event);
    void dragRelease(QMouseEvent *event);
    bool isDragging() const { return m_drag.IsDragging(); }

protected:
    FramelessDrag m_drag;
    QWidget *m_parent = nullptr;
};
