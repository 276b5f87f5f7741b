#pragma once

#include <QWidget>

class My_button;
class QBoxLayout;

// A small pop-up menu with one logout picture button.
class C_System_Menu : public QWidget
{
    Q_OBJECT

public:
    explicit C_System_Menu(QWidget *parent);

    My_button *logoutButton() const { return m_logout; }

signals:
    // 1: logout.
    void signal_menu_button_click(int which);

public slots:
    void slot_click_logout();

private:
    QBoxLayout *m_layout = nullptr;
    My_button *m_logout = nullptr;
};
