#pragma once

#include "data/net/StringMap.h"

#include <QDateTime>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QStringList>

#include <string>

// Base of every data driver: synchronous HTTP to the platform's servers. Each
// call makes one request with a network manager and event loop of its own and
// blocks the calling thread (whose event loop keeps running) until the reply
// has arrived or the request time limit (30 s) has passed; a request that runs
// out of time is aborted, so no late reply reaches a finished call. The reply
// body comes back as text (UTF-8, cut at the first NUL byte); the HTTP status
// goes to `status` where an operation takes one. A reply that did not arrive
// whole (no answer, refused, cut short, aborted, too large) gives an empty text
// and status 0. Replies are bounded (head and body, see BoundedHttpReply and
// ReplyLimitBytes) and asked for without compression.
//
// Method codes: 0 POST, 1 GET, 2 DELETE, 3 PUT, 4 PATCH.
// Forms travel as "application/x-www-form-urlencoded" text with every "+"
// sent as "%2B"; values a user typed are encoded with PercentEncode first.
// The session token goes in "Authorization: Token  <token>" (two blanks).
class DataDriver
{
public:
    enum Method { MethodPost = 0, MethodGet = 1, MethodDelete = 2, MethodPut = 3, MethodPatch = 4 };

    DataDriver();
    virtual ~DataDriver();

    // Reply hook, called with the request text and the reply text after
    // Request, PostLogin and PostUrl. Empty here.
    virtual void OnReply(const QString &request, const QString &reply);

    // Any full URL. A method code outside 0..4 sends nothing and returns an
    // empty text with `status` untouched.
    QString Request(int method, const QString &url, const QString &body, const QString &token, int *status);

    // REST host: base + EscapePlus(path), token header when the token is not empty.
    QString Post(const QString &path, const QString &body, const QString &token, int *status);
    QString Post(const QString &path, const QString &body, const QString &token);
    // GET base + path (+ "?format=json" when asked) + query. With
    // appendFormatJson the query is empty or starts with "&".
    QString Get(const QString &path, const QString &query, const QString &token, int *status,
                bool appendFormatJson = false);
    QString Get(const QString &path, const QString &query, const QString &token, bool appendFormatJson = false);
    // The same GET with the body as it came (cut at the first NUL byte), for a
    // reply too large to copy into text and back; no hook.
    QByteArray GetBytes(const QString &path, const QString &query, const QString &token, int *status,
                        bool appendFormatJson = false);
    // DELETE base + path + body (the body text is appended to the address; the
    // request body is empty).
    QString Delete(const QString &path, const QString &body, const QString &token, int *status);
    QString Delete(const QString &path, const QString &body, const QString &token);
    QString Put(const QString &path, const QString &body, const QString &token, int *status);
    QString Put(const QString &path, const QString &body, const QString &token);
    QString Patch(const QString &path, const QString &body, const QString &token, int *status);
    QString Patch(const QString &path, const QString &body, const QString &token);
    // POST to the REST host without token and status; no hook.
    QString PostVr(const QString &path, const QString &body);

    // Legacy API host: GET base + path + "?" + query. Status dropped.
    QString GetApi(const QString &path, const QString &query);
    // Login host (base without final "/") + path; hook with path + body.
    QString PostLogin(const QString &path, const QString &body);
    // POST to `base` + path (room API, legacy API, sibling tool's server);
    // the path is left as it is; hook with path + body.
    QString PostUrl(const QString &path, const QString &body, const std::string &base);
    // POST with the given cookies; `received` (when not null) is replaced by the
    // cookies the reply sets, an empty list when it sets none. No hook.
    QString PostWithCookies(const QString &path, const QString &body, const std::string &base,
                            const QList<QNetworkCookie> &cookies, QList<QNetworkCookie> *received);

    // POST of ready-made bytes (a body the caller laid out itself, such as a
    // multipart body with a fixed boundary) to a full URL, with the given
    // content type and no token, within the request time limit like every
    // other call. No "+" escaping, no hook.
    QString PostBytes(const QString &url, const QByteArray &body, const QByteArray &contentType, int *status);

    // Multipart POST to the REST host (base + path) with the token header:
    // one part per non-empty field and per file, as the upload base writes
    // them. Waits at most the request time limit like every other call.
    QString UploadMultipart(const QString &path, const StringMap &fields, const StringMap &files,
                            const QString &token, int *status);

    // Every "+" replaced by "%2B"; nothing else changed.
    static QString EscapePlus(const QString &text);
    // UTF-8 bytes; everything but ASCII letters, digits, "-", ".", "_", "~" as
    // "%XX" with upper-case hex digits.
    static QString PercentEncode(const QString &text);
    // 200 and 201.
    static bool IsHttpOk(int status);

    // The same text with the values of secret fields (token, password, verify
    // codes) replaced by "***", for log lines about requests and replies.
    // Understands form text ("password=x&..."), JSON members ("token": "x")
    // and the "Authorization" header.
    static QString MaskSecrets(const QString &text);
    // The same, and every occurrence of the `known` secrets (a session's own
    // password or token, which may stand under any name) replaced too.
    static QString MaskSecrets(const QString &text, const QStringList &known);

    // Time limit of one request, 30000 ms unless changed (tests shorten it).
    static void SetRequestTimeoutMs(int ms);
    static int RequestTimeoutMs();
    // Largest reply body a call accepts, 64 MiB unless changed (tests lower it).
    static void SetReplyLimitBytes(qint64 bytes);
    static qint64 ReplyLimitBytes();

    bool TakeFirstFlag();
    QDateTime GetCreatedTime() const { return m_created; }

private:
    bool m_firstFlag = false;
    bool m_secondFlag = false;
    QDateTime m_created;
};
