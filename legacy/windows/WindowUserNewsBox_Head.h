#pragma once

#include "widgets/kit/windows/DragHandle.h"

class MoveWidget_Base;
class My_button;
class QLabel;

// The 600 x 60 title bar of the user news box: the greeting of the account,
// the unread count, minimise and close. Dragging it moves the box.
class WindowUserNewsBox_Head : public DragHandle
{
    Q_OBJECT

public:
    explicit WindowUserNewsBox_Head(MoveWidget_Base *owner);

    // "【name】 - 新闻窗口", the name cut to five wide characters.
    void SetUserName(const QString &name);
    void SetUnreadCount(int count);

    QLabel *greetingLabel() const { return m_greeting; }
    QLabel *countLabel() const { return m_count; }
    My_button *minimizeButton() const { return m_minimize; }
    My_button *closeButton() const { return m_close; }

signals:
    // Declared for listeners; the buttons reach the box's slots directly.
    void signal_btn_window_minimize_clicked();
    void signal_btn_window_close_clicked();

private:
    void setupUi();

    My_button *m_minimize = nullptr;
    My_button *m_close = nullptr;
    QLabel *m_greeting = nullptr;
    QLabel *m_count = nullptr;
};
