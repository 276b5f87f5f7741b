#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Where the 3ds Max plug-in installer looks: the process environment (as
// name=value entries) and the user's data location, the folder below which
// 3ds Max keeps its settings. Tests install a fake with SetCurrent.
class PluginInstallEnvironment
{
public:
    virtual ~PluginInstallEnvironment() = default;

    virtual QStringList SystemEnvironment() const;
    // The desktop's generic data folder (no application name appended).
    virtual QString DataLocation() const;
    // The installer's record of the start-up files it wrote: the user data
    // folder's "max_plugin.ini".
    virtual QString RecordFile() const;

    // The installed source, or the real one when none is installed.
    static std::shared_ptr<PluginInstallEnvironment> Current();
    // Installs a source (null restores the real one).
    static void SetCurrent(std::shared_ptr<PluginInstallEnvironment> source);
};
