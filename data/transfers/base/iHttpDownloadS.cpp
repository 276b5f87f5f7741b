#include "data/transfers/base/iHttpDownloadS.h"

#include "data/transfers/base/DownloadLink.h"
#include "data/transfers/base/DownloadThread.h"
#include "data/transfers/paths/TransferPaths.h"

#include <QThread>

iHttpDownloadS::iHttpDownloadS(QObject *parent)
    : QObject(parent)
{
}

iHttpDownloadS::~iHttpDownloadS()
{
    // Dying with a download under way: the transfer drops the request and the
    // partial data on its own thread, without a report (nobody is left to
    // hear it), and goes; nothing here waits for that.
    DropTransfer();
}

void iHttpDownloadS::DropTransfer()
{
    if (!m_link)
        return;
    m_link->PostToTransfer([](DownloadTransfer *transfer) { transfer->Drop(); });
    m_link->CutOwner();
    m_link.reset();
    m_saving.reset();
    m_thread = nullptr;
}

void iHttpDownloadS::SetTimeoutSeconds(int seconds)
{
    m_options.timeoutMs = seconds < 1 ? 0 : seconds * 1000;
}

void iHttpDownloadS::SetTimeoutMilliseconds(int milliseconds)
{
    m_options.timeoutMs = milliseconds < 1 ? 0 : milliseconds;
}

void iHttpDownloadS::ResetBase()
{
    m_announcedTotal = 0;
}

bool iHttpDownloadS::StartDownload(const QUrl &url, const QString &filePath)
{
    // A carrier of a byte range: "<from>,<to>http://host/path" leaves "http:"
    // (or "https:") in the middle of what parses as the path.
    const QString path = url.path(QUrl::FullyEncoded);
    const int at = TransferPaths::AddressStart(path);
    if (at >= 2) {
        const QStringList pieces = path.left(at).split(QLatin1Char(','));
        qint64 from = 0, to = -1;
        if (pieces.size() >= 2) {
            from = pieces.at(0).toLongLong();
            to = pieces.at(1).toLongLong();
        }
        QString inner = path.mid(at);
        if (url.hasQuery())
            inner += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
        return StartSliceDownload(QUrl(inner, QUrl::StrictMode), filePath, from, to);
    }
    return BeginRequest(url, filePath, false, 0, -1);
}

bool iHttpDownloadS::StartSliceDownload(const QUrl &url, const QString &filePath, qint64 from, qint64 to)
{
    return BeginRequest(url, filePath, true, qMax<qint64>(0, from), to);
}

void iHttpDownloadS::MakeTransfer(QThread *thread, TransferLane lane)
{
    // Idle here (a start waits for the last download's end): the transfer of
    // another lane goes, and one is made on this lane's thread.
    if (m_link && m_transferLane != lane)
        DropTransfer();
    if (m_link)
        return;
    auto link = std::make_shared<DownloadLink>(this);
    // The reports come from the download thread and are heard on this
    // object's; one of a download that ended meanwhile is dropped there, and
    // none is made once this object is gone.
    auto *transfer = new DownloadTransfer(
        [link](quint64 id, qint64 received, qint64 total, qint64 fromByte) {
            link->PostToOwner([id, received, total, fromByte](iHttpDownloadS *owner) {
                owner->TakeProgress(id, received, total, fromByte);
            });
        },
        [link](quint64 id, const DownloadEnd &end) {
            link->PostToOwner([id, end](iHttpDownloadS *owner) { owner->TakeEnd(id, end); });
        },
        [link](quint64 id, const QByteArray &validator) {
            link->PostToOwner([id, validator](iHttpDownloadS *owner) { owner->TakeValidator(id, validator); });
        });
    m_saving = transfer->SavingFlag();
    link->Attach(transfer);
    // Emitted on the download thread, as the transfer goes there.
    connect(transfer, &QObject::destroyed, [link] { link->CutTransfer(); });
    DownloadThread::Adopt(transfer, lane);
    m_link = link;
    m_thread = thread;
    m_transferLane = lane;
}

bool iHttpDownloadS::BeginRequest(const QUrl &url, const QString &filePath, bool isSlice, qint64 from, qint64 to)
{
    if (m_running) {
        // Not done by the loop downloaders, which start idle workers only.
        // The last download (under way, cancelled, or being saved) reports
        // its own end later; reporting one for this start as well would give
        // the caller two ends to tell apart.
        m_errorText = QStringLiteral("Error:the last download has not ended yet.");
        return false;
    }
    m_failure = DownloadFailure();
    m_fileValidator = m_options.resumeValidator;  // the file is as it was until the download says otherwise
    m_announcedTotal = 0;
    if (!DownloadTransfer::CheckUrl(url, filePath, &m_errorText)) {
        OnFinished(true);
        return false;
    }
    const TransferLane lane = m_options.lane;
    QThread *thread = DownloadThread::Get(lane);
    if (!thread) {
        m_errorText = QStringLiteral("Error:no thread for the download.");
        OnFinished(true);
        return false;
    }
    // The target is opened by the transfer, on the download thread: a file
    // that cannot be opened ends the download there, reported as its end.
    MakeTransfer(thread, lane);
    const quint64 id = ++m_lastId;
    const DownloadOptions options = m_options;
    const bool posted = m_link->PostToTransfer(
        [id, url, filePath, isSlice, from, to, options](DownloadTransfer *transfer) {
            transfer->Start(id, url, filePath, isSlice, from, to, options);
        });
    if (!posted) {
        m_errorText = QStringLiteral("Error:no thread for the download.");
        OnFinished(true);
        return false;
    }
    m_running = true;
    m_runningId = id;
    m_filePath = filePath;
    m_progressFrom = isSlice ? from : 0;
    return true;
}

void iHttpDownloadS::CancelDownload()
{
    if (!m_running || !m_link)
        return;
    // Asked, not waited for: the end comes back like every end.
    const quint64 id = m_runningId;
    m_link->PostToTransfer([id](DownloadTransfer *transfer) { transfer->Cancel(id); });
}

void iHttpDownloadS::TakeProgress(quint64 id, qint64 received, qint64 total, qint64 fromByte)
{
    if (!m_running || id != m_runningId)
        return;
    const bool fromFirstByte = fromByte == 0 && m_progressFrom > 0;
    m_progressFrom = fromByte;
    if (fromFirstByte)
        emit DownloadFromFirstByte();
    m_announcedTotal = total;
    OnProgress(received, total);
    emit DownloadProgress(received, total);
}

void iHttpDownloadS::TakeValidator(quint64 id, const QByteArray &validator)
{
    if (!m_running || id != m_runningId)
        return;
    m_fileValidator = validator;
    emit FileValidatorChanged(validator);
}

void iHttpDownloadS::TakeEnd(quint64 id, const DownloadEnd &end)
{
    if (m_running && id == m_runningId)
        Finish(end);
}

void iHttpDownloadS::Finish(const DownloadEnd &end)
{
    m_running = false;
    m_errorText = end.errorText;
    m_failure = end.failure;
    m_announcedTotal = end.announcedTotal;
    m_fileValidator = end.validator;
    OnFinished(end.hasError);
}

#include "moc_iHttpDownloadS.cpp"
