/*
 * Draws the top strip of the news window, with greeting, unread count and the minimize and close
 * buttons. It handles neither button itself but forwards the clicks to slots of the owner window,
 * which also sets both texts.
 */
#include "legacy/windows/WindowUserNewsBox_Head.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/windows/MoveWidget_Base.h"

#include <QLabel>

WindowUserNewsBox_Head::WindowUserNewsBox_Head(MoveWidget_Base *owner) : DragHandle(owner)
{
    handDragsTo(owner);
    setupUi();
    // Text-based connections are resolved at run time against the owner's actual class. If a slot
    // is renamed there, this still compiles, but the button does nothing and Qt prints just a
    // warning.
    connect(m_minimize, SIGNAL(clicked()), owner, SLOT(slot_btn_window_minimize_clicked()));
    connect(m_close, SIGNAL(clicked()), owner, SLOT(slot_btn_window_close_clicked()));
}

void WindowUserNewsBox_Head::setupUi()
{
    // The width equals the window's 600 pixels. The buttons are placed by fixed coordinates:
    // minimize ends at 570, and close runs from 571 to 598.
    setFixedSize(600, 60);
    ThisWidgetCommon::SetBackgroundPixmap(this, QStringLiteral(":images/voq/user_news/bg_top.png"), 0, false);
    m_minimize = new My_button(2, this);
    m_minimize->setImage(QStringLiteral(":images/voq/user_news/mbtn_mini_window.png"));
    m_minimize->setGeometry(543, 1, 27, 16);
    m_close = new My_button(2, this);
    m_close->setImage(QStringLiteral(":images/voq/user_news/mbtn_close_window.png"));
    m_close->setGeometry(571, 1, 27, 16);
    const QString style = QStringLiteral("color:rgb(70,70,70);font:bold 12px;");
    m_greeting = new QLabel(QStringLiteral("【您好】 - 新闻窗口"), this);
    m_greeting->setTextFormat(Qt::PlainText);  // the account's name
    m_greeting->setGeometry(30, 9, 320, 14);
    m_greeting->setStyleSheet(style);
    m_count = new QLabel(QStringLiteral("未读新闻（0）"), this);
    m_count->setGeometry(13, 42, 88, 14);
    m_count->setStyleSheet(style);
}

void WindowUserNewsBox_Head::SetUserName(const QString &name)
{
    m_greeting->setText(QStringLiteral("【%1】 - 新闻窗口").arg(ThisStringCommon::ElideChars(name, 10, 5)));
}

void WindowUserNewsBox_Head::SetUnreadCount(int count)
{
    m_count->setText(QStringLiteral("未读新闻（%1）").arg(count));
}
