#pragma once

#include <QString>

// The check a downloaded update package passes before it is used, by one rule
// for the program's re-check (DowmUrlFile) and the updater (DownUrlFile): the
// MD5 of the file read whole, as 32 upper-case hex digits, compared exactly
// with the digest the update record announces.
class UpdatePackageDigest
{
public:
    // The file's digest; empty ("file open error." to the debug output when
    // it cannot be opened) when the file is not read whole.
    static QString Of(const QString &path);
    // Whether the file has a digest and it equals expected exactly (a
    // lower-case or empty expected digest matches nothing).
    static bool Matches(const QString &path, const QString &expected);
};
