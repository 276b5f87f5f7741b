#pragma once

#include <QString>

// Result codes of the firewall helpers.
enum FW_ERROR_CODE {
    FW_NOERROR = 0,
    FW_ERR_INITIALIZED = 1,          // InitWindowsFirewall: already set up; AddFirewallAuthorizedApp: not set up
    FW_ERR_CREATE_SETTING_MANAGER = 2,
    FW_ERR_LOCAL_POLICY = 3,
    FW_ERR_PROFILE = 4,
    FW_ERR_INVALID_ARG = 5,          // path or name missing
    FW_ERR_AUTH_APPLICATIONS = 6,
    FW_ERR_CREATE_APP_INSTANCE = 7,
    FW_ERR_SYS_ALLOC_STRING = 8,     // path or name empty
    FW_ERR_PUT_PROCESS_IMAGE_NAME = 9,
    FW_ERR_PUT_REGISTER_NAME = 10,
    FW_ERR_ADD_TO_COLLECTION = 11,
};

// Reads the firewall's current profile once per process (through the platform's
// FirewallPolicy). 0, or 1 when it was already read, or 2 when it cannot be.
int InitWindowsFirewall();

// Lists a program as allowed to take connections. `path` and `name` may be
// null (code 5) or empty (code 8). 0 when done, 1 without a profile, 11 when
// the firewall refused it. Never throws.
int AddFirewallAuthorizedApp(const wchar_t *path, const wchar_t *name);
