#pragma once

#include "data/net/DataDriver.h"
#include "app/MMSCMibSingleton.h"
#include "data/net/StringMap.h"

#include <QMap>
#include <QMutex>

// The platform's one-line rolling messages ("title" and "url" by message id).
// Fetched by task code 501 of the task queue.
class RollMessages_DataDriver : public DataDriver, public MMSCMibSingleton<RollMessages_DataDriver>
{
public:
    RollMessages_DataDriver();

    // GET "adlink/api/list/client": true when at least one message was read;
    // on any failure the messages stay as they were.
    bool ApiGetRollMessages();
    void CopyRollMessages(QMap<int, StringMap> *out);
    // The next message after the one handed out last (forward: the next
    // higher id, from the start again after the last; backward: the next
    // lower id, staying at the lowest). Without messages, or for a message
    // without title: the forum's welcome line and the forum's address.
    void GetNextRollMessage(QString &title, QString &url, bool forward);
    int GetCurrentId();

private:
    QMap<int, StringMap> m_messages;
    QMutex m_mutex;
    int m_currentId = 0;
};
