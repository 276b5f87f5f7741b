#pragma once

#include <QSet>
#include <QString>

#include <atomic>

// A process-wide named marker that lives as long as a process holds it. Here
// it is a lock file in the user's runtime folder holding a shared lock; the
// lock goes away with the process, however it ends.
class NamedMutex
{
public:
    virtual ~NamedMutex() = default;

    // Creates the mutex `name` (not owned by anyone) and keeps it for the life
    // of the process. True when it exists afterwards.
    virtual bool Create(const QString &name) = 0;
    // True when some process (this one included) holds the mutex `name`.
    virtual bool IsHeld(const QString &name) const = 0;

    static NamedMutex *Current();
    static void SetCurrent(NamedMutex *mutex);

private:
    static std::atomic<NamedMutex *> s_current;
};

class LockFileNamedMutex : public NamedMutex
{
public:
    // `folder` empty: $XDG_RUNTIME_DIR when it exists, else the temp folder.
    explicit LockFileNamedMutex(const QString &folder = QString());

    bool Create(const QString &name) override;
    bool IsHeld(const QString &name) const override;

    // The lock file of `name`: characters other than letters, digits, "-", "_"
    // and "." become "_", so a name never leaves the folder.
    QString LockFilePath(const QString &name) const;

private:
    QString m_folder;
};

class FakeNamedMutex : public NamedMutex
{
public:
    bool Create(const QString &name) override
    {
        m_names.insert(name);
        return true;
    }
    bool IsHeld(const QString &name) const override { return m_names.contains(name); }

private:
    QSet<QString> m_names;
};
