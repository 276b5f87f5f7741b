#include "shell/news/HotNewsWindow.h"

#include "shell/UiDriverManager.h"

HotNewsWindow::HotNewsWindow(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Quorvan资讯"));
    resize(800, 560);
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiHotNewsWindow);
}

bool HotNewsWindow::ShowForUser(const QString &nick)
{
    m_nick = nick;
    if (!MMSCMibSingleton<UiDriverManager>::instance()->GetHotNewsUrl(1).isEmpty())
        m_pageRequested = true;
    return m_pageRequested;
}
