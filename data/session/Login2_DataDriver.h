#pragma once

#include "data/net/DataDriver.h"
#include "app/MMSCMibSingleton.h"

#include <QImage>
#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QString>

#include <json/value.h>

#include <functional>

class QTimerEvent;

// The client's session with the platform's account service: the login on the
// login host (account id, name, avatar, mobile number, the ids of this login),
// the session token the legacy API host and the web pages accept, and the
// account operations (name, password, mobile number, password recovery,
// registration with the picture captcha, avatar, points and paying for a
// scene). One instance, reached through MMSCMibSingleton<Login2_DataDriver>.
//
// DoLogin runs on the login window's worker thread; everything else on the
// GUI thread. The session fields carry no lock: nobody on those threads reads
// them while a login is under way. Jobs on other threads read the copy they
// were posted with (see the getters).
class Login2_DataDriver : public QObject, public DataDriver, public MMSCMibSingleton<Login2_DataDriver>
{
    Q_OBJECT

public:
    Login2_DataDriver();

    // ---- login and session ----
    bool DoLogin(const QString &account, const QString &password);
    // MD5 (32 lower-case hex digits) of the text followed by the client tag,
    // after the text has passed through GBK (characters GBK lacks become "?"),
    // of at most the first 1024 UTF-8 bytes.
    static QString MakeLoginToken(const QString &text);
    void ClearSession();
    // Opens the web site signed in, then at the redirect address.
    void GetWebLoginUrl(const QString &redirectUrl);
    // The address GetWebLoginUrl opens.
    QString MakeWebLoginUrl(const QString &redirectUrl) const;
    // Reports the login date to the account service; false in every case.
    bool APIUpdateLoginDate();
    void SetLastLoginSourceType(int type);
    int GetLastLoginSourceType();
    void SetLastError(const QString &text);
    void SetUserName(const QString &text);
    void SetBindReply(const Json::Value &reply);
    bool CheckOfflineLogin(const QString &password, const QString &email);
    bool HasLocalAccount(const QString &email, QString &nick);
    // Writes "yyyy-MM-dd hh:mm:ss|" and the byte-shifted text as the only line
    // of the file "v" in the user data folder.
    bool WriteShiftedNote(const QString &text);

    // The tag hashed into the login token: the server setting "client_tag" of
    // the [login] group (ServerConfig), with a built-in default; it must match
    // the account service's.
    static QString ClientTag();
    static void SetClientTag(const QString &tag);

    // ---- account operations ----
    // The account's new avatar: the file at localPath sent to the platform.
    // Asynchronous: the file is read and the body built on a worker (the
    // user's own work, first), the answer is taken on this object's thread
    // without waiting there. Then, on success, the session's avatar changes,
    // the account page's and (after the pause) the title bar's avatars reload
    // and "新头像上传成功" shows; on any failure "操作失败:APIUploadNewAvatar."
    // shows. done(ok) runs after that on the thread of `context`, and not at
    // all when context is gone by then (the upload still ends).
    void APIUploadNewAvatar(const QString &localPath, QObject *context = nullptr,
                            std::function<void(bool)> done = {});
    // The same for a picture not kept yet: it is written to `path` as a
    // JPEG of quality 50 (its folder made) on the worker first, and those
    // bytes are sent. A picture that could not be kept sends nothing.
    void APIUploadNewAvatarImage(const QImage &picture, const QString &path, QObject *context = nullptr,
                                 std::function<void(bool)> done = {});
    bool APIChangeNick(const QString &name);
    bool APIChangeMobile(const QString &mobile, const QString &password);
    bool APIChangePassword(const QString &oldPassword, const QString &newPassword, const QString &newPassword2);
    bool APIRequestIdentifyingCode(const QString &account);
    bool APIVerifyIdentifyingCode(const QString &mobile, const QString &code);
    bool APISetForgetPwd(const QString &account, const QString &code, const QString &newPassword,
                         const QString &newPassword2);
    bool API_RequestIdentifyingCodeForBindingMobile(const QString &mobile);
    bool API_BindNewMobile(const QString &mobile, const QString &code);
    void API_QZ_RequestVerifyCodePic(const QString &unused);
    bool API_QZ_RequestIdentifyingCodeForRegister(const QString &mobile, const QString &pictureCode,
                                                  const QList<QNetworkCookie> &cookies);
    bool API_QZ_Register(int identity, const QString &mobile, const QString &code, const QString &password,
                         const QString &password2, const QList<QNetworkCookie> &cookies);
    bool APIGetBonusPoints();
    // True when the reply was read; the outputs are left alone otherwise.
    bool APIPayForScene(int sceneId, const QString &sceneName, bool &success, bool &needPay, QString &message);

    // ---- getters ----
    // The user's id, account, password and token: on a job's thread the
    // job's copy, taken when it was posted (SessionCopy); on the driver's
    // own thread the session itself; on any other thread the session as
    // last published, never the fields being changed.
    QString GetAccount() const;
    QString GetPassword() const;
    bool IsLoggedIn() const { return m_loggedIn; }
    QString GetToken() const;
    // The last error; a leading "<number other than 0>:" is dropped.
    QString GetLastError() const;
    Json::Value GetBindReply() const { return m_bindReply; }
    QString GetUserName() const { return m_userName; }
    int GetUserId() const;
    QString GetAvatar() const { return m_avatar; }
    QString GetName() const { return m_name; }
    QString GetMobile() const { return m_mobile; }
    int GetCloudIdentityTag() const { return m_cloudIdentityTag; }
    int GetLoginLogId() const { return m_loginLogId; }
    // The points balance, or "???" when none is known.
    QString GetBonusPointsText() const;
    QList<QNetworkCookie> GetLoginCookies() const { return m_loginCookies; }

    // The pause between the two avatar reloads (1000 ms; tests shorten it).
    void SetAvatarReloadPauseMs(int ms) { m_avatarPauseMs = ms; }

signals:
    void signal_relogin_start();
    void signal_relogin_succ(QString);
    void signal_send_result(QString, QString, QString);

public slots:
    void slot_relogin_execute();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // The text with the session's secrets (password, tokens) and the secret
    // fields of forms and replies masked, for log lines.
    QString MaskForLog(const QString &text) const;
    // Passwords and verify codes a request is about to send: masked like the
    // session's own from then on (until the session is cleared), since a reply
    // may echo them under any name, its plain status "code" among them.
    void KnowSecretsBeingSent(const QStringList &secrets);
    void LogBadReply(const QString &label, const QString &reply) const;
    // After each change of the id, account, password or token: what jobs
    // posted from then on take.
    void PublishSession() const;
    bool OnOwnThread() const;
    // The avatar's upload once its body is built (or could not be): sends
    // it and takes the answer (APIUploadNewAvatar).
    struct AvatarBody;
    static AvatarBody MakeAvatarBody(bool keep, const QImage &picture, const QString &path, const StringMap &fields);
    void StartAvatarUpload(bool keep, const QImage &picture, const QString &path, QObject *context,
                           std::function<void(bool)> done);
    void SendAvatarBody(const AvatarBody &made, int userId, const std::function<void(bool)> &finish);

    QString m_account;
    QString m_password;
    QStringList m_secretsBeingSent;
    bool m_loggedIn = false;
    QString m_token;
    QString m_lastError;
    Json::Value m_bindReply;
    QString m_userName;
    int m_lastLoginSourceType = 0;
    int m_id = 0;
    QString m_avatar;
    QString m_name;
    QString m_mobile;
    int m_cloudIdentityTag = 0;
    int m_loginLogId = 0;
    QString m_bonusPoints;
    QList<QNetworkCookie> m_loginCookies;

    int m_avatarPauseMs = 1000;
};
