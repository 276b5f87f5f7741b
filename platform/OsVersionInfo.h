#pragma once

#include <functional>

// What the client-identity driver asks of the operating system: the version
// record that names the system and the processor architecture that gives its
// word size. The numbers keep the meaning the naming table was written for
// (major.minor version, platform id, suite mask, product type, the Server 2003
// R2 metric, processor architecture 9 = AMD64 and 6 = IA64).
struct OsVersionRecord
{
    bool ok = false;              // false: the version query failed
    unsigned long errorCode = 0;  // why it failed, when it did
    unsigned long majorVersion = 0;
    unsigned long minorVersion = 0;
    unsigned long platformId = 0;
    unsigned short suiteMask = 0;
    unsigned char productType = 0;
    bool serverR2 = false;
    unsigned short processorArchitecture = 0;
};

namespace OsVersionInfo {

enum ProcessorArchitecture : unsigned short {
    ArchIntel = 0,
    ArchArm = 5,
    ArchIa64 = 6,
    ArchAmd64 = 9,
    ArchArm64 = 12,
    ArchUnknown = 0xffff,
};

// The record of the running system. This system is not one of the versions
// the naming table knows: the query succeeds with major version 0, so the
// table names it "Unknow_OS" with word size 0; the processor architecture is
// taken from uname().
OsVersionRecord Query();

// Tests replace the source of the record; an empty function restores the real one.
void SetSourceForTest(std::function<OsVersionRecord()> source);

} // namespace OsVersionInfo
