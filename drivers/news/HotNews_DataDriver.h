#pragma once

#include "data/net/DataDriver.h"
#include "app/MMSCMibSingleton.h"

#include <QMap>
#include <QMutex>
#include <QString>

// The platform's news channels (a web address per channel number) that the
// news window shows, and when that window was last shown. Fetched by task
// code 500 of the task queue.
class HotNews_DataDriver : public DataDriver, public MMSCMibSingleton<HotNews_DataDriver>
{
public:
    HotNews_DataDriver();

    // GET "banner/api/client/nav": true when at least one channel was read;
    // on any failure the channels stay as they were.
    bool ApiGetHotNews();
    // Forgets every channel (a new session fetches them again).
    void ClearHotNews();
    // The address of a channel, "" when it is not stored.
    QString GetHotNewsUrl(int channel);
    void SaveHotNewsShownTime();
    // True when the window was never shown or last shown more than a day ago.
    bool IsHotNewsDue();

private:
    QMap<int, QString> m_channels;
    QMutex m_mutex;
};
