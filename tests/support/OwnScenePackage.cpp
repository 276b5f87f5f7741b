/*
 * Puts a scene's files and its download record in place without a download. WriteInstalledScene
 * writes both files before it calls RecordOwnScenePackage, because the record takes its size from
 * the file on the disk.
 */
#include "support/OwnScenePackage.h"

#include "data/records/TransferDataModel.h"
#include "data/session/UiHub.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Adds a running record, then looks it up again by scene to mark it finished. When finished is
// false or the lookup finds nothing, the record stays as added.
void RecordOwnScenePackage(int sceneId, const QString &fileName, bool finished)
{
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    history->AddSceneDownloadRecord(sceneId, 0, fileName);
    TransferDataModel record;
    if (!finished || !history->GetUnfinishedDownload(sceneId, &record))
        return;
    const qint64 size = QFileInfo(UiHub::Instance()->GetModelDownloadDir() + fileName).size();
    record.Set_TransferType(2);
    record.Set_ResultType(2);
    // Loaded and total size are equal, as after a full download; a missing file gives 0 for both.
    record.Set_LoadedSize(size);
    record.Set_TotalSize(size);
    history->SetDownloadRecordAndSave(record.Get_RecordId(), record);
}

namespace {

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

void WriteInstalledScene(int sceneId, const QString &packageUri, const QString &fileName, QString *pak,
                         QString *package)
{
    // File names are appended to this folder with no separator in between.
    const QString downloads = UiHub::Instance()->GetModelDownloadDir();
    *pak = ScenePlayerPaths::InstalledPackage(downloads, packageUri);
    *package = downloads + fileName;
    WriteFile(*pak, "pak");
    WriteFile(*package, "package");
    RecordOwnScenePackage(sceneId, fileName);
}
