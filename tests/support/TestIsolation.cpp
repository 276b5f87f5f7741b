/*
 * Records the program's process-wide settings while it is constructed, then points the environment
 * and the working folder into one temporary tree. After each test OnTestEnd puts the recorded
 * settings back, lists what lies in the home and work folders, empties them and turns leftovers
 * into failures of that test. The destructor resets the singletons and returns the old working
 * folder and environment. Settings that tests should start from must therefore be made before
 * construction.
 */
#include "support/TestIsolation.h"

#include "app/AppPaths.h"
#include "app/ServerConfig.h"
#include "app/startup/StartupPreparations.h"
#include "data/net/DataDriver.h"
#include "data/net/iHttpUploadS.h"
#include "platform/DiskSpace.h"
#include "platform/Drives.h"
#include "platform/FirewallPolicy.h"
#include "platform/MachineIdentity.h"
#include "platform/NameResolver.h"
#include "platform/NamedMutex.h"
#include "platform/NetworkConnections.h"
#include "platform/OsVersionInfo.h"
#include "platform/ProcessTable.h"
#include "platform/Registry.h"
#include "platform/SocketOwnerTable.h"
#include "platform/SystemFont.h"
#include "platform/TrayIcon.h"
#include "platform/WorkArea.h"
#include "support/ProcessSingletons.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// This list drives only the saving and restoring; a name added here also needs its own qputenv in
// the constructor.
const char *const kHomeVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
// Where a session bus would be found (and with it the desktop's keyring).
const char *const kBusVariables[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};

} // namespace

TestIsolation::TestIsolation()
    : m_oldWorkDir(QDir::currentPath()),
      m_appDir(AppDir),
      m_executableName(StartupExecutableName()),
      m_requestTimeoutMs(DataDriver::RequestTimeoutMs()),
      m_chatNumber(CUSTOMER_SERVICE_CHAT_NUMBER),
      m_hotline(CUSTOMER_SERVICE_HOTLINE),
      m_modelArchivePassword(ServerConfig::ModelArchivePassword()),
      m_scenePackagePassphrase(ServerConfig::ScenePackagePassphrase()),
      m_frandleSignTag(ServerConfig::FrandleSignTag()),
      m_loginClientTag(ServerConfig::LoginClientTag()),
      m_modelDownloadTag(ServerConfig::ModelDownloadTag()),
      m_bugReportClientIdentifier(ServerConfig::BugReportClientIdentifier()),
      m_frandleSetupSha256(ServerConfig::FrandleSetupSha256()),
      m_playerListenPort(ServerConfig::PlayerListenPort()),
      m_frandleListenPort(ServerConfig::FrandleListenPort()),
      m_frandlePlayerPort(ServerConfig::FrandlePlayerPort())
{
    // Nothing has been redirected yet and m_oldEnv is still empty, so the destructor then has no
    // variable to put back.
    if (!m_root.isValid())
        return;
    QDir().mkpath(home());
    QDir().mkpath(workDir());
    QDir().mkpath(dataDir());
    UserDataDir = dataDir();
    // An unset variable is kept as a null array, which tells the destructor to unset it again
    // instead of setting it to nothing.
    for (const char *name : kHomeVariables)
        m_oldEnv.append({name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
    for (const char *name : kBusVariables)
        m_oldEnv.append({name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
    const QByteArray h = QFile::encodeName(home());
    // With a root of /tmp/t, HOME becomes /tmp/t/home and XDG_CONFIG_HOME /tmp/t/home/.config, so
    // settings written through either show up when OnTestEnd lists home().
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/.config");
    qputenv("XDG_DATA_HOME", h + "/.local/share");
    qputenv("XDG_CACHE_HOME", h + "/.cache");
    // No session bus: a test never reaches the desktop's keyring; the tests of
    // the keyring start a bus of their own.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QDir().mkpath(runtimeDir());
    // The XDG base directory specification asks for a runtime folder that its owner alone can
    // access (mode 0700).
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
    QDir::setCurrent(workDir());
}

TestIsolation::~TestIsolation()
{
    // The singletons go while the temporary folders and variables are still in place. The working
    // folder then moves out of the tree before m_root, destroyed after this body, removes it.
    ResetProcessSingletons();
    QDir::setCurrent(m_oldWorkDir);
    for (const auto &var : m_oldEnv) {
        if (var.second.isNull())
            qunsetenv(var.first.constData());
        else
            qputenv(var.first.constData(), var.second);
    }
}

void TestIsolation::RestoreProgramState()
{
    ResetProcessSingletons();
    UserDataDir = dataDir();
    AppDir = m_appDir;
    SetStartupExecutableName(m_executableName);

    // The origin is not among the recorded values: it returns to DefaultOrigin(), whatever was in
    // use at construction.
    ServerConfig::UseOrigin(ServerConfig::DefaultOrigin());
    CUSTOMER_SERVICE_CHAT_NUMBER = m_chatNumber;
    CUSTOMER_SERVICE_HOTLINE = m_hotline;
    ServerConfig::SetModelArchivePassword(m_modelArchivePassword);
    ServerConfig::SetScenePackagePassphrase(m_scenePackagePassphrase);
    ServerConfig::SetFrandleSignTag(m_frandleSignTag);
    ServerConfig::SetLoginClientTag(m_loginClientTag);
    ServerConfig::SetModelDownloadTag(m_modelDownloadTag);
    ServerConfig::SetBugReportClientIdentifier(m_bugReportClientIdentifier);
    ServerConfig::SetFrandleSetupSha256(m_frandleSetupSha256);
    ServerConfig::SetPlayerListenPort(m_playerListenPort);
    ServerConfig::SetFrandleListenPort(m_frandleListenPort);
    ServerConfig::SetFrandlePlayerPort(m_frandlePlayerPort);
    DataDriver::SetRequestTimeoutMs(m_requestTimeoutMs);
    iHttpUploadS::SetFixedBoundary(QByteArray());

    // The platform stand-ins: null puts the system's own back.
    ProcessTable::SetCurrent(nullptr);
    SocketOwnerTable::SetCurrent(nullptr);
    FirewallPolicy::SetCurrent(nullptr);
    NamedMutex::SetCurrent(nullptr);
    NetworkConnections::SetCurrent(nullptr);
    NameResolver::SetCurrent(nullptr);
    Registry::SetCurrent(nullptr);
    Drives::SetSource(nullptr);
    MachineIdentity::SetSource(nullptr);
    SystemFont::SetSource(nullptr);
    DiskSpace::SetQueryForTests(nullptr);
    OsVersionInfo::SetSourceForTest(nullptr);
    Tray::SetFactory(nullptr);
    WorkArea::SetForTests(QRect());
}

QStringList TestIsolation::TakeLeftovers(const QString &folder)
{
    // The listing must come before Empty. Paths are relative to the folder, so ".cache/fonts/a" is
    // left out of the list while "docs/.cache" is reported; both are deleted.
    QStringList left;
    for (const QString &path : TreeOf(folder)) {
        // Font caches belong to the system's libraries, not to a test.
        if (!path.startsWith(".cache"))
            left << path;
    }
    Empty(folder);
    return left;
}

void TestIsolation::Empty(const QString &folder)
{
    // The folder itself stays: it may be the working folder.
    const QDir dir(folder);
    // Hidden brings in dot entries such as .config, and System dangling links and sockets; any
    // left here would be counted against the next test.
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // isDir() follows links, so a link to a folder needs the second check: it is removed as a
        // link and its target keeps its content.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

void TestIsolation::OnTestEnd(const ::testing::TestInfo &)
{
    if (!m_root.isValid())
        return;
    // Runs before the listings, so a file written while the singletons are reset still counts for
    // this test.
    RestoreProgramState();
    // A test that changed the working folder is put back first.
    QDir::setCurrent(workDir());
    // Both folders are emptied before either check, so one test's leftovers do not fail the next.
    const QStringList inHome = TakeLeftovers(home());
    const QStringList inWork = TakeLeftovers(workDir());
    Empty(dataDir());
    // Listeners hear of a test's end before its result is printed, so these
    // failures count for the test that wrote.
    EXPECT_TRUE(inHome.isEmpty()) << "wrote into HOME instead of a temporary HOME: "
                                  << inHome.join(", ").toStdString();
    EXPECT_TRUE(inWork.isEmpty()) << "wrote into the working folder: " << inWork.join(", ").toStdString();
}
