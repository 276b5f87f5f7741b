#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <atomic>

// The firewall's list of programs allowed to take connections. This system's
// firewall is not the program's business: the stand-in writes what it was asked
// to the log and changes nothing.
class FirewallPolicy
{
public:
    virtual ~FirewallPolicy() = default;

    // Reads the current profile of the local policy; false when the firewall
    // manager or its profile cannot be reached.
    virtual bool OpenCurrentProfile() = 0;
    virtual bool HasProfile() const = 0;
    // Lists `path` under `name` as an allowed program; false when it could not.
    virtual bool AddAuthorizedApplication(const QString &path, const QString &name) = 0;

    static FirewallPolicy *Current();
    static void SetCurrent(FirewallPolicy *policy);

private:
    static std::atomic<FirewallPolicy *> s_current;
};

class LoggingFirewallPolicy : public FirewallPolicy
{
public:
    bool OpenCurrentProfile() override;
    bool HasProfile() const override { return m_profile; }
    bool AddAuthorizedApplication(const QString &path, const QString &name) override;

private:
    bool m_profile = false;
};

class FakeFirewallPolicy : public FirewallPolicy
{
public:
    bool OpenCurrentProfile() override
    {
        ++opens;
        m_profile = profileAvailable;
        return m_profile;
    }
    bool HasProfile() const override { return m_profile; }
    bool AddAuthorizedApplication(const QString &path, const QString &name) override
    {
        if (!addSucceeds)
            return false;
        added.append({path, name});
        return true;
    }

    bool profileAvailable = true;
    bool addSucceeds = true;
    int opens = 0;
    QList<QPair<QString, QString>> added;

private:
    bool m_profile = false;
};
