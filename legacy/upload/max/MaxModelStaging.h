#pragma once

#include "data/net/StringMap.h"

#include <QString>
#include <QStringList>

// The upload map's keys of the model file and of its thumbnail.
inline const QString kMaxModelFileKey = QStringLiteral("model_file");
inline const QString kMaxThumbFileKey = QStringLiteral("thumb_file");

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
    // the model file does not exist, or when a chosen file lies in the
    // staging folder (emptying it would delete the user's file): `refusal`
    // then tells the user why.
    static bool StageLocal(const QString &root, StringMap &keyMap, const QStringList &textures,
                           QString *refusal = nullptr);

    // Files handed over by 3ds Max: the model's whole folder (no link
    // followed) and a thumbnail that lies in it. False, with the map
    // unchanged, when the model file does not exist or cannot be copied, or
    // when the staging folder lies in the model's folder (a model directly
    // in the home folder: the copy would copy itself) or the model lies in
    // the staging folder; `refusal` then tells the user why.
    static bool StageInner(const QString &root, StringMap &keyMap, QString *refusal = nullptr);

private:
    // The emptied staging folder; empty, with nothing deleted, when one of
    // `keep` (the user's chosen files) lies in it.
    static QString FreshFolder(const QString &root, const QString &modelFile, const QStringList &keep,
                               QString *refusal);
};
