#include "platform/FirewallPolicy.h"

#include "app/FileLogger.h"

std::atomic<FirewallPolicy *> FirewallPolicy::s_current{nullptr};

FirewallPolicy *FirewallPolicy::Current()
{
    FirewallPolicy *policy = s_current.load();
    if (policy)
        return policy;
    static LoggingFirewallPolicy logging;
    return &logging;
}

void FirewallPolicy::SetCurrent(FirewallPolicy *policy)
{
    s_current.store(policy);
}

bool LoggingFirewallPolicy::OpenCurrentProfile()
{
    m_profile = true;
    return true;
}

bool LoggingFirewallPolicy::AddAuthorizedApplication(const QString &path, const QString &name)
{
    // Refused until OpenCurrentProfile has been called on this object.
    if (!m_profile)
        return false;
    LogInfo(QStringLiteral("FirewallPolicy::AddAuthorizedApplication: %1 (%2) noted; the system firewall is left as it is")
                .arg(path, name));
    return true;
}
