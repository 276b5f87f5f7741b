#include "library/scenes/SearchRepeatGuard.h"

#include "app/FileLogger.h"

SearchRepeatGuard::SearchRepeatGuard(const char *box)
    : m_box(box)
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_lastTime(m_clock())
{
}

void SearchRepeatGuard::SetClock(Clock clock)
{
    m_clock = std::move(clock);
    m_lastTime = m_clock();
}

bool SearchRepeatGuard::Runs(const QString &text)
{
    const QDateTime now = m_clock();
    if (text != m_lastText || m_lastTime.addSecs(kRepeatGuardSeconds) < now) {
        m_lastText = text;
        m_lastTime = now;
        return true;
    }
    LogDebug(QString::fromUtf8("%1::Slot_click_btn_ok()-未执行").arg(QLatin1String(m_box)));
    LogDebug(QString("last_search_time_=%1,qq=%2").arg(m_lastTime.toSecsSinceEpoch()).arg(now.toSecsSinceEpoch()));
    return false;
}
