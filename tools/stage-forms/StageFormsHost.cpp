#include "StageFormsHost.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "shell/StageLevelWidgetsContainer.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/windows/UI_ActionMsgNotice.h"

#include <QAccessible>
#include <QEvent>

#include <cstdio>

namespace {
const int kWidth = 1130;
const int kHeight = 760;
} // namespace

StageFormsHost::StageFormsHost()
{
    setWindowTitle("voq-stage-forms");
    resize(kWidth, kHeight);
    ThisWidgetCommon::SetBackgroundColor(this, 240, 242, 245, 0);
    m_overlay = new StageLevelWidgetsContainer(this);
    m_overlay->setGeometry(0, 0, kWidth, kHeight);
    m_overlay->installEventFilter(this);
    m_bubble = new UI_ActionMsgNotice(this, kWidth, kHeight);
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->RegisterUi(this, UiDriverManager::UiActionNotice);
    connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble, this, &StageFormsHost::PrintTray);
}

void StageFormsHost::SetNoticeIcon(QString path)
{
    m_icon = path;
    QMetaObject::invokeMethod(m_bubble, "SetNoticeIcon", Q_ARG(QString, path));
}

void StageFormsHost::ShowNotice(QString text, int offset)
{
    QMetaObject::invokeMethod(m_bubble, "ShowNotice", Q_ARG(QString, text), Q_ARG(int, offset));
    m_bubble->raise();
    // The text as a screen reader gets it from the bubble, not as the hub
    // sent it: the bubble shows a picture of its text.
    Print(QString("notice|%1|%2").arg(m_icon.contains("error") ? "error" : "ok", ReadBubble()));
}

void StageFormsHost::ShowLimitNotice(QString kind, int offset)
{
    Print("limit|" + kind);
    QMetaObject::invokeMethod(m_bubble, "ShowLimitNotice", Q_ARG(QString, kind), Q_ARG(int, offset));
    m_bubble->raise();
    Print("limit-read|" + ReadBubble());
}

QString StageFormsHost::ReadBubble() const
{
    QAccessibleInterface *bubble = QAccessible::queryAccessibleInterface(m_bubble);
    if (!bubble || bubble->state().invisible)
        return QString();
    return bubble->text(QAccessible::Name);
}

void StageFormsHost::PrintTray(int, QString title, QString message, QString)
{
    Print("tray|" + title + "|" + message);
}

void StageFormsHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

bool StageFormsHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_overlay && event->type() == QEvent::Hide)
        Print("closed");
    return QWidget::eventFilter(watched, event);
}

void StageFormsHost::Print(const QString &line)
{
    const QByteArray bytes = (line + "\n").toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
