#include "updater/DownUrlFile.h"

#include "app/AppPaths.h"
#include "app/startup/UpdatePackageDigest.h"
#include "app/startup/UpdatePackageName.h"
#include "data/transfers/paths/TransferPaths.h"
#include "updater/PieceDigest.h"
#include "updater/UpdaterConsole.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QTimer>

namespace {

const QString kNoDigest = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
// What Qt's network thread holds at most before the reply is read, and the
// pieces read from it: a few buffers that go round, so each byte passes
// through memory that is already the process's (a fresh buffer for every
// piece costs the kernel new pages each time, which on a virtual machine
// can cost more than the copy itself).
const qint64 kReplyBufferBytes = 1024 * 1024;
const int kPieceBytes = 256 * 1024;
const int kPieceBuffers = 8;

bool IsWebUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
           && !url.host().isEmpty();
}

// A package lands in the updater's folder under a plain name, by the rule
// the program's re-check shares.
bool IsPackageName(const QString &name)
{
    return UpdatePackageName::IsPackageName(name);
}

} // namespace

DownUrlFile::DownUrlFile(QWidget *parent)
    : QWidget(parent), m_manager(new QNetworkAccessManager(this)), m_inactivity(new QTimer(this))
{
    m_inactivity->setSingleShot(true);
    connect(m_inactivity, &QTimer::timeout, this, &DownUrlFile::slot_inactive);
}

DownUrlFile::~DownUrlFile()
{
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        delete m_reply;
        m_reply = nullptr;
    }
    delete m_file;
    m_file = nullptr;
}

void DownUrlFile::start(const QString &url)
{
    m_url = QUrl(url);
    const QString name = m_url.fileName();
    // The updater's own folder, never the home folder: a file of the user's
    // that happens to bear the package's name is no business of the updater.
    const QString folder = UpdatePackageDir();
    m_localPath = folder + name;
    UpdaterPrint(QStringLiteral("下载目录") + m_localPath);

    m_finishedAtOnce = true;
    if (!IsPackageName(name) || TransferPaths::JoinInside(folder, name).isEmpty()) {
        qDebug() << "DownUrlFile::start: no usable file name in" << url;
        Report(2);
        return;
    }
    if (!IsWebUrl(m_url)) {
        qDebug() << "DownUrlFile::start: not a web address:" << url;
        Report(2);
        return;
    }
    if (!MakeUpdatePackageDir()) {
        qDebug() << "DownUrlFile::start: no folder of its own for the package at" << folder;
        Report(2);
        return;
    }

    const QFileInfo existing(m_localPath);
    if (existing.exists() || existing.isSymLink()) {
        // Only a regular file is read: opening a FIFO or a device could block for ever.
        if (existing.isFile() && DigestMatches(m_localPath)) {
            Report(1);
            return;
        }
        QFile::remove(m_localPath);
    }

    // Unbuffered: a write that the disk cannot take fails there and then.
    m_file = new QFile(m_localPath);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qDebug() << "DownUrlFile::start: cannot open" << m_localPath;
        delete m_file;
        m_file = nullptr;
        Report(2);
        return;
    }
    // The digest follows the bytes written, so the file is not read again
    // once it is complete.
    m_digest = std::make_unique<PieceDigest>(kPieceBuffers, kPieceBytes);
    m_finishedAtOnce = false;
    Get();
}

QString DownUrlFile::GetFileMd5(const QString &path)
{
    const QString digest = UpdatePackageDigest::Of(path);
    return digest.isEmpty() ? kNoDigest : digest;
}

bool DownUrlFile::DigestMatches(const QString &path) const
{
    // A file not read whole has no digest: it matches nothing, not even 32 "A"s.
    return UpdatePackageDigest::Matches(path, m_expectedMd5);
}

void DownUrlFile::Get()
{
    ++m_requestCount;
    QNetworkRequest request(m_url);
    // Redirects are this class's own business: Qt never follows one itself.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_replyRedirects = false;
    m_replyReceived = 0;
    m_reply = m_manager->get(request);
    // Qt stops reading the socket past this, so memory stays flat whatever the size.
    m_reply->setReadBufferSize(kReplyBufferBytes);
    connect(m_reply, &QNetworkReply::finished, this, &DownUrlFile::slot_httpFinished);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownUrlFile::slot_httpReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &DownUrlFile::slot_updateDataReadProgress);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &DownUrlFile::slotError);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownUrlFile::slotMetaDataChanged);
    connect(m_reply, &QNetworkReply::sslErrors, this, &DownUrlFile::slot_managersslerrors);
    RestartInactivityTimer();
}

void DownUrlFile::RestartInactivityTimer()
{
    m_inactivity->stop();
    if (m_inactivityLimitMs > 0)
        m_inactivity->start(m_inactivityLimitMs);
}

void DownUrlFile::slotMetaDataChanged()
{
    if (sender() != m_reply || m_replyRedirects)
        return;
    const auto headers = m_reply->rawHeaderPairs();
    for (const auto &header : headers) {
        if (header.first.toLower() != "location")
            continue;
        // A relative target is relative to the address that sent it.
        const QUrl target = m_url.resolved(QUrl::fromEncoded(header.second.trimmed()));
        if (!IsWebUrl(target)) {
            // Only web addresses are fetched: never a local file or another scheme.
            qDebug() << "DownUrlFile::slotMetaDataChanged: refused redirect to" << header.second;
            DiscardOutput();
            m_reply->abort();
            return;
        }
        m_redirected = true;
        m_replyRedirects = true;
        m_url = target;
        return;
    }
}

void DownUrlFile::slot_httpReadyRead()
{
    if (sender() != m_reply)
        return;
    RestartInactivityTimer();
    ReadAvailable();
}

void DownUrlFile::ReadAvailable()
{
    while (m_reply && m_reply->bytesAvailable() > 0 && m_digest) {
        char *piece = m_digest->Take();
        const qint64 size = m_reply->read(piece, m_digest->BufferBytes());
        // A redirect's own body, and what comes after an error, is not the package.
        if (size <= 0 || m_replyRedirects || !m_file) {
            m_digest->Return(piece);
            if (size <= 0)
                return;
            m_replyReceived += size;
            continue;
        }
        m_replyReceived += size;
        if (m_file->write(piece, size) != size) {
            m_digest->Return(piece);
            qDebug() << "DownUrlFile: write failed on" << m_localPath;
            DiscardOutput();
            m_reply->abort();
            return;
        }
        m_digest->Add(piece, int(size));
    }
}

void DownUrlFile::slot_updateDataReadProgress(qint64 received, qint64 total)
{
    if (sender() != m_reply)
        return;
    emit send_updateDataReadProgress(received, total);
}

void DownUrlFile::slotError(QNetworkReply::NetworkError code)
{
    if (sender() != m_reply)
        return;
    qDebug() << "DownUrlFile::slotError:" << int(code);
    DiscardOutput();
}

void DownUrlFile::slot_managersslerrors(const QList<QSslError> &errors)
{
    if (sender() != m_reply)
        return;
    qDebug() << "DownUrlFile::slot_managersslerrors ()" << errors.size();
    DiscardOutput();
    m_aborted = true;
}

void DownUrlFile::slot_inactive()
{
    if (!m_reply || m_reported)
        return;
    qDebug() << "DownUrlFile: no data for" << m_inactivityLimitMs << "ms; giving up";
    DiscardOutput();
    m_reply->abort();
}

void DownUrlFile::slot_httpFinished()
{
    if (sender() != m_reply || m_reported)
        return;
    m_inactivity->stop();
    ReadAvailable();  // what arrived with the end
    if (!m_reply)
        return;  // a failed write ended the reply already
    QNetworkReply *done = m_reply;
    m_reply = nullptr;
    disconnect(done, nullptr, this, nullptr);
    done->deleteLater();
    // A body that ended before its announced length is a broken transfer,
    // even when the connection closed without an error.
    bool announced = false;
    const qint64 length = done->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    if (announced && m_replyReceived < length) {
        qDebug() << "DownUrlFile: the body ended after" << m_replyReceived << "of" << length << "bytes";
        DiscardOutput();
    }

    // One redirect is followed, into the file that is already open.
    if (m_redirected && m_requestCount == 1 && m_file) {
        Get();
        return;
    }
    if (m_file) {
        const bool flushed = m_file->flush();
        m_file->close();
        delete m_file;
        m_file = nullptr;
        if (!flushed) {
            QFile::remove(m_localPath);
            Report(2);
            return;
        }
        // Every byte of the file went through the digest as it was written
        // (a write that fell short ended the download): the file's digest.
        const QString digest = m_digest->Result();
        Report(!m_expectedMd5.isEmpty() && digest == m_expectedMd5 ? 1 : 3);
        return;
    }
    Report(m_aborted ? 4 : 2);
}

void DownUrlFile::DiscardOutput()
{
    if (!m_file)
        return;
    m_file->flush();
    m_file->close();
    m_file->remove();
    delete m_file;
    m_file = nullptr;
}

void DownUrlFile::Report(int code)
{
    if (m_reported)
        return;
    m_reported = true;
    m_inactivity->stop();
    emit send_message(code);
}
