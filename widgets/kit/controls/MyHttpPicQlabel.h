#pragma once

#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QPointer>

#include "data/transfers/loops/UtilityLoopDownloader.h"

// A clickable label that shows the picture of an address: from the local
// picture cache when it is there, else after fetching it into the cache. Only
// the picture of the latest address is shown; a late download of an earlier
// address is ignored. An address that would lead out of the picture folder
// shows nothing and fetches nothing.
class MyHttpPicQlabel : public Clickable_QLabel
{
    Q_OBJECT

public:
    explicit MyHttpPicQlabel(QWidget *parent);
    ~MyHttpPicQlabel() override;

    void setUrl(QString url);
    QString localPath() const { return m_localPath; }
    bool hasDownloader() const { return m_loader != nullptr; }

signals:
    // The cache file of the address, whether it could be shown or not.
    void signal_http_pic_loaded(QString path);

public slots:
    void Slot_http_pic_loaded(QString path);

private:
    // Covers the label's box, cut to its centre; shows a hidden label.
    void showFile(const QString &path);
    // Fetches the address's picture into the cache.
    void Fetch(const QString &url);

    QPointer<UtilityLoopDownloader> m_loader;
    QString m_localPath;
};
