#pragma once

#include <QString>

// Local paths of downloaded files. Names and folders taken from server
// addresses are outside input: a path built from them must stay inside the
// folder it is meant for, whatever the address holds.
class TransferPaths
{
public:
    // folder + relative, when relative names a file inside folder: not empty,
    // not absolute, no segment that starts with a drive letter ("C:"), no ".."
    // segment ("\" counts as a separator), no control character
    // (HasControlCharacter), every segment reaching the disk
    // under the name its text shows (ArchiveEntryGuard::FaithfulComponent: no
    // ".." hidden behind invisible characters or a name the file-name encoding
    // changes), and, when folder exists, no existing level of the path a link
    // that leads out of it. Empty and "." segments are dropped.
    // Returns "" when the path is refused or folder is empty.
    static QString JoinInside(const QString &folder, const QString &relative);
    // The same judged on the text alone, without looking at the disk (for a
    // name whose file is judged on the disk under another name, or a path
    // made on the GUI thread that the worker which reads or writes the file
    // judges on the disk: StaysInsideOnDisk).
    static QString JoinInsideAsText(const QString &folder, const QString &relative);
    // The disk's half of JoinInside, for a path JoinInsideAsText made: when
    // folder exists, no existing level of path below it is a link that leads
    // out of it. It looks at the disk: a worker's call.
    static bool StaysInsideOnDisk(const QString &folder, const QString &path);

    // True when path lies strictly inside folder (both cleaned; no ".."), its
    // file-name bytes decode back to the same text, and every component below
    // folder passes ArchiveEntryGuard::FaithfulComponent and holds no control
    // character.
    static bool IsInside(const QString &folder, const QString &path);

    // A file name taken from a server address that may be used as it stands:
    // not empty, no "/", "\" or "..", no control character, and reaching the
    // disk under its own name (ArchiveEntryGuard::FaithfulComponent).
    static bool IsPlainFileName(const QString &name);
    // Whether text holds a character that breaks or steers a line: C0 controls,
    // DEL, C1 controls (U+0085 among them), and the line and paragraph
    // separators U+2028 and U+2029. Windows takes none of the C0 ones in a
    // file name, and in a log or a list a name with one starts a line of its own.
    static bool HasControlCharacter(const QString &text);
    // Deletes path only when it names a file directly inside folder under a
    // plain name. True when the file is gone afterwards because it was removed;
    // false when the path was refused or the removal failed.
    static bool RemoveFileInside(const QString &folder, const QString &path);

    // The name a copy takes beside a file of the user's: number 0 gives
    // baseName + suffix, any other "baseName (number)" + suffix ("Chair (2).skp").
    // suffix is "" or starts with ".".
    static QString NumberedName(const QString &baseName, const QString &suffix, int number);
    // Whether a path is taken in any form: a file, a folder, a link, a link
    // to nothing. A taken name is never written over.
    static bool IsTaken(const QString &path);

    // Moves a finished file over the destination in one step, so the old file
    // stays whole until the new one replaces it. Falls back to a copy through a
    // temporary file beside the destination when the two lie on different
    // file systems. False when the file could not be put in place.
    static bool MoveReplacing(const QString &source, const QString &destination);

    // Where the address starts in a text that may carry a byte range in front
    // of it ("<from>,<to>http://host/path" or "<from>,<to>https://..."): the
    // first "http:" or "https:" (either case), or -1 when there is none.
    static int AddressStart(const QString &text, int from = 0);
};
