#include "widgets/kit/controls/MyHttpPicQlabel.h"

#include "app/helpers/ThisImageCommon.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QDebug>

MyHttpPicQlabel::MyHttpPicQlabel(QWidget *parent) : Clickable_QLabel(parent)
{
}

MyHttpPicQlabel::~MyHttpPicQlabel()
{
    // A download still under way ends with the label.
    if (m_loader)
        m_loader->deleteLater();
}

void MyHttpPicQlabel::showFile(const QString &path)
{
    // Read and decoded off the GUI thread; a hidden label shows once it came.
    LabelPictureLoader::Show(this, width(), height(), path, LabelPictureLoader::Fitted(true, false, true),
                             [this](bool shown) {
                                 if (shown && isHidden())
                                     show();
                             });
}

void MyHttpPicQlabel::setUrl(QString url)
{
    m_localPath = PictureCacheFile::LocalPath(url);
    if (m_localPath.isEmpty())
        return;
    // Whether the cache holds it, the worker that reads it finds out; one
    // that is not there is fetched.
    const QString path = m_localPath;
    PictureCacheFile::ShowFitted(
        this, width(), height(), path, LabelPictureLoader::Fitted(true, false, true), [this, url] { Fetch(url); },
        [this, path] {
            if (isHidden())
                show();
            emit signal_http_pic_loaded(path);
        });
}

void MyHttpPicQlabel::Fetch(const QString &url)
{
    if (!m_loader) {
        m_loader = PictureCacheFile::NewDownloader(this);
        connect(m_loader.data(), &UtilityLoopDownloader::Signal_one_pic_download_finished, this,
                &MyHttpPicQlabel::Slot_http_pic_loaded);
    }
    PictureCacheFile::Fetch(m_loader, url);
}

void MyHttpPicQlabel::Slot_http_pic_loaded(QString path)
{
    if (path != m_localPath) {
        qDebug() << "###bad-" + path;
        return;
    }
    showFile(path);
    if (m_loader) {
        m_loader->deleteLater();
        m_loader = nullptr;
    }
    emit signal_http_pic_loaded(path);
}

#include "moc_MyHttpPicQlabel.cpp"
