#include "support/TempHome.h"

#include "platform/Drives.h"
#include "support/ProcessSingletons.h"

#include <QDir>

TempHome::TempHome()
{
    m_hadHome = qEnvironmentVariableIsSet("HOME");
    m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    m_oldHome = qgetenv("HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    m_oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + "/.config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + "/.local/share"));
    m_oldDrives = Drives::Source();
    auto rootOnly = std::make_shared<FakeMountTableSource>();
    rootOnly->mounts = {{"/dev/root", "/", "ext4"}};
    Drives::SetSource(rootOnly);
}

static void restore(const char *name, bool had, const QByteArray &value)
{
    if (had)
        qputenv(name, value);
    else
        qunsetenv(name);
}

TempHome::~TempHome()
{
    // What the program's objects opened in this HOME goes with it.
    ResetProcessSingletons();
    restore("HOME", m_hadHome, m_oldHome);
    restore("XDG_CONFIG_HOME", m_hadConfig, m_oldConfig);
    restore("XDG_DATA_HOME", m_hadData, m_oldData);
    Drives::SetSource(m_oldDrives);
}
