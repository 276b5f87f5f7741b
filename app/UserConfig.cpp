#include "app/UserConfig.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/MMSCMibSingleton.h"
#include "data/net/StringMap.h"
#include "store/LocalStoreDataDriver.h"

#include <QDir>
#include <QFileInfo>
#include <QPair>

#include <mutex>

UserConfig::UserConfig()
{
    lastAccount[0] = '\0';
    lastPassword[0] = '\0';
    ipMac[0] = '\0';
    osName[0] = '\0';

    logDir = UserDataDir + "LOG_TEXT";
    logFile = logDir + "/log.pk";
    errorLogFile = logDir + "/error.pk";
    fatalErrorLogFile = logDir + "/fatal_error.pk";
    headImageDir = UserDataDir + "HeadImage/";
    imagesDir = UserDataDir + "Images/";
    tempImagesDir = UserDataDir + "Temp_Images/";
    tempLocalsDir = UserDataDir + "Temp_Locals/";
    printerListFile = logDir + "/printerlist.pk";
    pipelineListFile = logDir + "/pipelinelist.pk";
    testLogFile = logDir + "/test_log.pk";
}

void UserConfig::SetLastAccount(const std::string &text)
{
    SafeCopyString(lastAccount, text.c_str(), TextBufferSize);
}

void UserConfig::SetLastPassword(const std::string &text)
{
    SafeCopyString(lastPassword, text.c_str(), TextBufferSize);
}

void UserConfig::SetIpMac(const std::string &text)
{
    SafeCopyString(ipMac, text.c_str(), TextBufferSize);
}

void UserConfig::SetOsName(const std::string &text)
{
    SafeCopyString(osName, text.c_str(), TextBufferSize);
}

// ----- Storage in the local store's kv_user_setting table -----

namespace {

// The default model download folder. The folder sits in the user's home
// (there are no drive roots here); Load only names it and creates nothing.
QString DefaultDownloadDir()
{
    return QDir::homePath() + "/PKDownloads";
}

long long NumberOf(const StringMap &settings, const char *key, const char *fallback)
{
    // Text that is not a decimal number reads as 0.
    return settings.value(QString::fromLatin1(key), QString::fromLatin1(fallback)).toLongLong();
}

bool FlagOf(const StringMap &settings, const char *key, const char *fallback)
{
    return NumberOf(settings, key, fallback) != 0;
}

std::string TextOf(const StringMap &settings, const char *key)
{
    return QStringToGbk(settings.value(QString::fromLatin1(key)));
}

QString FlagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

StringMap SettingsOf(const UserConfig &c)
{
    // Every key but the password's: RememberedPassword keeps the password, in
    // the keyring or, where there is none, in that row.
    StringMap settings;
    settings.insert("V_versionNUM", QString::number(c.versionNumber));
    settings.insert("isAutoLogin", FlagText(c.isAutoLogin));
    settings.insert("s_lasteml", GbkToQString(c.lastAccount));
    settings.insert("isAutoAddFriend", FlagText(c.isAutoAddFriend));
    settings.insert("s_ipMac", GbkToQString(c.ipMac));
    settings.insert("s_IOS", GbkToQString(c.osName));
    settings.insert("IOS_W", QString::number(c.osBits));
    settings.insert("isAutoStart", FlagText(c.isAutoStart));
    settings.insert("isRegister", FlagText(c.isRegister));
    settings.insert("LANmemberNumber", QString::number(c.lanMemberNumber));
    settings.insert("s_filepath", GbkToQString(c.downloadDir));
    settings.insert("isfrist_start", FlagText(c.isFirstStart));
    settings.insert("showhelp", FlagText(c.showHelp));
    settings.insert("isfrist_print", FlagText(c.isFirstPrint));
    settings.insert("isfrist_int_warehouse", FlagText(c.isFirstIntWarehouse));
    settings.insert("auto_sync_setting_code", QString::number(c.autoSyncSettingCode));
    return settings;
}

// Saves queued and not yet written, the last of each key, with the order of
// the save that set it: a save written removes only its own values.
struct PendingSettings
{
    std::mutex mutex;
    QMap<QString, QPair<QString, unsigned long long>> values;
    unsigned long long saves = 0;
};

PendingSettings &Pending()
{
    static PendingSettings pending;
    return pending;
}

void OverPending(StringMap &settings)
{
    PendingSettings &pending = Pending();
    const std::lock_guard<std::mutex> lock(pending.mutex);
    for (auto it = pending.values.constBegin(); it != pending.values.constEnd(); ++it)
        settings.insert(it.key(), it->first);
}

} // namespace

void UserConfig::SaveSettings(const StringMap &settings)
{
    if (settings.isEmpty())
        return;
    PendingSettings &pending = Pending();
    unsigned long long order = 0;
    {
        const std::lock_guard<std::mutex> lock(pending.mutex);
        order = ++pending.saves;
        for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
            pending.values.insert(it.key(), qMakePair(it.value(), order));
    }
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostJob([settings, order](LocalStoreDataDriver *store) {
        store->SaveUserSettings(settings);
        PendingSettings &pending = Pending();
        const std::lock_guard<std::mutex> lock(pending.mutex);
        for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
            const auto found = pending.values.constFind(it.key());
            if (found != pending.values.constEnd() && found->second == order)
                pending.values.remove(it.key());
        }
    });
}

void UserConfig::Load()
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    StringMap settings;
    if (!store->LoadUserSettings(settings))
        return;
    OverPending(settings);
    if (settings.isEmpty()) {
        // First start: the constructor values become the initial rows, the
        // password's row with them (empty).
        settings = SettingsOf(*this);
        settings.insert("s_lastpassword", QString());
        SaveSettings(settings);
    }

    NumberOf(settings, "V_versionNUM", "10000"); // the writer's version; not used
    isAutoLogin = FlagOf(settings, "isAutoLogin", "0");
    lastAccountText = TextOf(settings, "s_lasteml");
    lastPasswordText = TextOf(settings, "s_lastpassword");
    isAutoAddFriend = FlagOf(settings, "isAutoAddFriend", "0");
    ipMacText = TextOf(settings, "s_ipMac");
    osNameText = TextOf(settings, "s_IOS");
    osBits = int32_t(NumberOf(settings, "IOS_W", "32"));
    isAutoStart = FlagOf(settings, "isAutoStart", "0");
    isRegister = FlagOf(settings, "isRegister", "0");
    lanMemberNumber = uint32_t(NumberOf(settings, "LANmemberNumber", "0"));
    isFirstStart = FlagOf(settings, "isfrist_start", "1");
    showHelp = FlagOf(settings, "showhelp", "1");
    isFirstPrint = FlagOf(settings, "isfrist_print", "1");
    isFirstIntWarehouse = FlagOf(settings, "isfrist_int_warehouse", "1");
    autoSyncSettingCode = uint32_t(NumberOf(settings, "auto_sync_setting_code", "0"));

    QString download = settings.value("s_filepath", DefaultDownloadDir());
    if (!QFileInfo(download).isDir()) {
        download = DefaultDownloadDir();
    } else if (GbkToQString(QStringToGbk(download)) != download) {
        // The field is GBK text: a folder whose name GBK cannot hold would be
        // kept as another, missing, folder.
        LogWarn("UserConfig::Load: the download folder " + download + " has a name GBK cannot hold; using "
                + DefaultDownloadDir());
        download = DefaultDownloadDir();
    }
    downloadDir = QStringToGbk(download);

    SetLastAccount(lastAccountText);
    SetLastPassword(lastPasswordText);
    SetIpMac(ipMacText);
    SetOsName(osNameText);
}

void UserConfig::Save()
{
    SaveSettings(SettingsOf(*this));
}
