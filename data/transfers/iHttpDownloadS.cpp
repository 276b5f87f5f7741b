#include "data/transfers/iHttpDownloadS.h"

#include "data/transfers/DownloadTarget.h"
#include "data/transfers/TransferPaths.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>
#include <QThread>

namespace {

// The download objects with a transfer thread: the threads end with the
// application object, before the program's statics go, for the objects that
// are never deleted (those of the process-wide drivers).
// Never deleted: an object that goes during the program's end still finds them.
QMutex &LiveLock()
{
    static auto *lock = new QMutex();
    return *lock;
}

QSet<iHttpDownloadS *> &LiveDownloads()
{
    static auto *live = new QSet<iHttpDownloadS *>();
    return *live;
}

} // namespace

iHttpDownloadS::iHttpDownloadS(QObject *parent)
    : QObject(parent)
{
}

iHttpDownloadS::~iHttpDownloadS()
{
    // Dying with a download under way: the transfer drops the request and the
    // partial data without reporting (nobody is left to hear it), on its own
    // thread as that thread ends.
    {
        QMutexLocker guard(&LiveLock());
        LiveDownloads().remove(this);
    }
    EndTransfer();
}

void iHttpDownloadS::EndTransfer()
{
    m_running = false;
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    m_transfer = nullptr;  // deleted on its thread as that thread ended
}

void iHttpDownloadS::EndTransfersOfThisThread()
{
    // Called as the application object goes: downloads under way are dropped
    // as a deleted object drops them, without a report.
    QList<iHttpDownloadS *> ending;
    {
        QMutexLocker guard(&LiveLock());
        for (iHttpDownloadS *download : qAsConst(LiveDownloads())) {
            if (download->thread() == QThread::currentThread())
                ending << download;
        }
    }
    for (iHttpDownloadS *download : qAsConst(ending))
        download->EndTransfer();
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

DownloadTransfer *iHttpDownloadS::Transfer()
{
    if (m_transfer)
        return m_transfer;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("download"));
    // The reports come from the transfer's thread and are heard on this
    // object's; one of a download that ended meanwhile is dropped there.
    m_transfer = new DownloadTransfer(
        [this](quint64 id, qint64 received, qint64 total, qint64 fromByte) {
            QMetaObject::invokeMethod(
                this, [this, id, received, total, fromByte] { TakeProgress(id, received, total, fromByte); },
                Qt::QueuedConnection);
        },
        [this](quint64 id, const DownloadEnd &end) {
            QMetaObject::invokeMethod(this, [this, id, end] { TakeEnd(id, end); }, Qt::QueuedConnection);
        });
    m_transfer->moveToThread(m_thread.get());
    // Deleted on its own thread as that thread ends, with its reply and files.
    DownloadTransfer *transfer = m_transfer;
    connect(m_thread.get(), &QThread::finished, [transfer] { delete transfer; });
    m_thread->start();
    {
        QMutexLocker guard(&LiveLock());
        LiveDownloads().insert(this);
    }
    static const bool endsWithTheApplication = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(&iHttpDownloadS::EndTransfersOfThisThread);
        return true;
    }();
    Q_UNUSED(endsWithTheApplication);
    return m_transfer;
}

bool iHttpDownloadS::BeginRequest(const QUrl &url, const QString &filePath, bool isSlice, qint64 from, qint64 to)
{
    if (m_running) {
        // Not done by the loop downloaders, which start idle workers only; the
        // old download still gets its one report.
        CancelDownload();
    }
    if (m_running) {
        // The last download arrived whole and is being saved; it reports its
        // end soon, and this one is refused.
        m_errorText = QStringLiteral("Error:the last download is still being saved.");
        OnFinished(true);
        return false;
    }
    m_failure = DownloadFailure();
    m_fileValidator = m_options.resumeValidator;  // the file is as it was until the download says otherwise
    m_announcedTotal = 0;
    if (!DownloadTransfer::CheckUrl(url, filePath, &m_errorText)) {
        OnFinished(true);
        return false;
    }
    // Opened here, by the thread that asks for the download, with its rights
    // to the folder; written on the transfer's.
    int error = 0;
    std::unique_ptr<DownloadTarget> target =
        DownloadTarget::Open(filePath, isSlice, from, m_options.keepPartial, m_options.syncOnSave, &error);
    if (!target) {
        m_failure = DownloadFailure::OfFile(error);
        m_errorText = QStringLiteral("Error:Cannot open file.");
        OnFinished(true);
        return false;
    }
    DownloadTransfer *transfer = Transfer();
    target->MoveToThread(m_thread.get());
    const quint64 id = ++m_lastId;
    const DownloadOptions options = m_options;
    // Held by the call: a call that never runs (this object went first)
    // drops the target with it.
    auto handed = std::make_shared<std::unique_ptr<DownloadTarget>>(std::move(target));
    QMetaObject::invokeMethod(
        transfer,
        [transfer, id, url, filePath, isSlice, from, to, options, handed] {
            transfer->Start(id, url, filePath, isSlice, from, to, options, std::move(*handed));
        },
        Qt::QueuedConnection);
    m_running = true;
    m_runningId = id;
    m_filePath = filePath;
    m_progressFrom = isSlice ? from : 0;
    return true;
}

void iHttpDownloadS::CancelDownload()
{
    if (!m_running || !m_transfer)
        return;
    // Waits for the transfer's thread to end the download (or to say it ended
    // already, its end still on the way here), so the end is heard and the
    // partial file gone before this returns.
    DownloadTransfer *transfer = m_transfer;
    const quint64 id = m_runningId;
    DownloadEnd end;
    bool over = false;
    QMetaObject::invokeMethod(transfer, [&] { over = transfer->Cancel(id, &end); }, Qt::BlockingQueuedConnection);
    if (over && m_running && m_runningId == id)
        Finish(end);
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
