#include "updater/UpdaterConsole.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisLogCommon.h"

#include <cstdio>

void UpdaterPrint(const QString &text)
{
    const std::string bytes = ThisLogCommon::ConsoleBytes(text, ThisLogCommon::StdoutIsTerminal()) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // Written at once: the updater may end the process right after a line.
    std::fflush(stdout);
}

void UpdaterLogToFileOnly()
{
    if (UserDataDir.isEmpty())
        UserDataDir = DefaultUserDataDir();
    MMSCMibSingleton<FileLogger>::instance()->SetConsoleEcho(false);
}
