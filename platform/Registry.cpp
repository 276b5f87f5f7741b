#include "platform/Registry.h"

#include "app/MMSCMibSingleton.h"
#include "app/ProgramEndBudget.h"
#include "app/SettingsWriteQueue.h"

#include <QFile>
#include <QObject>
#include <QStandardPaths>

#include <cstdio>

std::atomic<Registry *> Registry::s_current{nullptr};

const int IniRegistry::kCommitBoundMs = SettingsWriteQueue::kOtherWriterBoundMs;

void Registry::Refresh(QObject *context, std::function<void()> done)
{
    // Nothing to read again: the answer comes queued all the same.
    if (context)
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done(); }, Qt::QueuedConnection);
}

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
    // the file, or hears that it is not there; the program's own registry
    // goes after its end, which waited for it and said what it could not keep.
    SettingsWriteQueue *writer = MMSCMibSingleton<SettingsWriteQueue>::existing();
    if (!m_changed || !writer || writer->HasEnded())
        return;
    if (!writer->FinishFile(m_file, ProgramEndBudget::kSettingsMs))
        std::fprintf(stderr, "IniRegistry: values set are not in %s yet\n", QFile::encodeName(m_file).constData());
}

namespace {

SettingsWriteQueue *Writer()
{
    return MMSCMibSingleton<SettingsWriteQueue>::instance();
}

// What memory has of the key; the file is read first, on the calling thread,
// when nothing read or wrote it yet.
SettingsWriteQueue::Found Find(const QString &file, const QString &root, const QString &key, QString *value)
{
    SettingsWriteQueue *writer = Writer();
    const QString full = root + '/' + key;
    const SettingsWriteQueue::Found found = writer->Find(file, full, value);
    if (found != SettingsWriteQueue::Found::Unread)
        return found;
    writer->OpenOnce(file);
    return writer->Find(file, full, value);
}

} // namespace

bool IniRegistry::Load()
{
    return Writer()->Open(m_file);
}

void IniRegistry::Refresh(QObject *context, std::function<void()> done)
{
    Writer()->Reread(m_file, context, [done = std::move(done)](bool) { done(); });
}

bool IniRegistry::SetValue(const QString &keyPath, const QString &name, const QVariant &value)
{
    QString root, key;
    if (!SplitKey(keyPath, name, root, key))
        return false;
    // A text already stored as it is is not written again (the writer leaves
    // a file it would not change as it is).
    if (!Writer()->Set(m_file, root + '/' + key, value.toString()))
        return false;
    m_changed = true;
    return true;
}

QVariant IniRegistry::GetValue(const QString &keyPath, const QString &name, const QVariant &fallback) const
{
    QString root, key;
    if (!SplitKey(keyPath, name, root, key))
        return fallback;
    QString text;
    if (Find(m_file, root, key, &text) != SettingsWriteQueue::Found::Present)
        return fallback;
    return text;
}

bool IniRegistry::Contains(const QString &keyPath, const QString &name) const
{
    QString root, key;
    if (!SplitKey(keyPath, name, root, key))
        return false;
    return Find(m_file, root, key, nullptr) == SettingsWriteQueue::Found::Present;
}

bool IniRegistry::RemoveValue(const QString &keyPath, const QString &name)
{
    QString root, key;
    if (!SplitKey(keyPath, name, root, key))
        return false;
    const bool had = Find(m_file, root, key, nullptr) == SettingsWriteQueue::Found::Present;
    if (!Writer()->Remove(m_file, root + '/' + key))
        return false;
    m_changed = true;
    return had;
}

bool IniRegistry::Commit(int boundMs)
{
    if (!Writer()->FinishFile(m_file, boundMs))
        return false;
    m_changed = false;
    return true;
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
