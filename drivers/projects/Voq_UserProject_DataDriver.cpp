#include "drivers/projects/Voq_UserProject_DataDriver.h"

#include "app/FileLogger.h"

Voq_UserProject_DataDriver::Voq_UserProject_DataDriver() = default;

bool Voq_UserProject_DataDriver::CreateMyProjectFromSkPlugin(const QString &)
{
    LogWarn("Voq_UserProject_DataDriver::CreateMyProjectFromSkPlugin: project upload not available");
    return false;
}
