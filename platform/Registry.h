#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

#include <atomic>

// Key paths of the registry values the program reads and writes.
namespace RegistryKeys {
// The recorded install path ("install_path").
inline const char *const kVoqvrKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\VOQVR";
inline const char *const kInstallPathValue = "install_path";
} // namespace RegistryKeys

// The registry: values under key paths such as
// "HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node\VOQVR". Here an ini file stands in
// for it, one section per root key, the rest of the key path and the value name
// as the ini key.
class Registry
{
public:
    virtual ~Registry() = default;

    // False when the value could not be stored (a key path without a known
    // root; a fake registry refusing writes).
    virtual bool SetValue(const QString &keyPath, const QString &name, const QVariant &value) = 0;
    // The stored value, or `fallback` when the key holds no such value.
    virtual QVariant GetValue(const QString &keyPath, const QString &name, const QVariant &fallback = QVariant()) const = 0;
    virtual bool Contains(const QString &keyPath, const QString &name) const = 0;
    virtual bool RemoveValue(const QString &keyPath, const QString &name) = 0;

    static Registry *Current();
    static void SetCurrent(Registry *registry);

private:
    static std::atomic<Registry *> s_current;
};

// Its values are written by the settings writer (SettingsWriteQueue): a value
// set is read back at once and written on the writer's thread, so the caller
// never waits for the disk. A value read that is not waiting for its write
// comes from the file, which another program (the sibling tool's set-up) may
// have written. Values are kept as text.
class IniRegistry : public Registry
{
public:
    // `iniFile` empty: $VOQVR_REGISTRY_INI when set, else
    // <config folder>/VOQVR/registry.ini.
    explicit IniRegistry(const QString &iniFile = QString());
    // Waits a bounded time for the values set through any registry to be
    // written (the program's end has waited for them already).
    ~IniRegistry() override;

    bool SetValue(const QString &keyPath, const QString &name, const QVariant &value) override;
    QVariant GetValue(const QString &keyPath, const QString &name, const QVariant &fallback = QVariant()) const override;
    bool Contains(const QString &keyPath, const QString &name) const override;
    bool RemoveValue(const QString &keyPath, const QString &name) override;

    QString FileName() const { return m_file; }

    // Splits "ROOT\a\b" into the root and the ini key "a/b/<name>". False for a
    // key path without a known root or with empty parts.
    static bool SplitKey(const QString &keyPath, const QString &name, QString &root, QString &iniKey);

private:
    // A value of the file set or removed and not yet written.
    bool Unwritten(const QString &root, const QString &key, QVariant &value, bool &removed) const;

    QString m_file;
};

class FakeRegistry : public Registry
{
public:
    bool SetValue(const QString &keyPath, const QString &name, const QVariant &value) override;
    QVariant GetValue(const QString &keyPath, const QString &name, const QVariant &fallback = QVariant()) const override;
    bool Contains(const QString &keyPath, const QString &name) const override;
    bool RemoveValue(const QString &keyPath, const QString &name) override;

    // Makes every write fail, as a machine key without administrator rights does.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

private:
    QMap<QPair<QString, QString>, QVariant> m_values;
    bool m_readOnly = false;
};
