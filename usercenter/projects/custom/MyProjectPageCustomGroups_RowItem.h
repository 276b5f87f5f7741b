#pragma once

#include "usercenter/materials/UserCenterMatGroups_RowItem.h"

#include <QString>

#include <json/value.h>

class AloneDownloaderWithProgress;
class MyProjectPageCustomGroups_ViewTable;
class QProgressBar;

// One sibling-tool project in the project grid: the group card's look with
// the project's plan covers, the project name, and a download button with a
// progress bar while the project's package is not in the tool's cache.
// Clicking the card opens the project's plans. A download outlives the card
// in AloneDownloaderManager under "FR_<project id>"; a later card of the same
// project finds it there and shows its progress again.
class MyProjectPageCustomGroups_RowItem : public UserCenterMatGroups_RowItem
{
    Q_OBJECT

public:
    explicit MyProjectPageCustomGroups_RowItem(MyProjectPageCustomGroups_ViewTable *table);
    ~MyProjectPageCustomGroups_RowItem() override;

    void SetItemData(int position, const ListItemDataModel &item);
    // Asks a worker whether the package is in the tool's cache; once the
    // answer of the newest ask comes, the download button and the bar show
    // only while it is not (both hidden until then, unless a download runs).
    void RefreshDownloadState();
    // The newest ask has been answered.
    bool DownloadStateKnown() const { return m_pakLooks == m_pakLooksAnswered; }
    void SetProgressPaused(bool paused);
    // The package of the project: started (once a worker made its folder),
    // or the bar attached to the running download.
    void DownloadProject();

    Json::Value ProjectRecord() const { return project_record; }
    QProgressBar *ProgressBar() const { return progress_bar; }
    My_button *DownloadButton() const { return RenameButton(); }
    QString TaskKey() const { return task_key; }
    AloneDownloaderWithProgress *Downloader() const { return downloader; }

    // Opens the project: signal_this_clicked (id, the project's material ids).
    void OpenGroup() override;
    // The download button replaces the rename action.
    void OpenRenameForm() override;

public slots:
    void slot_FileFinishedloading(int id, bool ok);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The project's folder made by a worker, then the download started.
    void StartProjectDownload(int id, const QString &url);

    Json::Value project_record;
    AloneDownloaderWithProgress *downloader = nullptr;
    QProgressBar *progress_bar = nullptr;
    QString task_key;
    quint64 m_pakLooks = 0;          // asked
    quint64 m_pakLooksAnswered = 0;  // the newest whose answer came
    bool m_folderMaking = false;
};
