#include "data/net/DataDriver.h"

#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/BoundedAccessManager.h"
#include "data/net/BoundedHttpReply.h"
#include "data/net/iHttpUploadS.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <utility>

namespace {

std::atomic<int> g_requestTimeoutMs{30000};
std::atomic<qint64> g_replyLimitBytes{BoundedAccessManager::kApiReplyLimit};

const char kFormType[] = "application/x-www-form-urlencoded";

// One request as the operations describe it.
struct Exchange
{
    QByteArray verb;          // "POST", "GET", "DELETE", "PUT", "PATCH"
    QString url;
    QByteArray body;          // sent for POST, PUT and PATCH
    QByteArray contentType = kFormType;
    QString token;            // "Authorization" header when not empty
    const QList<QNetworkCookie> *cookies = nullptr;
    QList<QNetworkCookie> *received = nullptr;
};

struct Outcome
{
    QByteArray body;  // cut at the first NUL byte
    int status = 0;

    QString text() const { return QString::fromUtf8(body); }
};

QByteArray replyBody(QByteArray bytes)
{
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

// Sends the request and waits in a local event loop for its end or the time
// limit. The reply is read by the bounded engine, in small steps, so the timer
// fires on time whatever the server sends. The limit counts from the moment
// the request is handed to the network stack (the first request of a process
// loads the stack's plugins, which is no part of the server's time) and its
// timer is precise: a coarse one (Qt's default) may fire up to 5% late, a
// whole quarter of a second on a 5 s limit. A request that runs out of time is
// aborted and disconnected before anything of it is read, so nothing of it can
// arrive later. Only a reply that arrived whole counts: a cut, failed or
// aborted one gives no text and status 0.
Outcome perform(const Exchange &ex)
{
    Outcome out;
    auto *manager = new BoundedAccessManager(nullptr, g_replyLimitBytes.load());
    QNetworkRequest request(QUrl(ex.url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, ex.contentType);
    if (!ex.token.isEmpty())
        request.setRawHeader("Authorization", QByteArray("Token  ") + QByteArray::fromStdString(QStringToGbk(ex.token)));
    if (ex.cookies && !ex.cookies->isEmpty())
        request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(*ex.cookies));

    QNetworkReply *reply = nullptr;
    if (ex.verb == "POST")
        reply = manager->post(request, ex.body);
    else if (ex.verb == "GET")
        reply = manager->get(request);
    else if (ex.verb == "DELETE")
        reply = manager->deleteResource(request);
    else if (ex.verb == "PUT")
        reply = manager->put(request, ex.body);
    else
        reply = manager->sendCustomRequest(request, ex.verb, ex.body);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The wait ends a little before the limit, so the abort and the clean-up
    // that follow it fit inside the limit too.
    const int limitMs = g_requestTimeoutMs.load();
    timer.start(limitMs - qBound(0, limitMs / 100, 20));
    if (!reply->isFinished())
        loop.exec();
    timer.stop();

    if (BoundedHttpReply::ArrivedWhole(reply)) {
        out.body = replyBody(reply->readAll());
        bool ok = false;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(&ok);
        out.status = ok ? status : 0;
        if (ex.received)
            *ex.received = reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
    } else {
        // Timed out, cut, refused or too large: no text, no status, and the
        // request is ended here.
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->abort();
        if (ex.received)
            ex.received->clear();
    }
    delete reply;
    delete manager;
    return out;
}

std::string restBase() { return HOST_REST; }

} // namespace

DataDriver::DataDriver()
    : m_created(QDateTime::currentDateTime())
{
}

DataDriver::~DataDriver() = default;

void DataDriver::OnReply(const QString &, const QString &)
{
}

bool DataDriver::TakeFirstFlag()
{
    const bool flag = m_firstFlag;
    m_firstFlag = false;
    return flag;
}

void DataDriver::SetRequestTimeoutMs(int ms)
{
    g_requestTimeoutMs = ms > 0 ? ms : 30000;
}

int DataDriver::RequestTimeoutMs()
{
    return g_requestTimeoutMs.load();
}

void DataDriver::SetReplyLimitBytes(qint64 bytes)
{
    g_replyLimitBytes = bytes > 0 ? bytes : BoundedAccessManager::kApiReplyLimit;
}

qint64 DataDriver::ReplyLimitBytes()
{
    return g_replyLimitBytes.load();
}

QString DataDriver::Request(int method, const QString &url, const QString &body, const QString &token, int *status)
{
    static const char *const kVerbs[] = {"POST", "GET", "DELETE", "PUT", "PATCH"};
    if (method < 0 || method > 4)
        return QString();
    Exchange ex;
    ex.verb = kVerbs[method];
    ex.url = url;
    if (method == MethodPost || method == MethodPut || method == MethodPatch)
        ex.body = EscapePlus(body).toUtf8();
    ex.token = token;
    const Outcome out = perform(ex);
    if (status)
        *status = out.status;
    const QString text = out.text();
    OnReply(url + "/" + body, text);
    return text;
}

QString DataDriver::Post(const QString &path, const QString &body, const QString &token, int *status)
{
    return Request(MethodPost, QString::fromStdString(restBase()) + EscapePlus(path), EscapePlus(body), token, status);
}

QString DataDriver::Post(const QString &path, const QString &body, const QString &token)
{
    int status = 0;
    return Post(path, body, token, &status);
}

QString DataDriver::Get(const QString &path, const QString &query, const QString &token, int *status,
                        bool appendFormatJson)
{
    const QString url = QString::fromStdString(restBase()) + path
                        + (appendFormatJson ? QStringLiteral("?format=json") : QString()) + query;
    return Request(MethodGet, EscapePlus(url), QString(), token, status);
}

QByteArray DataDriver::GetBytes(const QString &path, const QString &query, const QString &token, int *status,
                                bool appendFormatJson)
{
    const QString url = QString::fromStdString(restBase()) + path
                        + (appendFormatJson ? QStringLiteral("?format=json") : QString()) + query;
    Exchange ex;
    ex.verb = "GET";
    ex.url = EscapePlus(url);
    ex.token = token;
    Outcome out = perform(ex);
    if (status)
        *status = out.status;
    return std::move(out.body);
}

QString DataDriver::Get(const QString &path, const QString &query, const QString &token, bool appendFormatJson)
{
    int status = 0;
    return Get(path, query, token, &status, appendFormatJson);
}

QString DataDriver::Delete(const QString &path, const QString &body, const QString &token, int *status)
{
    return Request(MethodDelete, QString::fromStdString(restBase()) + EscapePlus(path + body), QString(), token,
                   status);
}

QString DataDriver::Delete(const QString &path, const QString &body, const QString &token)
{
    int status = 0;
    return Delete(path, body, token, &status);
}

QString DataDriver::Put(const QString &path, const QString &body, const QString &token, int *status)
{
    return Request(MethodPut, QString::fromStdString(restBase()) + EscapePlus(path), EscapePlus(body), token, status);
}

QString DataDriver::Put(const QString &path, const QString &body, const QString &token)
{
    int status = 0;
    return Put(path, body, token, &status);
}

QString DataDriver::Patch(const QString &path, const QString &body, const QString &token, int *status)
{
    return Request(MethodPatch, QString::fromStdString(restBase()) + EscapePlus(path), EscapePlus(body), token,
                   status);
}

QString DataDriver::Patch(const QString &path, const QString &body, const QString &token)
{
    int status = 0;
    return Patch(path, body, token, &status);
}

QString DataDriver::GetApi(const QString &path, const QString &query)
{
    int status = 0;
    const QString url = QString::fromStdString(HOST_LEGACY_API) + path + "?" + query;
    return Request(MethodGet, EscapePlus(url), QString(), QString(), &status);
}

QString DataDriver::PostVr(const QString &path, const QString &body)
{
    Exchange ex;
    ex.verb = "POST";
    ex.url = QString::fromStdString(restBase()) + path;
    ex.body = EscapePlus(body).toUtf8();
    return perform(ex).text();
}

QString DataDriver::PostLogin(const QString &path, const QString &body)
{
    return PostUrl(path, body, HOST_LOGIN);
}

QString DataDriver::PostUrl(const QString &path, const QString &body, const std::string &base)
{
    Exchange ex;
    ex.verb = "POST";
    ex.url = QString::fromStdString(base) + path;
    ex.body = EscapePlus(body).toUtf8();
    const QString text = perform(ex).text();
    OnReply(path + body, text);
    return text;
}

QString DataDriver::PostWithCookies(const QString &path, const QString &body, const std::string &base,
                                    const QList<QNetworkCookie> &cookies, QList<QNetworkCookie> *received)
{
    Exchange ex;
    ex.verb = "POST";
    ex.url = QString::fromStdString(base) + path;
    ex.body = EscapePlus(body).toUtf8();
    ex.cookies = &cookies;
    QList<QNetworkCookie> got;
    ex.received = &got;
    const QString text = perform(ex).text();
    if (received)
        *received = got;
    return text;
}

QString DataDriver::PostBytes(const QString &url, const QByteArray &body, const QByteArray &contentType, int *status)
{
    Exchange ex;
    ex.verb = "POST";
    ex.url = url;
    ex.body = body;
    ex.contentType = contentType;
    const Outcome out = perform(ex);
    if (status)
        *status = out.status;
    return out.text();
}

QString DataDriver::UploadMultipart(const QString &path, const StringMap &fields, const StringMap &files,
                                    const QString &token, int *status)
{
    const QByteArray boundary = iHttpUploadS::MakeBoundary();
    Exchange ex;
    QString error;
    if (!iHttpUploadS::BuildMultipartBody(boundary, fields, files, &ex.body, &error))
        return QString();
    ex.verb = "POST";
    ex.url = QString::fromStdString(restBase()) + path;
    ex.contentType = "multipart/form-data; boundary=" + boundary;
    ex.token = token;
    const Outcome out = perform(ex);
    if (status)
        *status = out.status;
    return out.text();
}

QString DataDriver::EscapePlus(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('+'), QLatin1String("%2B"));
    return escaped;
}

QString DataDriver::PercentEncode(const QString &text)
{
    return ThisStringCommon::PercentEncode(text);
}

bool DataDriver::IsHttpOk(int status)
{
    return status == 200 || status == 201;
}

namespace {

// Key names that hold a secret: tokens, passwords ("pass" too) and verify
// codes in any spelling the servers use ("token", "newPassword", "pwd",
// "code", "phoneCode", "securityCode"...), also numbered, as the forms that
// ask for a new password twice send them ("pwd1", "pwd2", "newPwd1"), and the
// request signature "sign".
const QString &SecretKeyPattern()
{
    static const QString pattern = QStringLiteral(
        "(?:[A-Za-z0-9_]*(?:token|password|passwd|passphrase|pass|pwd|psw|code|captcha|secret)|sign)_?[0-9]*");
    return pattern;
}

// The end of the JSON string whose opening quote is at `from` (past its
// closing quote; the text's end when it has none).
int JsonStringEnd(const QString &text, int from)
{
    for (int i = from + 1; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\'))
            ++i;
        else if (text.at(i) == QLatin1Char('"'))
            return i + 1;
    }
    return text.size();
}

// The end of the JSON value that starts at `from`, whatever its kind: a
// string, an array or object with everything inside it, or a bare word (a
// number, true, false, null). A value cut off runs to the text's end.
int JsonValueEnd(const QString &text, int from)
{
    if (from >= text.size())
        return from;
    const QChar first = text.at(from);
    if (first == QLatin1Char('"'))
        return JsonStringEnd(text, from);
    if (first == QLatin1Char('[') || first == QLatin1Char('{')) {
        int depth = 0;
        for (int i = from; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('"')) {
                i = JsonStringEnd(text, i) - 1;
            } else if (c == QLatin1Char('[') || c == QLatin1Char('{')) {
                ++depth;
            } else if ((c == QLatin1Char(']') || c == QLatin1Char('}')) && --depth == 0) {
                return i + 1;
            }
        }
        return text.size();
    }
    int i = from;
    while (i < text.size() && !QStringLiteral(",}]\"\r\n").contains(text.at(i)))
        ++i;
    // Blanks before the next delimiter belong to no value.
    while (i > from && text.at(i - 1).isSpace())
        --i;
    return i;
}

// Every JSON member under a secret key gets the value "***", whatever the
// value was. A member named plainly "code" is the reply's status code (the
// envelope of every server family): verify codes travel in forms, or under a
// longer name ("phoneCode"), so it stays readable.
QString MaskJsonMembers(const QString &text)
{
    static const QRegularExpression member(QStringLiteral("\"(") + SecretKeyPattern()
                                               + QStringLiteral(")\"\\s*:\\s*"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString masked;
    int done = 0;
    QRegularExpressionMatch match = member.match(text, done);
    while (match.hasMatch()) {
        const int valueStart = match.capturedEnd();
        const int valueEnd = JsonValueEnd(text, valueStart);
        masked += text.mid(done, valueStart - done);
        const bool statusCode = match.captured(1).compare(QLatin1String("code"), Qt::CaseInsensitive) == 0;
        if (statusCode)
            masked += text.mid(valueStart, valueEnd - valueStart);
        else if (valueEnd > valueStart)
            masked += QStringLiteral("\"***\"");
        done = valueEnd;
        match = member.match(text, done);
    }
    return masked + text.mid(done);
}

} // namespace

QString DataDriver::MaskSecrets(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("(^|[&?\\s])(") + SecretKeyPattern()
                                             + QStringLiteral(")=([^&\\s]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression header(QStringLiteral("(Authorization:?\\s*Token\\s+)\\S+"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(form, QStringLiteral("\\1\\2=***"));
    masked = MaskJsonMembers(masked);
    masked.replace(header, QStringLiteral("\\1***"));
    return masked;
}

QString DataDriver::MaskSecrets(const QString &text, const QStringList &known)
{
    QString masked = MaskSecrets(text);
    for (const QString &secret : known) {
        if (!secret.isEmpty())
            masked.replace(secret, QStringLiteral("***"));
    }
    return masked;
}
