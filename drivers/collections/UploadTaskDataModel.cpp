/*
 * Fills a queued upload from its file's details and turns it into an album row, so a waiting file
 * can stand beside models already on the server.
 */
#include "drivers/collections/UploadTaskDataModel.h"

UploadTaskDataModel::UploadTaskDataModel(int albumId, const QString &name, const QString &filePath,
                                         const QString &fileMd5, int fileType)
    : m_albumId(albumId), m_name(name), m_filePath(filePath), m_fileMd5(fileMd5), m_fileType(fileType)
{
}

ShowItemDataModel UploadTaskDataModel::GetTaskRow() const
{
    if (m_onServer)
        return m_row;
    ShowItemDataModel row;
    row.Set_Id(-1);
    row.Set_Thumb(m_thumbPath);
    row.Set_SkpFile(m_filePath);
    row.Set_FileMd5(m_fileMd5);
    return row;
}
