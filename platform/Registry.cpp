#include "platform/Registry.h"

#include "app/MMSCMibSingleton.h"
#include "app/ProgramEndBudget.h"
#include "app/SettingsWriteQueue.h"

#include <QSettings>
#include <QStandardPaths>

std::atomic<Registry *> Registry::s_current{nullptr};

Registry *Registry::Current()
{
    Registry *registry = s_current.load();
    if (registry)
        return registry;
    // Built on first use so HOME (or the override) is read when it is needed.
    static IniRegistry iniRegistry;
    return &iniRegistry;
}

void Registry::SetCurrent(Registry *registry)
{
    s_current.store(registry);
}

IniRegistry::IniRegistry(const QString &iniFile) : m_file(iniFile)
{
    if (!m_file.isEmpty())
        return;
    m_file = qEnvironmentVariable("VOQVR_REGISTRY_INI");
    if (!m_file.isEmpty())
        return;
    m_file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/VOQVR/registry.ini";
}

bool IniRegistry::SplitKey(const QString &keyPath, const QString &name, QString &root, QString &iniKey)
{
    static const QStringList roots = {
        "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS", "HKEY_CURRENT_CONFIG",
    };
    const QStringList parts = keyPath.split('\\');
    if (parts.isEmpty() || !roots.contains(parts.first()) || name.isEmpty())
        return false;
    QStringList rest = parts.mid(1);
    for (const QString &part : rest) {
        // Slashes would make QSettings see more levels than the key path has.
        if (part.isEmpty() || part.contains('/'))
            return false;
    }
    if (name.contains('/') || name.contains('\\'))
        return false;
    root = parts.first();
    rest.append(name);
    iniKey = rest.join('/');
    return true;
}

IniRegistry::~IniRegistry()
{
    // A program that records a value and ends (a set-up program) finds it in
    // the file; the program's own registry is gone after its end's wait.
    if (SettingsWriteQueue *writer = MMSCMibSingleton<SettingsWriteQueue>::existing())
        writer->Finish(ProgramEndBudget::kSettingsMs);
}

bool IniRegistry::SetValue(const QString &keyPath, const QString &name, const QVariant &value)
{
    QString root, key;
    if (!SplitKey(keyPath, name, root, key))
        return false;
    // A text already stored as it is is not written again (the writer leaves
    // a file it would not change as it is).
    MMSCMibSingleton<SettingsWriteQueue>::instance()->Set(m_file, root + '/' + key, value.toString());
    return true;
}

bool IniRegistry::Unwritten(const QString &root, const QString &key, QVariant &value, bool &removed) const
{
    QString text;
    const SettingsWriteQueue *writer = MMSCMibSingleton<SettingsWriteQueue>::existing();
    if (!writer || !writer->Unwritten(m_file, root + '/' + key, text, removed))
        return false;
    value = text;
    return true;
}

QVariant IniRegistry::GetValue(const QString &keyPath, const QString &name, const QVariant &fallback) const
{
    QString root, key;
    if (!SplitKey(keyPath, name, root, key))
        return fallback;
    QVariant unwritten;
    bool removed = false;
    if (Unwritten(root, key, unwritten, removed))
        return removed ? fallback : unwritten;
    // Read from the file: another program (the sibling tool's set-up) writes
    // it too.
    QSettings ini(m_file, QSettings::IniFormat);
    ini.beginGroup(root);
    return ini.value(key, fallback);
}

bool IniRegistry::Contains(const QString &keyPath, const QString &name) const
{
    QString root, key;
    if (!SplitKey(keyPath, name, root, key))
        return false;
    QVariant unwritten;
    bool removed = false;
    if (Unwritten(root, key, unwritten, removed))
        return !removed;
    QSettings ini(m_file, QSettings::IniFormat);
    ini.beginGroup(root);
    return ini.contains(key);
}

bool IniRegistry::RemoveValue(const QString &keyPath, const QString &name)
{
    QString root, key;
    if (!SplitKey(keyPath, name, root, key))
        return false;
    const bool had = Contains(keyPath, name);
    MMSCMibSingleton<SettingsWriteQueue>::instance()->Remove(m_file, root + '/' + key);
    return had;
}

bool FakeRegistry::SetValue(const QString &keyPath, const QString &name, const QVariant &value)
{
    QString root, key;
    if (m_readOnly || !IniRegistry::SplitKey(keyPath, name, root, key))
        return false;
    m_values.insert({keyPath, name}, value);
    return true;
}

QVariant FakeRegistry::GetValue(const QString &keyPath, const QString &name, const QVariant &fallback) const
{
    return m_values.value({keyPath, name}, fallback);
}

bool FakeRegistry::Contains(const QString &keyPath, const QString &name) const
{
    return m_values.contains({keyPath, name});
}

bool FakeRegistry::RemoveValue(const QString &keyPath, const QString &name)
{
    return m_values.remove({keyPath, name}) > 0;
}
