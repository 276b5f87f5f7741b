#pragma once

#include <QString>

// A scene package as the program's own download leaves it in the download
// folder: the scene's download record names the file (ScenePackageFiles), and
// reads finished with the file's size when finished is set (as it does when
// the install starts), else running. The file itself is the caller's to write.
void RecordOwnScenePackage(int sceneId, const QString &fileName, bool finished = true);

// A downloaded and installed scene as it lies on the disk: its player package
// below the download folder (its path in *pak) and its own package there
// under fileName (in *package), recorded finished as the scene's.
void WriteInstalledScene(int sceneId, const QString &packageUri, const QString &fileName, QString *pak,
                         QString *package);
