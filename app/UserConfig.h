#pragma once

#include <QMap>
#include <QString>

#include <cstdint>
#include <string>

// The user's remembered login and start options (kept in the local store's
// kv_user_setting table by Load and Save), the program's fixed version values
// and the paths of its log and picture folders. A plain value: most users build
// one on the stack, load it, and drop it.
//
// A save is handed to the store's writer thread (a commit syncs the disk) and
// returns at once; until it is written, Load reads its values from memory.
//
// The path fields take UserDataDir as it is when the record is built.
class UserConfig
{
public:
    enum { TextBufferSize = 1025 };

    UserConfig();

    // Load fills the record from the local store (the password as the store's
    // row holds it; see RememberedPassword), with the values of saves not yet
    // written over it. Save queues the write of every key but the password's,
    // whose row RememberedPassword writes.
    void Load();
    void Save();
    // Queues the write of these kv_user_setting rows on the store's writer
    // thread, after the saves queued before; Load sees them at once.
    static void SaveSettings(const QMap<QString, QString> &settings);

    bool IsAutoLogin() const { return isAutoLogin; }
    void SetAutoLogin(bool on) { isAutoLogin = on; }
    std::string GetLastAccount() const { return lastAccount; }
    void SetLastAccount(const std::string &text);
    std::string GetLastPassword() const { return lastPassword; }
    void SetLastPassword(const std::string &text);
    bool IsAutoAddFriend() const { return isAutoAddFriend; }
    void SetAutoAddFriend(bool on) { isAutoAddFriend = on; }
    std::string GetIpMac() const { return ipMac; }
    void SetIpMac(const std::string &text);
    std::string GetOsName() const { return osName; }
    void SetOsName(const std::string &text);
    int32_t GetOsBits() const { return osBits; }
    void SetOsBits(int32_t bits) { osBits = bits; }
    bool IsAutoStart() const { return isAutoStart; }
    void SetAutoStart(bool on) { isAutoStart = on; }
    void SetLanMemberNumber(uint32_t number) { lanMemberNumber = number; }
    bool IsRegister() const { return isRegister; }
    void SetRegister(bool on) { isRegister = on; }

    // Remembered login and options (fixed buffers: at most 1024 bytes of
    // local 8-bit text, always terminated).
    bool isAutoLogin = false;
    char lastAccount[TextBufferSize];
    char lastPassword[TextBufferSize];
    bool isAutoAddFriend = false;
    char ipMac[TextBufferSize];
    char osName[TextBufferSize];
    int32_t osBits = 32;
    bool isAutoStart = false;
    bool isRegister = false;
    uint32_t lanMemberNumber = 1;

    // The four texts as Load reads them, before they are copied into the buffers.
    std::string lastAccountText;
    std::string lastPasswordText;
    std::string ipMacText;
    std::string osNameText;

    std::string downloadDir;
    bool isFirstStart = true;
    bool showHelp = true;
    bool isFirstPrint = true;
    bool isFirstIntWarehouse = true;
    uint32_t autoSyncSettingCode = 0;

    // Fixed version values.
    int32_t versionNumber = 117600;
    QString version = "1.1.7.6";
    QString buildTag = "R1.2.2";

    // Folders and files below the user data folder.
    QString logDir;
    QString logFile;
    QString errorLogFile;
    QString fatalErrorLogFile;
    QString headImageDir;
    QString imagesDir;
    QString tempImagesDir;
    QString tempLocalsDir;
    QString printerListFile;
    QString pipelineListFile;
    QString testLogFile;
    QString settingFileName = "setting.pk";
};
