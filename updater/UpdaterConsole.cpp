#include "updater/UpdaterConsole.h"

#include "app/helpers/ThisLogCommon.h"

#include <cstdio>

void UpdaterPrint(const QString &text)
{
    const std::string bytes = ThisLogCommon::ConsoleBytes(text, ThisLogCommon::StdoutIsTerminal()) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // Written at once: the updater may end the process right after a line.
    std::fflush(stdout);
}
