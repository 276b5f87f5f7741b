#include "data/transfers/base/DownloadTransfer.h"

#include "app/OffThreadJob.h"
#include "data/transfers/base/DownloadTarget.h"
#include "data/transfers/base/DownloadThread.h"
#include "data/transfers/base/DownloadWriter.h"
#include "data/transfers/base/RangeAnswer.h"

#include <QDebug>
#include <QFileDevice>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

constexpr int kWritePiece = 1024 * 1024;  // bytes moved from the reply to the file per read

} // namespace

DownloadTransfer::DownloadTransfer(ProgressReport progress, EndReport end, ValidatorReport validator)
    : m_reportProgress(std::move(progress))
    , m_reportEnd(std::move(end))
    , m_reportValidator(std::move(validator))
{
}

DownloadTransfer::~DownloadTransfer()
{
    // Deleted with a download under way only when its thread ended first
    // (the program's end ran out of time): the request and the partial data
    // go without a report.
    m_running = false;
    DetachReply();
    m_writer.reset();
    CloseFile(false);
    DownloadThread::Forget(this);
}

void DownloadTransfer::MakeParts()
{
    // Made on the transfer's own thread, where they are used; the access
    // manager is the thread's, shared with the other transfers there.
    if (m_manager)
        return;
    m_manager = DownloadThread::AccessManager();
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_paceTimer = new QTimer(this);
    m_paceTimer->setSingleShot(true);
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
    connect(m_manager, &QNetworkAccessManager::networkAccessibleChanged, this,
            &DownloadTransfer::slot_networkAccessibleChanged);
QT_WARNING_POP
    connect(m_timer, &QTimer::timeout, this, &DownloadTransfer::handleTimeOut);
    connect(m_paceTimer, &QTimer::timeout, this, &DownloadTransfer::SendProgress);
}

void DownloadTransfer::Start(quint64 id, const QUrl &url, const QString &filePath, bool isSlice, qint64 from,
                             qint64 to, const DownloadOptions &options)
{
    MakeParts();
    // The owner starts a download only once the last one reported its end,
    // and none once it is gone.
    if (m_running || m_detached)
        return;
    m_id = id;
    m_options = options;
    m_running = true;
    m_ending = false;
    m_error = false;
    m_errorText.clear();
    m_failure = DownloadFailure();
    m_isSlice = isSlice;
    m_sliceFrom = from;
    m_sliceTo = to;
    m_sliceWritten = 0;
    m_totalWritten = 0;
    m_redirectCount = 0;
    m_announcedTotal = 0;
    m_progressHeld = false;
    m_paceTimer->stop();
    m_paceClock.invalidate();
    m_currentUrl = url;
    m_filePath = filePath;
    m_validator = options.resumeValidator;  // the file is as it was until an answer says otherwise
    // Opened here, not on the owner's thread: a slow disk's open, or a kept
    // file cut to nothing, holds only this thread for as long as it takes.
    int error = options.beforeOpen ? options.beforeOpen(filePath) : 0;
    if (error != 0) {
        Fail(QStringLiteral("Error:Cannot open file."), DownloadFailure::OfFile(error));
        return;
    }
    m_target = DownloadTarget::Open(filePath, isSlice, from, options.keepPartial, options.syncOnSave, &error);
    if (!m_target) {
        Fail(QStringLiteral("Error:Cannot open file."), DownloadFailure::OfFile(error));
        return;
    }
    BeginResume(options.resumeValidator);
    SendRequest();
}

void DownloadTransfer::BeginResume(const QByteArray &validator)
{
    // A range into a file kept from an earlier download, from inside it to
    // the end: the bytes it asks again below the kept file's end are the
    // overlap that shows whether the server still has the same file.
    const qint64 kept = m_target ? m_target->KeptSize() : -1;
    m_resume = m_isSlice && kept >= 0 && m_sliceFrom > 0 && m_sliceTo <= m_sliceFrom;
    m_keptEnd = m_resume && kept > m_sliceFrom ? kept : 0;
    m_wholeFile = false;
    m_cutPending = false;
    // A whole file starts anew; a range leaves the file's version as it was.
    m_validator = m_isSlice ? validator : QByteArray();
}

bool DownloadTransfer::CheckUrl(const QUrl &url, const QString &filePath, QString *errorText)
{
    if (!url.isValid()) {
        *errorText = QStringLiteral("Error:URL has specify a invalid name.");
        return false;
    }
    // The static host may serve over TLS; the certificate is checked as for
    // every other request (an untrusted one fails the transfer).
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        *errorText = QStringLiteral("Error:URL must start with 'http:'");
        return false;
    }
    if (url.path().isEmpty()) {
        *errorText = QStringLiteral("Error:URL's path is empty.");
        return false;
    }
    if (filePath.isEmpty()) {
        *errorText = QStringLiteral("Error:invalid filePath.");
        return false;
    }
    return true;
}

void DownloadTransfer::SendRequest()
{
    QNetworkRequest request(m_currentUrl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The bytes as stored: no transparent decompression, whose sizes and
    // ranges would not match the file's.
    request.setRawHeader("Accept-Encoding", "identity");
    AddRangeHeaders(request);
    m_redirect = false;
    m_replyEnded = false;
    m_sliceChecked = false;
    m_sliceExpected = -1;
    m_replyWritten = 0;
    m_replyReceived = 0;
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(kReadBufferSize);
    connect(m_reply, &QNetworkReply::readyRead, this,
            m_isSlice ? &DownloadTransfer::slotReadyRead_Slice : &DownloadTransfer::slotReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &DownloadTransfer::replayDownloadProgress);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &DownloadTransfer::slotError);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownloadTransfer::slotMetaDataChanged);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadTransfer::httpFinished);
    RestartTimer();
}

void DownloadTransfer::AddRangeHeaders(QNetworkRequest &request) const
{
    if (!m_isSlice || m_wholeFile)
        return;
    QByteArray range = "bytes=" + QByteArray::number(m_sliceFrom) + "-";
    if (m_sliceTo > m_sliceFrom)
        range += QByteArray::number(m_sliceTo);
    request.setRawHeader("Range", range);
    // A server whose file changed since the kept bytes came answers with the
    // whole new file rather than a range of it.
    if (m_resume && !m_validator.isEmpty())
        request.setRawHeader("If-Range", m_validator);
}

void DownloadTransfer::RestartTimer()
{
    m_timer->stop();
    if (m_options.timeoutMs > 0)
        m_timer->start(m_options.timeoutMs);
}

void DownloadTransfer::DetachReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    // Nothing of this reply may reach the object again, whatever it runs next.
    disconnect(reply, nullptr, this, nullptr);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

void DownloadTransfer::slotMetaDataChanged()
{
    if (!m_running || sender() != m_reply || m_redirect)
        return;
    // Only a redirect status sends the download elsewhere; a "Location" on any
    // other answer is not a reason to save another address's content.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 200 && status <= 299 && !m_isSlice && m_options.mostBodyBytes >= 0
        && m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > m_options.mostBodyBytes) {
        FailTooLong();
        return;
    }
    if (status < 300 || status > 399) {
        // A range's answer is judged by its head, before an error its
        // status raises (416) ends the reply.
        if (m_isSlice && !m_error)
            CheckSliceReply();
        return;
    }
    const auto headers = m_reply->rawHeaderPairs();
    for (const auto &header : headers) {
        if (header.first.toLower() != "location")
            continue;
        qDebug() << "DownUrlFile::slotMetaDataChanged ()===>location change。";
        m_redirect = true;
        ++m_redirectCount;
        // A relative target is taken relative to the address that sent it.
        m_currentUrl = m_currentUrl.resolved(QUrl::fromEncoded(header.second.trimmed()));
        return;
    }
}

void DownloadTransfer::replayDownloadProgress(qint64 received, qint64 total)
{
    // A whole file that takes a resume's place counts once its first byte
    // is at hand: until then the kept bytes are what the file holds.
    if (!m_running || sender() != m_reply || m_redirect || m_cutPending)
        return;
    HoldProgress(received, total);
    // Held back and sent at most every kProgressPaceMs: a reply reports
    // every piece it reads, and each report would cost the owner's thread.
    if (m_paceTimer->isActive())
        return;
    const qint64 since = m_paceClock.isValid() ? m_paceClock.elapsed() : qint64(kProgressPaceMs);
    if (since >= kProgressPaceMs)
        SendProgress();
    else
        m_paceTimer->start(int(kProgressPaceMs - since));
}

void DownloadTransfer::HoldProgress(qint64 received, qint64 total)
{
    m_announcedTotal = total;
    m_heldReceived = received;
    m_heldTotal = total;
    m_heldFrom = m_isSlice ? m_sliceFrom : 0;
    m_progressHeld = true;
}

void DownloadTransfer::slotError(QNetworkReply::NetworkError code)
{
    if (!m_running || sender() != m_reply)
        return;
    qDebug() << "error:" << int(code);
    m_errorText = QStringLiteral("Error:NetworkError code:%1").arg(int(code));
    NoteFailure(DownloadFailure::OfNetwork(code));
    m_error = true;
}

void DownloadTransfer::FailTooLong()
{
    Fail(QStringLiteral("Error:the answer is longer than %1 bytes.").arg(m_options.mostBodyBytes),
         DownloadFailure(DownloadFailure::Refused));
}

bool DownloadTransfer::WriteChunk(const QByteArray &piece)
{
    const qint64 size = piece.size();
    if (!m_isSlice && m_options.mostBodyBytes >= 0 && m_totalWritten + size > m_options.mostBodyBytes) {
        FailTooLong();
        return false;
    }
    QFileDevice *file = m_target ? m_target->Device() : nullptr;
    // The first kInlineBytes go to the disk here, to the byte: a piece that
    // crosses that mark is split, so a download ended early keeps at least
    // its first mebibyte whatever its pieces' sizes.
    const qint64 inline_ = file && !m_writer ? std::min(size, std::max<qint64>(0, kInlineBytes - m_totalWritten)) : 0;
    if (inline_ > 0 && inline_ < size) {
        if (file->write(piece.constData(), inline_) != inline_) {
            Fail(QStringLiteral("Error:Cannot write file."), DownloadFailure::OfFile(errno));
            return false;
        }
        m_replyWritten += inline_;
        m_replyReceived += inline_;
        m_totalWritten += inline_;
        return WriteChunk(piece.mid(int(inline_)));
    }
    if (file && !m_writer && m_totalWritten + size > kInlineBytes) {
        m_writer = std::make_unique<DownloadWriter>(
            file, m_options.writeAhead, this,
            [this] {
                // The writer caught up: the reply is read on.
                if (m_isSlice)
                    ReadSliceBody();
                else
                    ReadBody();
            },
            [this] {
                Fail(QStringLiteral("Error:Cannot write file."), DownloadFailure::OfFile(m_writer->ErrorNumber()));
            });
    }
    bool written = file && !(m_writer && m_writer->HasFailed());
    int error = m_writer ? m_writer->ErrorNumber() : 0;
    if (written && m_writer) {
        m_writer->Append(piece);
    } else if (written) {
        written = file->write(piece.constData(), size) == size;
        error = errno;
    }
    if (!written) {
        Fail(QStringLiteral("Error:Cannot write file."), DownloadFailure::OfFile(error));
        return false;
    }
    m_replyWritten += size;
    m_replyReceived += size;
    m_totalWritten += size;
    return true;
}

bool DownloadTransfer::MayRead() const
{
    return m_running && m_reply && (m_draining || !(m_writer && m_writer->IsFull()));
}

bool DownloadTransfer::TakesReadyBody()
{
    if (!m_running || !m_reply)
        return false;
    if (m_redirect || m_error) {
        // A redirect's own body, or what follows an error: never part of the file.
        m_reply->skip(m_reply->bytesAvailable());
        RestartTimer();
        return false;
    }
    return true;
}

void DownloadTransfer::slotReadyRead()
{
    if (sender() == m_reply)
        ReadBody();
}

void DownloadTransfer::ReadBody()
{
    if (!TakesReadyBody())
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_target && m_target->WritesWholeInPlace() && status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        // An error page is not a part of the file kept in place.
        m_reply->skip(m_reply->bytesAvailable());
        AfterReading();
        return;
    }
    if (m_replyWritten == 0 && status.toInt() >= 200 && status.toInt() <= 299)
        TakeValidator(RangeAnswer::Validator(m_reply));  // this answer starts the file
    while (MayRead() && m_reply->bytesAvailable() > 0) {
        const QByteArray piece = m_reply->read(qMin<qint64>(m_reply->bytesAvailable(), kWritePiece));
        if (piece.isEmpty() || !WriteChunk(piece))
            return;
    }
    AfterReading();
}

void DownloadTransfer::AfterReading()
{
    if (!m_running || !m_reply || m_draining)
        return;
    if (m_replyEnded && m_reply->bytesAvailable() == 0) {
        httpFinished();
        return;
    }
    RestartTimer();
}

bool DownloadTransfer::CheckSliceReply()
{
    if (m_sliceChecked)
        return true;
    m_sliceChecked = true;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_resume && !m_wholeFile)
        return CheckResumeReply(status);
    if (status == 206) {
        if (!RangeAnswer::Covers(m_reply, m_sliceFrom, m_sliceTo > m_sliceFrom ? m_sliceTo : -1, -1,
                                 &m_sliceExpected)) {
            Fail(QStringLiteral("Error:range answer does not match the request."),
                 DownloadFailure(DownloadFailure::RangeRefused));
            return false;
        }
        return true;
    }
    // A whole-file answer only fits a range that starts at the first byte;
    // the range then ends at its own end or at the file's.
    if (status == 200 && m_sliceFrom == 0) {
        const qint64 total = WholeAnswerLength();
        if (m_sliceTo > m_sliceFrom)
            m_sliceExpected = total >= 0 ? qMin(m_sliceTo + 1, total) : m_sliceTo + 1;
        else
            m_sliceExpected = total;  // -1: the whole body, however long
        return true;
    }
    if (status < 200 || status > 299) {
        Fail(QStringLiteral("Error:NetworkError code:%1").arg(status), DownloadFailure(DownloadFailure::Refused));
        return false;
    }
    // Gathered or partial ranges need these bytes and no others.
    Fail(QStringLiteral("Error:server ignored the byte range."), DownloadFailure(DownloadFailure::RangeRefused));
    return false;
}

bool DownloadTransfer::CheckResumeReply(int status)
{
    // The whole file: a server that ignores ranges, or one whose file changed
    // since the version named by "If-Range". Taken from its first byte.
    if (status == 200) {
        TakeWholeFile();
        m_sliceExpected = WholeAnswerLength();
        return true;
    }
    if (status == 206 && ResumeAnswerFits())
        return true;
    // Nothing past the kept bytes, and the server's file is as long as the
    // kept one: it arrived whole before (the program ended between its last
    // byte and its record), and is finished as it is.
    const qint64 kept = m_target ? m_target->KeptSize() : -1;
    if (status == 416 && kept > 0 && m_sliceFrom >= kept && RangeAnswer::UnsatisfiableSize(m_reply) == kept
        && !RangeAnswer::NamesOtherVersion(m_reply, m_validator)) {
        qDebug() << "the kept file is whole: nothing is left to fetch";
        m_sliceExpected = 0;
        EndDownload(false);
        return false;
    }
    // Another range, a file shorter than the kept one (416 when it ends
    // before the range starts) or another version: the range cannot go on
    // what is kept, the whole file is asked for.
    if (status == 206 || status == 416) {
        RestartWholeFile();
        return false;
    }
    Fail(QStringLiteral("Error:NetworkError code:%1").arg(status), DownloadFailure(DownloadFailure::Refused));
    return false;
}

bool DownloadTransfer::ResumeAnswerFits()
{
    return RangeAnswer::Covers(m_reply, m_sliceFrom, -1, -1, &m_sliceExpected)
           && m_sliceExpected >= m_keptEnd - m_sliceFrom && !RangeAnswer::NamesOtherVersion(m_reply, m_validator);
}

qint64 DownloadTransfer::WholeAnswerLength() const
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? length.toLongLong() : -1;
}

void DownloadTransfer::TakeWholeFile()
{
    m_wholeFile = true;
    m_cutPending = true;
    m_sliceFrom = 0;
    m_sliceTo = -1;
    m_sliceWritten = 0;
    m_sliceExpected = -1;
    m_keptEnd = 0;
}

void DownloadTransfer::RestartWholeFile()
{
    qDebug() << "the kept bytes do not fit the server's file: the whole file is asked for";
    DetachReply();
    TakeWholeFile();
    m_announcedTotal = 0;
    SendRequest();
}

void DownloadTransfer::slotReadyRead_Slice()
{
    if (sender() == m_reply)
        ReadSliceBody();
}

void DownloadTransfer::ReadSliceBody()
{
    if (!TakesReadyBody())
        return;
    if (!CheckSliceReply())
        return;
    while (MayRead() && m_reply->bytesAvailable() > 0) {
        qint64 n = qMin<qint64>(m_reply->bytesAvailable(), kWritePiece);
        if (m_sliceExpected >= 0)
            n = qMin(n, m_sliceExpected - m_sliceWritten);
        if (n <= 0)
            break;
        const QByteArray piece = m_reply->read(n);
        if (piece.isEmpty() || !TakeSlicePiece(piece))
            return;
    }
    if (m_running && m_sliceExpected >= 0 && m_sliceWritten == m_sliceExpected) {
        if (m_draining)
            return;  // the end under way takes it as it is
        // Every byte of the range is written; what else the server sends
        // (a whole-file answer runs on past it) is not ours. The reply's own
        // last progress may not have come yet: the end reports it.
        HoldProgress(m_sliceWritten, m_sliceExpected);
        EndDownload(false);
        return;
    }
    AfterReading();
}

bool DownloadTransfer::TakeSlicePiece(const QByteArray &piece)
{
    const qint64 at = m_sliceFrom + m_sliceWritten;
    const int compared = int(qBound<qint64>(0, m_keptEnd - at, piece.size()));
    if (compared > 0 && !CompareKept(at, piece.left(compared)))
        return false;
    if (compared == piece.size())
        return true;
    if (m_cutPending && !CutForWholeFile())
        return false;
    const QByteArray rest = compared > 0 ? piece.mid(compared) : piece;
    if (!WriteChunk(rest))
        return false;
    m_sliceWritten += rest.size();
    return true;
}

bool DownloadTransfer::CompareKept(qint64 at, const QByteArray &bytes)
{
    if (!m_target->HoldsAt(at, bytes)) {
        // Another file under the same address: the kept bytes are no part of it.
        RestartWholeFile();
        return false;
    }
    // Already in the file: counted as the range's, not written again.
    m_sliceWritten += bytes.size();
    m_replyWritten += bytes.size();
    m_replyReceived += bytes.size();
    if (at + bytes.size() < m_keptEnd)
        return true;
    // The same file: what follows is written from the kept file's end.
    if (m_validator.isEmpty())
        TakeValidator(RangeAnswer::Validator(m_reply));
    if (!m_target->Device()->seek(m_keptEnd)) {
        Fail(QStringLiteral("Error:Cannot write file."), DownloadFailure::OfFile(errno));
        return false;
    }
    return true;
}

bool DownloadTransfer::CutForWholeFile()
{
    // The whole answer's first byte is here: the kept bytes give way to it.
    m_cutPending = false;
    if (!m_target->RestartFromFirstByte()) {
        Fail(QStringLiteral("Error:Cannot write file."), DownloadFailure::OfFile(errno));
        return false;
    }
    TakeValidator(RangeAnswer::Validator(m_reply));
    return true;
}

void DownloadTransfer::httpFinished()
{
    if (!m_running || !m_reply)
        return;
    if (!m_redirect && !m_error && m_reply->bytesAvailable() > 0) {
        // Reading waits for the writer: the end is taken with the last byte.
        m_replyEnded = true;
        return;
    }
    if (m_redirect && !m_error) {
        if (m_redirectCount > kMaxRedirects) {
            Fail(QStringLiteral("Error:too many redirects."), DownloadFailure(DownloadFailure::Refused));
            return;
        }
        DetachReply();
        // The redirect's address goes through the start's checks; the file
        // that is already open goes on being written.
        if (!CheckUrl(m_currentUrl, m_filePath, &m_errorText)) {
            EndDownload(true);
            return;
        }
        SendRequest();
        return;
    }
    if (!m_error && m_isSlice && m_replyWritten == 0 && !CheckSliceReply())
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Completeness: a file's answer, something arrived, and everything that
    // was announced; a range only when every one of its bytes was written.
    if (!m_error && (status < 200 || status > 299)) {
        m_errorText = QStringLiteral("Error:NetworkError code:%1").arg(status);
        NoteFailure(DownloadFailure(DownloadFailure::Refused));
        m_error = true;
    } else if (!m_error && m_replyWritten == 0) {
        qDebug() << "Nothing be downloaded.";
        m_errorText = QStringLiteral("Error:Nothing be downloaded.");
        NoteFailure(DownloadFailure(DownloadFailure::Refused));
        m_error = true;
    } else if (!m_error && ((m_announcedTotal > 0 && m_replyReceived < m_announcedTotal)
                            || (m_isSlice && m_sliceExpected >= 0 && m_sliceWritten != m_sliceExpected))) {
        qDebug() << "Not all be downloaded.";
        m_errorText = QStringLiteral("Error:Not all be downloaded.");
        // The answer ended before its announced end: the connection was cut.
        NoteFailure(DownloadFailure(DownloadFailure::ConnectionCut));
        m_error = true;
    }
    EndDownload(m_error);
}

void DownloadTransfer::handleTimeOut()
{
    if (!m_running)
        return;
    qDebug() << "time out...";
    // No byte for the whole time-out: the connection stalled.
    Fail(QStringLiteral("Error:NetworkError code:time out..."), DownloadFailure(DownloadFailure::ConnectionCut));
}

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
void DownloadTransfer::slot_networkAccessibleChanged(QNetworkAccessManager::NetworkAccessibility accessible)
{
    if (!m_running || accessible != QNetworkAccessManager::NotAccessible)
        return;
    Fail(QStringLiteral("Error:NetworkError code:%1").arg(QStringLiteral("NetworkAccessibility:no...")),
         DownloadFailure(DownloadFailure::ConnectionCut));
}
QT_WARNING_POP

void DownloadTransfer::Cancel(quint64 id)
{
    // A download whose end is under way has arrived whole (or failed): it
    // ends as it is.
    if (id != m_id || !m_running || m_ending)
        return;
    qDebug() << "cancelDownload...";
    Fail(QStringLiteral("Error:NetworkError code:%1").arg(QStringLiteral("user cancel...")),
         DownloadFailure(DownloadFailure::Stopped));
}

void DownloadTransfer::Detach()
{
    m_detached = true;
    m_reportProgress = nullptr;
    m_reportEnd = nullptr;
    m_reportValidator = nullptr;
    m_options.onSaved = nullptr;
}

void DownloadTransfer::Drop()
{
    EndWithProgram();
}

bool DownloadTransfer::EndWithProgram()
{
    Detach();
    if (!m_running) {
        deleteLater();
        return false;
    }
    // A download being saved finishes its save. Of one under way, what
    // arrived is written out before a file kept partial closes (it stays for
    // a resume); the others' temporary files go.
    End(true, m_options.keepPartial);
    return true;
}

void DownloadTransfer::Fail(const QString &text, const DownloadFailure &failure)
{
    // Once its end is under way a download takes no further failure: one that
    // arrived whole and is being saved keeps its success.
    if (!m_running || m_ending)
        return;
    NoteFailure(failure);
    m_errorText = text;
    EndDownload(true);
}

void DownloadTransfer::NoteFailure(const DownloadFailure &failure)
{
    if (!m_failure.IsKnown())
        m_failure = failure;
}

void DownloadTransfer::CloseFile(bool keep)
{
    if (!m_target)
        return;
    const std::unique_ptr<DownloadTarget> target = std::move(m_target);
    if (!keep) {
        target->Abort(BodyBytes());
        return;
    }
    if (!target->Commit(BodyBytes())) {
        NoteFailure(DownloadFailure::OfFile(errno));
        m_errorText = target->CommitFailureText();
        m_error = true;
    }
}

void DownloadTransfer::CloseOffThread(bool keep)
{
    // Syncing, copying or removing a large file takes as long as the disk
    // needs; the other transfers on this thread go on meanwhile, and the end
    // is reported when it is done.
    DownloadTarget *target = m_target.release();
    target->MoveToThread(nullptr);  // used and deleted by the pool thread alone
    const qint64 bodyBytes = BodyBytes();
    const QString failureText = target->CommitFailureText();
    // Known to the program's end, which keeps its bytes should it not wait
    // for this save to end.
    if (keep)
        DownloadThread::SaveBegins(target);
    auto save = [target, bodyBytes, keep] {
        // Whether it was saved and, when not, the system's error, taken on
        // this thread (a job that throws answers "not saved").
        bool saved = true;
        if (keep)
            saved = target->Commit(bodyBytes);
        else
            target->Abort(bodyBytes);
        const int error = saved ? 0 : errno;
        if (keep)
            DownloadThread::SaveEnded(target);
        delete target;
        return std::make_pair(saved, error);
    };
    auto saved = [this, keep, failureText](std::pair<bool, int> result) {
        if (keep && !result.first) {
            NoteFailure(DownloadFailure::OfFile(result.second));
            m_errorText = failureText;
            m_error = true;
        }
        Finished();
    };
    // The user's own download is saved ahead of the background's jobs.
    if (m_options.lane == TransferLane::User)
        OffThreadJob::RunFirst(this, std::move(save), std::move(saved));
    else
        OffThreadJob::Run(this, std::move(save), std::move(saved));
}

void DownloadTransfer::EndDownload(bool hasError)
{
    End(hasError, !hasError);
}

void DownloadTransfer::End(bool hasError, bool writeBacklog)
{
    if (!m_running || m_ending)
        return;
    if (hasError && writeBacklog && m_options.keepPartial) {
        DrainReply();
        if (!m_running || m_ending)
            return;  // what it took ended the download (a write that failed)
    }
    m_timer->stop();
    DetachReply();
    m_error = hasError;
    if (m_writer && writeBacklog) {
        EndAfterWriter();
        return;
    }
    m_writer.reset();
    EndWithFile();
}

void DownloadTransfer::DrainReply()
{
    // Bytes the reply has read are bytes that arrived (its progress counted
    // them): written with the rest, whatever the writer still holds. A
    // range's answer not judged yet, a redirect's body and what follows an
    // error are no part of the file.
    if (!m_reply || (m_isSlice && !m_sliceChecked))
        return;
    m_draining = true;
    if (m_isSlice)
        ReadSliceBody();
    else
        ReadBody();
    m_draining = false;
}

void DownloadTransfer::EndAfterWriter()
{
    m_ending = true;
    *m_saving = !m_error;
    m_writer->Finish([this](bool written) {
        // Saving still: IsSaving, read from the owner's thread, stays true
        // until the end, through the synced commit that may follow.
        const int error = m_writer->ErrorNumber();
        m_writer.reset();
        if (!written && !m_error) {
            NoteFailure(DownloadFailure::OfFile(error));
            m_errorText = QStringLiteral("Error:Cannot write file.");
            m_error = true;
        }
        EndWithFile();
    });
}

void DownloadTransfer::EndWithFile()
{
    m_ending = true;
    const bool keep = !m_error;
    *m_saving = keep;
    if (m_target && ((keep && m_target->SyncsOnCommit()) || BodyBytes() > kInlineBytes)) {
        CloseOffThread(keep);
        return;
    }
    CloseFile(keep);
    Finished();
}

void DownloadTransfer::Finished()
{
    m_running = false;
    m_ending = false;
    *m_saving = false;
    if (m_detached) {
        deleteLater();
        return;
    }
    ReportEnd();
}

void DownloadTransfer::SendProgress()
{
    if (!m_progressHeld)
        return;
    m_progressHeld = false;
    m_paceClock.start();
    if (m_reportProgress)
        m_reportProgress(m_id, m_heldReceived, m_heldTotal, m_heldFrom);
}

void DownloadTransfer::TakeValidator(const QByteArray &validator)
{
    m_validator = validator;
    if (m_reportValidator)
        m_reportValidator(m_id, validator);
}

void DownloadTransfer::ReportEnd()
{
    // The last progress goes before the end.
    m_paceTimer->stop();
    SendProgress();
    // A success carries no error: a failure noted on the way (and not taken)
    // is not its cause.
    const DownloadEnd end{m_error, m_error ? m_errorText : QString(), m_error ? m_failure : DownloadFailure(),
                          m_announcedTotal, m_validator};
    // A file kept partial whose range ran to its end holds the whole file.
    const bool whole = !m_isSlice || (m_options.keepPartial && m_sliceTo <= m_sliceFrom);
    if (!m_error && whole && m_options.onSaved)
        m_options.onSaved(m_filePath);
    if (m_reportEnd)
        m_reportEnd(m_id, end);
}

#include "moc_DownloadTransfer.cpp"
