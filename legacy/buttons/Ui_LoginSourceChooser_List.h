#pragma once

#include <QWidget>

class My_button;
class QGridLayout;

// The popup of the login source chooser: one large button for the platform's
// own account (type 3) and one for the forum account (type 2).
class Ui_LoginSourceChooser_List : public QWidget
{
    Q_OBJECT

public:
    enum { OwnAccount = 3, ForumAccount = 2 };

    explicit Ui_LoginSourceChooser_List(QWidget *chooser);

    My_button *OwnButton() const { return m_own; }
    My_button *ForumButton() const { return m_forum; }

signals:
    void signal_click_btn_login_from(int type);

public slots:
    void Slot_click_mbtn_login_from_voq();
    void Slot_click_mbtn_login_from_bbs();

private:
    QGridLayout *m_grid = nullptr;
    My_button *m_own = nullptr;
    My_button *m_forum = nullptr;
    QWidget *m_chooser = nullptr;
};
