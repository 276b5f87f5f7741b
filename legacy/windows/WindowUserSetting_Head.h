#pragma once

#include "widgets/kit/windows/DragHandle.h"

class MoveWidget_Base;
class My_button;
class QLabel;

// The 567 x 30 title bar of the user settings window, reused by the small
// upload tool windows: the window's title, a minimise and a close button
// (connected by name to the window's slot_btn_window_minimize_clicked() and
// slot_btn_window_close_clicked()) with a separator before each, and dragging
// the bar moves the window. Its size does not follow the window's width.
class WindowUserSetting_Head : public DragHandle
{
    Q_OBJECT

public:
    explicit WindowUserSetting_Head(MoveWidget_Base *window);

    void SetTitle(const QString &title);

    QLabel *titleLabel() const { return m_title; }
    My_button *minimizeButton() const { return m_minimize; }
    My_button *closeButton() const { return m_close; }

signals:
    // Declared for the windows that listen for them; the buttons reach the
    // window's slots directly, so the bar never sends these.
    void signal_btn_window_minimize_clicked();
    void signal_btn_window_close_clicked();

private:
    void setupUi();

    My_button *m_minimize = nullptr;
    My_button *m_close = nullptr;
    QWidget *m_separatorMinimize = nullptr;
    QWidget *m_separatorClose = nullptr;
    QLabel *m_title = nullptr;
};
