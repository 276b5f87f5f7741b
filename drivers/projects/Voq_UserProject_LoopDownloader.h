#pragma once

#include "data/transfers/loops/ModelPicLoopDownloader.h"

#include <QMap>
#include <QString>

// Where one file of a project download goes: its path below the final folder,
// and its expected size (0 when unknown).
struct ProjectFileEntry
{
    QString fileName;
    qint64 size = 0;
};

// Fetches the files of one project download into a folder, under the names
// the project driver gives them, as one folder record of the transfer
// history. Made for one download; once the last file to complete has been
// saved it shows the end in the tray and releases itself. A file that fails
// is reported to the transfer history only; when the last one fails the
// downloader stays, idle. Its files run in the user's lane (TransferLane).
//
// The caller connects Signal_one_pic_download_finished to
// slot_one_thing_download_finished and wakes the loop after queueing.
class Voq_UserProject_LoopDownloader : public ModelPicLoopDownloader
{
    Q_OBJECT
public:
    // `ignored` holds the place of the keep-name flag of the other loop
    // downloaders; the names come from the file map.
    Voq_UserProject_LoopDownloader(const QString &tmpFolder, const QString &finalFolder, int ignored, int workerCount,
                                   int timeoutSeconds);

    // The record's title (and the end message's text before "完成") and the
    // project whose download this is (0: not a whole project).
    void SetTaskInfo(const QString &title, int projectId);
    // Queues the files, last URL first, each under a new file task id, and
    // registers them as one folder download record.
    void ConnectTransferSignals(const QMap<QString, ProjectFileEntry> &files);

    QString GetTitle() const { return m_title; }
    int GetProjectId() const { return m_projectId; }

public slots:
    // After each saved file: the end when no file is pending any more.
    void slot_one_thing_download_finished(QString savedPath);

protected:
    // The entry's name; empty for a URL that is not in the map, which the
    // base then refuses as a path.
    QString GetFileName(QString url) override;

private:
    QMap<QString, ProjectFileEntry> m_files;
    QString m_title;
    int m_projectId = 0;
    bool m_ended = false;
};
