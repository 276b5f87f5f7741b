#include "widgets/kit/controls/C_System_Menu.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"

#include <QVBoxLayout>

C_System_Menu::C_System_Menu(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::Popup);
    ThisWidgetCommon::SetBackgroundColor(this, 0, 151, 241, 0);
    m_layout = new QVBoxLayout(this);
    ThisWidgetCommon::ZeroBoxLayout(m_layout);
    m_logout = new My_button(1, this);
    m_logout->setImage(":/images/voq/btn_system_logout.png");
    m_layout->addWidget(m_logout);
    connect(m_logout, &My_button::clicked, this, &C_System_Menu::slot_click_logout);
}

void C_System_Menu::slot_click_logout()
{
    emit signal_menu_button_click(1);
}

#include "moc_C_System_Menu.cpp"
