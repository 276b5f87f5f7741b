/*
 * Ties an upload to a task id and turns the base's end and progress hooks into signals that carry
 * it.
 */
#include "data/net/MyHttpUploader.h"

MyHttpUploader::MyHttpUploader()
    : iHttpUploadS(nullptr, nullptr)
{
    Reset();
}

void MyHttpUploader::SetTask(int id, const QString &name)
{
    m_taskId = id;
    m_taskName = name;
    m_lastPercent = 0.0;
}

void MyHttpUploader::Reset()
{
    m_taskId = 0;
    m_taskName.clear();
    m_lastPercent = 0.0;
    ResetBase();
}

void MyHttpUploader::OnFinished(bool hasError)
{
    emit LoadAllFinished(m_taskId, hasError);
    emit Signal_one_thing_load_finished(m_taskId, !hasError);
    // Comes after both signals, since it clears the task id they carry.
    Reset();
}

void MyHttpUploader::OnProgress(qint64 sent, qint64 total)
{
    if (total <= 0)
        return;
    const double percent = double(sent) / double(total) * 100.0;
    // With 10.0 last signalled, 10.9 stays silent and 11.5 is reported.
    if (percent - m_lastPercent > 1.0 || (sent == total && sent > 0)) {
        m_lastPercent = percent;
        emit Signal_ProgressChanged(m_taskId, sent, total);
    }
}

#include "moc_MyHttpUploader.cpp"
