#include "support/OwnScenePackage.h"

#include "data/records/TransferDataModel.h"
#include "data/session/UiHub.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"

#include <QFileInfo>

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
    record.Set_LoadedSize(size);
    record.Set_TotalSize(size);
    history->SetDownloadRecordAndSave(record.Get_RecordId(), record);
}
