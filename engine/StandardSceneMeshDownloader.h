#pragma once

#include "engine/StandardSceneMatDownloader.h"

// The meshes of a standard scene's plan ("actorList") into the scene player's
// mesh folder, .../Content/download/meshPath/, as "Mesh_<id><extension>";
// otherwise as the material downloader.
class StandardSceneMeshDownloader : public StandardSceneMatDownloader
{
    Q_OBJECT
public:
    explicit StandardSceneMeshDownloader(int workerCount);

protected:
    QString FolderKind() const override { return QStringLiteral("meshPath/"); }
    QString FilePrefix() const override { return QStringLiteral("Mesh_"); }
    QString LogTag() const override { return QStringLiteral("NbMesh"); }
};
