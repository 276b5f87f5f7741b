/*
 * Runs a download as a chain of callbacks: DownloadFile, the size request, FileSizeKnown, then
 * StartPart and PartEnded in turn until the last part leads to Commit. The parts write at their
 * own offsets into the one QSaveFile held in m_file, and the next starts only after the one before
 * has succeeded. A step that goes wrong ends in Fail, which discards the temporary file. Both
 * outcomes leave through End, which clears m_running.
 */
#include "data/transfers/files/MultiDownloadsMaster.h"

#include "app/OffThreadJob.h"
#include "data/net/BoundedAccessManager.h"
#include "data/transfers/files/MultiDownloads.h"

#include <QDebug>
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
    // m_file is null once Commit has handed the file over, so a save under way is not cancelled
    // here.
    if (m_file)
        m_file->cancelWriting();
}

// For 1000 bytes in 4 parts, part 0 is 0-250, part 1 is 249-500 and part 3 is 749-1000, though the
// last byte is 999. For 2 bytes in 4 parts, part 1 would start at 0 - 1 = -1, which qMax lifts to
// 0.
void MultiDownloadsMaster::PartRange(qint64 size, int count, int index, qint64 &start, qint64 &end)
{
    start = qMax<qint64>(0, size * index / count - (index > 0 ? 1 : 0));  // a file smaller than the count
    end = size * (index + 1) / count;
}

bool MultiDownloadsMaster::DownloadFile(const QString &url, const QString &filePath)
{
    if (m_running)
        return false;
    m_running = true;
    m_finishedParts = 0;
    m_errorText.clear();
    m_url = QUrl(url);
    m_filePath = filePath;
    // PartRange divides by the count, so zero must not get that far. Fail reports through the
    // event loop, so the caller still gets true first.
    if (m_partCount < 1)
        Fail(QStringLiteral("Error:no parts."));
    else
        GetFileSize(m_url);
    return true;
}

void MultiDownloadsMaster::GetFileSize(const QUrl &url)
{
    qDebug() << "Getting the file size...";
    auto *manager = new BoundedAccessManager(this);
    QNetworkRequest request(url);
    // Keeps Content-Length the size of the plain bytes, which the part offsets are counted in.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = manager->head(request);
    connect(reply, &QNetworkReply::finished, this, [this, manager, reply] {
        qint64 size = 0;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status == 200)
            size = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        reply->deleteLater();
        manager->deleteLater();
        qDebug() << "The file size is: " << size;
        FileSizeKnown(size);
    });
}

void MultiDownloadsMaster::FileSizeKnown(qint64 size)
{
    m_fileSize = size;
    if (m_fileSize <= 0) {
        Fail(QStringLiteral("Error:the server announced no size."));
        return;
    }
    m_file = std::make_unique<QSaveFile>(m_filePath);
    // Unbuffered, so that a failed write shows in the part's own write call and not in a later
    // flush.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Fail(QStringLiteral("Error:Cannot open file."));
        return;
    }
    qDebug() << "Start download file from " << m_url.toString();
    StartPart(0);
}

void MultiDownloadsMaster::StartPart(int index)
{
    qint64 start = 0, end = 0;
    PartRange(m_fileSize, m_partCount, index, start, end);
    auto *part = new MultiDownloads(index + 1, this);
    part->SetTimeoutMilliseconds(m_timeoutMs);
    part->SetFileSize(m_fileSize);
    connect(part, &MultiDownloads::DownloadFinished, this, &MultiDownloadsMaster::SubPartFinished);
    connect(part, &MultiDownloads::DownloadFinished, this, [this, part, index] { PartEnded(part, index); });
    part->StartPart(m_url, m_file.get(), start, end);
}

void MultiDownloadsMaster::PartEnded(MultiDownloads *part, int index)
{
    const bool ok = part->Succeeded();
    // Not deleted directly, because this runs inside the part's own DownloadFinished signal.
    part->deleteLater();
    if (!ok) {
        Fail(QStringLiteral("Error:part %1 failed.").arg(index + 1));
        return;
    }
    if (index + 1 < m_partCount)
        StartPart(index + 1);
    else
        Commit();
}

void MultiDownloadsMaster::Commit()
{
    // Every part covered its range; the file must also be exactly as long as
    // announced before it replaces anything.
    if (m_file->size() != m_fileSize) {
        Fail(QStringLiteral("Error:the file is not as long as announced."));
        return;
    }
    // The sync of the whole file runs on a pool thread; events go on here
    // meanwhile, as they do while the parts arrive.
    QSaveFile *file = m_file.release();
    file->moveToThread(nullptr);  // used and deleted by the pool thread alone
    OffThreadJob::Run(
        this,
        [file] {
            const bool ok = file->commit();
            delete file;
            return ok;
        },
        [this](bool saved) {
            // m_file is already empty here, so Fail only records the text and ends the run.
            if (!saved) {
                Fail(QStringLiteral("Error:Cannot save file."));
                return;
            }
            Succeed();
        });
}

void MultiDownloadsMaster::Succeed()
{
    emit FileDownloadFinished();
    qDebug() << "Download finished";
    End(m_partCount);
}

void MultiDownloadsMaster::Fail(const QString &text)
{
    m_errorText = text;
    if (m_file) {
        m_file->cancelWriting();
        m_file->commit();  // only removes the temporary file
        // No part still points at the file: FinishedSlot cleared its pointer before it signalled.
        m_file.reset();
    }
    End(-1);
}

void MultiDownloadsMaster::End(int result)
{
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            // Cleared first, so that a slot of DownloadEnded can start the next download at once.
            m_running = false;
            emit DownloadEnded(result);
        },
        Qt::QueuedConnection);
}

void MultiDownloadsMaster::SubPartFinished()
{
    ++m_finishedParts;
}

#include "moc_MultiDownloadsMaster.cpp"
