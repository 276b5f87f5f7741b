#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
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

bool IniRegistry::SetValue(const QString &keyPath, const QString &name, const QVariant &value)
{
    QString root, key;
    if (!SplitKey(keyPath, name, root, key))
        return false;
    if (!QDir().mkpath(QFileInfo(m_file).absolutePath()))
        return false;
    QSettings ini(m_file, QSettings::IniFormat);
    ini.beginGroup(root);
    // A text already stored as it is needs no write (a write syncs the file to
    // disk; the install path is recorded at every start).
    if (value.type() == QVariant::String && ini.contains(key) && ini.value(key).toString() == value.toString())
        return ini.status() == QSettings::NoError;
    ini.setValue(key, value);
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QVariant IniRegistry::GetValue(const QString &keyPath, const QString &name, const QVariant &fallback) const
{
    QString root, key;
    if (!SplitKey(keyPath, name, root, key))
        return fallback;
    QSettings ini(m_file, QSettings::IniFormat);
    ini.beginGroup(root);
    return ini.value(key, fallback);
}

bool IniRegistry::Contains(const QString &keyPath, const QString &name) const
{
    QString root, key;
    if (!SplitKey(keyPath, name, root, key))
        return false;
    QSettings ini(m_file, QSettings::IniFormat);
    ini.beginGroup(root);
    return ini.contains(key);
}

bool IniRegistry::RemoveValue(const QString &keyPath, const QString &name)
{
    QString root, key;
    if (!SplitKey(keyPath, name, root, key))
        return false;
    QSettings ini(m_file, QSettings::IniFormat);
    ini.beginGroup(root);
    const bool had = ini.contains(key);
    ini.remove(key);
    ini.endGroup();
    ini.sync();
    return had && ini.status() == QSettings::NoError;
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
