#include "app/startup/DowmUrlFile.h"

#include "app/FileLogger.h"
#include "app/startup/UpdatePackageDigest.h"
#include "data/transfers/base/MyHttpDownloader.h"
#include "data/transfers/paths/TransferPaths.h"

#include <QFile>
#include <QUrl>

DowmUrlFile::DowmUrlFile(QWidget *parent)
    : QWidget(parent), m_transfer(std::make_unique<MyHttpDownloader>())
{
    connect(m_transfer.get(), &MyHttpDownloader::DownAllFinished, this, &DowmUrlFile::slotFinished);
}

DowmUrlFile::~DowmUrlFile() = default;

void DowmUrlFile::SetTimeoutMilliseconds(int milliseconds)
{
    m_transfer->SetTimeoutMilliseconds(milliseconds);
}

bool DowmUrlFile::StartDownload(const QString &url, const QString &filePath, const QString &expectedMd5)
{
    if (m_running)
        return false; // one download at a time; the running one reports its own end
    m_url = url;
    m_filePath = filePath;
    m_expectedMd5 = expectedMd5;
    m_errorText.clear();
    m_succeeded = false;
    m_md5Mismatch = false;
    if (filePath.isEmpty()) {
        End(false, QStringLiteral("Error:invalid filePath."));
        return false;
    }
    m_running = true;
    m_transfer->SetTask(0, url);
    // A start that fails has reported its end (slotFinished) before it returns.
    return m_transfer->StartDownload(QUrl(url), PartPath());
}

void DowmUrlFile::slotFinished(int, QString, bool hasError, MyHttpDownloader *loader)
{
    const QString part = PartPath();
    if (hasError) {
        const QString why = loader ? loader->GetErrorText() : QString();
        QFile::remove(part);
        End(false, why.isEmpty() ? QStringLiteral("the download did not complete") : why);
        return;
    }
    if (!m_expectedMd5.isEmpty() && !CheckFileMd5(part, m_expectedMd5)) {
        QFile::remove(part);
        m_md5Mismatch = true;
        End(false, QStringLiteral("the MD5 of the download is not %1").arg(m_expectedMd5));
        return;
    }
    if (!TransferPaths::MoveReplacing(part, m_filePath)) {
        QFile::remove(part);
        End(false, QStringLiteral("the download could not be put at %1").arg(m_filePath));
        return;
    }
    End(true, QString());
}

void DowmUrlFile::End(bool succeeded, const QString &errorText)
{
    m_running = false;
    m_succeeded = succeeded;
    m_errorText = errorText;
    if (!succeeded)
        LogWarn("DowmUrlFile: " + m_url + ": " + errorText);
    emit dowm_finish();
}

QString DowmUrlFile::GetFileMd5(const QString &filePath)
{
    return UpdatePackageDigest::Of(filePath);
}

bool DowmUrlFile::CheckFileMd5(const QString &filePath, const QString &md5)
{
    return UpdatePackageDigest::Matches(filePath, md5);
}

#include "moc_DowmUrlFile.cpp"
