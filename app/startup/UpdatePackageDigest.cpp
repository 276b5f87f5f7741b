#include "app/startup/UpdatePackageDigest.h"

#include "app/helpers/ThisFileCommon.h"

QString UpdatePackageDigest::Of(const QString &path)
{
    return QString::fromLatin1(ThisFileCommon::GetWholeFileMd5Hex(path)).toUpper();
}

bool UpdatePackageDigest::Matches(const QString &path, const QString &expected)
{
    const QString digest = Of(path);
    return !digest.isEmpty() && digest == expected;
}
