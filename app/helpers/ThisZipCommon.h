#pragma once

class QString;

// Zip packing and unpacking through the program's zip library. A stateless
// helper: construct one on the stack, call, drop it. Both calls return 0 when
// no zip library is available.
class ThisZipCommon
{
public:
    // Packs a folder (or a file) into an archive; with withRootFolder set the
    // folder itself is the archive's top entry. Non-zero on success.
    int ZipCompress(const wchar_t *sourcePath, const wchar_t *archivePath, bool withRootFolder);

    // Unpacks an archive into a folder. Non-zero on success; an archive with
    // an entry that would land outside the folder is refused whole. On
    // failure *why (when given) tells why, in words a person can be shown.
    int ZipExtract(const wchar_t *archivePath, const wchar_t *targetDir, QString *why = nullptr);

    // The local 8-bit (GBK) path as wide text in buffer, always terminated.
    // A path that does not fit leaves the buffer empty: a cut path would name
    // another file.
    void ToWidePath(const char *localPath, wchar_t *buffer, int bufferLength);
};
