#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>

// A process-wide named marker that lives as long as a process holds it. Here
// it is a lock file in one folder of the user's; the lock goes away with the
// process, however it ends.
//
// The folder is the one thing every copy of one user and one home shares
// whatever else its environment says: a folder the program makes in the
// user's data folder ("<home>/VOQVR_Data/lock"). Not the session's runtime
// folder, which a copy started from a terminal with su or from a cron job
// does not have while one started from the desktop does; never the temp
// folder, which every user shares. A folder or lock file is used only when it
// is this user's own: a folder or a plain file (as the name says; never a
// link) owned by this user, that nobody else may write, and for the file,
// with no other name. Where there is no such place the mutex is Unavailable,
// and Refusal says why; nothing is looked for elsewhere, so copies never lock
// in two places.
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
    // Why `name` does not live where it usually does, or cannot be had at
    // all, for the log; "" when there is nothing to say.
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
    // The lock files lie in `folder`, made (0700) when missing, with the
    // folder it is in when that is missing too. Empty: OwnFolder(), taken
    // once, here.
    explicit LockFileNamedMutex(const QString &folder = QString());
    // Lets go of every mutex this object holds.
    ~LockFileNamedMutex() override;
    LockFileNamedMutex(const LockFileNamedMutex &) = delete;
    LockFileNamedMutex &operator=(const LockFileNamedMutex &) = delete;

    bool Create(const QString &name) override;
    bool IsHeld(const QString &name) const override;
    Claim Own(const QString &name) override;
    bool OwnedHere(const QString &name) const override;

    // The lock file of `name`: characters other than letters, digits, "-",
    // "_" and "." become "_", so a name never leaves the folder.
    QString LockFilePath(const QString &name) const;
    QString Where(const QString &name) const override { return LockFilePath(name); }
    // Why `name` could not be had where it lives (when it could not); "" when
    // it could.
    QString Refusal(const QString &name) const override;
    QString Folder() const { return m_folder; }

    // The folder the program makes for its locks in the user's data folder:
    // "<home>/VOQVR_Data/lock". The data folder itself may not be there yet
    // (a first start): the lock makes it, and it still counts as new to the
    // move of an older version's data while it holds the lock folder alone.
    static QString OwnFolder();

private:
    // Opens the lock file of `name` when folder and file are this user's own,
    // noting why not otherwise.
    int OpenLockFile(const QString &name) const;

    QString m_folder;
    mutable QMutex m_mutex;
    QHash<QString, int> m_descriptors;  // the lock files this object holds open, by name
    QSet<QString> m_owned;              // of those, the ones locked for this process alone
    mutable QMutex m_notesMutex;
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
