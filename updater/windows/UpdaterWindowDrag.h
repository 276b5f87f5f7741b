#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

// Dragging a frameless updater window by any point of it: a press remembers
// where the window and the cursor were, a move follows the cursor, and the
// release puts a window whose top went above the screen's top back to y = 0.
class UpdaterWindowDrag
{
public:
    void Press(QWidget *window, QMouseEvent *event);
    void Move(QWidget *window, QMouseEvent *event);
    void Release(QWidget *window, QMouseEvent *event);
    bool IsDragging() const { return m_dragging; }

private:
    bool m_dragging = false;
    QPoint m_windowPos;
    QPoint m_pressPos;
    QPoint m_offset;
};
