#include "app/UserConfig.h"

#include "app/AppPaths.h"
#include "app/ThisStringCommon.h"

UserConfig::UserConfig()
{
    lastAccount[0] = '\0';
    lastPassword[0] = '\0';
    ipMac[0] = '\0';
    osName[0] = '\0';

    logDir = UserDataDir + "LOG_TEXT";
    logFile = logDir + "/log.pk";
    errorLogFile = logDir + "/error.pk";
    fatalErrorLogFile = logDir + "/fatal_error.pk";
    headImageDir = UserDataDir + "HeadImage/";
    imagesDir = UserDataDir + "Images/";
    tempImagesDir = UserDataDir + "Temp_Images/";
    tempLocalsDir = UserDataDir + "Temp_Locals/";
    printerListFile = logDir + "/printerlist.pk";
    pipelineListFile = logDir + "/pipelinelist.pk";
    testLogFile = logDir + "/test_log.pk";
}

void UserConfig::SetLastAccount(const std::string &text)
{
    SafeCopyString(lastAccount, text.c_str(), TextBufferSize);
}

void UserConfig::SetLastPassword(const std::string &text)
{
    SafeCopyString(lastPassword, text.c_str(), TextBufferSize);
}

void UserConfig::SetIpMac(const std::string &text)
{
    SafeCopyString(ipMac, text.c_str(), TextBufferSize);
}

void UserConfig::SetOsName(const std::string &text)
{
    SafeCopyString(osName, text.c_str(), TextBufferSize);
}
