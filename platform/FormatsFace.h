#pragma once

#include <QString>

#include <string>

class QImage;
class ZipLibrary;

// What the formats library (libvoq_formats.so, beside the program) gives the
// program: the readers and writers of file formats that need large libraries
// of their own (zip archives, OLE property sets, the state file's text
// archive). The program loads it on first use (platform/Formats.h), so a
// start that needs none of them does not load and bind those libraries.
class FormatsFace
{
public:
    using Warn = void (*)(const QString &text);

    virtual ~FormatsFace() = default;

    // Where the library's warnings go: the program's log.
    virtual void SetWarn(Warn warn) = 0;

    // Zip archives (packing and unpacking).
    virtual ZipLibrary *Zip() = 0;

    // The thumbnail in an OLE file's summary information; see
    // PropertySetReader::ReadThumbnail.
    virtual bool ReadThumbnail(const wchar_t *path, QImage &picture) = 0;

    // The state file's text archive: its two numbers and its text, read from
    // the file at localPath; false when it cannot be read as such an archive.
    virtual bool ReadStateArchive(const char *localPath, int &first, int &second, std::string &text) = 0;
    // The archive of those and the flag, into bytes; false when it cannot be made.
    virtual bool WriteStateArchive(int first, int second, const std::string &text, int flag, std::string &bytes) = 0;
};

// The library's one entry point.
using FormatsFaceEntry = FormatsFace *();
