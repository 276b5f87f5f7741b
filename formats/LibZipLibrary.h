#pragma once

#include "platform/archives/ZipLibrary.h"

// The zip library on libzip. Packed entries keep their Unix file modes and their
// modification times (to the second, in the extended timestamp field; the
// DOS time beside it is what other tools fall back on). Symbolic links are
// stored as links, never followed, and unpacked only when they stay inside
// the target folder. Entry names are written as UTF-8; names read without the
// UTF-8 mark are taken as UTF-8 when they are valid UTF-8, else as GBK. What an
// unpack writes gets ordinary modes (ArchiveEntryGuard::OrdinaryMode), and of
// the folders on its way only those it made get modes and times.
class LibZipLibrary final : public ZipLibrary
{
public:
    int ZipCompress(const QString &source, const QString &archivePath, bool withRootFolder) override;
    int ZipExtract(const QString &archivePath, const QString &targetDir, QString *why = nullptr) override;

private:
    static int Extract(const QString &archivePath, const QString &targetDir, QString *why);
};
