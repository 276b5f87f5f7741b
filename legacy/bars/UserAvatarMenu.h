#pragma once

#include <QWidget>

#include <string>

class C_System_Menu;
class My_button;
class QGridLayout;
class QLabel;

// A small user-name strip with a drop-down holding one logout button. Choosing
// logout resets the strip and announces it; the strip signs nobody out.
class UserAvatarMenu : public QWidget
{
    Q_OBJECT

public:
    explicit UserAvatarMenu(QWidget *parent);

    // The name (a GBK C string, as the program's texts are kept); the
    // drop-down becomes available. The second text is not used.
    void SetUserName(const std::string &name, const std::string &other);
    void ResetUser();
    void SetNameStyle(const QString &style);

    QLabel *NameLabel() const { return m_name; }
    My_button *DropDownButton() const { return m_dropDown; }
    C_System_Menu *DropDownMenu() const { return m_menu; }

signals:
    void signal_click_logout(int which);

public slots:
    void slot_click_logout(int which);
    void slot_clicked_btn_drop_down();

private:
    QGridLayout *m_nameGrid = nullptr;
    QWidget *m_nameArea = nullptr;
    QLabel *m_name = nullptr;
    My_button *m_dropDown = nullptr;
    C_System_Menu *m_menu = nullptr;
};
