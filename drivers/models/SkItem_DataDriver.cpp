#include "drivers/models/SkItem_DataDriver.h"

#include "data/transfers/ModelPicLoopDownloader.h"
#include "data/transfers/MyPicAdministrator.h"
#include "data/transfers/SkpFileLoopDownloader2.h"
#include "data/transfers/TexturePicLoopDownloader.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "drivers/models/Voq_Item_DataDriver.h"

#include <QMutexLocker>

namespace {

const int kModelPicWorkers = 5;
const int kModelPicTimeoutSeconds = 20;
const int kTexturePicWorkers = 2;
const int kTexturePicTimeoutSeconds = 130;
const int kSkpFileWorkers = 1;
const int kSkpFileTimeoutSeconds = 180;
const int kAllMyModelsId = -1;

} // namespace

SkItem_DataDriver::SkItem_DataDriver()
{
    SetupDownloaders();
}

SkItem_DataDriver::~SkItem_DataDriver() = default;

void SkItem_DataDriver::SetupDownloaders()
{
    m_modelPics.reset(new ModelPicLoopDownloader(kModelPicWorkers));
    m_modelPics->Start(kModelPicTimeoutSeconds);
    m_texturePics.reset(new TexturePicLoopDownloader(kTexturePicWorkers));
    m_texturePics->Start(kTexturePicTimeoutSeconds);

    m_picAdministrator.reset(new MyPicAdministrator());
    m_picAdministrator->Start();
    QObject::connect(m_modelPics.get(), &ModelPicLoopDownloader::Signal_one_pic_download_finished,
                     m_picAdministrator.get(), &PicAdministrator::Slot_Thumb_Finishedloading, Qt::QueuedConnection);
    QObject::connect(m_texturePics.get(), &TexturePicLoopDownloader::Signal_one_pic_download_finished,
                     m_picAdministrator.get(), &PicAdministrator::Slot_Thumb_Finishedloading, Qt::QueuedConnection);

    // The model files wait until the catalogue asks for one.
    m_skpFiles.reset(new SkpFileLoopDownloader2(kSkpFileWorkers));
    m_skpFiles->Start(kSkpFileTimeoutSeconds);
    m_skpFiles->StopLoop();
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    QObject::connect(m_skpFiles.get(), &SkpFileLoopDownloader2::Signal_one_file_download_finished, history,
                     &TransferHistory_DataDriver::slot_ModelFile_Finishedloading, Qt::QueuedConnection);
    QObject::connect(m_skpFiles.get(), &PicLoopDownLoader::signal_download_progress_changed, history,
                     &TransferHistory_DataDriver::slot_DownloadProgressChanged);
    QObject::connect(history, &TransferHistory_DataDriver::signal_CancelDownloading, m_skpFiles.get(),
                     &PicLoopDownLoader::Slot_CancelDownload);
}

void SkItem_DataDriver::SetLoopEnabled()
{
    m_stopRequested.store(true);
}

void SkItem_DataDriver::ClearStopRequest()
{
    m_stopRequested.store(false);
}

bool SkItem_DataDriver::RefreshMyModelClassify()
{
    QMap<int, CategoryDataModel> categories;
    const bool ok = MMSCMibSingleton<Voq_Item_DataDriver>::instance()->ApiGetMyModelClassify(categories);
    CategoryDataModel all;
    all.Set_Id(kAllMyModelsId);
    all.Set_Name(QString::fromUtf8("我的所有模型"));
    all.Set_ParentId(0);
    categories.insert(kAllMyModelsId, all);
    QMutexLocker guard(&m_myModelCategoriesMutex);
    m_myModelCategories = categories;
    return ok;
}

QMap<int, CategoryDataModel> SkItem_DataDriver::GetMyModelCategories()
{
    QMutexLocker guard(&m_myModelCategoriesMutex);
    return m_myModelCategories;
}

bool SkItem_DataDriver::EnqueueThumbDownload(int kind, int id, const QString &url, bool first)
{
    if (kind == 2) {
        const bool queued = first ? m_texturePics->AddIdFirst(id) : m_texturePics->AddId(id);
        if (queued)
            m_texturePics->Wake();
        return queued;
    }
    const bool queued = m_modelPics->AddUrl(id, url, first);
    if (queued)
        m_modelPics->Wake();
    return queued;
}

bool SkItem_DataDriver::EnqueueSkpDownload(int id, const QString &url, bool first)
{
    const bool queued = m_skpFiles->AddUrl(id, url, first);
    m_skpFiles->StartLoop();
    m_skpFiles->Wake();
    return queued;
}
