#pragma once

#include "data/records/ShowItemDataModel.h"

#include <QString>

// One model file waiting in the upload queue of the collections driver. A
// plain value, copied in and out of the queue.
class UploadTaskDataModel
{
public:
    UploadTaskDataModel() = default;
    UploadTaskDataModel(int albumId, const QString &name, const QString &filePath, const QString &fileMd5,
                        int fileType);

    // The row an album page shows for the task: the server's record when the
    // model is already there; otherwise a row with id -1, the thumbnail as its
    // picture, the file as its SketchUp file and the MD5 in its MD5 field.
    ShowItemDataModel GetTaskRow() const;

    int Get_Id() const { return m_id; }
    void Set_Id(int v) { m_id = v; }
    int Get_AlbumId() const { return m_albumId; }
    void Set_AlbumId(int v) { m_albumId = v; }
    int Get_Category() const { return m_category; }
    void Set_Category(int v) { m_category = v; }
    QString Get_Name() const { return m_name; }
    void Set_Name(const QString &v) { m_name = v; }
    QString Get_FilePath() const { return m_filePath; }
    void Set_FilePath(const QString &v) { m_filePath = v; }
    QString Get_FileMd5() const { return m_fileMd5; }
    void Set_FileMd5(const QString &v) { m_fileMd5 = v; }
    QString Get_ThumbPath() const { return m_thumbPath; }
    void Set_ThumbPath(const QString &v) { m_thumbPath = v; }
    bool Get_OnServer() const { return m_onServer; }
    void Set_OnServer(bool v) { m_onServer = v; }
    // 1 SketchUp, 2 3ds Max, 3 UE4; any other value counts as 1.
    int Get_FileType() const { return m_fileType; }
    void Set_FileType(int v) { m_fileType = v; }
    ShowItemDataModel Get_Row() const { return m_row; }
    void Set_Row(const ShowItemDataModel &v) { m_row = v; }
    // For a file the 3ds Max packing made: the folder it packed into (or the
    // one beside it that holds the picture). The archive and this folder are
    // the packing's own and go once the upload has ended; empty for a file
    // the user picked, which is never deleted.
    QString Get_PackingFolder() const { return m_packingFolder; }
    void Set_PackingFolder(const QString &v) { m_packingFolder = v; }

private:
    int m_id = 0;  // transfer-history record
    int m_albumId = 0;
    int m_category = 0;
    QString m_name;
    QString m_filePath;
    QString m_fileMd5;
    QString m_thumbPath;
    bool m_onServer = false;
    int m_fileType = 0;
    ShowItemDataModel m_row;
    QString m_packingFolder;
};
