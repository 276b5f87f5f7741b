/*
 * Builds the player's paths by joining text constants to the folders passed in. SceneFolder feeds
 * InstalledPackage, while Program and EngineFolders start from the same engine folder constant.
 */
#include "data/transfers/paths/ScenePlayerPaths.h"

#include "app/ToolConstants.h"
#include "data/transfers/paths/ScenePackagePaths.h"

namespace {

QString PathPart(const std::string &constant)
{
    return QString::fromStdString(constant);
}

} // namespace

QString ScenePlayerPaths::SceneFolder(const QString &downloadFolder)
{
    if (downloadFolder.isEmpty())
        return QString();
    // No separator is added here, so the given folder has to end in "/".
    return downloadFolder + PathPart(UE4_ENGINE_DIR) + PathPart(UE4_SCENE_CONTENT_DIR);
}

QString ScenePlayerPaths::InstalledPackage(const QString &downloadFolder, const QString &url)
{
    // An empty download folder needs no check of its own: SceneFolder gives "" and JoinInside
    // refuses an empty folder.
    return ScenePackagePaths::InstalledPath(SceneFolder(downloadFolder), url);
}

QString ScenePlayerPaths::Program(const QString &downloadFolder, const QString &programFolder,
                                  const QString &engineVersion)
{
    const QString exe = PathPart(UE4_EXE_NAME);
    const QString version = engineVersion.simplified();
    // " 4.8.3 " is trimmed and picks the copy below downloadFolder; "4.12" picks the build below
    // programFolder.
    if (version.isEmpty() || version.left(3) == QLatin1String("4.8"))
        return downloadFolder + PathPart(UE4_ENGINE_DIR) + PathPart(UE4_BUILD_DIR) + exe;
    return programFolder + PathPart(UE4_ENGINE_DIR) + PathPart(UE4_BUILD_DIR_4_12) + exe;
}

QStringList ScenePlayerPaths::EngineFolders(const QString &downloadFolder, const QString &programFolder)
{
    QStringList folders;
    for (const QString &folder : {downloadFolder, programFolder}) {
        if (!folder.isEmpty())
            folders << folder + PathPart(UE4_ENGINE_DIR);
    }
    return folders;
}
