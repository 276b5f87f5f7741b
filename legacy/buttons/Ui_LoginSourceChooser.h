#pragma once

#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QString>

class QGridLayout;
class Ui_LoginSourceChooser_List;

// A small drop-down of a login form: the icon of the login source (the
// platform's own account, 3, or its forum's, 2) and an arrow; a click opens
// the list under it, and the choice is stored as the account service's last
// login source type.
class Ui_LoginSourceChooser : public Clickable_QLabel
{
    Q_OBJECT

public:
    explicit Ui_LoginSourceChooser(QWidget *parent);

    // The own-account icon for 3, the forum icon for any other type.
    void ShowSourceIcon(int type);
    // The icon of the account service's last login source type.
    void ShowLastSource();

    QString SourceIconPath() const { return m_iconPath; }
    QWidget *SourceIcon() const { return m_icon; }
    Ui_LoginSourceChooser_List *List() const { return m_list; }

public slots:
    void Slot_click_this();
    void Slot_login_source_choosed(int type);

private:
    QGridLayout *m_grid = nullptr;
    QWidget *m_icon = nullptr;
    QWidget *m_arrow = nullptr;
    Ui_LoginSourceChooser_List *m_list = nullptr;
    QWidget *m_parent = nullptr;
    QString m_iconPath;
};
