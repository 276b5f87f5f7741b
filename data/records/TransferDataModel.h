#pragma once

#include "data/records/IdNameRecord.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <string>
#include <utility>

// One transfer (a row of the transfer-history table). The id is the
// transferred item's id, the name its title.
class TransferDataModel : public IdNameRecord
{
public:
    TransferDataModel() = default;

    // Counts a file of a multi-file transfer; a size of 0 or less counts as
    // 102400 until the real size is known.
    void AddFileSize(const QString &fileName, qint64 size);
    // Takes a file's progress: the first report corrects the total with the
    // real size; every report moves the loaded bytes.
    void UpdateFileSizes(const QString &fileName, qint64 loaded, qint64 total);

    int Get_RecordId() const { return m_recordId; }
    void Set_RecordId(int v) { m_recordId = v; }
    int Get_FileType() const { return m_fileType; }
    void Set_FileType(int v) { m_fileType = v; }
    int Get_TransferType() const { return m_transferType; }
    void Set_TransferType(int v) { m_transferType = v; }
    int Get_ResultType() const { return m_resultType; }
    void Set_ResultType(int v) { m_resultType = v; }
    qint64 Get_LoadedSize() const { return m_loadedSize; }
    void Set_LoadedSize(qint64 v) { m_loadedSize = v; }
    qint64 Get_TotalSize() const { return m_totalSize; }
    void Set_TotalSize(qint64 v) { m_totalSize = v; }
    QString Get_LocalPath() const { return m_localPath; }
    void Set_LocalPath(const QString &v) { m_localPath = v; }
    std::string GetExpandJson() const { return m_expandJson; }
    std::string Get_ExpandJson() const { return m_expandJson; }
    void Set_ExpandJson(const std::string &v) { m_expandJson = v; }
    void Set_ExpandJson(std::string &&v) { m_expandJson = std::move(v); }
    QMap<QString, QMap<QString, qint64>> Get_FileSizes() const { return m_fileSizes; }

    // A scene download's package: its file name in the model download folder,
    // the file the program itself writes and installs from. A record kept
    // since names are says so (IsPackageNamed), "" then naming no file (the
    // program removed it); one kept before has no say (false).
    QString Get_PackageFile() const { return m_packageFile; }
    void Set_PackageFile(const QString &v)
    {
        m_packageFile = v;
        m_packageNamed = true;
    }
    bool IsPackageNamed() const { return m_packageNamed; }
    void Set_PackageNamed(bool v) { m_packageNamed = v; }
    // Why the downloaded package could not be installed (InstallFailure::Cause);
    // 0 when no install failed.
    int Get_InstallFailure() const { return m_installFailure; }
    void Set_InstallFailure(int v) { m_installFailure = v; }
    // The validator (a strong ETag or a Last-Modified date) of the answer
    // that started the file the download keeps, sent as "If-Range" when it
    // is resumed; empty when the server gave none or nothing is kept.
    QByteArray Get_ResumeValidator() const { return m_resumeValidator; }
    void Set_ResumeValidator(const QByteArray &v) { m_resumeValidator = v; }

private:
    int m_recordId = 0;
    int m_fileType = 0;      // 0 a single file, 1 a folder
    int m_transferType = 0;  // 1 download, 3 upload
    int m_resultType = 0;
    qint64 m_loadedSize = 0;
    qint64 m_totalSize = 0;
    QString m_localPath;
    std::string m_expandJson;
    QString m_packageFile;
    bool m_packageNamed = false;
    int m_installFailure = 0;
    QByteArray m_resumeValidator;
    // Per file: "is_real_total_size", "loaded_size", "total_size". Memory only.
    QMap<QString, QMap<QString, qint64>> m_fileSizes;
};
