#pragma once

#include "data/net/StringMap.h"

#include <QString>
#include <QStringList>

// The private copy of a 3ds Max model that the upload window hands to the
// collections driver. The driver packs the model's folder and then deletes
// it, so the folder it gets must be ours: a staging folder named after the
// model under the user's "Temp_Locals/", never the user's own folder.
class MaxModelStaging
{
public:
    // root + the model file's name up to its first dot ("model" when that is
    // empty, so the folder never is root itself).
    static QString StagingFolder(const QString &root, const QString &modelFile);

    // Files chosen in the window: the model and the textures (each below the
    // staging folder at its path after the drive), the thumbnail read from
    // the staged model when none was chosen. An earlier upload's staging
    // folder of the same name is emptied first; within this upload a file
    // already copied is not overwritten. False, with the map unchanged, when
    // the model file does not exist.
    static bool StageLocal(const QString &root, StringMap &keyMap, const QStringList &textures);

    // Files handed over by 3ds Max: the model's whole folder (no link
    // followed) and a thumbnail that lies in it. False, with the map
    // unchanged, when the model file does not exist or cannot be copied.
    static bool StageInner(const QString &root, StringMap &keyMap);

private:
    static QString FreshFolder(const QString &root, const QString &modelFile);
};
