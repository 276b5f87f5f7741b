#include "engine/VRFrandle_Caller.h"

#include "app/ServerConfig.h"
#include "platform/Registry.h"

const char *const VRFrandle_Caller::kMachineKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\VRFrandle";
const char *const VRFrandle_Caller::kServerAddressValue = "ServerAddress";

VRFrandle_Caller::VRFrandle_Caller() = default;

QString VRFrandle_Caller::GetServerAddress() const
{
    const Registry *registry = Registry::Current();
    if (registry->Contains(kMachineKey, kServerAddressValue))
        return registry->GetValue(kMachineKey, kServerAddressValue).toString();
    return QString::fromStdString(HOST_FRANDLE_DEFAULT);
}
