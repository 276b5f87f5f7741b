#pragma once

#include "data/net/DataDriver.h"
#include "app/MMSCMibSingleton.h"

#include <QString>

// Keeper of the model download folder: the root under which the client keeps
// downloaded scene packages, the scene player's engine copy and scene folders,
// plan files and the SketchUp catalogue files. The folder lives in soft_info
// row 3 ("model_file_download_dir_path") of the local store.
//
// For now this holds the folder's choice and storage only; moving the files to
// another folder and the two on/off switches come with the settings driver.
class UserSetting_DataDriver : public DataDriver, public MMSCMibSingleton<UserSetting_DataDriver>
{
public:
    UserSetting_DataDriver();

    // Start-up hook; nothing to prepare.
    void Init() {}

    // The model download folder, ending in "/": the stored folder when it
    // exists; else the picture folder when it holds a "client" folder (an
    // older installation kept its files there; nothing is stored then); else
    // the data folder's "VOQVR_Store/", which is stored and created. Never fails; reads the store and
    // tests the folder at every call.
    QString GetModelDownloadDir();
    // Stores the folder (a final "/" is added when missing) and creates it.
    void SetModelDownloadDir(const QString &folder);
};
