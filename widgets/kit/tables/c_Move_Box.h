#pragma once

#include <QWidget>

class C_Box_Change;

// The 3-pixel drag handle at the right edge of a table head's column box:
// between a press and a release every move widens or narrows the box by the
// distance the mouse travelled since the last event, never below 80 pixels.
class c_Move_Box : public QWidget
{
    Q_OBJECT

public:
    c_Move_Box(C_Box_Change *target, int style);

    bool isDragging() const { return m_pressed; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_style = 0;
    C_Box_Change *m_target = nullptr;
    int m_lastX = 0;
    bool m_pressed = false;
};
