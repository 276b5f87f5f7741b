#include "app/startup/WindowsFirewall.h"

#include "platform/FirewallPolicy.h"

#include <cwchar>

int InitWindowsFirewall()
{
    FirewallPolicy *policy = FirewallPolicy::Current();
    if (policy->HasProfile())
        return FW_ERR_INITIALIZED;
    if (!policy->OpenCurrentProfile())
        return FW_ERR_CREATE_SETTING_MANAGER;
    return FW_NOERROR;
}

int AddFirewallAuthorizedApp(const wchar_t *path, const wchar_t *name)
{
    FirewallPolicy *policy = FirewallPolicy::Current();
    if (!policy->HasProfile())
        return FW_ERR_INITIALIZED;
    if (!path || !name)
        return FW_ERR_INVALID_ARG;
    if (path[0] == L'\0' || name[0] == L'\0')
        return FW_ERR_SYS_ALLOC_STRING;
    const QString pathText = QString::fromWCharArray(path, int(std::wcslen(path)));
    const QString nameText = QString::fromWCharArray(name, int(std::wcslen(name)));
    if (!policy->AddAuthorizedApplication(pathText, nameText))
        return FW_ERR_ADD_TO_COLLECTION;
    return FW_NOERROR;
}
