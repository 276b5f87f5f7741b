#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Entry names and link targets inside an archive come from whoever built the
// archive. These checks keep every entry, and every link an entry makes,
// inside the folder the archive is unpacked into. Both the zip layer and the
// 7-Zip wrapper use them, so the two refuse the same archives; the download
// paths built from server addresses use them too.
//
// A name is judged as the file system will get it: each component is turned
// into bytes by the file-name encoding (QFile::encodeName), and a component
// whose bytes do not decode back to the same text is refused, since it would
// land under another name (an unpaired surrogate, or a character an encoding
// writes as nothing, can turn "..x" into ".." on disk).
namespace ArchiveEntryGuard {

// The entry name as a relative path with "/" separators and without "." or
// empty components, or an empty text when the name is refused: absolute
// ("/x", "\x"), drive-qualified ("C:x"), holding a ".." component or a NUL,
// naming nothing, or holding a component that FaithfulComponent refuses.
// "\" counts as a separator, as archives made on Windows use it.
QString NormalisedEntryPath(const QString &name);

// Whether one path component (no separator in it) reaches the file system as
// exactly this name and is no dot folder in disguise: its file-name bytes are
// not empty, ".", "..", hold no "/" or NUL and decode back to the same text,
// and it is not ".", ".." or nothing once the characters that show nothing
// (zero-width spaces and joiners, direction marks, the soft hyphen, variation
// selectors and the other default-ignorable characters) are taken out.
bool FaithfulComponent(const QString &component);

// Whether a character shows nothing (Unicode's default-ignorable code points).
bool IsInvisibleCharacter(uint codePoint);

// Whether a link stored at entryPath (a normalised entry path) with the given
// target stays inside the unpack folder. Absolute targets are refused. The
// target is resolved component by component from the link's own folder, and
// where it walks through another link of the archive (links: normalised path
// -> target) that link is followed first, as the system would.
bool LinkStaysInside(const QString &entryPath, const QString &target,
                     const QHash<QString, QString> &links);

// Whether path (normalised) is one of linkPaths or lies below one of them:
// such an entry would be written through a link.
bool PassesThroughLink(const QString &path, const QSet<QString> &linkPaths);

// What ExistingPathStaysInside learnt of the levels below one root, so that
// the next entry under the same root looks at each level only once (an
// archive may hold tens of thousands of entries in a few folders). Valid
// while the folder on disk does not change.
struct KnownLevels
{
    QString root;
    QString rootCanonical;
    QHash<QString, char> levels;  // level path -> what was found there
};

// Whether writing the entry relPath (normalised) under root stays inside root
// as the folder is on disk now: every existing level of the path that is a
// symbolic link must resolve inside root. Levels that do not exist yet pass.
// known, when given, keeps what was found for the next call with this root.
bool ExistingPathStaysInside(const QString &root, const QString &relPath, KnownLevels *known = nullptr);

// The modes an archive stores come from whoever built it too. What an unpack
// writes for the user gets an ordinary mode: the stored permission bits cut
// by the user's umask, never set-user-id, set-group-id, sticky or writable by
// others, and always readable and writable by the user (a folder also
// enterable), whatever the archive says.
unsigned UserUmask();
// The mode for an entry whose archive stored storedMode (its permission bits
// are used; a caller without one passes 0777 for a folder, 0666 for a file).
unsigned OrdinaryMode(unsigned storedMode, bool folder, unsigned umask);
// Brings each entry written below root (relPaths: normalised entry paths) and
// the folders on its way below root to its ordinary mode, for unpackers that
// set modes of their own (the 7-Zip program). Links are left as they are, and
// so is root itself. Returns how many modes could not be set.
int TidyModes(const QString &root, const QStringList &relPaths, unsigned umask);

} // namespace ArchiveEntryGuard
