#include "app/ServerConfig.h"

#include "app/FileLogger.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <atomic>

#ifndef VOQ_DEFAULT_ORIGIN
#define VOQ_DEFAULT_ORIGIN "http://127.0.0.1:18780"
#endif

std::string HOST_REST;
std::string HOST_WEB_SITE;
std::string HOST_STATIC;
std::string URL_STATIC_UPLOAD;
std::string HOST_IMAGES;
std::string HOST_IMAGES2;
std::string URL_IMAGES2_MAPS;
std::string HOST_CLOUD;
std::string HOST_ACCOUNT_WEB;
std::string URL_ACCOUNT_RECHARGE;
std::string HOST_HELP;
std::string HOST_FORUM;
std::string URL_FORUM_THREAD;
std::string URL_FORUM_ARTICLE;
std::string HOST_LOGIN;
std::string HOST_LEGACY_API;
std::string HOST_MAKER;
std::string URL_CAPTCHA_BASE;
std::string URL_ROOM_API;
std::string URL_MAKER_INDEX;
std::string URL_MAKER_HELP;
std::string URL_MAKER_CU;
std::string HOST_FRANDLE_DEFAULT;
std::string URL_FRANDLE_SETUP;
std::string HOST_BUG_REPORT;
std::string URL_SERVICE_CHAT;
std::string HOST_PANO;
std::string HOST_PANO_LOGIN;
std::string HOST_PAY_LOGIN;
std::string HOST_PAY;
std::string SUPPORT_QQ_GROUP = "180780321";
std::string CUSTOMER_SERVICE_CHAT_NUMBER = "800018780";
std::string HOST_MESSENGER;
std::string CUSTOMER_SERVICE_HOTLINE = "400-860-1288";
std::string URL_SCHEME_HTTP = "http://";
std::string URL_EMPTY;

namespace {

struct Role
{
    const char *key;     // key in [servers]
    std::string *value;  // the base address
    const char *prefix;  // path below the origin
};

// The roles as the stand-in platform serves them, one prefix per role.
const Role kRoles[] = {
    {"rest", &HOST_REST, "/rest/"},
    {"web", &HOST_WEB_SITE, "/www/"},
    {"static", &HOST_STATIC, "/static"},
    {"images", &HOST_IMAGES, "/images"},
    {"images2", &HOST_IMAGES2, "/images2"},
    {"cloud", &HOST_CLOUD, "/cloud"},
    {"account", &HOST_ACCOUNT_WEB, "/account"},
    {"help", &HOST_HELP, "/help"},
    {"forum", &HOST_FORUM, "/forum/"},
    {"login", &HOST_LOGIN, "/login"},
    {"legacy", &HOST_LEGACY_API, "/legacy/"},
    {"maker", &HOST_MAKER, "/maker"},
    {"room", &URL_ROOM_API, "/room/api/"},
    {"frandle", &HOST_FRANDLE_DEFAULT, "/frandle/"},
    {"bugreport", &HOST_BUG_REPORT, "/bugreport"},
    {"pano", &HOST_PANO, "/pano360"},
    {"pano_login", &HOST_PANO_LOGIN, "/panologin"},
    {"pay_login", &HOST_PAY_LOGIN, "/paylogin"},
    {"pay", &HOST_PAY, "/paysite"},
    {"messenger", &HOST_MESSENGER, "/messenger"},
};

// Addresses that follow their role's base unless set on their own.
struct Derived
{
    const char *key;
    std::string *value;
    std::string *base;
    const char *suffix;
};

const Derived kDerived[] = {
    {"static_upload", &URL_STATIC_UPLOAD, &HOST_STATIC, "/client/upload/"},
    {"images2_maps", &URL_IMAGES2_MAPS, &HOST_IMAGES2, "/Maps"},
    {"account_recharge", &URL_ACCOUNT_RECHARGE, &HOST_ACCOUNT_WEB, "/pay/recharge"},
    {"forum_thread", &URL_FORUM_THREAD, &HOST_FORUM, "thread.html"},
    {"forum_article", &URL_FORUM_ARTICLE, &HOST_FORUM, "article.html"},
    {"captcha", &URL_CAPTCHA_BASE, &HOST_MAKER, "/nbrl/"},
    {"maker_index", &URL_MAKER_INDEX, &HOST_MAKER, "/index.php"},
    {"maker_help", &URL_MAKER_HELP, &HOST_MAKER, "/index.php?s=/List/index/cid/17.html"},
    {"maker_cu", &URL_MAKER_CU, &HOST_MAKER, "/cu.html"},
    {"service_chat", &URL_SERVICE_CHAT, &HOST_WEB_SITE, "service/chat?account=%1"},
    {"frandle_setup", &URL_FRANDLE_SETUP, &HOST_FRANDLE_DEFAULT, "files/VRFrandle_Setup.exe"},
};

void Derive()
{
    for (const Derived &d : kDerived)
        *d.value = *d.base + d.suffix;
}

// Built-in defaults of the secret settings: packages the server builds are
// made with these.
std::string g_modelArchivePassword = "QXR.7pk.5283";
std::string g_scenePackagePassphrase = "mox_ta@ta#mox";
std::string g_frandleSignTag = "voq-frandle-sig";
// 12 ASCII characters; the account service checks the token against the same tag.
std::string g_loginClientTag = "VoqDesk#2019";
// 11 ASCII characters; the model library checks its download tokens against the same tag.
std::string g_modelDownloadTag = "VoqMdl@2016";
std::string g_bugReportClientIdentifier = "VOQVR_Client";

// The stand-in platform's set-up program of the sibling tool.
std::string g_frandleSetupSha256 = "5703134ebb12fa6a2767b66b986a9d704634f622e7b557133a531648e898a0df";

std::atomic<int> g_playerListenPort{30003};
std::atomic<int> g_ue4ProjectPort{10011};
std::atomic<int> g_frandleListenPort{10088};
std::atomic<int> g_frandlePlayerPort{10085};

// A port setting: 0 to 65535; anything else is logged and leaves the port alone.
void ReadPort(const QMap<QString, QString> &values, const QString &key, std::atomic<int> &port)
{
    if (!values.contains(key))
        return;
    bool ok = false;
    const int value = values.value(key).toInt(&ok);
    if (!ok || value < 0 || value > 65535) {
        LogWarn(QStringLiteral("ServerConfig::LoadFile: %1 is no port: %2").arg(key, values.value(key)));
        return;
    }
    port.store(value);
}

// The defaults exist before main, as every constant does.
struct Defaults
{
    Defaults() { ServerConfig::UseOrigin(VOQ_DEFAULT_ORIGIN); }
} g_defaults;

QMutex g_loadMutex;
bool g_loaded = false;

} // namespace

namespace ServerConfig {

const char *DefaultOrigin()
{
    return VOQ_DEFAULT_ORIGIN;
}

QString WebSiteWithoutFinalSlash()
{
    QString base = QString::fromStdString(HOST_WEB_SITE);
    while (base.endsWith('/'))
        base.chop(1);
    return base;
}

void UseOrigin(const std::string &origin)
{
    for (const Role &role : kRoles)
        *role.value = origin + role.prefix;
    Derive();
}

namespace {

// A value in double quotes loses them; \" and \\ inside stand for " and \.
QString Unquote(const QString &value)
{
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
        return value;
    QString out;
    const QString inner = value.mid(1, value.size() - 2);
    for (int i = 0; i < inner.size(); ++i) {
        const QChar c = inner.at(i);
        if (c == QLatin1Char('\\') && i + 1 < inner.size()
            && (inner.at(i + 1) == QLatin1Char('"') || inner.at(i + 1) == QLatin1Char('\\'))) {
            out += inner.at(++i);
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

bool ReadSettingsFile(const QString &path, QMap<QString, QString> &values)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString section;
    int number = 0;
    for (const QString &raw : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        ++number;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                section.clear();
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        const QString key = equals > 0 ? line.left(equals).trimmed() : QString();
        if (key.isEmpty()) {
            LogWarn(QStringLiteral("ServerConfig::ReadSettingsFile: %1 line %2 is no setting; skipped").arg(path).arg(number));
            continue;
        }
        values.insert(section.isEmpty() ? key : section + QLatin1Char('/') + key, Unquote(line.mid(equals + 1).trimmed()));
    }
    return true;
}

bool LoadFile(const QString &path)
{
    QMap<QString, QString> values;
    if (!QFileInfo(path).isFile())
        return false;
    if (!ReadSettingsFile(path, values)) {
        LogWarn("ServerConfig::LoadFile: unreadable " + path);
        return false;
    }
    const auto text = [&values](const QString &key) { return values.value(key).toStdString(); };

    const std::string origin = text("servers/origin");
    if (!origin.empty())
        UseOrigin(origin);
    for (const Role &role : kRoles) {
        const std::string value = text(QString("servers/") + role.key);
        if (!value.empty())
            *role.value = value;
    }
    Derive();
    for (const Derived &d : kDerived) {
        const std::string value = text(QString("servers/") + d.key);
        if (!value.empty())
            *d.value = value;
    }
    const std::string chat = text("servers/chat_number");
    if (!chat.empty())
        CUSTOMER_SERVICE_CHAT_NUMBER = chat;
    const std::string hotline = text("servers/hotline");
    if (!hotline.empty())
        CUSTOMER_SERVICE_HOTLINE = hotline;
    const std::string supportGroup = text("servers/support_group");
    if (!supportGroup.empty())
        SUPPORT_QQ_GROUP = supportGroup;

    const std::string modelPassword = text("archive/model_password");
    if (!modelPassword.empty())
        g_modelArchivePassword = modelPassword;
    const std::string scenePassphrase = text("archive/scene_passphrase");
    if (!scenePassphrase.empty())
        g_scenePackagePassphrase = scenePassphrase;
    const std::string signTag = text("frandle/sign_tag");
    if (!signTag.empty())
        g_frandleSignTag = signTag;
    const std::string clientTag = text("login/client_tag");
    if (!clientTag.empty())
        g_loginClientTag = clientTag;
    const std::string downloadTag = text("model/download_tag");
    if (!downloadTag.empty())
        g_modelDownloadTag = downloadTag;
    const std::string bugClient = text("bugreport/client_identifier");
    if (!bugClient.empty())
        g_bugReportClientIdentifier = bugClient;
    const std::string setupSha = text("servers/frandle_setup_sha256");
    if (!setupSha.empty())
        g_frandleSetupSha256 = QString::fromStdString(setupSha).toLower().toStdString();
    ReadPort(values, QStringLiteral("ports/player"), g_playerListenPort);
    ReadPort(values, QStringLiteral("ports/frandle"), g_frandleListenPort);
    ReadPort(values, QStringLiteral("ports/frandle_player"), g_frandlePlayerPort);
    ReadPort(values, QStringLiteral("ports/ue4_project"), g_ue4ProjectPort);

    LogInfo("ServerConfig::LoadFile: " + path + " REST=" + QString::fromStdString(HOST_REST));
    return true;
}

void LoadOnce()
{
    QMutexLocker lock(&g_loadMutex);
    if (g_loaded)
        return;
    g_loaded = true;
    const QString besideProgram =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() + "/servers.ini" : QString();
    LoadFiles(besideProgram, qEnvironmentVariable("VOQVR_SERVERS_INI"));
}

void LoadFiles(const QString &besideProgram, const QString &named)
{
    if (!besideProgram.isEmpty())
        LoadFile(besideProgram);
    if (named.isEmpty())
        return;
    // Named on purpose, so its absence is worth a line: the program then
    // talks to the servers of the defaults.
    if (!QFileInfo(named).isFile()) {
        LogWarn("ServerConfig::LoadOnce: VOQVR_SERVERS_INI names no readable file: " + named);
        return;
    }
    if (!besideProgram.isEmpty() && QFileInfo(besideProgram).isFile()
        && QFileInfo(named).canonicalFilePath() == QFileInfo(besideProgram).canonicalFilePath())
        return;  // the same file, already read
    if (!LoadFile(named))
        LogWarn("ServerConfig::LoadOnce: VOQVR_SERVERS_INI names no readable file: " + named);
}

std::string ModelArchivePassword()
{
    return g_modelArchivePassword;
}

std::string ScenePackagePassphrase()
{
    return g_scenePackagePassphrase;
}

std::string FrandleSignTag()
{
    return g_frandleSignTag;
}

void SetModelArchivePassword(const std::string &value)
{
    g_modelArchivePassword = value;
}

void SetScenePackagePassphrase(const std::string &value)
{
    g_scenePackagePassphrase = value;
}

void SetFrandleSignTag(const std::string &value)
{
    g_frandleSignTag = value;
}

std::string LoginClientTag()
{
    return g_loginClientTag;
}

void SetLoginClientTag(const std::string &value)
{
    g_loginClientTag = value;
}

std::string ModelDownloadTag()
{
    return g_modelDownloadTag;
}

void SetModelDownloadTag(const std::string &value)
{
    g_modelDownloadTag = value;
}

std::string BugReportClientIdentifier()
{
    return g_bugReportClientIdentifier;
}

void SetBugReportClientIdentifier(const std::string &value)
{
    g_bugReportClientIdentifier = value;
}

std::string FrandleSetupSha256()
{
    return g_frandleSetupSha256;
}

void SetFrandleSetupSha256(const std::string &value)
{
    g_frandleSetupSha256 = value;
}

int Ue4ProjectPort()
{
    return g_ue4ProjectPort.load();
}

void SetUe4ProjectPort(int port)
{
    g_ue4ProjectPort.store(port);
}

int PlayerListenPort()
{
    return g_playerListenPort.load();
}

int FrandleListenPort()
{
    return g_frandleListenPort.load();
}

int FrandlePlayerPort()
{
    return g_frandlePlayerPort.load();
}

void SetPlayerListenPort(int port)
{
    g_playerListenPort.store(port);
}

void SetFrandleListenPort(int port)
{
    g_frandleListenPort.store(port);
}

void SetFrandlePlayerPort(int port)
{
    g_frandlePlayerPort.store(port);
}

} // namespace ServerConfig

#undef VOQ_DEFAULT_ORIGIN
