#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// File and folder helpers. Everything blocks on the caller's thread and
// reports failure only through its result.
//
// Tree operations treat dot-files as ordinary files and never follow a
// symbolic link: a link inside a tree is removed or copied as a link, so
// nothing outside the tree is ever read, changed or deleted through one.
class ThisFileCommon
{
public:
    // MD5 of the whole file, 32 lower-case hex digits; empty when the file
    // cannot be opened.
    static QByteArray GetFileMd5Hex(const QString &path);
    // The same for a file read whole: empty also when a read fails or the
    // file ends before the size it had when it was opened.
    static QByteArray GetWholeFileMd5Hex(const QString &path);
    // The file exists, its MD5 text equals md5 exactly and its size in
    // decimal equals sizeText exactly.
    static bool CheckFileMd5AndSize(const QString &path, const QString &md5, const QString &sizeText);
    // Both exist with the same size and MD5.
    static bool IsSameFile(const QString &first, const QString &second);

    // The whole file as text, GBK unless a byte-order mark names another
    // encoding; "\r\n" reads as "\n". Empty when it cannot be opened.
    static QString ReadTextFile(const QString &path);
    // Replaces the file's content with the text in GBK, without a byte-order mark.
    static void WriteTextFile(const QString &path, const QString &text);

    // The folder beside a downloaded archive that it unpacks into: "<name>"
    // for "<name>.zip" when the name holds no dot (where such archives have
    // always been unpacked), else the whole file name followed by ".files".
    // The first kind never holds a dot and the second always does, so no two
    // archives share a folder ("940.zip" -> "940", "940.v2.zip" ->
    // "940.v2.zip.files"). Empty when the path names no file.
    static QString UnpackFolderOf(const QString &archivePath);
    // For an archive (or file) path, the last ".max" file (by path order) found
    // in the folder the program unpacked it into (UnpackFolders::Current); the
    // path itself when there is no such folder or no such file.
    static QString FindMaxFile(const QString &path);

    // True when path is folder or lies below it, as both stand on disk: links
    // are resolved, and a path that does not exist yet is taken through its
    // nearest existing folder. A copy of a folder into such a path would copy
    // into itself without end; a clean-up of the folder would take the path.
    static bool IsSameOrInside(const QString &folder, const QString &path);

    // Deletes the folder's content and, unless keepRoot, the folder itself.
    // False when the folder does not exist or (without keepRoot) is still there.
    static bool RemoveDirRecursive(const QString &dir, bool keepRoot);
    // Copies the source tree into target (its last level created when
    // missing). A failing file or folder ends the copy with false unless
    // continueOnFailure is set; an existing target file fails unless
    // overwrite is set. With keepTimes each copied file gets its source's
    // modification time (a file whose time cannot be set counts as failed),
    // so a later comparison of times finds the copy current.
    // A target that is the source folder itself or lies inside it is refused
    // (false, nothing done).
    static bool CopyDirRecursive(const QString &source, const QString &target, bool overwrite,
                                 bool continueOnFailure, bool keepTimes = false);

    static bool FileExists(const QString &path);
    // Copies one file; "\" in the target counts as "/".
    static bool CopyFileTo(const QString &source, const QString &target, bool overwrite);
    // RemoveDirRecursive that keeps the files and folders with the given names.
    static bool RemoveDirExcept(const QString &dir, bool keepRoot, const QStringList &keepFiles,
                                const QStringList &keepDirs);
    // CopyDirRecursive that deletes each top-level source file once copied
    // (subfolders are copied, not moved); the same targets are refused.
    static bool MoveDirRecursive(const QString &source, const QString &target, bool overwrite,
                                 bool continueOnFailure);
};
