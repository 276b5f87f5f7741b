#pragma once

#include <QString>
#include <QStringList>

// The folders the program unpacks a downloaded archive into, beside the
// archive in the download folder. That folder is one the user may choose and
// fill with files and folders of their own under any name, the archive's
// name among them. So an unpack writes only into a folder made new for it,
// which holds the program's mark from its making on, and only folders with
// that mark under the archive's names are ever replaced or removed: nothing
// else beside the archive is emptied, written into or removed.
//
// A folder is made as "<unpack folder>.<kind>-XXXXXX" (the archive's
// ThisFileCommon::UnpackFolderOf, then six random letters and digits). A
// model's folder that unpacked well then takes the unpack folder's own name
// ("701" for "701.zip") when nothing holds that name, and keeps its made name
// otherwise; a package unpacked for an import lives only as long as the import.
class UnpackFolders
{
public:
    enum Kind {
        Model,  // a 3ds Max model unpacked to stay beside its archive (mark ".voq-unpack")
        Import  // a UE4 package unpacked for one import (mark ".voq-import")
    };

    // A new folder for one unpack of the archive, readable by the user alone,
    // holding only the mark; empty when none could be made.
    static QString MakeNew(const QString &archivePath, Kind kind);

    // The unpack into folder (one MakeNew made) ended well: the folder is
    // marked finished and gets the ordinary mode of a folder, the archive's
    // earlier finished folders of this kind go, and a model's folder takes the
    // unpack folder's name when that name is free. Returns where the folder is
    // now; empty when its mark could not be written (nothing is removed then).
    static QString Finish(const QString &folder, const QString &archivePath, Kind kind);

    // The folder of the archive's last finished unpack of this kind (the one
    // whose mark is newest), or empty when there is none.
    static QString Current(const QString &archivePath, Kind kind);

    // Every folder made for the archive of this kind, finished or not, sorted.
    static QStringList Own(const QString &archivePath, Kind kind);

    // Removes every folder made for the archive of this kind, and nothing else.
    static void RemoveAll(const QString &archivePath, Kind kind);

    // Whether folder (not a link) holds the mark of this kind (a file, not a link).
    static bool IsMarked(const QString &folder, Kind kind);

    // The mark's file name.
    static QString MarkName(Kind kind);
};
