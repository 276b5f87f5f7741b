#pragma once

#include <QWidget>

#include <functional>

// A widget that hands its mouse presses, moves and releases on to handlers
// set by its owner, so that a title bar or a child area drags its window.
// A press or a move without a handler is ignored and goes on to the parent
// widget; a release without one gets QWidget's own handling (ignored too).
class DragHandle : public QWidget
{
    Q_OBJECT

public:
    using Handler = std::function<void(QMouseEvent *)>;

    explicit DragHandle(QWidget *parent);

    // Presses, moves and releases go to the window's dragPress(), dragMove()
    // and dragRelease(), as MoveWidget_Base, PK_From and PK_From_A have them.
    template <class Window>
    void handDragsTo(Window *window)
    {
        setDragHandlers([window](QMouseEvent *event) { window->dragPress(event); },
                        [window](QMouseEvent *event) { window->dragMove(event); },
                        [window](QMouseEvent *event) { window->dragRelease(event); });
    }
    // An empty handler leaves that event to the defaults above.
    void setDragHandlers(Handler press, Handler move, Handler release);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Handler m_press;
    Handler m_move;
    Handler m_release;
};
