/*
 * Produces the version record, either from a source installed by a test or from uname. Query picks
 * the source at each call, so a change takes effect with the next query. The installed function is
 * shared state, and g_sourceMutex guards both its replacement and its copying.
 */
#include "platform/OsVersionInfo.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstring>
#include <sys/utsname.h>

namespace OsVersionInfo {

namespace {

QMutex g_sourceMutex;
std::function<OsVersionRecord()> g_source;

unsigned short ArchitectureOf(const char *machine)
{
    if (std::strcmp(machine, "x86_64") == 0 || std::strcmp(machine, "amd64") == 0)
        return ArchAmd64;
    if (std::strcmp(machine, "ia64") == 0)
        return ArchIa64;
    // "arm64" has to be matched before the "arm" prefix test below, which would otherwise report
    // it as ArchArm; "armv7l" is meant to reach that test.
    if (std::strcmp(machine, "aarch64") == 0 || std::strcmp(machine, "arm64") == 0)
        return ArchArm64;
    if (std::strncmp(machine, "arm", 3) == 0)
        return ArchArm;
    // The second character is skipped, so "i386" and "i686" both match.
    if (machine[0] == 'i' && std::strcmp(machine + 2, "86") == 0)
        return ArchIntel;
    return ArchUnknown;
}

OsVersionRecord QuerySystem()
{
    OsVersionRecord record;
    struct utsname names;
    if (uname(&names) != 0) {
        record.ok = false;
        record.errorCode = 1;
        return record;
    }
    record.ok = true;
    // Not a version of the naming table: the kernel's own numbers would match
    // rows meant for other systems, so none are reported.
    record.majorVersion = 0;
    record.minorVersion = 0;
    record.processorArchitecture = ArchitectureOf(names.machine);
    return record;
}

} // namespace

OsVersionRecord Query()
{
    std::function<OsVersionRecord()> source;
    {
        // The lock covers only the copy. The source runs outside it, so it may call
        // SetSourceForTest without deadlocking.
        QMutexLocker guard(&g_sourceMutex);
        source = g_source;
    }
    return source ? source() : QuerySystem();
}

void SetSourceForTest(std::function<OsVersionRecord()> source)
{
    QMutexLocker guard(&g_sourceMutex);
    g_source = std::move(source);
}

} // namespace OsVersionInfo
