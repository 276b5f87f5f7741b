/*
 * Keeps web addresses by channel number in memory and decides when the news window is due again. A
 * fetch builds a complete map of its own and swaps it in under the mutex, so a reader on another
 * thread sees either the old set or the new one. The time of the last showing takes a separate
 * path through the local store, as text in one format that saving and checking must share.
 */
#include "drivers/news/HotNews_DataDriver.h"

#include "app/ApiPaths.h"
#include "data/session/Login_DataDriver.h"
#include "data/net/ThisJsonCommon.h"
#include "store/LocalStoreDataDriver.h"

#include <QDateTime>
#include <QMutexLocker>

namespace {
const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";
}

HotNews_DataDriver::HotNews_DataDriver() = default;

bool HotNews_DataDriver::ApiGetHotNews()
{
    int status = 0;
    const QString token = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
    const QString reply = Get(QString::fromStdString(API_BANNER_CLIENT_NAV), QString(), token, &status, true);
    Json::Value list;
    if (!IsHttpOk(status) || !ThisJsonCommon::Parse(reply, &list) || !list.isArray())
        return false;
    QMap<int, QString> channels;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value &entry = list[i];
        const Json::Value &order = ThisJsonCommon::Member(entry, "order");
        // An entry without a whole-number "order" is skipped and the rest still count. When two
        // share a number, the later one wins.
        if (!order.isIntegral())
            continue;
        channels.insert(ThisJsonCommon::ToInt(order), ThisJsonCommon::GetString(entry, "url"));
    }
    if (channels.isEmpty())
        return false;
    // Locked after the request has ended, so readers do not wait for the network.
    QMutexLocker guard(&m_mutex);
    m_channels = channels;
    return true;
}

void HotNews_DataDriver::ClearHotNews()
{
    QMutexLocker guard(&m_mutex);
    m_channels.clear();
}

QString HotNews_DataDriver::GetHotNewsUrl(int channel)
{
    QMutexLocker guard(&m_mutex);
    return m_channels.value(channel);
}

void HotNews_DataDriver::SaveHotNewsShownTime()
{
    QString now = QDateTime::currentDateTime().toString(kTimeFormat);
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->LastTimeLoadHotNews(now, false);
}

bool HotNews_DataDriver::IsHotNewsDue()
{
    QString last;
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->LastTimeLoadHotNews(last, true);
    if (last.isEmpty())
        return true;
    const QDateTime shown = QDateTime::fromString(last, kTimeFormat);
    // A stored time that cannot be read counts as due. Otherwise a showing at 10:00:00 becomes due
    // just after 10:00:00 the next day.
    return !shown.isValid() || shown.addDays(1) < QDateTime::currentDateTime();
}
