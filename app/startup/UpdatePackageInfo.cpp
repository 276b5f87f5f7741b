#include "app/startup/UpdatePackageInfo.h"

#include "app/helpers/ThisStringCommon.h"

void UpdateVersion::Set(int32_t majorPart, int32_t minorPart, int32_t buildPart, int32_t revisionPart,
                        int32_t majorRevisionPart, int32_t minorRevisionPart)
{
    major = majorPart;
    minor = minorPart;
    build = buildPart;
    revision = revisionPart;
    majorRevision = majorRevisionPart;
    minorRevision = minorRevisionPart;
    // Parts are small (the reply parser refuses larger ones); the sum is
    // formed wide so that no part can overflow it.
    const int64_t sum = int64_t(major) * 100000 + int64_t(minor) * 10000 + int64_t(build) * 1000 +
                        int64_t(revision) * 100 + int64_t(majorRevision) * 10 + int64_t(minorRevision);
    packed = int32_t(sum);
}

int UpdateVersion::CompareTo(const UpdateVersion &other) const
{
    const int32_t mine[] = {major, minor, build, revision, majorRevision, minorRevision};
    const int32_t theirs[] = {other.major, other.minor, other.build, other.revision, other.majorRevision,
                              other.minorRevision};
    for (int i = 0; i < 6; ++i) {
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i] ? -1 : 1;
    }
    return 0;
}

void UpdateVersion::SetPacked(int32_t number)
{
    packed = number;
    major = number / 100000 % 10;
    minor = number / 10000 % 10;
    build = number / 1000 % 10;
    revision = number / 100 % 10;
    majorRevision = number / 10 % 10;
    minorRevision = number % 10;
}

UpdateFileEntry::UpdateFileEntry()
{
    fileRelativePath[0] = '\0';
    url[0] = '\0';
    md5[0] = '\0';
}

void UpdateFileEntry::Set(const std::string &relativePath, const std::string &fileUrl, const std::string &fileMd5)
{
    SafeCopyString(fileRelativePath, relativePath.c_str(), int(sizeof fileRelativePath));
    SafeCopyString(url, fileUrl.c_str(), int(sizeof url));
    SafeCopyString(md5, fileMd5.c_str(), int(sizeof md5));
}
