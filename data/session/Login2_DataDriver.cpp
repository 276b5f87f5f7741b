#include "data/session/Login2_DataDriver.h"
#include "data/session/SessionSecrets.h"

#include "app/AppPaths.h"
#include "app/SessionCopy.h"
#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/ApiPaths.h"
#include "app/helpers/Md5Digest.h"
#include "app/ServerConfig.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Login_DataDriver.h"
#include "data/net/MyHttpUploader.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/UiHub.h"
#include "store/LocalStoreDataDriver.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cstring>

namespace {

// How a reply of the account service turned out.
enum class CheckOutcome { Success, Failure, Unreadable };

// Judges a reply by its boolean "success" (or, with byCode, by "code" 0).
// Unreadable: no reply, not a JSON object, or the success key of another type.
CheckOutcome Judge(const QString &reply, Json::Value &root, bool byCode = false)
{
    if (!ThisJsonCommon::ParseObject(reply, &root))
        return CheckOutcome::Unreadable;
    if (byCode) {
        int code = 0;
        const Json::Value &v = ThisJsonCommon::Member(root, "code");
        if (v.isNull())
            return CheckOutcome::Failure;
        if (!ThisJsonCommon::OptInt(root, "code", code))
            return CheckOutcome::Unreadable;
        return code == 0 ? CheckOutcome::Success : CheckOutcome::Failure;
    }
    bool success = false;
    if (!ThisJsonCommon::OptBool(root, "success", success))
        return CheckOutcome::Unreadable;
    return success ? CheckOutcome::Success : CheckOutcome::Failure;
}

QString ErrMsg(const Json::Value &root)
{
    return ThisJsonCommon::ToText(ThisJsonCommon::Member(root, "errMsg"));
}

UiHub *Hub()
{
    return UiHub::Instance();
}

// After a password change: the remembered login, when it is this account's
// (every login saves it), takes the new password, so that with "记住密码" on
// the next start fills in the password that now works.
void RememberChangedPassword(const QString &accountText, const QString &password)
{
    UserConfig *config = Hub()->GetUserConfig();
    const std::string account = QStringToGbk(accountText);
    if (!config || config->GetLastAccount() != account)
        return;
    Hub()->SaveLastLogin(account, QStringToGbk(password));
}

} // namespace

Login2_DataDriver::Login2_DataDriver()
{
    ClearSession();
}

// ---- login and session -------------------------------------------------------

QString Login2_DataDriver::ClientTag()
{
    return QString::fromStdString(ServerConfig::LoginClientTag());
}

void Login2_DataDriver::SetClientTag(const QString &tag)
{
    ServerConfig::SetLoginClientTag(tag.toStdString());
}

QString Login2_DataDriver::MakeLoginToken(const QString &text)
{
    // The text goes through the local code page first, as every 8-bit text of the program does.
    const QString local = GbkToQString(QStringToGbk(text + ClientTag()));
    const QByteArray utf8 = local.toUtf8();
    char buffer[1025];
    SafeCopyString(buffer, utf8.constData(), int(sizeof buffer));
    Md5Digest digest;
    digest.Compute(buffer, std::strlen(buffer));
    return QString::fromStdString(digest.ToHex());
}

bool Login2_DataDriver::DoLogin(const QString &account, const QString &password)
{
    m_account = account;
    m_password = password;
    PublishSession();
    const QString form = "username=" + ThisStringCommon::PercentEncode(account) + "&password="
                         + ThisStringCommon::PercentEncode(password) + "&from=10" + "&token=" + MakeLoginToken(account);
    m_loginCookies.clear();
    const QString reply = PostWithCookies(QString(), form, HOST_LOGIN, QList<QNetworkCookie>(), &m_loginCookies);

    Json::Value root;
    const CheckOutcome outcome = Judge(reply, root);
    if (outcome == CheckOutcome::Failure) {
        // A refused sign-in, a re-login included, ends the signed-in state.
        m_loggedIn = false;
        m_lastError = ErrMsg(root);
        LogWarn("@Login2_DataDriver::DoLogin error:" + MaskForLog(m_lastError));
        return false;
    }
    const Json::Value &data = ThisJsonCommon::Member(root, "data");
    int id = 0, cloudIdentityTag = 0, loginLogId = 0;
    QString avatar, name, mobile;
    const bool readable = outcome == CheckOutcome::Success && data.isObject() && ThisJsonCommon::OptInt(data, "id", id)
                          && ThisJsonCommon::OptString(data, "avatar", avatar) && ThisJsonCommon::OptString(data, "name", name)
                          && ThisJsonCommon::OptString(data, "mobile", mobile)
                          && ThisJsonCommon::OptInt(data, "cloudIdentityTag", cloudIdentityTag)
                          && ThisJsonCommon::OptInt(data, "loginLogId", loginLogId);
    if (!readable) {
        // No answer or a reply we cannot read: an earlier error text would
        // mislead, so the window falls back to its connection message.
        m_loggedIn = false;
        m_lastError.clear();
        LogWarn("@Login2_DataDriver::DoLogin error:" + MaskForLog(reply));
        return false;
    }
    m_loggedIn = true;
    m_id = id;
    m_avatar = avatar;
    m_name = name;
    m_mobile = mobile;
    m_cloudIdentityTag = cloudIdentityTag;
    m_loginLogId = loginLogId;
    m_token = MakeLoginToken(name);
    PublishSession();
    // Half of a sign-in: the platform may still refuse it (a seat another
    // computer holds), so this says only what the account service did.
    LogInfo(QStringLiteral("Login2_DataDriver::DoLogin:%1 accepted by the account service (user %2)")
                .arg(account, QString::number(id)));
    Hub()->Slot_GenericReloadUIByKeyName("UserCenterPageAccount",
                                         QString::fromStdString(ThisJsonCommon::Styled(data)));
    return true;
}

void Login2_DataDriver::ClearSession()
{
    m_account.clear();
    m_password.clear();
    m_token.clear();
    m_lastError.clear();
    m_avatar.clear();
    m_name.clear();
    m_userName.clear();
    m_loggedIn = false;
    m_id = 0;
    m_cloudIdentityTag = 0;
    m_loginLogId = 0;
    m_lastLoginSourceType = 0;
    m_bonusPoints.clear();
    m_secretsBeingSent.clear();
    PublishSession();
}

void Login2_DataDriver::PublishSession() const
{
    SessionCopy::Publish([this](SessionValues &values) {
        values.userId = m_id;
        values.account = m_account;
        values.token = m_token;
        values.password = m_password;
    });
}

bool Login2_DataDriver::OnOwnThread() const
{
    return QThread::currentThread() == thread();
}

QString Login2_DataDriver::GetAccount() const
{
    if (const SessionValues *job = SessionCopy::OfRunningJob())
        return job->account;
    return OnOwnThread() ? m_account : SessionCopy::Published()->account;
}

QString Login2_DataDriver::GetPassword() const
{
    if (const SessionValues *job = SessionCopy::OfRunningJob())
        return job->password;
    return OnOwnThread() ? m_password : SessionCopy::Published()->password;
}

QString Login2_DataDriver::GetToken() const
{
    if (const SessionValues *job = SessionCopy::OfRunningJob())
        return job->token;
    return OnOwnThread() ? m_token : SessionCopy::Published()->token;
}

int Login2_DataDriver::GetUserId() const
{
    if (const SessionValues *job = SessionCopy::OfRunningJob())
        return job->userId;
    return OnOwnThread() ? m_id : SessionCopy::Published()->userId;
}

QString Login2_DataDriver::MakeWebLoginUrl(const QString &redirectUrl) const
{
    return QString("%1?username=%2&loginType=11&from=2&redirectURL=%3&token=%4")
        .arg(QString::fromStdString(HOST_LOGIN), ThisStringCommon::PercentEncode(m_name), redirectUrl, m_token);
}

void Login2_DataDriver::GetWebLoginUrl(const QString &redirectUrl)
{
    ThisWidgetCommon::OpenQUrl(QUrl(MakeWebLoginUrl(redirectUrl), QUrl::TolerantMode));
}

bool Login2_DataDriver::APIUpdateLoginDate()
{
    if (m_loginLogId <= 0)
        return false;
    PostLogin(QString::fromStdString(LOGIN_UPDATE_LOGIN_DATE), "loginLogId=" + QString::number(m_loginLogId));
    return false;
}

void Login2_DataDriver::SetLastLoginSourceType(int type)
{
    m_lastLoginSourceType = type;
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->LastLoginSourceType(type, false);
}

int Login2_DataDriver::GetLastLoginSourceType()
{
    m_lastLoginSourceType = 3;
    return m_lastLoginSourceType;
}

void Login2_DataDriver::SetLastError(const QString &text)
{
    m_lastError = text;
}

void Login2_DataDriver::SetUserName(const QString &text)
{
    m_userName = text;
}

void Login2_DataDriver::SetBindReply(const Json::Value &reply)
{
    m_bindReply = reply;
}

bool Login2_DataDriver::CheckOfflineLogin(const QString &password, const QString &email)
{
    QString nick;
    if (!MMSCMibSingleton<LocalStoreDataDriver>::instance()->CheckLocalLogin(email, password, nick))
        return false;
    m_loggedIn = true;
    m_userName = nick;
    return true;
}

bool Login2_DataDriver::HasLocalAccount(const QString &email, QString &nick)
{
    return MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetLocalNickByEmail(email, nick);
}

bool Login2_DataDriver::WriteShiftedNote(const QString &text)
{
    return Login_DataDriver::WriteShiftedNote(text);
}

QString Login2_DataDriver::GetLastError() const
{
    const int colon = m_lastError.indexOf(':');
    if (colon <= 0)
        return m_lastError;
    const QString head = m_lastError.left(colon);
    for (const QChar c : head) {
        if (c < '0' || c > '9')
            return m_lastError;
    }
    bool ok = false;
    const qulonglong number = head.toULongLong(&ok);
    if (!ok || number == 0)
        return m_lastError;
    return m_lastError.mid(colon + 1);
}

QString Login2_DataDriver::GetBonusPointsText() const
{
    return m_bonusPoints.isEmpty() ? QStringLiteral("???") : m_bonusPoints;
}

void Login2_DataDriver::slot_relogin_execute()
{
}

void Login2_DataDriver::timerEvent(QTimerEvent *)
{
}

QString Login2_DataDriver::MaskForLog(const QString &text) const
{
    // Secrets can also stand in a reply or a form under a name the masker does
    // not know; the session's own ones are replaced wherever they appear.
    QStringList known = {m_password, ThisStringCommon::PercentEncode(m_password), m_token, MakeLoginToken(m_account)};
    for (const QString &password : m_secretsBeingSent)
        known << password << ThisStringCommon::PercentEncode(password);
    return SessionSecrets::Masked(text, known);
}

void Login2_DataDriver::KnowSecretsBeingSent(const QStringList &secrets)
{
    // Before the request goes out: a reply may echo them under any name.
    for (const QString &secret : secrets) {
        if (!secret.isEmpty() && !m_secretsBeingSent.contains(secret))
            m_secretsBeingSent << secret;
    }
}

void Login2_DataDriver::LogBadReply(const QString &label, const QString &reply) const
{
    LogWarn(QString("%1:bad ret=%2").arg(label, MaskForLog(reply)));
}

// ---- account operations ------------------------------------------------------

// What a worker made of the avatar for the upload: its body, or why not.
struct Login2_DataDriver::AvatarBody
{
    bool ok = false;
    QString error;
    QByteArray boundary;
    QByteArray body;
};

// The worker's part of the avatar's upload: keeps the picture at path (with
// keep), then makes the multipart body of the kept bytes.
Login2_DataDriver::AvatarBody Login2_DataDriver::MakeAvatarBody(bool keep, const QImage &picture, const QString &path,
                                                                const StringMap &fields)
{
    AvatarBody made;
    made.boundary = iHttpUploadS::MakeBoundary();
    if (!keep) {
        made.ok = iHttpUploadS::BuildMultipartBody(made.boundary, fields, StringMap{{"file", path}}, &made.body,
                                                   &made.error);
        return made;
    }
    // The bytes sent are the bytes kept: encoded once, written, then sent.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    const QFileInfo info(path);
    if (path.isEmpty() || picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "JPG", 50)
        || !QDir().mkpath(info.path())) {
        made.error = "cannot save the avatar to " + path;
        return made;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(jpeg) != jpeg.size() || !file.flush()) {
        made.error = "cannot save the avatar to " + path;
        file.close();
        QFile::remove(path);
        return made;
    }
    file.close();
    QMap<QString, iHttpUploadS::FilePart> parts;
    parts.insert("file", iHttpUploadS::FilePart{path, jpeg});
    made.ok = iHttpUploadS::BuildMultipartBody(made.boundary, fields, parts, &made.body, &made.error);
    return made;
}

void Login2_DataDriver::APIUploadNewAvatar(const QString &localPath, QObject *context, std::function<void(bool)> done)
{
    StartAvatarUpload(false, QImage(), localPath, context, std::move(done));
}

void Login2_DataDriver::APIUploadNewAvatarImage(const QImage &picture, const QString &path, QObject *context,
                                                std::function<void(bool)> done)
{
    StartAvatarUpload(true, picture, path, context, std::move(done));
}

void Login2_DataDriver::StartAvatarUpload(bool keep, const QImage &picture, const QString &path, QObject *context,
                                          std::function<void(bool)> done)
{
    // The account is the one that asked, whatever the session is when the
    // worker runs.
    const int userId = m_id;
    StringMap fields;
    fields.insert("userId", QString::number(userId));
    // done runs only while its context is there (when one was given).
    const QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    auto finish = [guard, hasContext, done = std::move(done)](bool ok) {
        if (done && (!hasContext || guard))
            done(ok);
    };
    OffThreadJob::RunFirst(
        this, [keep, picture, path, fields] { return MakeAvatarBody(keep, picture, path, fields); },
        [this, userId, finish](const AvatarBody &made) { SendAvatarBody(made, userId, finish); });
}

void Login2_DataDriver::SendAvatarBody(const AvatarBody &made, int userId, const std::function<void(bool)> &finish)
{
    // Every failure is told to the user: the avatar form closed either way.
    auto fail = [finish](const QString &detail) {
        LogWarn("操作失败:APIUploadNewAvatar." + detail);
        Hub()->Slot_show_msg_notice(QStringLiteral("操作失败:APIUploadNewAvatar."), false);
        finish(false);
    };
    if (!made.ok) {
        fail(made.error);
        return;
    }
    auto *uploader = new MyHttpUploader();
    uploader->setParent(this);
    const QUrl url(QString::fromStdString(HOST_LEGACY_API + LAPI_SET_USER_INFO));
    // The end is reported once (the uploader's time-out included); taken
    // here, on this thread, without waiting for it.
    QObject::connect(uploader, &iHttpUploadS::signal_loop_quit, this, [this, uploader, userId, fail, finish] {
        const QString reply = QString::fromUtf8(uploader->GetReplyData());
        QObject::disconnect(uploader, &iHttpUploadS::signal_loop_quit, this, nullptr);
        uploader->deleteLater();
        Json::Value root;
        int code = 0;
        if (!ThisJsonCommon::ParseObject(reply, &root) || !ThisJsonCommon::Member(root, "code").isInt())
            return fail(MaskForLog(reply));
        ThisJsonCommon::OptInt(root, "code", code);
        QString address;
        if (code != 0 || !ThisJsonCommon::OptString(root, "data", address))
            return fail(MaskForLog(reply));
        // Another account signed in meanwhile: its session and avatars are
        // not this one's.
        const bool sameSession = m_loggedIn && m_id == userId;
        if (sameSession) {
            // The session's avatar is the new one: a title bar shown again takes it.
            m_avatar = address;
            Hub()->Slot_GenericReloadUIByKeyName("UserCenterPageAccount/Avatar", address);
        }
        Hub()->Slot_show_msg_notice(QStringLiteral("新头像上传成功"), true);
        if (!sameSession)
            return finish(true);
        QTimer::singleShot(m_avatarPauseMs, this, [this, userId, address, finish] {
            if (m_loggedIn && m_id == userId)
                Hub()->Slot_GenericReloadUIByKeyName("TopBar/Avatar", address);
            finish(true);
        });
    });
    // Nothing sent means no end will be reported: do not wait for one.
    if (!uploader->UploadMultipartBody(url, made.boundary, made.body, QString(), false)) {
        const QString error = uploader->GetErrorText();
        delete uploader;
        fail(error);
    }
}

bool Login2_DataDriver::APIChangeNick(const QString &name)
{
    const QString form = "name=" + ThisStringCommon::PercentEncode(name) + "&userId=" + QString::number(m_id);
    const QString reply = PostUrl(QString::fromStdString(LAPI_SET_USER_NAME), form, HOST_LEGACY_API);
    Json::Value root;
    CheckOutcome outcome = Judge(reply, root, true);
    QString stored;
    if (outcome == CheckOutcome::Success && !ThisJsonCommon::OptString(root, "data", stored))
        outcome = CheckOutcome::Unreadable;
    if (outcome == CheckOutcome::Unreadable) {
        m_lastError = QStringLiteral("远程错误-001");
        return false;
    }
    if (outcome == CheckOutcome::Failure) {
        m_lastError = ErrMsg(root);
        return false;
    }
    // The server may store the name differently from how it was typed.
    m_name = stored;
    Hub()->Slot_GenericReloadUIByKeyName("UserCenterPageAccount/Nick", m_name);
    Hub()->Slot_GenericReloadUIByKeyName("TopBar/Nick", m_name);
    return true;
}

bool Login2_DataDriver::APIChangeMobile(const QString &mobile, const QString &password)
{
    KnowSecretsBeingSent({password});
    const QString form = "account=" + mobile + "&password=" + ThisStringCommon::PercentEncode(password)
                         + "&userId=" + QString::number(m_id);
    const QString reply = PostUrl(QString::fromStdString(LAPI_USER_BIND), form, HOST_LEGACY_API);
    Json::Value root;
    if (Judge(reply, root) != CheckOutcome::Success)
        return false;
    Hub()->Slot_GenericReloadUIByKeyName("UserCenterPageAccount/Mobile", mobile);
    return true;
}

bool Login2_DataDriver::APIChangePassword(const QString &oldPassword, const QString &newPassword,
                                          const QString &newPassword2)
{
    KnowSecretsBeingSent({oldPassword, newPassword, newPassword2});
    const QString form = "oldPwd=" + ThisStringCommon::PercentEncode(oldPassword)
                         + "&newPwd1=" + ThisStringCommon::PercentEncode(newPassword) + "&newPwd2="
                         + ThisStringCommon::PercentEncode(newPassword2) + "&userId=" + QString::number(m_id);
    const QString reply = PostUrl(QString::fromStdString(LAPI_UPDATE_PASSWORD), form, HOST_LEGACY_API);
    Json::Value root;
    if (Judge(reply, root) != CheckOutcome::Success) {
        Hub()->Slot_show_msg_notice(QStringLiteral("修改密码失败"), false);
        return false;
    }
    m_password = newPassword;
    PublishSession();
    RememberChangedPassword(m_account, m_password);
    Hub()->Slot_show_msg_notice(QStringLiteral("密码修改成功"), true);
    return true;
}


bool Login2_DataDriver::APIRequestIdentifyingCode(const QString &account)
{
    const QString reply = PostLogin(QString::fromStdString(LOGIN_FORGET_PWD_SEND_CODE), "account=" + account + "&source=2");
    Json::Value root;
    switch (Judge(reply, root)) {
    case CheckOutcome::Success:
        return true;
    case CheckOutcome::Failure:
        m_lastError = ErrMsg(root);
        break;
    case CheckOutcome::Unreadable:
        m_lastError = QStringLiteral("系统发送验证码失败");
        break;
    }
    LogBadReply("Login2_DataDriver::APIRequestIdentifyingCode", reply);
    return false;
}

bool Login2_DataDriver::APIVerifyIdentifyingCode(const QString &mobile, const QString &code)
{
    KnowSecretsBeingSent({code});
    const QString reply = PostLogin(QString::fromStdString(LOGIN_VERIFICATION_CODE), "mobile=" + mobile + "&code=" + code + "&source=2");
    Json::Value root;
    const CheckOutcome outcome = Judge(reply, root);
    if (outcome == CheckOutcome::Success)
        return true;
    LogBadReply("Login2_DataDriver::APIVerifyIdentifyingCode", reply);
    emit signal_send_result("finsPSW", "VerifyIdentifyingCode",
                            outcome == CheckOutcome::Failure ? ErrMsg(root) : QString());
    return false;
}

bool Login2_DataDriver::APISetForgetPwd(const QString &account, const QString &code, const QString &newPassword,
                                        const QString &newPassword2)
{
    KnowSecretsBeingSent({code, newPassword, newPassword2});
    const QString form = "account=" + account + "&pwd1=" + ThisStringCommon::PercentEncode(newPassword)
                         + "&pwd2=" + ThisStringCommon::PercentEncode(newPassword2) + "&code=" + code + "&source=2";
    const QString reply = PostLogin(QString::fromStdString(LOGIN_FORGET_PWD), form);
    Json::Value root;
    const bool ok = Judge(reply, root) == CheckOutcome::Success;
    if (!ok)
        LogBadReply("Login2_DataDriver::APISetForgetPwd", reply);
    emit signal_send_result("finsPSW", "SetForgetPwd", reply);
    return ok;
}

bool Login2_DataDriver::API_RequestIdentifyingCodeForBindingMobile(const QString &mobile)
{
    const QString reply =
        PostUrl(QString::fromStdString(LAPI_SEND_VERIFICATION_CODE), "mobile=" + mobile + "&source=2", HOST_LEGACY_API);
    Json::Value root;
    const CheckOutcome outcome = Judge(reply, root);
    if (outcome == CheckOutcome::Success)
        return true;
    if (outcome == CheckOutcome::Failure)
        m_lastError = ErrMsg(root);
    LogBadReply("Login2_DataDriver::APIRequestIdentifyingCode", reply);
    return false;
}

bool Login2_DataDriver::API_BindNewMobile(const QString &mobile, const QString &code)
{
    KnowSecretsBeingSent({code});
    const QString form = "account=" + mobile + "&code=" + code + "&userId=" + QString::number(m_id) + "&password="
                         + ThisStringCommon::PercentEncode(m_password) + "&source=2";
    const QString reply = PostUrl(QString::fromStdString(LAPI_BIND_PHONE), form, HOST_LEGACY_API);
    Json::Value root;
    const CheckOutcome outcome = Judge(reply, root);
    if (outcome == CheckOutcome::Success) {
        Hub()->Slot_GenericReloadUIByKeyName("UserCenterPageAccount/Mobile", mobile);
        Hub()->Slot_show_msg_notice(QStringLiteral("手机号绑定成功"), true);
        return true;
    }
    LogBadReply("Login2_DataDriver::API_BindNewMobile", reply);
    // The binding form reads the server's "code" from it; an unreadable reply leaves nothing to read.
    SetBindReply(outcome == CheckOutcome::Failure ? root : Json::Value());
    return false;
}

void Login2_DataDriver::API_QZ_RequestVerifyCodePic(const QString &)
{
    QList<QNetworkCookie> dropped;
    PostWithCookies(QString::fromStdString(CAPTCHA_PCODE), QString(), URL_CAPTCHA_BASE, QList<QNetworkCookie>(), &dropped);
}

bool Login2_DataDriver::API_QZ_RequestIdentifyingCodeForRegister(const QString &mobile, const QString &pictureCode,
                                                                 const QList<QNetworkCookie> &cookies)
{
    KnowSecretsBeingSent({pictureCode});
    QList<QNetworkCookie> dropped;
    const QString reply =
        PostWithCookies(QString::fromStdString(CAPTCHA_REGISTER_SEND_CODE),
                        "mobile=" + mobile + "&securityCode=" + ThisStringCommon::PercentEncode(pictureCode),
                        URL_CAPTCHA_BASE, cookies, &dropped);
    Json::Value root;
    const CheckOutcome outcome = Judge(reply, root);
    const bool ok = outcome == CheckOutcome::Success;
    if (!ok) {
        m_lastError = outcome == CheckOutcome::Failure ? ErrMsg(root) : QStringLiteral("系统发送注册验证码失败");
        LogBadReply("Login2_DataDriver::APIRequestIdentifyingCode", reply);
    }
    emit signal_send_result("Register", "RequestIdentifyingCode", reply);
    return ok;
}

bool Login2_DataDriver::API_QZ_Register(int identity, const QString &mobile, const QString &code,
                                        const QString &password, const QString &password2,
                                        const QList<QNetworkCookie> &cookies)
{
    KnowSecretsBeingSent({code, password, password2});
    const QString form = "mobile=" + mobile + "&pwd1=" + ThisStringCommon::PercentEncode(password)
                         + "&pwd2=" + ThisStringCommon::PercentEncode(password2) + "&code=" + code
                         + "&identity=" + QString::number(identity);
    QList<QNetworkCookie> dropped;
    const QString reply = PostWithCookies(QString::fromStdString(CAPTCHA_REGISTER), form, URL_CAPTCHA_BASE, cookies, &dropped);
    Json::Value root;
    const bool ok = Judge(reply, root) == CheckOutcome::Success;
    if (!ok)
        LogBadReply("Login2_DataDriver::API_QZ_Register", reply);
    emit signal_send_result("Register", "Register", reply);
    return ok;
}

bool Login2_DataDriver::APIGetBonusPoints()
{
    if (m_loginLogId <= 0)
        return false;
    m_bonusPoints.clear();
    const QString form = "userId=" + QString::number(m_id) + "&from=10" + "&token=" + m_token;
    LogWarn("@@@:查询积分" + MaskForLog(form));
    const QString reply = PostUrl(QString::fromStdString(LAPI_PAY_ACCOUNT_AMOUNT), form, HOST_LEGACY_API);
    LogWarn("@@@:" + MaskForLog(reply));

    Json::Value root;
    CheckOutcome outcome = Judge(reply, root);
    QString amount;
    if (outcome == CheckOutcome::Success
        && (!ThisJsonCommon::Member(root, "data").isObject()
            || !ThisJsonCommon::Member(ThisJsonCommon::Member(root, "data"), "amount").isString()))
        outcome = CheckOutcome::Unreadable;
    if (outcome == CheckOutcome::Unreadable)
        return false;
    if (outcome == CheckOutcome::Failure) {
        Hub()->Slot_GenericReloadUIByKeyName("UserCenterPageAccount/BonusPoint", "Error!");
        return false;
    }
    ThisJsonCommon::OptString(ThisJsonCommon::Member(root, "data"), "amount", amount);
    m_bonusPoints = amount;
    Hub()->Slot_GenericReloadUIByKeyName("UserCenterPageAccount/BonusPoint", m_bonusPoints);
    return true;
}

bool Login2_DataDriver::APIPayForScene(int sceneId, const QString &sceneName, bool &success, bool &needPay,
                                       QString &message)
{
    if (m_loginLogId <= 0)
        return false;
    const QString id = QString::number(m_id);
    const QString form = "from=10" + QString("&marketType=4") + "&payType=5" + "&token=" + m_token
                         + "&articleName=" + ThisStringCommon::PercentEncode(sceneName) + "&buyerUserId=" + id
                         + "&buyerUserName=" + ThisStringCommon::PercentEncode(m_name) + "&userId=" + id
                         + "&objId=" + QString::number(sceneId);
    LogWarn("@@@:扣除用户积分" + MaskForLog(form));
    const QString reply = PostUrl(QString::fromStdString(LAPI_PAY_NIMBREL), form, HOST_LEGACY_API);
    LogWarn("@@@:" + MaskForLog(reply));

    Json::Value root;
    bool ok = false, pay = false;
    QString errMsg;
    if (!ThisJsonCommon::ParseObject(reply, &root) || !ThisJsonCommon::OptBool(root, "success", ok) || !ThisJsonCommon::OptBool(root, "needPay", pay)
        || !ThisJsonCommon::OptString(root, "errMsg", errMsg))
        return false;
    message = errMsg;
    needPay = pay;
    success = ok;
    const Json::Value &data = ThisJsonCommon::Member(root, "data");
    if (ok && data.isString()) {
        // The free quota comes as a sentence around the number of downloads left.
        needPay = true;
        message = QString::fromStdString(data.asString());
        message.remove(QStringLiteral("您还可免费下载场景"));
        message.remove(QStringLiteral("次。"));
    }
    return true;
}

#include "moc_Login2_DataDriver.cpp"
