#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>

// A process-wide named marker that lives as long as a process holds it. Here
// it is a lock file in the user's runtime folder; the lock goes away with the
// process, however it ends.
//
// A lock file is used only when it is this user's own: a plain file, owned by
// this user, that nobody else may write and that has no other name. Another
// user could otherwise make the file in a shared folder and hold its lock, and
// every copy of the program would take itself for the second one.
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
    // Where `name` lives, for the log; "" when there is nothing to say.
    virtual QString Where(const QString &name) const
    {
        Q_UNUSED(name);
        return QString();
    }
    // Why `name` does not live where it usually does, for the log; "" when it
    // does.
    virtual QString Refusal(const QString &name) const
    {
        Q_UNUSED(name);
        return QString();
    }

    static NamedMutex *Current();
    static void SetCurrent(NamedMutex *mutex);

private:
    static std::atomic<NamedMutex *> s_current;
};

class LockFileNamedMutex : public NamedMutex
{
public:
    // The lock files lie in `folder`; where the one there is not this user's
    // own (or cannot be opened as a file), in `ownFolder`, which is made
    // (0700) when missing and used only when it is this user's own and nobody
    // else may write to it; without ownFolder the mutex is then Unavailable.
    // Both empty: $XDG_RUNTIME_DIR when it exists, else the temp folder, which
    // other users share; and DefaultOwnFolder().
    explicit LockFileNamedMutex(const QString &folder = QString(), const QString &ownFolder = QString());
    // Lets go of every mutex this object holds.
    ~LockFileNamedMutex() override;
    LockFileNamedMutex(const LockFileNamedMutex &) = delete;
    LockFileNamedMutex &operator=(const LockFileNamedMutex &) = delete;

    bool Create(const QString &name) override;
    bool IsHeld(const QString &name) const override;
    Claim Own(const QString &name) override;
    bool OwnedHere(const QString &name) const override;

    // The lock file of `name` in the usual folder: characters other than
    // letters, digits, "-", "_" and "." become "_", so a name never leaves
    // the folder.
    QString LockFilePath(const QString &name) const;
    // The lock file this object last opened for `name` (in the usual folder
    // or in the own one), or LockFilePath when it opened none.
    QString Where(const QString &name) const override;
    // Why the usual lock file of `name` was last passed over; "" when it was not.
    QString Refusal(const QString &name) const override;

    // A folder of this user's own, in the home folder: the cache folder's
    // "VOQVR" ($XDG_CACHE_HOME or ~/.cache).
    static QString DefaultOwnFolder();

private:
    // Opens the lock file of `name` as OpenLockFile says, noting where and why.
    int OpenLockFile(const QString &name) const;
    QString PathIn(const QString &folder, const QString &name) const;

    QString m_folder;
    QString m_ownFolder;
    mutable QMutex m_mutex;
    QHash<QString, int> m_descriptors;  // the lock files this object holds open, by name
    QSet<QString> m_owned;              // of those, the ones locked for this process alone
    mutable QMutex m_notesMutex;
    mutable QHash<QString, QString> m_where;     // guarded by m_notesMutex
    mutable QHash<QString, QString> m_refusals;  // guarded by m_notesMutex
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
