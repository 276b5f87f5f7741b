#pragma once

#include <QString>

// Where a scene package lies on disk, named from its address alone. The
// downloader, the installer, the installed check, the opening and the
// deletion all ask here, so a package is looked for under the name it was
// saved under: the address's last path segment, decoded, without query or
// fragment, for http and https addresses alike ("My%20Scene.voqvr" is saved
// as "My Scene.voqvr").
class ScenePackagePaths
{
public:
    // The package's file name; "" when the address names no file or a name
    // that is not plain (TransferPaths::IsPlainFileName). A byte range in
    // front of the address ("<from>,<to>http://...") is skipped; an address
    // without scheme and host ("/static/scenes/a.voqvr") is read as a path.
    static QString FileName(const QString &url);
    // The installed player package's name: FileName with ".voqvr" replaced by
    // ".pak" (any letter case); "" when FileName is.
    static QString PakName(const QString &url);
    // folder + FileName, kept inside folder; "" when refused.
    static QString DownloadedPath(const QString &downloadFolder, const QString &url);
    // sceneFolder + PakName, kept inside sceneFolder; "" when refused.
    static QString InstalledPath(const QString &sceneFolder, const QString &url);
};
