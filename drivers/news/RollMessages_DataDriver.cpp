#include "drivers/news/RollMessages_DataDriver.h"

#include "app/ApiPaths.h"
#include "data/session/Login_DataDriver.h"
#include "data/net/ThisJsonCommon.h"

#include <QMutexLocker>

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
