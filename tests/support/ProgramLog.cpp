/*
 * Flushes the logger when one exists, and otherwise does nothing.
 */
#include "support/ProgramLog.h"

#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"

void FlushProgramLog()
{
    if (FileLogger *logger = MMSCMibSingleton<FileLogger>::existing())
        logger->Flush();
}
