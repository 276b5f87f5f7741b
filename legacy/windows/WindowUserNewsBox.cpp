/*
 * Puts together the news window from a head, a tool bar with two buttons, the message list and a
 * bottom strip, and passes work between them and the drivers. Both buttons end in ProcessAllNews,
 * which marks the listed messages as read and then reloads the list. The unread number is not
 * worked out here: the window asks UiDriverManager to refresh it, and SetUnreadCount passes a
 * given number to the head.
 */
#include "legacy/windows/WindowUserNewsBox.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "drivers/news/PushMessage_DataDriver.h"
#include "legacy/windows/SideWindowFrame.h"
#include "legacy/windows/WindowUserNewsBox_Head.h"
#include "legacy/windows/WindowUserNewsBox_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QUrl>

WindowUserNewsBox::WindowUserNewsBox(QWidget *parent) : MoveWidget_Base(parent)
{
    setupUi();
    // Comes after setupUi so that the head and list exist once the manager knows the window;
    // SetUnreadCount and ReloadNews use them without a null check.
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiUserNewsBox);
}

void WindowUserNewsBox::setupUi()
{
    SideWindowFrame::Place(this, m_width, m_height, QStringLiteral("Quorvan新闻"));

    m_outerGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outerGrid);
    m_head = new WindowUserNewsBox_Head(this);
    m_outerGrid->addWidget(m_head, 0, 0);

    // Fills in m_middle and the two borders through the pointers, so it has to run before m_middle
    // is placed in the outer grid and used as the tool bar's parent.
    QGridLayout *middleGrid = SideWindowFrame::Middle(this, &m_middle, &m_leftBorder, &m_rightBorder);
    m_innerGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_innerGrid);
    middleGrid->addLayout(m_innerGrid, 0, 1);
    m_outerGrid->addWidget(m_middle, 1, 0);
    // The middle row takes all spare height; inside it the tool bar stays at 43 pixels and the
    // list gets the rest.
    m_outerGrid->setRowStretch(1, 1);

    m_toolBar = new QWidget(m_middle);
    m_toolBar->setFixedHeight(43);
    m_openAll = new My_button(2, m_toolBar);
    m_openAll->setImage(QStringLiteral(":images/voq/user_news/mbtn_open_all.png"));
    m_openAll->setGeometry(15, 10, 80, 22);
    m_ignoreAll = new My_button(2, m_toolBar);
    m_ignoreAll->setImage(QStringLiteral(":images/voq/user_news/mbtn_ignor_all.png"));
    m_ignoreAll->setGeometry(115, 10, 80, 22);
    m_innerGrid->setRowMinimumHeight(0, 43);
    m_innerGrid->addWidget(m_toolBar, 0, 0);
    m_list = new WindowUserNewsBox_ViewTable(this);
    m_innerGrid->addWidget(m_list, 1, 0);
    m_innerGrid->setRowStretch(1, 1);

    m_bottom = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_bottom, QStringLiteral(":images/voq/user_news/bg_bottom.png"), 0, true);
    m_outerGrid->addWidget(m_bottom, 2, 0);

    connect(m_openAll, &My_button::clicked, this, &WindowUserNewsBox::slot_btn_open_all_clicked);
    connect(m_ignoreAll, &My_button::clicked, this, &WindowUserNewsBox::slot_btn_ignor_all_clicked);
}

void WindowUserNewsBox::ReloadNews()
{
    m_head->SetUserName(MMSCMibSingleton<Login2_DataDriver>::instance()->GetAccount());
    m_list->Reload();
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_reload_unread_user_new_count();
}

void WindowUserNewsBox::SetUnreadCount(int count)
{
    m_head->SetUnreadCount(count);
}

// Works on a map of addresses collected beforehand, so marking messages does not disturb the loop.
// Each message is marked before its address is opened, in ascending order of id, and every address
// gets its own call: three listed messages mean three. With an empty list, just the reload and the
// count refresh happen.
void WindowUserNewsBox::ProcessAllNews(bool open)
{
    QMap<int, QString> urls;
    m_list->GetNewsUrls(urls);
    PushMessage_DataDriver *news = MMSCMibSingleton<PushMessage_DataDriver>::instance();
    for (auto it = urls.constBegin(); it != urls.constEnd(); ++it) {
        news->SetNewsRead(it.key());
        if (open)
            ThisWidgetCommon::OpenWebUrl(QUrl(it.value()), QStringLiteral("WindowUserNewsBox::ProcessAllNews"));
    }
    m_list->Reload();
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_reload_unread_user_new_count();
}

// The head connects to this slot and the next by their names as text, so the names must match the
// strings there.
void WindowUserNewsBox::slot_btn_window_minimize_clicked()
{
    showMinimized();
}

void WindowUserNewsBox::slot_btn_window_close_clicked()
{
    // Hides the window without destroying it, so its widgets and its list remain for the next time
    // it is shown.
    hide();
}

void WindowUserNewsBox::slot_btn_open_all_clicked()
{
    ProcessAllNews(true);
}

void WindowUserNewsBox::slot_btn_ignor_all_clicked()
{
    ProcessAllNews(false);
}
