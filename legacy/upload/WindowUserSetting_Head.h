#pragma once

#include <QWidget>

class MoveWidget_Base;
class My_button;
class QLabel;

// The 567 x 30 title bar of the small tool windows: the window's title, a
// minimise and a close button (connected by name to the window's
// slot_btn_window_minimize_clicked() and slot_btn_window_close_clicked()),
// and dragging the bar moves the window.
class WindowUserSetting_Head : public QWidget
{
    Q_OBJECT

public:
    explicit WindowUserSetting_Head(MoveWidget_Base *window);

    void SetTitle(const QString &title);

    QLabel *titleLabel() const { return m_title; }
    My_button *minimizeButton() const { return m_minimize; }
    My_button *closeButton() const { return m_close; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    MoveWidget_Base *m_window = nullptr;
    My_button *m_minimize = nullptr;
    My_button *m_close = nullptr;
    QLabel *m_title = nullptr;
};
