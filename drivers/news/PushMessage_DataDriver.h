#pragma once

#include "data/net/DataDriver.h"
#include "app/MMSCMibSingleton.h"
#include "data/net/StringMap.h"

#include <QMap>
#include <QString>

class MyHttpDownloader;

// The platform's newest push message: saved in the local news table and,
// when it is newer than the last one handled, kept for the push toast, whose
// picture is fetched into "Temp_Images/web_push_message.jpg" before the UI hub
// shows the toast (at once when the message has no picture). Fetched by task
// code 300 of the task queue.
class PushMessage_DataDriver : public DataDriver, public MMSCMibSingleton<PushMessage_DataDriver>
{
public:
    PushMessage_DataDriver();
    ~PushMessage_DataDriver() override;

    // GET "news/api/list": true when its first message is newer than the
    // last one handled (then that id is remembered in soft_info).
    bool ApiGetPushMessages();

    int GetMessageId() const { return m_messageId; }
    int GetNewsId() const { return m_messageId; }
    QString GetTitle() const { return m_title; }
    QString GetSummary() const { return m_summary; }
    QString GetUrl() const { return m_url; }
    QString GetPicturePath() const { return m_picturePath; }

    bool GetUserNews(QMap<int, StringMap> *out);
    bool CountUnreadNews(int *out);
    bool SetNewsRead(int newsId);

private:
    // The picture's download ended: the toast, or the newer message's picture.
    void PictureEnded();
    void StartPicture();

    bool m_newerPicture = false;  // a newer message's picture waits for the older one's end
    int m_messageId = 0;
    QString m_title;
    QString m_summary;
    QString m_url;
    QString m_picture;
    QString m_picturePath;
    MyHttpDownloader *m_pictureLoader = nullptr;  // the toast's picture; lives with the driver
};
