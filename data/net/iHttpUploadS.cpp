#include "data/net/iHttpUploadS.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/BoundedAccessManager.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QMutex>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QTimer>

#include <atomic>
#include <random>

namespace {

std::atomic<int> g_defaultTimeoutMs{130000};

QMutex g_boundaryMutex;
QByteArray g_fixedBoundary;

const QByteArray kCrLf("\r\n");

// A part header value goes between double quotes: a quote or a line break in
// a name or a path would end the header early and let the rest pass for
// headers of its own, so they are written percent-encoded as browsers do.
QString quotedHeaderValue(QString value)
{
    value.replace(QLatin1Char('"'), QLatin1String("%22"));
    value.replace(QLatin1Char('\r'), QLatin1String("%0D"));
    value.replace(QLatin1Char('\n'), QLatin1String("%0A"));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QByteArray localBytes(const QString &text)
{
    return QByteArray::fromStdString(QStringToGbk(text));
}

} // namespace

iHttpUploadS::iHttpUploadS(QObject *parent, QProgressBar *bar)
    : QObject(parent)
    , m_manager(new BoundedAccessManager(this, BoundedAccessManager::kApiReplyLimit))
    , m_bar(bar)
    , m_timer(new QTimer(this))
    , m_timeoutMs(g_defaultTimeoutMs.load())
{
    m_timer->setSingleShot(true);
    connect(m_manager, &QNetworkAccessManager::finished, this, &iHttpUploadS::replyFinished);
    connect(m_timer, &QTimer::timeout, this, &iHttpUploadS::handleTimeOut);
}

iHttpUploadS::~iHttpUploadS()
{
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
}

void iHttpUploadS::SetTimeoutSeconds(int seconds)
{
    m_timeoutMs = seconds < 1 ? 0 : seconds * 1000;
}

void iHttpUploadS::SetDefaultTimeoutMs(int ms)
{
    g_defaultTimeoutMs = ms < 0 ? 0 : ms;
}

void iHttpUploadS::SetFixedBoundary(const QByteArray &boundary)
{
    QMutexLocker guard(&g_boundaryMutex);
    g_fixedBoundary = boundary;
}

QByteArray iHttpUploadS::MakeBoundary()
{
    {
        QMutexLocker guard(&g_boundaryMutex);
        if (!g_fixedBoundary.isEmpty())
            return g_fixedBoundary;
    }
    // Seeded with the second, as uploads always were: two uploads started in
    // the same second share their boundary.
    std::minstd_rand generator(static_cast<unsigned>(QDateTime::currentSecsSinceEpoch()));
    std::uniform_int_distribution<int> draw(0, 2147483647);
    QByteArray boundary("---------------------------");
    for (int i = 0; i < 3; ++i)
        boundary += QByteArray::number(draw(generator));
    return boundary;
}

bool iHttpUploadS::BuildMultipartBody(const QByteArray &boundary, const StringMap &fields, const StringMap &files,
                                      QByteArray *body, QString *error)
{
    QMap<QString, FilePart> parts;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        const QFileInfo info(it.value());
        if (!info.isFile() || info.size() <= 0) {
            if (error)
                *error = QStringLiteral("Error:error file path");
            return false;
        }
        QFile file(it.value());
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Error:error file open");
            return false;
        }
        parts.insert(it.key(), FilePart{it.value(), file.readAll()});
    }
    return BuildMultipartBody(boundary, fields, parts, body, error);
}

bool iHttpUploadS::BuildMultipartBody(const QByteArray &boundary, const StringMap &fields,
                                      const QMap<QString, FilePart> &files, QByteArray *body, QString *error)
{
    QByteArray out;
    out += "--" + boundary + kCrLf;
    bool first = true;
    auto delimiter = [&]() {
        if (!first)
            out += kCrLf + "--" + boundary + kCrLf;
        first = false;
    };
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (it.value().isEmpty())
            continue;
        delimiter();
        out += localBytes(QStringLiteral("Content-Disposition: form-data; name=") + quotedHeaderValue(it.key()));
        out += kCrLf + "Content-Transfer-Encoding: 8bit" + kCrLf + kCrLf;
        out += it.value().toUtf8();
    }
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        if (it.value().bytes.isEmpty()) {
            if (error)
                *error = QStringLiteral("Error:error file path");
            return false;
        }
        delimiter();
        out += localBytes(QStringLiteral("Content-Disposition: form-data; name=") + quotedHeaderValue(it.key())
                          + QStringLiteral("; filename=") + quotedHeaderValue(it.value().fileName));
        out += kCrLf + "Content-Transfer-Encoding: 8bit" + kCrLf + kCrLf;
        out += it.value().bytes;
    }
    out += kCrLf + "--" + boundary + "--" + kCrLf;
    if (body)
        *body = out;
    return true;
}

void iHttpUploadS::SetError(const QString &text)
{
    m_errorText = text;
    qDebug() << text;
}

bool iHttpUploadS::CheckUrl(const QUrl &url)
{
    if (!url.isValid()) {
        SetError(QStringLiteral("Error:URL has specify a invalid name."));
        return false;
    }
    if (url.scheme() != QLatin1String("http")) {
        SetError(QStringLiteral("Error:URL must start with 'http:'"));
        return false;
    }
    if (url.path().isEmpty()) {
        SetError(QStringLiteral("Error:URL's path is empty."));
        return false;
    }
    return true;
}

bool iHttpUploadS::UploadMultipart(const QUrl &url, const StringMap &fields, const StringMap &files,
                                   const QString &token, bool patch)
{
    try {
        if (!CheckUrl(url))
            return false;
        const QByteArray boundary = MakeBoundary();
        QByteArray body;
        QString error;
        if (!BuildMultipartBody(boundary, fields, files, &body, &error)) {
            SetError(error);
            return false;
        }
        return UploadMultipartBody(url, boundary, body, token, patch);
    } catch (...) {
        SetError(QStringLiteral("Error:error try chtch"));
        return false;
    }
}

bool iHttpUploadS::UploadMultipartBody(const QUrl &url, const QByteArray &boundary, const QByteArray &body,
                                       const QString &token, bool patch)
{
    try {
        if (!CheckUrl(url))
            return false;
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=") + boundary);
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        if (!token.isEmpty())
            request.setRawHeader("Authorization", QByteArray("Token  ") + localBytes(token));
        m_hasError = false;
        QNetworkReply *reply = patch ? m_manager->sendCustomRequest(request, "PATCH", body)
                                     : m_manager->post(request, body);
        Watch(reply);
        return true;
    } catch (...) {
        SetError(QStringLiteral("Error:error try chtch"));
        return false;
    }
}

bool iHttpUploadS::UploadFile(const QUrl &url, const QString &filePath)
{
    if (!CheckUrl(url))
        return false;
    if (filePath.isEmpty()) {
        SetError(QStringLiteral("Error:invalid filePath."));
        return false;
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(QStringLiteral("Error:Cannot open file."));
        return false;
    }
    m_url = url;
    m_filePath = filePath;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    m_hasError = false;
    Watch(m_manager->post(request, file.readAll()));
    return true;
}

void iHttpUploadS::Watch(QNetworkReply *reply)
{
    m_reply = reply;
    connect(reply, &QNetworkReply::uploadProgress, this, &iHttpUploadS::replayUploadProgress);
    connect(reply, &QNetworkReply::errorOccurred, this, &iHttpUploadS::slotError);
    connect(reply, &QNetworkReply::finished, this, &iHttpUploadS::httpFinished);
    RestartTimer();
}

void iHttpUploadS::RestartTimer()
{
    m_timer->stop();
    if (m_timeoutMs > 0)
        m_timer->start(m_timeoutMs);
}

void iHttpUploadS::ResetBase()
{
    m_hasError = false;
    m_errorText.clear();
    m_bar = nullptr;
    if (m_timer->isActive())
        m_timer->stop();
}

void iHttpUploadS::replyFinished(QNetworkReply *reply)
{
    m_timer->stop();
    m_replyData = reply->readAll();
    m_httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    emit signal_loop_quit();
    qDebug() << "upload finished";
}

void iHttpUploadS::replayUploadProgress(qint64 sent, qint64 total)
{
    OnProgress(sent, total);
    if (m_bar && total != 0)
        ThisWidgetCommon::SetBarProgress(m_bar, sent, total);
    if (m_reply && !m_reply->isFinished())
        RestartTimer();
}

void iHttpUploadS::slotError(QNetworkReply::NetworkError code)
{
    qDebug() << "error:" << int(code);
    SetError(QStringLiteral("Error:NetworkError code:%1").arg(int(code)));
    m_hasError = true;
}

void iHttpUploadS::slotReadyRead()
{
    QNetworkReply *reply = qobject_cast<QNetworkReply *>(sender());
    if (reply && m_file.isOpen())
        m_file.write(reply->readAll());
    RestartTimer();
}

void iHttpUploadS::httpFinished()
{
    qDebug() << "all finished";
    m_timer->stop();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (reply)
        reply->deleteLater();
    OnFinished(m_hasError);
}

void iHttpUploadS::handleTimeOut()
{
    qDebug() << "time out..";
    m_timer->stop();
    if (m_file.isOpen())
        m_file.close();
    m_hasError = true;
    // Ending the request here gives the waiting caller its one end now: the
    // abort finishes the reply, which reports through replyFinished and
    // httpFinished as any other end.
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
}

#include "moc_iHttpUploadS.cpp"
