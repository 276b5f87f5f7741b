#pragma once

#include "app/MMSCMibSingleton.h"

#include <QObject>
#include <QProcess>
#include <QString>

#include <functional>

class QProgressBar;

// The bridge to the sibling scene-conversion tool Frandle, installed next to
// the client: the tool's registry values and the folders both programs use,
// the tool's installation on demand (its set-up program is downloaded once
// and run silently) and its start with the signed-in account.
//
// Installation state is read again on every request: not installed (no tool
// under "InstallPath"), set-up downloading (the download registry holds
// "DOWNLOADING_FR_SETUP"), set-up running, installed. The set-up program is
// run only when its SHA-256 is the one published with its address
// (ServerConfig::FrandleSetupSha256).
//
// One instance, created on first use; GUI thread only.
class VRFrandle_Caller : public QObject, public MMSCMibSingleton<VRFrandle_Caller>
{
    Q_OBJECT

public:
    // The tool's registry keys and values.
    static const char *const kMachineKey;          // HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node\VRFrandle
    static const char *const kServerAddressValue;  // "ServerAddress"
    static const char *const kInstallPathValue;    // "InstallPath"
    static const char *const kUserKey;             // HKEY_CURRENT_USER\Software\VRFrandle
    static const char *const kCachePathValue;      // "CachePath"
    // The download registry's key of the set-up download and its task id.
    static const char *const kSetupTaskKey;
    static constexpr int kSetupTaskId = 100000001;
    // How long the client lets the set-up run before it reports the tool installed.
    static constexpr int kSetupWaitMs = 8000;

    VRFrandle_Caller();
    ~VRFrandle_Caller() override;

    // installFolder := "InstallPath" with "\" turned into "/", plus "/" ("/"
    // when the value is missing); true when the tool's program is a file there.
    bool IsInstalled(QString &installFolder) const;
    // "ServerAddress" of the tool's key when the key holds it (the tool's
    // set-up writes it), else the built-in default of the tool's server
    // (HOST_FRANDLE_DEFAULT). Read again on every call.
    QString GetServerAddress() const;
    // "CachePath" with "\" turned into "/", plus "/"; when the value is missing
    // the model download folder + "/cache/", which is then written.
    QString GetCachePath() const;
    // The model download folder + "FR/cache/".
    QString GetFRCacheDir() const;
    // GetFRCacheDir() + "common/resourceLib/ue4exe/" + the type's name
    // (1 "model", 2 "material", 3 "light", else "") + "/".
    QString GetResourceDirByType(int type) const;
    // The same below GetCachePath(); nothing calls it.
    QString GetResourceDirByTypeInCache(int type) const;
    // The program folder + "plugins/VRFrandle_Setup.exe".
    static QString SetupProgramPath();

    // Starts the installed tool for the signed-in account; nothing when it is
    // not installed.
    void Call_VRFrandleExe();
    // The introduction popup's "download now".
    void DownloadAndInstall();
    // Downloads the set-up program when it is missing, else checks and runs it.
    void DownloadSetupAndInstall();
    // Asks for the introduction popup when the tool is installed; nothing calls it.
    void ShowIntroduceFormIfInstalled();
    void ResetState();

    // The wait after starting the set-up goes through this (it must process
    // events). Empty: ThisWidgetCommon::WaitMs.
    using WaitFunction = std::function<void(int ms)>;
    void SetWaitFunction(WaitFunction wait) { m_wait = std::move(wait); }

    // The tool's player ports (the receiving socket and the tool player's
    // messages come with the tool's scene player).
    int GetListenPort() const { return listenPort; }
    int GetPlayerPort() const { return playerPort; }

signals:
    // Declared; nothing emits it.
    void signalMessageAvailable(QString);
    // The set-up has run (successful or not) or was refused.
    void signalInstalledFR();

public slots:
    // The set-up program has ended.
    void slot_InstallFR_Finished(int exitCode, QProcess::ExitStatus exitStatus);
    // The end of the set-up download.
    void slot_FRFileFinishedloading(int id, bool ok);

private:
    void RunSetup(const QString &setupPath);
    // Whether the file's SHA-256 is the published one.
    static bool IsPublishedSetup(const QString &setupPath);
    void Wait(int ms);

    int listenPort = 0;
    int playerPort = 0;
    bool isCallingUE4Now = false;
    bool isUE4ClientRunningNow_ = false;
    bool isUE4ReadyToCommunicate = false;
    QString currentScenePath;
    bool isLoginNeeded = true;
    QProgressBar *setupProgressBar = nullptr;
    WaitFunction m_wait;
};
