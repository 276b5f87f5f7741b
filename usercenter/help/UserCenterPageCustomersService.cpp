/*
 * Builds the contact rows and three text links, and runs the update check behind one of them. A
 * click on the check fetches a reply from Login_DataDriver and passes it to HandleUpdateReply,
 * which works through a chain of early returns: parse, status, version comparison, field check,
 * notes file, updater start. The program folder, data folder, running version and process starter
 * are members set in the constructor, so the setters can replace them before a check. The other
 * links and the button just open addresses put together by the static methods.
 */
#include "usercenter/help/UserCenterPageCustomersService.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "app/startup/LogoLoad.h"
#include "app/startup/UpdatePackageInfo.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login_DataDriver.h"
#include "platform/ProcessStarter.h"
#include "shell/UiDriverManager.h"
#include "usercenter/help/ContactPageGrid.h"
#include "usercenter/help/UserCenterPageCustomersService_TextButton.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <json/json.h>

using namespace ThisJsonCommon;

namespace {

// Shows a short message through the shared UI hub; the text must be UTF-8, and ok tells the hub
// whether the message is good news or a failure.
void Notice(const char *text, bool ok)
{
    UiDriverManager::instance()->Slot_show_msg_notice_for_mat(QString::fromUtf8(text), ok);
}

// A version part: missing is 0; anything but a whole number from 0 up is refused.
bool ReadPart(const Json::Value &ver, const char *key, int32_t &out)
{
    int value = 0;
    // On a refusal out keeps its old value, so the caller must look at the result and not at the
    // number.
    if (!OptInt(ver, key, value) || value < 0)
        return false;
    out = value;
    return true;
}

// The default for m_starter: a plain function with the signature of Starter, which SetStarter can
// swap for another one.
bool StartDetached(const QString &program, const QStringList &arguments)
{
    return ProcessStarter::StartDetached(program, arguments);
}

} // namespace

UserCenterPageCustomersService::UserCenterPageCustomersService(QWidget *parent)
    : QWidget(parent), m_starter(StartDetached), m_programDir(ProgramDir()), m_dataDir(UserDataDir)
{
    const UserConfig config;
    // The version is kept in two forms: the packed number is compared with the offered version,
    // the text is used to find the updater's path.
    m_runningNumber = config.versionNumber;
    m_runningVersion = config.version;

    ContactPageGrid grid(this, 60, 63);
    m_hotline = grid.Value("    " + QString::fromStdString(CUSTOMER_SERVICE_HOTLINE) + QString::fromUtf8(" 转1"));
    m_qq = new MyButtonAlphaBack(this, 1, false);
    m_qq->setFixedSize(85, 30);
    m_qq->setText(QString::fromUtf8(" QQ联系 "));
    m_qq->setStyles(".MyButtonAlphaBack{background: rgb(16,164,204);border:1px solid rgb(16,164,204);border-radius: 4px;}",
                    ".MyButtonAlphaBack{background: rgb(93,186,255);border:1px solid rgb(93,186,255);border-radius: 4px;}");
    m_qq->setTextStyle("color: rgb(253,253,253);font:14px;");
    grid.AddRow(0, QString::fromUtf8("客服热线："), m_hotline);
    grid.AddRow(1, QString::fromUtf8("工作时间："), grid.Value(QString::fromUtf8("周一至周五  9:00-17:00")));
    grid.AddRow(2, QString::fromUtf8("在线客服："), m_qq, Qt::AlignLeft);
    grid.AddRow(3, config.buildTag);

    // The links stand outside the grid at fixed positions: two share the column at x 175 and two
    // the line at y 237, so a change to one means moving its neighbour too.
    m_checkUpdate = Link("检查更新", 175, 193);
    m_help = Link("帮助中心", 63, 237);
    m_updateLog = Link("更新日志", 175, 237);

    connect(m_qq, &MyButtonAlphaBack::clicked, this, &UserCenterPageCustomersService::Slot_BtnQQServiceClicked);
    connect(m_checkUpdate, &C_TextButton::clicked, this, &UserCenterPageCustomersService::Slot_CheckUpdate_Clicked);
    connect(m_help, &C_TextButton::clicked, this, &UserCenterPageCustomersService::Slot_HelpManual_Clicked);
    connect(m_updateLog, &C_TextButton::clicked, this, &UserCenterPageCustomersService::Slot_UpdateLog_Clicked);
}

UserCenterPageCustomersService_TextButton *UserCenterPageCustomersService::Link(const char *text, int x, int y)
{
    auto *link = new UserCenterPageCustomersService_TextButton(this);
    link->setText(QString::fromUtf8(text));
    link->setFixedSize(60, 18);
    link->move(x, y);
    // Raised because the link is placed by hand and could otherwise lie under a sibling that
    // covers the same spot.
    link->raise();
    return link;
}

QString UserCenterPageCustomersService::HelpAddress()
{
    return QString::fromStdString(HOST_HELP) + QStringLiteral("/help.html#master_intro");
}

QString UserCenterPageCustomersService::UpdateLogAddress()
{
    return QString::fromStdString(HOST_HELP) + QStringLiteral("/version.html");
}

QString UserCenterPageCustomersService::QQAddress()
{
    // The arg() call binds to the literal alone, before the host is put in front, so a percent
    // sign in the host could not be taken for the placeholder.
    return QString::fromStdString(HOST_MESSENGER)
           + QStringLiteral("/msgrd?v=3&uin=%1&site=qq&menu=yes")
                 .arg(QString::fromStdString(CUSTOMER_SERVICE_CHAT_NUMBER));
}

void UserCenterPageCustomersService::Slot_BtnQQServiceClicked()
{
    ThisWidgetCommon::OpenUrl(QQAddress());
}

void UserCenterPageCustomersService::Slot_HelpManual_Clicked()
{
    ThisWidgetCommon::OpenUrl(HelpAddress());
}

void UserCenterPageCustomersService::Slot_UpdateLog_Clicked()
{
    ThisWidgetCommon::OpenUrl(UpdateLogAddress());
}

void UserCenterPageCustomersService::Slot_CheckUpdate_Clicked()
{
    // The request must have filled reply by the time it returns, as the next steps read it at
    // once. The loading sign is closed before the reply is handled, so none of the early returns
    // in HandleUpdateReply can leave it standing.
    UiDriverManager::ApiStartLoading();
    QString reply;
    MMSCMibSingleton<Login_DataDriver>::instance()->APIPubCheck(reply);
    UiDriverManager::ApiCloseLoading();
    HandleUpdateReply(reply);
}

// Returns true on one path only, when the updater has been started. Nothing is written to disk
// before the version and the fields have passed, so a refused offer leaves the notes of an earlier
// one untouched.
bool UserCenterPageCustomersService::HandleUpdateReply(const QString &reply)
{
    Json::Value root;
    if (!ParseObject(reply, &root)) {
        Notice("没有可以更新的版本来源！", false);
        return false;
    }
    int status = 0;
    // A status that is missing or no number fails too: status starts at 0, which is not 200.
    if (!OptInt(root, "status", status) || status != 200) {
        Notice("检查版本更新失败！", false);
        return false;
    }
    const Json::Value &list = Member(root, "standAloneVersion");
    if (!list.isArray() || list.empty()) {
        Notice("没有可以更新的版本！", false);
        return false;
    }
    // Just the first entry of the list is looked at; the check above makes sure that it exists.
    const Json::Value &package = list[0];
    const Json::Value &ver = Member(package, "ver");
    // The order of the keys must match the order of the arguments of Set() below, because the
    // parts are passed on by position.
    int32_t parts[6] = {0, 0, 0, 0, 0, 0};
    const char *keys[6] = {"Major", "Minor", "Build", "Revision", "MajorRevision", "MinorRevision"};
    for (int i = 0; i < 6; ++i) {
        if (!ReadPart(ver, keys[i], parts[i])) {
            LogWarn(QString("UserCenterPageCustomersService: version part \"%1\" is not a whole number").arg(keys[i]));
            Notice("检查版本更新失败！", false);
            return false;
        }
    }
    UpdateVersion offered;
    offered.Set(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
    UpdateVersion running;
    // An equal version is not newer, so it also ends in the "already the latest" message, which is
    // shown as a success although the method returns false.
    running.SetPacked(m_runningNumber);
    // Part by part: a part of 10 or more must not make an older version look newer.
    if (!offered.IsNewerThan(running)) {
        Notice("您已经是最新版本！", true);
        return false;
    }

    // The updater's fields: "MAN", file 0 and file 1 (missing ones empty), "v".
    QStringList fields{QStringLiteral("MAN")};
    // Indexing a JSON value that is not an array by number is an error in jsoncpp, hence the
    // isArray() test; with one file in the list, the second round reads from the null value and
    // adds three empty fields.
    const Json::Value &files = Member(package, "files");
    for (Json::ArrayIndex i = 0; i < 2; ++i) {
        const Json::Value &file = files.isArray() && i < files.size() ? files[i] : Json::Value::nullSingleton();
        for (const char *key : {"fileRelativePath", "url", "MD5"})
            fields << GetString(file, key);
    }
    // Checked before the fields are joined, as a separator inside a field could no longer be told
    // from a real one. At this point there are 1 + 2 x 3 = 7 fields; the closing "v" is a constant
    // and makes the eighth.
    for (const QString &field : fields) {
        if (LogoLoad::BreaksArgumentField(field)) {
            LogWarn("UserCenterPageCustomersService: update refused, a server field holds \"#\"");
            Notice("检查版本更新失败！", false);
            return false;
        }
    }
    fields << QStringLiteral("v");

    // The name is appended directly, so m_dataDir must end with a separator: "/data" would give
    // "/datav". A failure to write is logged and does not stop the update.
    QFile notes(m_dataDir + "v");
    if (notes.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The notes are written as GBK bytes with their exact length; the file is not opened in
        // text mode, so line ends stay as the server sent them.
        const std::string bytes = QStringToGbk(GetString(package, "exterDesc"));
        notes.write(bytes.data(), qint64(bytes.size()));
        notes.close();
        MakePrivateFile(notes.fileName());
    } else {
        LogWarn("UserCenterPageCustomersService: release notes not written to " + notes.fileName());
    }

    const QString updater = LogoLoad::UpdaterPath(m_programDir, m_runningVersion);
    const QString argument = fields.join('#');
    const QFileInfo info(updater);
    if (!info.isFile() || !info.isExecutable()) {
        LogWarn("UserCenterPageCustomersService: updater " + updater + " is missing");
        return false;
    }
    // The joined fields go over as one single argument, not as eight; an empty Starter counts as a
    // failed start.
    if (!m_starter || !m_starter(updater, QStringList{argument})) {
        LogWarn("UserCenterPageCustomersService: updater " + updater + " could not be started");
        return false;
    }
    // Recorded after a successful start only, so the Last... getters keep the values of the
    // previous start when this one fails.
    m_lastUpdater = updater;
    m_lastArgument = argument;
    LogInfo(QString("UserCenterPageCustomersService: version %1 offered, updater started")
                .arg(QString::number(offered.GetPacked())));
    return true;
}
