#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// A client version: six parts and their packed number. Each part is one decimal
// digit of the packed number (major x 100000 + minor x 10000 + ...), so a part
// above 9 carries into the next digit: 1.10.0.0.0.0 packs to 200000. The packed
// number is only what the update request sends; versions are ordered by
// CompareTo, part by part, which every update check uses.
class UpdateVersion
{
public:
    // Below 0, 0 or above 0 as this version is older than, equal to or newer
    // than other: the first part that differs decides (1.1.7.5.15.0 is older
    // than 1.1.7.6.0.0).
    int CompareTo(const UpdateVersion &other) const;
    bool IsNewerThan(const UpdateVersion &other) const { return CompareTo(other) > 0; }

    void Set(int32_t major, int32_t minor, int32_t build, int32_t revision, int32_t majorRevision,
             int32_t minorRevision);
    int32_t GetPacked() const { return packed; }
    // Each part becomes the matching decimal digit of the number.
    void SetPacked(int32_t number);

    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = 0;
    int32_t revision = 0;
    int32_t majorRevision = 0;
    int32_t minorRevision = 0;
    int32_t packed = 0;
};

// One file of a package: fixed fields of GBK text, each cut to its size less one
// byte and always terminated.
struct UpdateFileEntry
{
    char fileRelativePath[100];
    char url[200];
    char md5[40];

    UpdateFileEntry();
    void Set(const std::string &relativePath, const std::string &fileUrl, const std::string &fileMd5);
};

// One package of the update reply: its version, its files (element 0 the
// incremental package, element 1 the full installer) and its installer arguments.
class UpdatePackageInfo
{
public:
    UpdateVersion version;

    // Descriptive texts nobody fills or reads.
    void SetName(const QString &text) { name = text; }
    QString GetName() const { return name; }
    void SetNote(const QString &text) { note = text; }
    QString GetNote() const { return note; }
    void SetUrl(const QString &text) { url = text; }
    QString GetUrl() const { return url; }
    void SetPubTime(const QString &text) { pubTime = text; }
    QString GetPubTime() const { return pubTime; }
    void SetInstallFile(const QString &text) { installFile = text; }
    QString GetInstallFile() const { return installFile; }

    std::vector<std::string> installArgs;
    std::vector<UpdateFileEntry> files;

private:
    QString name;
    QString note;
    QString url;
    QString pubTime;
    QString installFile;
};
