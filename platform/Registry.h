#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>

class QObject;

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
    // root; a fake registry refusing writes; a file that cannot be read).
    // True: it is read back from now on; an ini file's registry writes it on
    // a thread of its own (IniRegistry::Commit says when it is in the file).
    virtual bool SetValue(const QString &keyPath, const QString &name, const QVariant &value) = 0;
    // The stored value, or `fallback` when the key holds no such value.
    virtual QVariant GetValue(const QString &keyPath, const QString &name, const QVariant &fallback = QVariant()) const = 0;
    virtual bool Contains(const QString &keyPath, const QString &name) const = 0;
    virtual bool RemoveValue(const QString &keyPath, const QString &name) = 0;

    // Reads the values in now, on the calling thread, when they are read
    // from a file (the program does it before its first window); reads from
    // then on come from memory. False when they cannot be read.
    virtual bool Load() { return true; }
    // Reads the values again where another program may have written them
    // (the sibling tool's set-up), off the calling thread; done runs on
    // context's thread, queued, once reads give what is there now, and not
    // at all when context is gone.
    virtual void Refresh(QObject *context, std::function<void()> done);

    static Registry *Current();
    static void SetCurrent(Registry *registry);

private:
    static std::atomic<Registry *> s_current;
};

// Its values are kept in memory and written by the settings writer
// (SettingsWriteQueue): the file is read once (Load, or the first read on
// whatever thread makes it), a value set is read back at once and written on
// the writer's thread, so no caller waits for the disk, and each write reads
// the file again under its lock, so what another program (the sibling tool's
// set-up) wrote stays and memory takes it over. What another program wrote
// since is read in again by Refresh, on the writer's thread. Values are kept
// as text.
class IniRegistry : public Registry
{
public:
    // How long a program whose values must be in the file before it goes
    // (the set-up) waits for them: another writer's lock, then its own write.
    // (SettingsWriteQueue::kOtherWriterBoundMs.)
    static const int kCommitBoundMs;

    // `iniFile` empty: $VOQVR_REGISTRY_INI when set, else
    // <config folder>/VOQVR/registry.ini.
    explicit IniRegistry(const QString &iniFile = QString());
    // Waits a bounded time for the values set through this registry to be
    // written (the program's end has waited for them already), and says so
    // on standard error when they are not.
    ~IniRegistry() override;

    bool SetValue(const QString &keyPath, const QString &name, const QVariant &value) override;
    QVariant GetValue(const QString &keyPath, const QString &name, const QVariant &fallback = QVariant()) const override;
    bool Contains(const QString &keyPath, const QString &name) const override;
    bool RemoveValue(const QString &keyPath, const QString &name) override;
    bool Load() override;
    void Refresh(QObject *context, std::function<void()> done) override;

    // Waits at most boundMs for every value of the file set or removed
    // before the call to be in it. True only when each is: false when the
    // bound passed first or a write failed (the file or its folder cannot
    // be written).
    bool Commit(int boundMs);

    QString FileName() const { return m_file; }

    // Splits "ROOT\a\b" into the root and the ini key "a/b/<name>". False for a
    // key path without a known root or with empty parts.
    static bool SplitKey(const QString &keyPath, const QString &name, QString &root, QString &iniKey);

private:
    QString m_file;
    // Values were set or removed here that Commit has not seen in the file.
    std::atomic<bool> m_changed{false};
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
