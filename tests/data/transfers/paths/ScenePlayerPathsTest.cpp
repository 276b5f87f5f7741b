// Where the scene player's program and the installed scene packages lie, from
// the folders given: the engine version picks the copy below the download
// folder or the build beside the program; a package address names its ".pak"
// in the player's scene folder, and names nothing without a plain file name or
// without a download folder.

#include "data/transfers/paths/ScenePlayerPaths.h"

#include <gtest/gtest.h>

namespace {

const QString kDownloads = "/data/models/";
const QString kProgram = "/opt/voqvr/";
const QString kSceneFolder = kDownloads + "nbEngine/WindowsNoEditor/Nimbrel/Content/download/vray_scene/";

TEST(ScenePlayerPaths, TheEngineVersionPicksTheProgram)
{
    const QString copy = kDownloads + "nbEngine/WindowsNoEditor/Nimbrel.exe";
    const QString shipped = kProgram + "nbEngine/WindowsNoEditor_4_12/Nimbrel.exe";
    const struct
    {
        const char *version;
        QString program;
    } rows[] = {
        {"", copy},          {"   ", copy},        {"4.8", copy},        {" 4.8.1 ", copy},
        {"4.80", copy},      {"4.12", shipped},    {"4.1", shipped},     {"5.0", shipped},
        {"v4.8", shipped},   {"4 .8", shipped},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ScenePlayerPaths::Program(kDownloads, kProgram, row.version), row.program) << row.version;
}

TEST(ScenePlayerPaths, AnAddressNamesItsPackageInTheSceneFolder)
{
    EXPECT_EQ(ScenePlayerPaths::SceneFolder(kDownloads), kSceneFolder);
    const struct
    {
        const char *url;
        QString installed;
    } rows[] = {
        {"http://h/s/room_3.voqvr", kSceneFolder + "room_3.pak"},
        {"https://h/s/Room.VOQVR?v=2#top", kSceneFolder + "Room.pak"},
        {"http://h/s/My%20Scene.voqvr", kSceneFolder + "My Scene.pak"},
        {"http://h/s/shared.pak", kSceneFolder + "shared.pak"},
        {"http://h/s/", ""},
        {"http://h/s/..", ""},
        {"", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ScenePlayerPaths::InstalledPackage(kDownloads, row.url), row.installed) << row.url;
}

TEST(ScenePlayerPaths, WithoutADownloadFolderNoPackageHasAPlace)
{
    EXPECT_EQ(ScenePlayerPaths::SceneFolder(QString()), QString());
    EXPECT_EQ(ScenePlayerPaths::InstalledPackage(QString(), "http://h/s/room_3.voqvr"), QString());
}

} // namespace
