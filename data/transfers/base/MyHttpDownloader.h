#pragma once

#include "data/transfers/base/iHttpDownloadS.h"

// The worker of every loop downloader: a download base that carries the id and
// the URL of its task and turns the end and the progress into signals. One
// DownAllFinished follows every download that was started; receivers run while
// the task id, URL, target path and error text are still set, and the worker is
// idle again afterwards.
class MyHttpDownloader : public iHttpDownloadS
{
    Q_OBJECT
public:
    MyHttpDownloader();

    // Ignored while a download has not reported its end.
    void SetTask(int id, const QString &url);
    void Reset();

    int GetTaskId() const { return m_taskId; }
    QString GetTaskUrl() const { return m_taskUrl; }

signals:
    void DownAllFinished(int id, QString url, bool hasError, MyHttpDownloader *loader);
    void Signal_ProgressChanged(int _id, qint64 done, qint64 total);

protected:
    void OnFinished(bool hasError) override;
    void OnProgress(qint64 received, qint64 total) override;

private:
    int m_taskId = 0;
    QString m_taskUrl;
    double m_lastPercent = 0.0;
};
