#include "data/records/InstallFailure.h"

#include <QRegularExpression>

#include <cerrno>

namespace {

const char kFailedText[] = "场景文件安装失败";

struct Mark
{
    const char *pattern;  // a regular expression, matched without case
    InstallFailure::Cause cause;
};

// In this order: the system's own error comes before the archive's, since a
// write that failed for room can also leave the data unreadable behind it.
const Mark kMarks[] = {
    {"errno\\s*=\\s*(28|122|27)\\b", InstallFailure::NoRoom},
    {"no space left on device|disk quota exceeded|file too large|not enough space on the disk|disk is full"
     "|there is not enough space",
     InstallFailure::NoRoom},
    {"errno\\s*=\\s*(13|1|30)\\b", InstallFailure::NoRight},
    {"permission denied|operation not permitted|read-only file system|access is denied", InstallFailure::NoRight},
    {"wrong password|crc failed|data error|headers error|is not archive|can ?not open (the )?file as archive"
     "|can't open as archive|unexpected end of (archive|data)|unsupported method|there are some data after the end"
     "|archive refused|the archive cannot be listed|pointed outside the target folder",
     InstallFailure::BrokenPackage},
};

} // namespace

InstallFailure InstallFailure::OfUnpack(const QString &output)
{
    for (const Mark &mark : kMarks) {
        const QRegularExpression pattern(QString::fromLatin1(mark.pattern), QRegularExpression::CaseInsensitiveOption);
        if (pattern.match(output).hasMatch())
            return InstallFailure(mark.cause);
    }
    // No word of why (memory, a program that would not run): nothing the
    // package can be blamed for.
    return InstallFailure(Other);
}

InstallFailure InstallFailure::OfFile(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return InstallFailure(NoRoom);
    case EACCES:
    case EPERM:
    case EROFS:
        return InstallFailure(NoRight);
    case ENOENT:
        return InstallFailure(NoPackage);
    default:
        return InstallFailure(Other);
    }
}

QString InstallFailure::Key() const
{
    switch (m_cause) {
    case None:
        return QString();
    case NoRoom:
        return QStringLiteral("noRoom");
    case NoRight:
        return QStringLiteral("noRight");
    case BrokenPackage:
        return QStringLiteral("brokenPackage");
    case NoPackage:
        return QStringLiteral("noPackage");
    case Other:
        break;
    }
    return QStringLiteral("other");
}

InstallFailure InstallFailure::FromKey(const QString &key)
{
    if (key.isEmpty())
        return InstallFailure();
    for (Cause cause : {NoRoom, NoRight, BrokenPackage, NoPackage}) {
        if (InstallFailure(cause).Key() == key)
            return InstallFailure(cause);
    }
    return InstallFailure(Other);
}

InstallFailure InstallFailure::FromCode(int code)
{
    if (code == 0)
        return InstallFailure();
    return code >= NoRoom && code <= Other ? InstallFailure(Cause(code)) : InstallFailure(Other);
}

QString InstallFailure::UserText() const
{
    switch (m_cause) {
    case None:
        return QString();
    case NoRoom:
        return QStringLiteral("磁盘空间不足");
    case NoRight:
        return QStringLiteral("没有写入场景目录的权限");
    case BrokenPackage:
        return QStringLiteral("场景包已损坏");
    case NoPackage:
        return QStringLiteral("场景包不存在");
    case Other:
        break;
    }
    return QStringLiteral("解压失败");
}

QString InstallFailure::NoticeText() const
{
    const QString cause = UserText();
    return cause.isEmpty() ? QString::fromUtf8(kFailedText) : QString::fromUtf8(kFailedText) + QStringLiteral("：") + cause;
}
