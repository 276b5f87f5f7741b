#pragma once

#include <QWidget>

// A plain widget that hands its mouse presses and moves to another widget's
// own handlers, so that a child area can act as a drag handle of its window.
// Releases are not handed on; without a target the mouse is ignored.
class BridgingDragWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BridgingDragWidget(QWidget *parent);

    void setDragTarget(QWidget *target);
    QWidget *dragTarget() const { return m_target; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QWidget *m_target = nullptr;
};
