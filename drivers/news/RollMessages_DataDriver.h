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

private:
    QMap<int, StringMap> m_messages;
    QMutex m_mutex;
    int m_currentId = 0;
};
