#pragma once

#include <QString>

// The file name an update package is saved under, by one rule for the
// program's re-check and the updater: the decoded last segment of the
// package address's path. A name starting with "." is a settings file of the
// user's (or "..") and is never replaced; a name that decodes to more than one
// path component is no name.
class UpdatePackageName
{
public:
    static bool IsPackageName(const QString &name);
    // The name for the package at url, or empty when the rule refuses it.
    static QString FromUrl(const QString &url);
};
