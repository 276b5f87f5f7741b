#include "data/transfers/files/MultiDownloadsMaster.h"

#include "app/OffThreadJob.h"
#include "data/net/BoundedAccessManager.h"
#include "data/transfers/files/MultiDownloads.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

MultiDownloadsMaster::MultiDownloadsMaster(int partCount, QObject *parent)
    : QObject(parent)
    , m_partCount(partCount)
{
}

MultiDownloadsMaster::~MultiDownloadsMaster()
{
    if (m_file)
        m_file->cancelWriting();
}

void MultiDownloadsMaster::PartRange(qint64 size, int count, int index, qint64 &start, qint64 &end)
{
    start = qMax<qint64>(0, size * index / count - (index > 0 ? 1 : 0));  // a file smaller than the count
    end = size * (index + 1) / count;
}

qint64 MultiDownloadsMaster::GetFileSize(const QUrl &url)
{
    qDebug() << "Getting the file size...";
    BoundedAccessManager manager;
    QNetworkRequest request(url);
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = manager.head(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    qint64 size = 0;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status == 200)
        size = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    delete reply;
    qDebug() << "The file size is: " << size;
    return size;
}

int MultiDownloadsMaster::Fail(const QString &text)
{
    m_errorText = text;
    if (m_file) {
        m_file->cancelWriting();
        m_file->commit();  // only removes the temporary file
        m_file.reset();
    }
    return -1;
}

int MultiDownloadsMaster::DownloadFile(const QString &url, const QString &filePath)
{
    m_finishedParts = 0;
    m_errorText.clear();
    m_url = QUrl(url);
    if (m_partCount < 1)
        return Fail(QStringLiteral("Error:no parts."));
    m_fileSize = GetFileSize(m_url);
    if (m_fileSize <= 0)
        return Fail(QStringLiteral("Error:the server announced no size."));

    m_file = std::make_unique<QSaveFile>(filePath);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(QStringLiteral("Error:Cannot open file."));
    qDebug() << "Start download file from " << url;

    for (int i = 0; i < m_partCount; ++i) {
        qint64 start = 0, end = 0;
        PartRange(m_fileSize, m_partCount, i, start, end);
        auto *part = new MultiDownloads(i + 1, this);
        part->SetTimeoutMilliseconds(m_timeoutMs);
        part->SetFileSize(m_fileSize);
        QEventLoop loop;
        connect(part, &MultiDownloads::DownloadFinished, this, &MultiDownloadsMaster::SubPartFinished);
        connect(part, &MultiDownloads::DownloadFinished, &loop, &QEventLoop::quit);
        part->StartPart(m_url, m_file.get(), start, end);
        loop.exec();
        const bool ok = part->Succeeded();
        part->deleteLater();
        if (!ok)
            return Fail(QStringLiteral("Error:part %1 failed.").arg(i + 1));
    }
    // Every part covered its range; the file must also be exactly as long as
    // announced before it replaces anything.
    if (m_file->size() != m_fileSize)
        return Fail(QStringLiteral("Error:the file is not as long as announced."));
    // The sync of the whole file runs on a pool thread; events go on here
    // meanwhile, as they do while the parts arrive.
    QSaveFile *file = m_file.release();
    file->moveToThread(nullptr);  // used and deleted by the pool thread alone
    bool saved = false;
    QEventLoop saving;
    OffThreadJob::Run(
        this,
        [file] {
            const bool ok = file->commit();
            delete file;
            return ok;
        },
        [&saved, &saving](bool ok) {
            saved = ok;
            saving.quit();
        });
    saving.exec();
    if (!saved)
        return Fail(QStringLiteral("Error:Cannot save file."));
    emit FileDownloadFinished();
    qDebug() << "Download finished";
    return m_partCount;
}

void MultiDownloadsMaster::SubPartFinished()
{
    ++m_finishedParts;
}

#include "moc_MultiDownloadsMaster.cpp"
