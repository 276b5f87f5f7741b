#pragma once

#include "data/records/ShowItemDataModel.h"

#include <QPoint>
#include <QWidget>

class QGridLayout;
class QLabel;
class QMimeData;
class My_button;

// An 80 x 80 tile for one downloadable file of a model: its SketchUp file
// (type 1), its 3ds Max archive (type 2) or its UE4 package (3; any type but
// 1 and 2 reads the UE4 fields; 399 is an inert tile). It asks for the
// download after the permission and price checks, opens the downloaded file's
// folder, deletes the local copy and lets the file be dragged out of the
// client. GUI thread only.
class UiDownloadItem : public QWidget
{
    Q_OBJECT

public:
    UiDownloadItem(QWidget *parent, int type);

    // Keeps both; a record with an id of 0 or more refreshes the look and
    // clears the busy flag.
    void SetData(int id, const ShowItemDataModel &item);
    // False for another record's id; otherwise marks the file downloaded (ok)
    // or restores the download hint, clears the busy flag, true.
    bool OnDownloadResult(int id, bool ok);
    void SetUnzipLabelHidden(bool hidden);
    // A synthetic left press 20 px below the top at the horizontal centre, so
    // that the next held move can start a drag.
    void SimulateLeftPress();

    int Type() const { return m_type; }
    bool IsBusy() const { return m_busy; }
    const ShowItemDataModel &Item() const { return m_item; }
    // The file URL of the item's type, and where it lies on disk (empty when
    // the URL gives no safe name).
    QString FileUrl() const;
    QString LocalPath() const;
    // The path opened and dragged: for a 3ds Max archive the .max file found
    // in the folder the program unpacked it into (or the archive itself).
    QString UsablePath() const;
    // The name a downloaded archive's unpack folders are named after
    // (ThisFileCommon::UnpackFolderOf, see UnpackFolders); empty when the path
    // names no file or the folder would not lie strictly inside the download
    // folder.
    static QString UnpackFolderOf(const QString &localPath);
    // What a drag of the file carries: one file URL for a SketchUp file,
    // nothing for the other types.
    QMimeData *MakeDragData(const QString &path) const;

    My_button *DownloadButton() const { return m_btnDownload; }
    My_button *DeleteButton() const { return m_btnDelete; }
    QLabel *UnzipLabel() const { return m_unzipLabel; }

signals:
    void signal_this_clicked(int id, int type, QString url);
    void signal_show_warning(QString text);

public slots:
    void slot_this_clicked();
    void slot_delete_skp_clicked();

protected:
    virtual void AfterDeleteFile();
    virtual void AfterChangeLoadStatus(bool loaded);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

    bool IsLoaded() const;
    void RefreshStatus();

private:
    void UpdateDownloadButtonImage();
    void UpdateBackground();
    void ShowDownloading();
    void ShowNotDownloaded();
    void ShowFileInFolder(const QString &path);
    void StartDrag(const QString &path);

    QGridLayout *m_layout = nullptr;
    QGridLayout *m_barLayout = nullptr;
    QWidget *m_bar = nullptr;
    My_button *m_btnDownload = nullptr;
    My_button *m_btnDelete = nullptr;
    QLabel *m_unzipLabel = nullptr;
    QWidget *m_parent = nullptr;
    int m_id = -1;
    ShowItemDataModel m_item;
    int m_type = 0;
    QPoint m_pressPos;
    bool m_busy = false;
    bool m_unzipHidden = true;
};
