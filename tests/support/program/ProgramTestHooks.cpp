#include "support/program/ProgramTestHooks.h"

#include "app/startup/StartupPreparations.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

void ApplyTestExecutableName()
{
    const QString name = qEnvironmentVariable("VOQVR_EXE_NAME");
    if (!name.isEmpty())
        SetStartupExecutableName(name);
}

void CrashIfTestAsks()
{
    const QString how = qEnvironmentVariable("VOQVR_TEST_CRASH");
    if (how.isEmpty())
        return;
    if (how == "abort")
        std::abort();
    if (how == "throw")
        throw std::runtime_error("crash test: uncaught exception");
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int *>(address) = 1;
}
