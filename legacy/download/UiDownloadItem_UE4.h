#pragma once

#include "legacy/download/UiDownloadItem.h"

// The download tile of a model's UE4 package (type 3) with one more button,
// "导入虚拟空间": the downloaded zip is unpacked, its assets are copied into
// the user's local UE4 project below Content/voq_downloads (or voq_materials)
// with the package description, and the running project is told with one
// loopback UDP datagram. The import runs on a worker thread of its own and
// reports through the hub's tray messages only.
class UiDownloadItem_UE4 : public UiDownloadItem
{
    Q_OBJECT

public:
    explicit UiDownloadItem_UE4(QWidget *parent);

    void StartImportThread(int id, const QString &archivePath);
    // The import itself (any thread): files, tray messages and the datagram.
    static void ImportIntoProject(int id, const QString &archivePath);
    // The project's Content folder from its settings file, "/" separated;
    // empty when there is no settings file or no value.
    static QString ReadContentPath(const QString &settingsFile);
    // Documents + "/VOQ/VOQ_vr.ini".
    static QString ProjectSettingsFile();
    // A new folder for one import of the archive, beside it in the download
    // folder (UnpackFolders: "<unpack folder>.import-XXXXXX" holding the
    // program's mark); empty when none could be made or the archive does not
    // lie in the download folder.
    static QString MakeImportFolder(const QString &archivePath);
    // Removes the folders MakeImportFolder made for the archive (by name and
    // mark), and nothing else.
    static void RemoveImportFolders(const QString &archivePath);
    // The notice text, GBK encoded.
    static QByteArray NoticeDatagram(const QString &descFile, int type, int classFlag);

    My_button *ImportButton() const { return m_btnImport; }

public slots:
    void slot_btn_add_model_to_ue4_clicked();

protected:
    // The import button hides; what earlier imports left goes with the package.
    void AfterDeleteFile() override;
    void AfterChangeLoadStatus(bool loaded) override;

private:
    My_button *m_btnImport = nullptr;
};
