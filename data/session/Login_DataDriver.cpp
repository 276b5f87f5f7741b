#include "data/session/Login_DataDriver.h"
#include "data/session/SessionSecrets.h"

#include "app/ApiPaths.h"
#include "app/AppPaths.h"
#include "app/SessionCopy.h"
#include "app/FileLogger.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "platform/PK_IPANDMAC.h"
#include "data/session/UiHub.h"
#include "store/LocalStoreDataDriver.h"

#include <QDateTime>
#include <QFile>
#include <QThread>
#include <QTimerEvent>

namespace {

const char kOtherComputerText[] = "您的帐号已在其他电脑登录";
const int kNoteShift = 7;

QString SessionPath(const std::string &path)
{
    return QString::fromStdString(path);
}

// The integer "status" of a REST reply whose HTTP status was accepted. False
// for no reply, a reply that is not a JSON object, or "status" not an integer.
bool ReadStatus(const QString &reply, int httpStatus, Json::Value &root, int &status)
{
    if (!DataDriver::IsHttpOk(httpStatus) || !ThisJsonCommon::ParseObject(reply, &root))
        return false;
    const Json::Value &v = ThisJsonCommon::Member(root, "status");
    if (v.isBool() || !v.isInt())
        return false;
    status = v.asInt();
    return true;
}

} // namespace

Login_DataDriver::Login_DataDriver()
{
    connect(this, &Login_DataDriver::signal_relogin_start, this, &Login_DataDriver::slot_relogin_execute,
            Qt::QueuedConnection);
    PublishSession();
}

void Login_DataDriver::PublishSession() const
{
    SessionCopy::Publish([this](SessionValues &values) {
        values.restToken = m_token;
        values.restPassword = m_password;
    });
}

bool Login_DataDriver::OnOwnThread() const
{
    return QThread::currentThread() == thread();
}

QString Login_DataDriver::GetToken() const
{
    if (const SessionValues *job = SessionCopy::OfRunningJob())
        return job->restToken;
    return OnOwnThread() ? m_token : SessionCopy::Published()->restToken;
}

QString Login_DataDriver::GetPassword() const
{
    if (const SessionValues *job = SessionCopy::OfRunningJob())
        return job->restPassword;
    return OnOwnThread() ? m_password : SessionCopy::Published()->restPassword;
}

bool Login_DataDriver::DoLogin(const QString &name, const QString &password)
{
    m_name = name;
    m_password = password;
    PublishSession();
    m_machineCode = PK_IPANDMAC().GetMachineCode();
    const QString form = "name=" + ThisStringCommon::PercentEncode(name)
                         + "&password=" + ThisStringCommon::PercentEncode(password) + "&login_code=" + m_machineCode;
    const QString reply = PostVr(SessionPath(API_CLOGIN), form);

    Json::Value root;
    int status = 0;
    bool readable = ThisJsonCommon::ParseObject(reply, &root);
    if (readable) {
        const Json::Value &v = ThisJsonCommon::Member(root, "status");
        readable = v.isNull() || (!v.isBool() && v.isInt());
        status = readable && !v.isNull() ? v.asInt() : 0;
    }
    QString token, nickname, info;
    int bid = 0;
    if (readable && status == 1)
        readable = ThisJsonCommon::OptString(root, "token", token) && !token.isEmpty() && ThisJsonCommon::OptString(root, "nickname", nickname)
                   && ThisJsonCommon::OptInt(root, "bid", bid);
    if (!readable) {
        // No answer or one we cannot read: an earlier refusal text would mislead.
        m_infoText.clear();
        LogWarn("@Login_DataDriver::DoLogin error:" + MaskForLog(reply));
        return false;
    }

    if (status == 1) {
        m_loggedIn = true;
        m_onlineLogin = true;
        m_token = token;
        PublishSession();
        m_nickname = nickname;
        m_bid = bid;
        LogInfo(QStringLiteral("Login_DataDriver::DoLogin:%1 signed in to the platform").arg(name));
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->SaveLocalLogin(name, password, m_nickname);
        UiHub::Instance()->BumpUiVersion("UiVer_Public");
        APICheckMaterialUpload();
        APIGetBrandInfos();
        return true;
    }
    if (status == 2)
        m_infoText = QString::fromUtf8(kOtherComputerText);
    else
        m_infoText = ThisJsonCommon::ToText(ThisJsonCommon::Member(root, "info"));
    m_loggedIn = false;
    m_token.clear();
    PublishSession();
    LogWarn("@Login_DataDriver::DoLogin error:" + MaskForLog(m_infoText));
    return false;
}

void Login_DataDriver::ClearSession()
{
    m_name.clear();
    m_password.clear();
    m_loggingIn = false;
    m_loggedIn = false;
    m_onlineLogin = false;
    m_token.clear();
    m_infoText.clear();
    m_nickname.clear();
    m_usersOnline = 0;
    m_machineCode.clear();
    m_kickedOut = false;
    m_bid = 0;
    m_uploadAllowed = false;
    m_reloginTimer = 0;  // the timer itself keeps running, as before
    PublishSession();
}

bool Login_DataDriver::APIGetOnlineUsers()
{
    int http = 0;
    const QString reply = Get(SessionPath(API_USER_ONLINE), QString(), m_token, &http, true);
    Json::Value root;
    int status = 0;
    if (!ReadStatus(reply, http, root, status) || status != 1)
        return false;
    const Json::Value &users = ThisJsonCommon::Member(root, "users");
    if (users.isBool() || !users.isInt())
        return false;
    m_usersOnline = users.asInt();
    return true;
}

bool Login_DataDriver::APICheckKickout()
{
    if (m_machineCode.isEmpty())
        return false;
    int http = 0;
    const QString reply =
        Post(SessionPath(API_SOFT_ROTATE), "code=" + ThisStringCommon::PercentEncode(m_machineCode), m_token, &http);
    Json::Value root;
    int status = 0;
    if (!ReadStatus(reply, http, root, status) || status != 200)
        return false;
    const Json::Value &kickout = ThisJsonCommon::Member(root, "kickout");
    if (!kickout.isBool())
        return false;
    m_kickedOut = kickout.asBool();
    return true;
}

bool Login_DataDriver::APICheckMaterialUpload()
{
    int http = 0;
    const QString reply = Get(SessionPath(API_MATERIAL_CHECK_UPLOAD), QString(), m_token, &http, true);
    Json::Value root;
    int status = 0;
    if (!ReadStatus(reply, http, root, status) || status != 200)
        return false;
    const Json::Value &upload = ThisJsonCommon::Member(root, "upload");
    if (!upload.isBool())
        return false;
    m_uploadAllowed = upload.asBool();
    return true;
}

bool Login_DataDriver::APIGetBrandInfos()
{
    int http = 0;
    const QString reply = Get(SessionPath(API_UBRAND_INFOS), QString(), m_token, &http, true);
    Json::Value root;
    int status = 0;
    if (!ReadStatus(reply, http, root, status) || status != 200)
        return false;
    // The quotas are integers; a reply with anything else is refused whole.
    StringMap infos;
    for (const std::string &key : root.getMemberNames()) {
        const Json::Value &v = root[key];
        if (v.isBool() || !v.isInt64())
            return false;
        infos.insert(QString::fromStdString(key), QString::number(v.asInt64()));
    }
    QMutexLocker guard(&m_brandInfoLock);
    m_brandInfo = infos;
    return true;
}

bool Login_DataDriver::APIPubCheck(QString &reply)
{
    reply = Get(SessionPath(API_PUB_CHECK), QString(), m_token, true);
    return false;
}

bool Login_DataDriver::APIUploadRemoteLog(const QString &text)
{
    // The text is one path segment, read by the server as written: what would
    // cut or move the request ("?", "#", "/", "%", blanks, controls, anything
    // beyond ASCII) is encoded; "=" and "," are plain characters of a segment
    // and stay, as the text's fields have them.
    Get(SessionPath(API_REMOTE_LOG) + ThisStringCommon::PercentEncode(text, "=,"), QString(), m_token, false);
    return false;
}

QString Login_DataDriver::RemoteLogValue(const QString &value)
{
    // The server decodes the path and then each value: "%" is escaped first,
    // so a typed "%2C" reads back as typed and not as a ",". A control (a
    // line break, a tab) reads as a blank, so a value stays one line of the log.
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            escaped += QLatin1Char(' ');
        else if (c == QLatin1Char('%'))
            escaped += QLatin1String("%25");
        else if (c == QLatin1Char(','))
            escaped += QLatin1String("%2C");
        else if (c == QLatin1Char('='))
            escaped += QLatin1String("%3D");
        else
            escaped += c;
    }
    return escaped;
}

bool Login_DataDriver::GetLocalNick(const QString &email, QString &nick)
{
    return MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetLocalNickByEmail(email, nick);
}

bool Login_DataDriver::CheckOfflineLogin(const QString &password, const QString &email)
{
    QString nick;
    if (!MMSCMibSingleton<LocalStoreDataDriver>::instance()->CheckLocalLogin(email, password, nick))
        return false;
    m_loggedIn = true;
    m_onlineLogin = false;
    m_nickname = nick;
    return true;
}

void Login_DataDriver::SetNick(const QString &text)
{
    m_nickname = text;
}

void Login_DataDriver::SetLoggingIn(bool loggingIn)
{
    m_loggingIn = loggingIn;
}

bool Login_DataDriver::WriteShiftedNote(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    for (char &c : bytes)
        c = char((unsigned char)c + kNoteShift);
    QFile file(UserDataDir + "v");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toUtf8() + "|" + bytes);
    return true;
}

QString Login_DataDriver::GetUserInfoValue(const QString &key) const
{
    QMutexLocker guard(&m_brandInfoLock);
    return m_brandInfo.value(key, QStringLiteral("-3"));
}

bool Login_DataDriver::FindUserInfoValue(const QString &key, QString &value) const
{
    QMutexLocker guard(&m_brandInfoLock);
    const auto it = m_brandInfo.constFind(key);
    if (it == m_brandInfo.constEnd())
        return false;
    value = it.value();
    return true;
}

void Login_DataDriver::slot_relogin_execute()
{
    m_reloginTimer = startTimer(m_reloginIntervalMs);
}

void Login_DataDriver::timerEvent(QTimerEvent *event)
{
    if (!event || event->timerId() != m_reloginTimer || m_reloginTimer == 0)
        return;
    if (!DoLogin(m_name, m_password))
        return;
    killTimer(m_reloginTimer);
    m_reloginTimer = 0;
    emit signal_relogin_succ(m_nickname);
}

QString Login_DataDriver::MaskForLog(const QString &text) const
{
    return SessionSecrets::Masked(text, QStringList{m_password, ThisStringCommon::PercentEncode(m_password), m_token});
}

#include "moc_Login_DataDriver.cpp"
