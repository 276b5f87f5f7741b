/*
 * Draws the account name with an arrow beside it that opens a one-button menu. SetUserName makes
 * the arrow clickable and ResetUser takes that back. A logout click comes from the menu to
 * slot_click_logout, which resets the strip and passes the number on.
 */
#include "legacy/bars/UserAvatarMenu.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/C_System_Menu.h"

#include <QGridLayout>
#include <QLabel>

UserAvatarMenu::UserAvatarMenu(QWidget *parent)
    : QWidget(parent)
{
    m_nameArea = new QWidget(this);
    m_nameArea->setFixedSize(102, 15);
    m_nameArea->setGeometry(0, 0, 102, 15);
    m_name = new QLabel(m_nameArea);
    m_name->setTextFormat(Qt::PlainText);  // the account's name
    m_name->setStyleSheet(QStringLiteral("color:white;"));
    m_name->setText(QStringLiteral("未登录"));
    m_dropDown = new My_button(2, m_nameArea);
    m_dropDown->setImage(QStringLiteral(":/images/voq/btn_drop_system_logout.png"));
    m_dropDown->setClickable(false);

    m_nameGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_nameGrid);
    m_nameGrid->setColumnStretch(0, 1);
    m_nameGrid->setColumnStretch(1, 0);
    m_nameGrid->setColumnMinimumWidth(1, 17);
    m_nameGrid->addWidget(m_name, 0, 0, Qt::AlignRight);
    m_nameGrid->addWidget(m_dropDown, 0, 1);
    m_nameArea->setLayout(m_nameGrid);

    m_menu = new C_System_Menu(this);
    m_menu->setFixedSize(40, 20);
    m_menu->hide();

    connect(m_dropDown, &My_button::clicked, this, &UserAvatarMenu::slot_clicked_btn_drop_down);
    connect(m_menu, &C_System_Menu::signal_menu_button_click, this, &UserAvatarMenu::slot_click_logout);
}

void UserAvatarMenu::SetUserName(const std::string &name, const std::string &)
{
    // The bytes are read in the local 8-bit encoding, so that has to be GBK for a Chinese name to
    // come out right.
    m_name->setText(QString::fromLocal8Bit(name.c_str()));
    m_dropDown->setClickable(true);
}

void UserAvatarMenu::ResetUser()
{
    m_name->setText(QStringLiteral("用户名"));
    m_dropDown->setClickable(false);
}

void UserAvatarMenu::SetNameStyle(const QString &style)
{
    m_name->setStyleSheet(style);
}

void UserAvatarMenu::slot_clicked_btn_drop_down()
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // The place is in screen coordinates: with the strip at (500, 40) the menu opens at (570, 58),
    // just below the name area, which is 15 high.
    m_menu->setGeometry(origin.x() + 70, origin.y() + 18, 40, 20);
    m_menu->show();
}

void UserAvatarMenu::slot_click_logout(int which)
{
    // The strip is reset before the signal, so a slot called directly by it finds the menu closed
    // and the name gone.
    m_menu->hide();
    ResetUser();
    emit signal_click_logout(which);
}
