#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>

// A process-wide named marker that lives as long as a process holds it. Here
// it is a lock file in the user's runtime folder; the lock goes away with the
// process, however it ends.
class NamedMutex
{
public:
    // What Own found.
    enum class Claim {
        Owned,          // this process holds it alone now (or did already)
        HeldElsewhere,  // another process holds it
        Unavailable     // it cannot be made or locked here at all
    };

    virtual ~NamedMutex() = default;

    // Creates the mutex `name` (not owned by anyone) and keeps it for the life
    // of the process. True when it exists afterwards.
    virtual bool Create(const QString &name) = 0;
    // True when some process (this one included) holds the mutex `name`.
    virtual bool IsHeld(const QString &name) const = 0;
    // Takes the mutex `name` for this process alone, for the life of the
    // process, unless another process holds it. Of processes that try at the
    // same moment exactly one gets it.
    virtual Claim Own(const QString &name) = 0;
    // Whether this process owns `name` (Own said Owned).
    virtual bool OwnedHere(const QString &name) const = 0;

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
    // Lets go of every mutex this object holds.
    ~LockFileNamedMutex() override;
    LockFileNamedMutex(const LockFileNamedMutex &) = delete;
    LockFileNamedMutex &operator=(const LockFileNamedMutex &) = delete;

    bool Create(const QString &name) override;
    bool IsHeld(const QString &name) const override;
    Claim Own(const QString &name) override;
    bool OwnedHere(const QString &name) const override;

    // The lock file of `name`: characters other than letters, digits, "-", "_"
    // and "." become "_", so a name never leaves the folder.
    QString LockFilePath(const QString &name) const;

private:
    QString m_folder;
    mutable QMutex m_mutex;
    QHash<QString, int> m_descriptors;  // the lock files this object holds open, by name
    QSet<QString> m_owned;              // of those, the ones locked for this process alone
};

class FakeNamedMutex : public NamedMutex
{
public:
    bool Create(const QString &name) override
    {
        m_names.insert(name);
        return true;
    }
    bool IsHeld(const QString &name) const override { return m_names.contains(name) || m_elsewhere.contains(name); }
    Claim Own(const QString &name) override
    {
        if (m_unavailable)
            return Claim::Unavailable;
        if (m_elsewhere.contains(name))
            return Claim::HeldElsewhere;
        m_names.insert(name);
        m_owned.insert(name);
        return Claim::Owned;
    }
    bool OwnedHere(const QString &name) const override { return m_owned.contains(name); }

    // Another process holds `name`.
    void HoldElsewhere(const QString &name) { m_elsewhere.insert(name); }
    // No mutex can be made or locked (a lock folder the user may not write to).
    void SetUnavailable(bool unavailable) { m_unavailable = unavailable; }

private:
    QSet<QString> m_names;
    QSet<QString> m_owned;
    QSet<QString> m_elsewhere;
    bool m_unavailable = false;
};
