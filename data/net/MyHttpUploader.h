#pragma once

#include "data/net/iHttpUploadS.h"

// The upload base with a task id and name; turns the end and the progress into
// signals. Synchronous callers connect signal_loop_quit() to a local event
// loop, start the upload, wait, and read GetReplyData().
class MyHttpUploader : public iHttpUploadS
{
    Q_OBJECT
public:
    MyHttpUploader();

    void SetTask(int id, const QString &name);
    void Reset();
    int GetTaskId() const { return m_taskId; }
    QString GetTaskName() const { return m_taskName; }

signals:
    void LoadAllFinished(int id, bool hasError);
    void Signal_ProgressChanged(int _id, qint64 done, qint64 total);
    void Signal_one_thing_load_finished(int id, bool success);

protected:
    void OnFinished(bool hasError) override;
    // Signals a report when it passes the last signalled percentage by more
    // than one point, or when everything has been sent.
    void OnProgress(qint64 sent, qint64 total) override;

private:
    int m_taskId = 0;
    QString m_taskName;
    double m_lastPercent = 0.0;
};
