#pragma once

#include "data/net/DataDriver.h"
#include "app/MMSCMibSingleton.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QString>

// Keeper of the model download folder: the root under which the client keeps
// downloaded scene packages, the scene player's engine copy and scene folders,
// plan files and the SketchUp catalogue files. The folder lives in soft_info
// row 3 ("model_file_download_dir_path") of the local store, the two on/off
// switches in row 5. It also moves the user's files to a newly chosen folder.
//
// GetModelDownloadDir is the one place that decides the folder; every path
// below it is built from its answer.
class UserSetting_DataDriver : public DataDriver, public MMSCMibSingleton<UserSetting_DataDriver>
{
public:
    UserSetting_DataDriver();

    // Start-up hook; nothing to prepare.
    void Init() {}

    // The model download folder, ending in "/": the stored folder when it
    // exists; else the picture folder when it holds a "client" folder (an
    // older installation kept its files there; nothing is stored then); else a
    // default that is stored and created: "VOQVR_Store/" on the fixed drive
    // with the most free space (up to F:) unless that is the drive of the
    // home folder, otherwise "VOQVR_Store/" in the user data folder (beside the
    // picture cache, not in it). The stored folder is read from the store
    // once and kept (the GUI thread asks at every step of a transfer and
    // must not wait for the store). Whether a folder is there is looked at on
    // every call but the GUI thread's, which takes the last look's verdict
    // (the start makes one before the first window): it never waits for the
    // disk, and a worker's look that finds the folder gone moves everyone on.
    QString GetModelDownloadDir();
    // Stores the folder (a final "/" is added when missing) and creates it.
    void SetModelDownloadDir(const QString &folder);

    // Moves the SketchUp files (.skp, .skb) and the folders the program
    // unpacked .zip and .3vq archives into (UnpackFolders) from the old folder
    // into the new one, keeping their places below it; a moved folder arrives
    // in a folder made new for it, so nothing in the new folder is written
    // into, and a folder of the user's under an archive's name stays where it
    // is. True when everything it took moved; what failed stays in the old
    // folder. The caller stores the new folder on success.
    bool MoveModelDownloadDir(const QString &newDir, const QString &oldDir);

    // The switches of the SketchUp thumbnail helper and of the designer
    // desktop; 0 until set.
    int GetThumbFuncSwitch();
    void SetThumbFuncSwitch(int value);
    int GetActiveDesktopSwitch();
    void SetActiveDesktopSwitch(int value);

    // The drive text ("D:/") of the fixed drive at or below F: with the most
    // free space (the earlier letter on a tie); "" when none has any.
    QString PickStoreDrive();

    // The two recursive passes of a move, over one folder of the old tree.
    void MoveSketchUpFiles(const QString &folder);
    void MoveUnpackedArchiveFolders(const QString &folder);

private:
    // The stored folder: read once, kept by SetModelDownloadDir.
    QString StoredFolder();
    void KeepStoredFolder(const QString &folder);
    // Whether a folder is there (see GetModelDownloadDir).
    bool FolderIsThere(const QString &folder);

    // Where a path of the old tree goes in the new one.
    QString TargetOf(const QString &path) const;
    // The entries of a folder of the old tree; the new folder, when it lies
    // inside the old one, is not walked again.
    QFileInfoList EntriesToMove(const QString &folder) const;

    QString m_oldDir;
    QString m_newDir;
    bool m_moveResult = false;
    QMutex m_storedMutex;
    QString m_storedFolder;  // under m_storedMutex
    bool m_storedRead = false;
    QHash<QString, bool> m_seenFolders;  // each folder's last look; under m_storedMutex
};
