#include "legacy/plugins/PluginInstallEnvironment.h"

#include "app/AppPaths.h"

#include <QMutex>
#include <QMutexLocker>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

QMutex &SourceMutex()
{
    static QMutex mutex;
    return mutex;
}

std::shared_ptr<PluginInstallEnvironment> &InstalledEnvironment()
{
    static std::shared_ptr<PluginInstallEnvironment> source;
    return source;
}

} // namespace

QStringList PluginInstallEnvironment::SystemEnvironment() const
{
    return QProcessEnvironment::systemEnvironment().toStringList();
}

QString PluginInstallEnvironment::DataLocation() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString PluginInstallEnvironment::RecordFile() const
{
    return UserDataDir + QStringLiteral("max_plugin.ini");
}

std::shared_ptr<PluginInstallEnvironment> PluginInstallEnvironment::Current()
{
    QMutexLocker guard(&SourceMutex());
    if (!InstalledEnvironment())
        InstalledEnvironment() = std::make_shared<PluginInstallEnvironment>();
    return InstalledEnvironment();
}

void PluginInstallEnvironment::SetCurrent(std::shared_ptr<PluginInstallEnvironment> source)
{
    QMutexLocker guard(&SourceMutex());
    InstalledEnvironment() = std::move(source);
}
