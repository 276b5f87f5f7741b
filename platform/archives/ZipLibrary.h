#pragma once

#include <QString>

// The zip library the zip helpers call: packing a folder or a file into a zip
// archive and unpacking one into a folder. Both return an integer, non-zero
// meaning success. When no library is available the helpers report failure
// (0) without calling anything, so Loaded() may be null.
class ZipLibrary
{
public:
    virtual ~ZipLibrary() = default;

    // Packs source (a folder with everything below it, or one file) into a
    // new archive at archivePath, replacing an existing file. With
    // withRootFolder set, a folder's entries sit below a top entry named after
    // the folder; otherwise they sit at the top of the archive.
    virtual int ZipCompress(const QString &source, const QString &archivePath, bool withRootFolder) = 0;

    // Unpacks archivePath into targetDir (created when missing). An archive
    // holding any entry that would land outside targetDir is refused whole,
    // before anything is written. On failure *why (when given) tells why, in
    // words a person can be shown.
    virtual int ZipExtract(const QString &archivePath, const QString &targetDir, QString *why = nullptr) = 0;

    // The library the program loaded, or null when none is available.
    static ZipLibrary *Loaded();

    // Replaces the loaded library (null: none available) and returns the one
    // it replaced. For tests; the caller keeps ownership of what it installs.
    static ZipLibrary *Install(ZipLibrary *library);
};
