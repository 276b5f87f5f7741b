/*
 * Holds the rolling messages in a map sorted by id and hands them out one at a time. The position
 * is the id given out last, not an index, so it still works after a fetch has replaced the map
 * with other ids. The mutex guards both the map and that id, and a fetch takes it only to swap in
 * a finished, non-empty map.
 */
#include "drivers/news/RollMessages_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/ServerConfig.h"
#include "data/session/Login_DataDriver.h"
#include "data/net/ThisJsonCommon.h"

#include <QMutexLocker>

#include <climits>

RollMessages_DataDriver::RollMessages_DataDriver() = default;

bool RollMessages_DataDriver::ApiGetRollMessages()
{
    int status = 0;
    const QString token = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
    const QString reply = Get(QString::fromStdString(API_ADLINK_LIST_CLIENT), QString(), token, &status, true);
    Json::Value list;
    if (!IsHttpOk(status) || !ThisJsonCommon::Parse(reply, &list) || !list.isArray())
        return false;
    QMap<int, StringMap> messages;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value &entry = list[i];
        const Json::Value &id = ThisJsonCommon::Member(entry, "id");
        if (!id.isIntegral())
            continue;
        StringMap message;
        message.insert("title", ThisJsonCommon::GetString(entry, "title"));
        message.insert("url", ThisJsonCommon::GetString(entry, "url"));
        messages.insert(ThisJsonCommon::ToInt(id), message);
    }
    if (messages.isEmpty())
        return false;
    QMutexLocker guard(&m_mutex);
    m_messages = messages;
    return true;
}

void RollMessages_DataDriver::CopyRollMessages(QMap<int, StringMap> *out)
{
    QMutexLocker guard(&m_mutex);
    if (out)
        *out = m_messages;
}

void RollMessages_DataDriver::GetNextRollMessage(QString &title, QString &url, bool forward)
{
    {
        QMutexLocker guard(&m_mutex);
        if (!m_messages.isEmpty()) {
            auto found = m_messages.end();
            if (forward) {
                // Adding 1 to INT_MAX would overflow; at that id found stays at the end and the
                // rotation restarts. With ids 3 and 7 and a current id of 0, the calls give 3, 7,
                // then 3 again.
                if (m_currentId < INT_MAX)
                    found = m_messages.lowerBound(m_currentId + 1);
                // After the last one the rotation starts again.
                if (found == m_messages.end())
                    found = m_messages.lowerBound(0);
                // Reached when the ids are all negative.
                if (found == m_messages.end())
                    found = m_messages.begin();
            } else {
                // The highest id from 1 to the current one less one, else the lowest.
                auto below = m_messages.lowerBound(m_currentId);
                // With ids 3, 7 and 9 and 7 current, lowerBound finds 7 and the step back gives 3.
                // If the current id is 5 and no longer stored, lowerBound also finds 7, so the
                // result is again 3.
                found = m_messages.begin();
                if (below != m_messages.begin() && (--below).key() >= 1)
                    found = below;
            }
            m_currentId = found.key();
            title = found.value().value(QStringLiteral("title"));
            url = found.value().value(QStringLiteral("url"));
        }
    }
    // Without messages title has not been written yet, so the caller has to pass it in empty to
    // get the welcome line.
    if (title.isEmpty()) {
        title = QStringLiteral("Quorvan中国云设计官方论坛BBS欢迎您");
        url = QString::fromStdString(HOST_FORUM);
    }
}

int RollMessages_DataDriver::GetCurrentId()
{
    QMutexLocker guard(&m_mutex);
    return m_currentId;
}
