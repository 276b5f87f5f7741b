#include "legacy/upload/WindowUserSetting_Head.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/windows/MoveWidget_Base.h"

#include <QLabel>

WindowUserSetting_Head::WindowUserSetting_Head(MoveWidget_Base *window) : QWidget(window), m_window(window)
{
    setFixedSize(567, 30);
    ThisWidgetCommon::SetBackgroundPixmap(this, QStringLiteral(":images/voq/usersetting/bg_setting_top.png"),
                                          QPalette::Window, false);
    m_minimize = new My_button(3, this);
    m_minimize->setImage(QStringLiteral(":images/voq/usersetting/btn_setting_min.png"));
    m_minimize->move(567 - 2 * 30 - 4, 3);
    m_close = new My_button(3, this);
    m_close->setImage(QStringLiteral(":images/voq/usersetting/btn_setting_close.png"));
    m_close->move(567 - 30 - 4, 3);
    m_title = new QLabel(QStringLiteral("系统设置"), this);
    m_title->setGeometry(11, 5, 370, 20);
    m_title->setStyleSheet(QStringLiteral("color:rgb(68,68,68);font:bold 15px;"));
    connect(m_minimize, SIGNAL(clicked()), window, SLOT(slot_btn_window_minimize_clicked()));
    connect(m_close, SIGNAL(clicked()), window, SLOT(slot_btn_window_close_clicked()));
}

void WindowUserSetting_Head::SetTitle(const QString &title)
{
    m_title->setText(title);
}

void WindowUserSetting_Head::mousePressEvent(QMouseEvent *event)
{
    m_window->dragPress(event);
}

void WindowUserSetting_Head::mouseMoveEvent(QMouseEvent *event)
{
    m_window->dragMove(event);
}

void WindowUserSetting_Head::mouseReleaseEvent(QMouseEvent *event)
{
    m_window->dragRelease(event);
}
