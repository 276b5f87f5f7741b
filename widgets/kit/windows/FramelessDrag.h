#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

// Dragging a frameless top-level window by its free areas: the press keeps
// the offset of the pointer from the window origin, a move puts the window
// under the pointer, the release pulls a window whose top left the screen
// back to y = 0 (no other edge is limited).
class FramelessDrag
{
public:
    void Press(QWidget *window, const QMouseEvent *event);
    // Moves only while a drag runs and `allowed` (a maximised window stays).
    void Move(QWidget *window, const QMouseEvent *event, bool allowed = true);
    void Release(QWidget *window);
    bool IsDragging() const { return m_dragging; }

private:
    QPoint m_windowPos;
    QPoint m_offset;
    QPoint m_pressPos;
    bool m_dragging = false;
};
