#pragma once

#include <QString>
#include <QStringList>

// Where the scene player and the scenes installed for it lie. The player's
// 4.8 build is copied below the model download folder, its 4.12 build ships
// beside the program; an installed scene package lies in the player's scene
// folder under the name ScenePackagePaths gives it. The folders are given:
// nothing here reads a setting or the disk, so the opening, the installation
// and the windows ask the same rule and get the same path.
class ScenePlayerPaths
{
public:
    // downloadFolder + "nbEngine/WindowsNoEditor/Nimbrel/Content/download/vray_scene/";
    // "" for an empty download folder.
    static QString SceneFolder(const QString &downloadFolder);
    // The installed package of a scene address: ScenePackagePaths::InstalledPath
    // in SceneFolder; "" when refused or there is no download folder.
    static QString InstalledPackage(const QString &downloadFolder, const QString &url);
    // The player's program for a scene's engine version ("ue4Version"): the
    // copy below downloadFolder for an empty version or one starting with
    // "4.8" (white space around it aside), else the build below programFolder.
    // The program keeps its shipped ".exe" name: without it the name would
    // clash with the "Nimbrel" content folder beside it.
    static QString Program(const QString &downloadFolder, const QString &programFolder, const QString &engineVersion);
    // The engine folders Program's builds lie in: below the download folder
    // and below the program folder ("" folders left out).
    static QStringList EngineFolders(const QString &downloadFolder, const QString &programFolder);
};
