// The UI hub's notices that answer the task queue and the outside world: the
// loading mask's error texts, the news window and push toast, the unread
// count and the messages of a second copy of the program.
#include "shell/UiDriverManager.h"

#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/news/HotNews_DataDriver.h"
#include "drivers/news/PushMessage_DataDriver.h"
#include "shell/MainWindow.h"
#include "shell/news/HotNewsWindow.h"
#include "shell/news/PushMwssageWidget.h"
#include "widgets/kit/loading/UiLoadingMask.h"

#include <QSystemTrayIcon>

void UiDriverManager::Slot_api_finish_loading(StringMap _args)
{
    const int code = _args.contains(QStringLiteral("code")) ? _args.value(QStringLiteral("code")).toInt() : -8888;
    // A summary ends its load like a close: the mask goes with the last load.
    if (code == 0) {
        Slot_api_close_loading();
        return;
    }
    // A failed load is over too; its text stays on the mask until closed.
    m_loadsInProgress = qMax(0, m_loadsInProgress - 1);
    auto *mask = qobject_cast<::UiLoadingMask *>(GetUi(UiLoadingMask));
    if (!mask)
        return;
    QString text;
    if (code == -8888)
        text = _args.value(QStringLiteral("errMsg"));
    else if (code == -1)
        text = QStringLiteral("获取数据失败，请检查网络后重试。");
    else
        text = QStringLiteral("解析数据失败，") + _args.value(QStringLiteral("errMsg"));
    text += QStringLiteral("(技术支持QQ群：%1)").arg(QString::fromStdString(SUPPORT_QQ_GROUP));
    mask->slot_turn_on_mask_error(text);
}

void UiDriverManager::Slot_hot_news_box_show(bool _is_show_delay)
{
    if (!m_hotNews)
        m_hotNews = new HotNewsWindow(nullptr);
    auto *window = qobject_cast<HotNewsWindow *>(m_hotNews.data());
    if (window && window->ShowForUser(MMSCMibSingleton<Login_DataDriver>::instance()->GetUserName())) {
        MMSCMibSingleton<HotNews_DataDriver>::instance()->SaveHotNewsShownTime();
        if (!_is_show_delay)
            window->showNormal();
        return;
    }
    // No channel address yet: the answer 500 brings this slot back.
    RequestRefreshHotNews(0);
}

void UiDriverManager::Slot_hot_news_box_show_no_delay()
{
    Slot_hot_news_box_show(false);
}

void UiDriverManager::Slot_push_message_box_show()
{
    // A toast registered by someone else (the older pages) is kept; else ours.
    QWidget *toast = GetUi(UiPushToast);
    if (!toast) {
        if (!m_pushToast)
            m_pushToast = new PushMwssageWidget(nullptr);
        toast = m_pushToast.data();
    }
    if (auto *own = qobject_cast<PushMwssageWidget *>(toast))
        own->Refresh();
    else
        QMetaObject::invokeMethod(toast, "Refresh");
}

void UiDriverManager::Slot_reload_unread_user_new_count()
{
    int unread = 0;
    if (!MMSCMibSingleton<PushMessage_DataDriver>::instance()->CountUnreadNews(&unread))
        return;
    // The older mini window's title area and user news box show it when they exist.
    if (GetUi(UiMiniMainTop))
        CallLegacyPart(UiMiniMainTop, "Slot_reload_unread_user_new_count", "SetUnreadNewsCount", Q_ARG(int, unread));
    QWidget *box = GetUi(UiUserNewsBox);
    if (box && box->metaObject()->indexOfMethod("SetUnreadCount(int)") >= 0)
        QMetaObject::invokeMethod(box, "SetUnreadCount", Q_ARG(int, unread));
}

void UiDriverManager::slot_udp_msg_from_twins_process(QString text)
{
    if (text.contains(QLatin1String("show cmd from twins call"))) {
        if (MainWindow *window = GetMainWindow())
            window->iconActivated(QSystemTrayIcon::Trigger);
        slot_external_msg_handler(text);
        return;
    }
    if (text.contains(QLatin1String("[{\"cmd\":0}]")))
        ShowMainWindow();
}
