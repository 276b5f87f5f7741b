#include "engine/VRFrandle_Caller.h"
#include "engine/PlayerReadiness.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/session/SessionSecrets.h"
#include "data/session/UiHub.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "data/transfers/files/AloneDownloaderWithProgress.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "platform/ProcessStarter.h"
#include "platform/ProcessTable.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QThread>

const char *const VRFrandle_Caller::kMachineKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\VRFrandle";
const char *const VRFrandle_Caller::kServerAddressValue = "ServerAddress";
const char *const VRFrandle_Caller::kInstallPathValue = "InstallPath";
const char *const VRFrandle_Caller::kUserKey = "HKEY_CURRENT_USER\\Software\\VRFrandle";
const char *const VRFrandle_Caller::kCachePathValue = "CachePath";
const char *const VRFrandle_Caller::kSetupTaskKey = "DOWNLOADING_FR_SETUP";

namespace {

const char kToolProgram[] = "VRFrandle.exe";
const char kSetupSubPath[] = "plugins/VRFrandle_Setup.exe";
const char kProgressStyle[] =
    "QProgressBar{border:1px solid rgb(253,253,253);border-radius:0px;background:rgba(253,253,253,150);"
    "text-align:center;color:rgb(3,3,3);font:10px;}QProgressBar::chunk {background:rgba(255,126,0,150)}";

QString SettingDownloadDir()
{
    return MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();
}

// A folder value of the registry: "\" read as "/", one "/" appended.
QString FolderValue(const QVariant &value)
{
    return value.toString().replace(QLatin1Char('\\'), QLatin1Char('/')) + QLatin1Char('/');
}

QString TypeName(int type)
{
    switch (type) {
    case 1: return QStringLiteral("model");
    case 2: return QStringLiteral("material");
    case 3: return QStringLiteral("light");
    default: return QString();
    }
}

} // namespace

VRFrandle_Caller::VRFrandle_Caller()
{
    // A driver's worker thread may be the first to ask (for the server
    // address); the bridge's slots run on the GUI thread all the same.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        if (thread() != app->thread())
            moveToThread(app->thread());
    }
    channel = std::make_unique<PlayerChannel>(
        QStringLiteral("VRFrandle_Caller"), 109, PlayerChannel::Encoding::Utf8, [this] { return OwnPlayerProcesses(); },
        this, [](const QString &text) { LogWarn(QStringLiteral("$$$send=%1").arg(text)); });
    connect(channel.get(), &PlayerChannel::datagramsPending, this, &VRFrandle_Caller::slotReceiveMessage);
    connect(channel.get(), &PlayerChannel::outboxTick, this, &VRFrandle_Caller::HandleOneQueuedMsg);
    channel->SetPlayerPort(ServerConfig::FrandlePlayerPort());
    ResetState();
    connect(this, &VRFrandle_Caller::signalInstalledFR, UiHub::Instance(), &UiHub::Slot_AfterCheckedInstalledVRFrandle,
            Qt::QueuedConnection);
    BindListenPort();
    // An opening or a hello's login still under way belongs to the session,
    // and to the program's run.
    connect(UiHub::Instance(), &UiHub::signal_LogOut, this, &VRFrandle_Caller::DropOpening);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &VRFrandle_Caller::DropOpening);
}

VRFrandle_Caller::~VRFrandle_Caller()
{
    StopLoopHandleMsg();
}

void VRFrandle_Caller::ResetState()
{
    channel->ResetState();
}

QString VRFrandle_Caller::InstallFolder() const
{
    return FolderValue(Registry::Current()->GetValue(kMachineKey, kInstallPathValue));
}

bool VRFrandle_Caller::ToolIsFile(const QString &installFolder)
{
    return QFileInfo(installFolder + ProcessTable::NativeExecutableName(QString(kToolProgram))).isFile();
}

void VRFrandle_Caller::KeepInstalledVerdict(const QString &installFolder, bool installed)
{
    m_installFolderSeen = installFolder;
    m_installedSeen = installed;
}

bool VRFrandle_Caller::IsInstalled(QString &installFolder)
{
    installFolder = InstallFolder();
    // The tool's folder may lie on a slow disk: the verdict is the newest
    // worker's, and a worker looks again for the next ask.
    LookIfInstalled(this, nullptr);
    return m_installedSeen && m_installFolderSeen == installFolder;
}

void VRFrandle_Caller::LookIfInstalled(QObject *context,
                                       std::function<void(bool installed, const QString &folder)> answer)
{
    const QString folder = InstallFolder();
    QPointer<VRFrandle_Caller> self(this);
    OffThreadJob::RunFirst(context, [folder] { return ToolIsFile(folder); },
                           [self, folder, answer = std::move(answer)](bool installed) {
                               // A look asked before the registry changed keeps no verdict.
                               if (self && self->InstallFolder() == folder)
                                   self->KeepInstalledVerdict(folder, installed);
                               if (answer)
                                   answer(installed, folder);
                           });
}

QString VRFrandle_Caller::GetServerAddress() const
{
    const Registry *registry = Registry::Current();
    if (registry->Contains(kMachineKey, kServerAddressValue))
        return registry->GetValue(kMachineKey, kServerAddressValue).toString();
    return QString::fromStdString(HOST_FRANDLE_DEFAULT);
}

QString VRFrandle_Caller::GetCachePath() const
{
    Registry *registry = Registry::Current();
    if (registry->Contains(kUserKey, kCachePathValue))
        return FolderValue(registry->GetValue(kUserKey, kCachePathValue));
    const QString cache = SettingDownloadDir() + QStringLiteral("/cache/");
    if (!registry->SetValue(kUserKey, kCachePathValue, cache))
        LogWarn(QStringLiteral("VRFrandle_Caller::GetCachePath: the cache folder cannot be recorded"));
    return cache;
}

QString VRFrandle_Caller::GetFRCacheDir() const
{
    return SettingDownloadDir() + QStringLiteral("FR/cache/");
}

QString VRFrandle_Caller::GetResourceDirByType(int type) const
{
    return GetFRCacheDir() + QStringLiteral("common/resourceLib/ue4exe/") + TypeName(type) + QLatin1Char('/');
}

QString VRFrandle_Caller::GetResourceDirByTypeInCache(int type) const
{
    return GetCachePath() + QStringLiteral("common/resourceLib/ue4exe/") + TypeName(type) + QLatin1Char('/');
}

QString VRFrandle_Caller::SetupProgramPath()
{
    return ProgramDir() + QLatin1String(kSetupSubPath);
}

void VRFrandle_Caller::Call_VRFrandleExe()
{
    QString folder;
    if (!IsInstalled(folder))
        return;
    const Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::instance();
    const QString program = folder + ProcessTable::NativeExecutableName(QString(kToolProgram));
    // The tool signs the user in itself, so the password goes on its command line.
    const QStringList arguments{QStringLiteral("-startformaster"), QStringLiteral("1"),
                                QStringLiteral("-userid"),         account->GetAccount(),
                                QStringLiteral("-username"),       account->GetUserName(),
                                QStringLiteral("-password"),       account->GetPassword()};
    qDebug().noquote() << "Call Call_VRFrandleExe =>" << program;
    qDebug().noquote() << "Call Call_VRFrandleExe: args =>" << SessionSecrets::Masked(arguments.join(QLatin1Char(' ')));
    PlayerReadiness::StartOffThread(program, arguments, QStringLiteral("Call_VRFrandleExe"));
    qDebug() << "Call Call_VRFrandleExe: done";
}

void VRFrandle_Caller::DownloadAndInstall()
{
    DownloadSetupAndInstall();
}

void VRFrandle_Caller::DownloadSetupAndInstall()
{
    if (m_setupUnderWay) {
        LogInfo(QStringLiteral("VRFrandle_Caller::DownloadSetupAndInstall: the set-up is under way already"));
        return;
    }
    m_setupUnderWay = true;
    const QString setup = SetupProgramPath();
    // The program's folder may lie on a slow disk: a worker looks for the
    // set-up program (the user's own work, ahead of the background's jobs).
    OffThreadJob::RunFirst(this, [setup] { return QFileInfo(setup).isFile(); }, [this, setup](bool there) {
        if (there) {
            RunSetup(setup);
            return;
        }
        StartSetupDownload();
    });
}

void VRFrandle_Caller::StartSetupDownload()
{
    const QString plugins = QFileInfo(SetupProgramPath()).absolutePath() + QLatin1Char('/');
    AloneDownloaderManager *downloads = MMSCMibSingleton<AloneDownloaderManager>::instance();
    const bool running = downloads->Contains(kSetupTaskKey);
    AloneDownloaderWithProgress *downloader = downloads->GetOrCreate(kSetupTaskKey, plugins, plugins);
    downloader->SetKeepUrlFileName(true);
    // The look is over: the download's registry entry says what runs now.
    m_setupUnderWay = false;
    if (!running) {
        connect(downloader, &SkpFileLoopDownloader::Signal_one_file_download_finished, this,
                &VRFrandle_Caller::slot_FRFileFinishedloading, Qt::QueuedConnection);
        // Its folder is made by a worker before the download asks for it.
        OffThreadJob::RunFirst(
            downloader, [plugins] { return QDir().mkpath(plugins); },
            [downloader](bool) { downloader->StartDownload(kSetupTaskId, QString::fromStdString(URL_FRANDLE_SETUP)); });
    }
    if (!setupProgressBar)
        setupProgressBar = new QProgressBar();
    setupProgressBar->setMaximum(100);
    setupProgressBar->setTextVisible(true);
    setupProgressBar->setStyleSheet(QLatin1String(kProgressStyle));
    downloader->SetProgressWidget(setupProgressBar);
    UiHub::Instance()->SetFrandleDownloadProgressBar(setupProgressBar);
}

bool VRFrandle_Caller::IsPublishedSetup(const QString &setupPath, const QByteArray &published)
{
    QFile file(setupPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    return !published.isEmpty() && hash.result().toHex() == published;
}

void VRFrandle_Caller::RunSetup(const QString &setupPath)
{
    m_setupUnderWay = true;
    const QByteArray published = QByteArray::fromStdString(ServerConfig::FrandleSetupSha256()).toLower();
    // Downloaded code: run only the program that was published. Reading it
    // whole for its hash waits on the disk, as its removal and its mode do:
    // a worker's.
    OffThreadJob::RunFirst(
        this,
        [setupPath, published] {
            if (!IsPublishedSetup(setupPath, published)) {
                QFile::remove(setupPath);
                return false;
            }
            QFile::setPermissions(setupPath,
                                  QFile::permissions(setupPath) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
            return true;
        },
        [this, setupPath](bool runnable) {
            if (!runnable) {
                LogWarn(QStringLiteral("VRFrandle_Caller::DownloadSetupAndInstall: %1 is not the published set-up; "
                                       "deleted")
                            .arg(setupPath));
                AfterSetup();
                return;
            }
            QDir parent(ProgramDir());
            parent.cdUp();
            const QStringList arguments{QStringLiteral("/VERYSILENT"),
                                        QStringLiteral("/DIR=%1/VRFrandle").arg(parent.absolutePath())};
            auto *process = new QProcess(this);
            connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
                    &VRFrandle_Caller::slot_InstallFR_Finished, Qt::QueuedConnection);
            connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                    &QObject::deleteLater);
            connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart)
                    process->deleteLater();
            });
            LogInfo(
                QStringLiteral("VRFrandle_Caller: %1").arg(ProcessStarter::MaskedCommandLine(setupPath, arguments)));
            ProcessStarter::StartConsole(process, setupPath, arguments);
            Wait(kSetupWaitMs);
            AfterSetup();
        });
}

void VRFrandle_Caller::AfterSetup()
{
    // What asks next (the outside command waiting for the tool) finds the
    // verdict of a look made after the set-up.
    LookIfInstalled(this, [this](bool, const QString &) {
        m_setupUnderWay = false;
        emit signalInstalledFR();
    });
}

void VRFrandle_Caller::slot_FRFileFinishedloading(int id, bool ok)
{
    Q_UNUSED(id);
    if (ok)
        DownloadSetupAndInstall();
    MMSCMibSingleton<AloneDownloaderManager>::instance()->Remove(kSetupTaskKey);
    if (setupProgressBar)
        setupProgressBar->hide();
}

void VRFrandle_Caller::slot_InstallFR_Finished(int exitCode, QProcess::ExitStatus exitStatus)
{
    qDebug() << "fr 安装完毕";
    if (exitStatus != QProcess::NormalExit || exitCode != 0)
        LogWarn(QStringLiteral("VRFrandle_Caller: the set-up ended with %1; the tool may not be recorded")
                    .arg(exitStatus == QProcess::NormalExit ? QStringLiteral("status %1").arg(exitCode)
                                                            : QStringLiteral("a crash")));
    // The set-up recorded its folder in the registry: its values are read
    // again (off the GUI thread), and the tool looked for, before the check
    // that follows.
    Registry::Current()->Refresh(this, [this] {
        LookIfInstalled(this, [this](bool, const QString &) { emit signalInstalledFR(); });
    });
}

void VRFrandle_Caller::ShowIntroduceFormIfInstalled()
{
    QString folder;
    if (IsInstalled(folder))
        UiHub::Instance()->Slot_ShowFormOnStageLevelByKeyName(QStringLiteral("FormIntroduceFrandle"), QString());
}

void VRFrandle_Caller::Wait(int ms)
{
    if (m_wait)
        m_wait(ms);
    else
        ThisWidgetCommon::WaitMs(ms);
}

#include "moc_VRFrandle_Caller.cpp"
