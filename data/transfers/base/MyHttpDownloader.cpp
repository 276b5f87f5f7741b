#include "data/transfers/base/MyHttpDownloader.h"

MyHttpDownloader::MyHttpDownloader()
    : iHttpDownloadS(nullptr)
{
    Reset();
}

void MyHttpDownloader::SetTask(int id, const QString &url)
{
    // The task of a download that has not ended stays until its end names
    // it; a start now is refused anyway.
    if (IsDownloading())
        return;
    m_taskId = id;
    m_taskUrl = url;
    m_lastPercent = 0.0;
}

void MyHttpDownloader::Reset()
{
    m_taskId = 0;
    m_taskUrl.clear();
    m_lastPercent = 0.0;
    ResetBase();
}

void MyHttpDownloader::OnFinished(bool hasError)
{
    emit DownAllFinished(m_taskId, m_taskUrl, hasError, this);
    Reset();
}

void MyHttpDownloader::OnProgress(qint64 received, qint64 total)
{
    if (total == 0)
        return;  // nothing to measure against (the percentage would not be a number)
    const double percent = double(received) / double(total) * 100.0;
    const bool changed = (percent - m_lastPercent) * 100.0 > 8.0;
    if (changed || m_lastPercent == 0.0 || (received == total && received > 0)) {
        emit Signal_ProgressChanged(m_taskId, received, total);
        m_lastPercent = percent;
    }
}

#include "moc_MyHttpDownloader.cpp"
