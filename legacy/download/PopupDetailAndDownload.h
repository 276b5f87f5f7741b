#pragma once

#include "data/records/ShowItemDataModel.h"

#include <QWidget>

class QLabel;
class My_button;
class UiDownloadItem;

// The item detail popup in its least form: the item's big picture and name,
// its three download tiles (SketchUp, 3ds Max, UE4) with a warning line, and
// a close button. Registers itself with the UI hub as 398. A tile's download
// request goes to the hub's model-file download. GUI thread only.
class PopupDetailAndDownload : public QWidget
{
    Q_OBJECT

public:
    explicit PopupDetailAndDownload(QWidget *parent);

    // Shows the picture (a local file or the cached copy of an address) and
    // the name.
    void ShowDetail(const QString &picture, const QString &name);
    // Gives the tiles the item (the client's cached record of its id when
    // there is one, else the record itself), then shows its picture and name.
    void ShowItem(const ShowItemDataModel &item);

    UiDownloadItem *Item(int index) const { return m_items[index]; }
    QString Name() const;
    QString Warning() const;
    My_button *CloseButton() const { return m_btnClose; }

signals:
    void signal_close_clicked();

private slots:
    void slot_download_requested(int id, int type, QString url);
    void slot_show_warning(QString text);

private:
    QLabel *m_picture = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_warning = nullptr;
    My_button *m_btnClose = nullptr;
    UiDownloadItem *m_items[3] = {nullptr, nullptr, nullptr};
    QString m_pictureShown;
};
