/*
 * Builds a title bar of fixed size and hands its input to the window it belongs to: drags go to
 * the window, and the two buttons call its slots. The pieces are placed by fixed coordinates;
 * SetTitle replaces the default title.
 */
#include "legacy/windows/WindowUserSetting_Head.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/windows/MoveWidget_Base.h"

#include <QLabel>

WindowUserSetting_Head::WindowUserSetting_Head(MoveWidget_Base *window) : DragHandle(window)
{
    handDragsTo(window);
    setupUi();
    // The slots are looked up in the window's real class at run time, so a renamed slot still
    // compiles and shows up only as a warning from Qt and a dead button.
    connect(m_minimize, SIGNAL(clicked()), window, SLOT(slot_btn_window_minimize_clicked()));
    connect(m_close, SIGNAL(clicked()), window, SLOT(slot_btn_window_close_clicked()));
}

void WindowUserSetting_Head::setupUi()
{
    setFixedSize(567, 30);
    ThisWidgetCommon::SetBackgroundPixmap(this, QStringLiteral(":images/voq/usersetting/bg_setting_top.png"),
                                          0, false);
    m_title = new QLabel(QStringLiteral("系统设置"), this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setGeometry(11, 5, 370, 20);
    m_title->setStyleSheet(QStringLiteral("color:rgb(68,68,68);font:bold 15px;"));

    m_minimize = new My_button(2, this);
    m_minimize->setImage(QStringLiteral(":images/voq/common/btn_mini_window_2.png"));
    m_minimize->setGeometry(501, 1, 31, 24);
    m_close = new My_button(2, this);
    m_close->setImage(QStringLiteral(":images/voq/common/btn_close_window_2.png"));
    m_close->setGeometry(534, 1, 31, 24);

    m_separatorMinimize = new QWidget(this);
    m_separatorClose = new QWidget(this);
    for (QWidget *separator : {m_separatorMinimize, m_separatorClose})
        ThisWidgetCommon::SetBackgroundPixmap(separator, QStringLiteral(":images/voq/common/bg_separated.png"), 0,
                                              true);
    // Each separator fills the 2 pixels before its button: 499 to 501, then 532 to 534 after the
    // minimise button, which ends at 532.
    m_separatorMinimize->setGeometry(499, 1, 2, 27);
    m_separatorClose->setGeometry(532, 1, 2, 27);
}

void WindowUserSetting_Head::SetTitle(const QString &title)
{
    m_title->setText(title);
}
