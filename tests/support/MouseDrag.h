#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

// A left-button drag on `handle` as the window system delivers it: a press at
// the global point `from`, one move to `to` and the release there. The local
// point stays at 10, 10: the windows' drags follow the global points.
inline void MouseDrag(QWidget *handle, const QPoint &from, const QPoint &to)
{
    const QPoint local(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, local, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    QMouseEvent move(QEvent::MouseMove, local, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
}
