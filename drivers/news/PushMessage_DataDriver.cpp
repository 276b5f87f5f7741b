#include "drivers/news/PushMessage_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/AppPaths.h"
#include "app/UserConfig.h"
#include "data/session/UiHub.h"
#include "data/transfers/base/MyHttpDownloader.h"

#include <QFile>
#include <QUrl>
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login_DataDriver.h"
#include "store/LocalStoreDataDriver.h"

PushMessage_DataDriver::PushMessage_DataDriver()
    : m_pictureLoader(new MyHttpDownloader())
{
    // The toast opens when the picture's download ends, whether it worked or
    // not; the end of a picture given up for a newer message's starts that one.
    QObject::connect(m_pictureLoader, &MyHttpDownloader::DownAllFinished, m_pictureLoader,
                     [this] { PictureEnded(); }, Qt::QueuedConnection);
}

void PushMessage_DataDriver::PictureEnded()
{
    if (m_newerPicture) {
        m_newerPicture = false;
        StartPicture();
        return;
    }
    UiHub::Instance()->Slot_push_message_box_show();
}

void PushMessage_DataDriver::StartPicture()
{
    QFile::remove(m_picturePath);
    // An address that cannot be fetched still ends in DownAllFinished.
    m_pictureLoader->StartDownload(QUrl(m_picture), m_picturePath);
}

PushMessage_DataDriver::~PushMessage_DataDriver()
{
    delete m_pictureLoader;
}

bool PushMessage_DataDriver::ApiGetPushMessages()
{
    int status = 0;
    const QString token = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
    const QString reply = Get(QString::fromStdString(API_NEWS_LIST), QString(), token, &status, false);
    Json::Value list;
    if (!IsHttpOk(status) || !ThisJsonCommon::Parse(reply, &list) || !list.isArray() || list.empty())
        return false;
    const Json::Value &first = list[0];
    if (!first.isObject())
        return false;
    m_messageId = ThisJsonCommon::GetInt(first, "id");
    m_title = ThisJsonCommon::GetString(first, "title");
    m_summary = ThisJsonCommon::GetString(first, "summary");
    m_url = ThisJsonCommon::GetString(first, "url");
    m_picture = ThisJsonCommon::GetString(first, "pic");
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    // A message that is already stored is refused by the table's key.
    store->SaveUserNews(first);

    int lastId = 0;
    store->LastPushMsgId(lastId, true);
    if (m_messageId <= lastId)
        return false;
    store->LastPushMsgId(m_messageId, false);
    UserConfig config;
    const QString path = config.tempImagesDir + QStringLiteral("web_push_message.jpg");
    MakeFolderPath(config.tempImagesDir);
    if (!m_pictureLoader || m_picture.isEmpty()) {
        QFile::remove(path);
        m_picturePath.clear();
        UiHub::Instance()->Slot_push_message_box_show();
        return true;
    }
    m_picturePath = path;
    if (m_pictureLoader->IsDownloading()) {
        // An older message's picture is still on its way: it is given up, and
        // this one's starts once its end is heard (one toast, the newest).
        m_newerPicture = true;
        m_pictureLoader->CancelDownload();
        return true;
    }
    StartPicture();
    return true;
}

bool PushMessage_DataDriver::GetUserNews(QMap<int, StringMap> *out)
{
    return out && MMSCMibSingleton<LocalStoreDataDriver>::instance()->ReadUserNews(*out);
}

bool PushMessage_DataDriver::CountUnreadNews(int *out)
{
    return out && MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetUserNewsCount(*out);
}

bool PushMessage_DataDriver::SetNewsRead(int newsId)
{
    return MMSCMibSingleton<LocalStoreDataDriver>::instance()->SetUserNewsRead(newsId);
}
