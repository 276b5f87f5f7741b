/*
 * Answers the installer's questions about the machine through virtual methods, with one
 * replaceable source shared by the process.
 */
#include "legacy/plugins/PluginInstallEnvironment.h"

#include "app/AppPaths.h"
#include "platform/SourceSlot.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

// The local static is created on first use, so it does not depend on the initialisation order of
// other files.
SourceSlot<PluginInstallEnvironment> &InstalledEnvironment()
{
    static SourceSlot<PluginInstallEnvironment> slot;
    return slot;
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
    // Joined without a separator, so UserDataDir has to end with one.
    return UserDataDir + QStringLiteral("max_plugin.ini");
}

std::shared_ptr<PluginInstallEnvironment> PluginInstallEnvironment::Current()
{
    return InstalledEnvironment().Get();
}

void PluginInstallEnvironment::SetCurrent(std::shared_ptr<PluginInstallEnvironment> source)
{
    InstalledEnvironment().Set(std::move(source));
}
