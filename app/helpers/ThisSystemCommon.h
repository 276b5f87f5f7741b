#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>

// One fixed drive of the drive-space list, sizes in MiB.
struct DriveSpaceInfo
{
    int32_t index = 0;      // position among the fixed drives, from 1
    char letter[4] = {0};   // the drive letter, terminated
    uint64_t free = 0;      // free space (all free blocks)
    uint64_t total = 0;     // size of the drive
    uint64_t freeAgain = 0; // the same as free; the download-drive choice reads this one
};

// Drive letter + ":/" -> record; the records belong to the caller.
using DriveSpaceList = QMap<std::string, DriveSpaceInfo *>;

// System helpers. A stateless object: construct one on the stack, call a
// member, drop it. IsWow64, RunExe and GetDriveSpaceList need no object.
//
// The autostart entry is a desktop autostart file "VOQVR.desktop" whose
// command starts this program with "/autoStart".
class ThisSystemCommon
{
public:
    bool SetAutoStart();
    bool RemoveAutoStart();
    bool IsAutoStartSet();
    void SetAutoStartBySettings();
    void RemoveAutoStartBySettings();

    // Whether this is a 32-bit build running on a 64-bit system.
    static bool IsWow64();
    // Starts the program detached, each element of arguments one argument.
    static void RunExe(const QString &program, const QStringList &arguments);
    // Adds one record per fixed drive whose space can be read.
    static void GetDriveSpaceList(DriveSpaceList &list);

    // This system has no driver-loading privilege to switch on: always true.
    bool EnableLoadDriverPrivilege();
    // This system has no browsable network neighbourhood: no share is ever
    // found, so the count is 1 and the enumeration reports failure.
    int CountNetworkShares();
    bool EnumNetworkShares(const void *container, int &counter);

    // The program the autostart entry starts: the program folder + "VOQVR".
    static QString AutoStartProgram();

    // Runs the body of a worker thread: an exception that would leave it (and
    // end the program) is caught and logged under `where` instead. False when
    // the body ended by one; the thread then reports a failure its own way.
    static bool RunCaught(const char *where, const std::function<void()> &body);
};
