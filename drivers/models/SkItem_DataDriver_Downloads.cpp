// The catalogue driver's downloaders: model and texture thumbnails with the
// picture janitor, and the one file downloader that carries the scene
// packages of the running program.
#include "drivers/models/SkItem_DataDriver.h"

#include "data/records/ItemQueryDataModel.h"
#include "data/session/UiHub.h"
#include "data/transfers/loops/ModelPicLoopDownloader.h"
#include "data/transfers/loops/SkpFileLoopDownloader2.h"
#include "data/transfers/loops/TexturePicLoopDownloader.h"
#include "data/transfers/pictures/MyPicAdministrator.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"

#include <QObject>

namespace {

const int kModelPicWorkers = 5;
const int kModelPicTimeoutSeconds = 20;
const int kTexturePicWorkers = 2;
const int kTexturePicTimeoutSeconds = 130;
const int kSkpFileWorkers = 1;
const int kSkpFileTimeoutSeconds = 180;

} // namespace

void SkItem_DataDriver::SetupDownloaders()
{
    SetupThumbDownloaders();
    SetupFileDownloader();
}

void SkItem_DataDriver::SetupThumbDownloaders()
{
    m_modelPics.reset(new ModelPicLoopDownloader(kModelPicWorkers));
    m_modelPics->SetPicturesOnly(true);
    m_modelPics->Start(kModelPicTimeoutSeconds);
    m_texturePics.reset(new TexturePicLoopDownloader(kTexturePicWorkers));
    m_texturePics->SetPicturesOnly(true);
    m_texturePics->Start(kTexturePicTimeoutSeconds);

    // Every saved thumbnail joins the janitor's queue, which keeps the newest.
    // Its start only asks: the listing, removals and saves run on its worker.
    m_picAdministrator.reset(new MyPicAdministrator());
    m_picAdministrator->Start();
    QObject::connect(m_modelPics.get(), &ModelPicLoopDownloader::Signal_one_pic_download_finished,
                     m_picAdministrator.get(), &PicAdministrator::Slot_Thumb_Finishedloading, Qt::QueuedConnection);
    QObject::connect(m_texturePics.get(), &TexturePicLoopDownloader::Signal_one_pic_download_finished,
                     m_picAdministrator.get(), &PicAdministrator::Slot_Thumb_Finishedloading, Qt::QueuedConnection);
}

void SkItem_DataDriver::SetupFileDownloader()
{
    m_skpFiles.reset(new SkpFileLoopDownloader2(kSkpFileWorkers));
    // A scene package cut off (failure, pause, logout, program end) resumes
    // by byte range from what arrived.
    m_skpFiles->SetKeepsPartialFiles(true);
    m_skpFiles->Start(kSkpFileTimeoutSeconds);
    UiHub *hub = UiHub::Instance();
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    QObject::connect(m_skpFiles.get(), &SkpFileLoopDownloader2::Signal_one_file_download_finished, hub,
                     &UiHub::Slot_SkpFile_Finishedloading, Qt::QueuedConnection);
    QObject::connect(m_skpFiles.get(), &SkpFileLoopDownloader2::Signal_one_file_download_finished, history,
                     &TransferHistory_DataDriver::slot_ModelFile_Finishedloading, Qt::QueuedConnection);
    // A package that has arrived whole reads finished in the store from the
    // download thread at once: an end that comes before the window hears of
    // it finds the download finished, not cut.
    m_skpFiles->SetOnWhole([history](int id, const QString &file) { history->RecordWholeDownload(id, file); });
    QObject::connect(m_skpFiles.get(), &PicLoopDownLoader::signal_download_progress_changed, history,
                     &TransferHistory_DataDriver::slot_DownloadProgressChanged);
    QObject::connect(m_skpFiles.get(), &PicLoopDownLoader::signal_download_from_first_byte, history,
                     &TransferHistory_DataDriver::slot_DownloadFromFirstByte);
    // The record keeps the kept file's validator, for a resume after a restart.
    QObject::connect(m_skpFiles.get(), &PicLoopDownLoader::signal_download_validator, history,
                     &TransferHistory_DataDriver::slot_DownloadValidator);
    QObject::connect(history, &TransferHistory_DataDriver::signal_CancelDownloading, m_skpFiles.get(),
                     &PicLoopDownLoader::Slot_CancelDownload);
    // The file loop sleeps until a download is queued.
    m_skpFiles->StopLoop();
}

bool SkItem_DataDriver::EnqueueThumbDownload(int kind, int id, const QString &url, bool first)
{
    if (kind == ItemQueryDataModel::KindTextures) {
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

void SkItem_DataDriver::KickThumbDownloaders()
{
    if (m_modelPics)
        m_modelPics->Wake();
    if (m_texturePics)
        m_texturePics->Wake();
}

bool SkItem_DataDriver::HasThumbQueueRoom()
{
    return m_modelPics && m_texturePics && (m_modelPics->IsQueueShort() || m_texturePics->IsQueueShort());
}

void SkItem_DataDriver::EnqueueSkpDownload(int id, const QString &url, bool first, const QString &fileName)
{
    if (!m_skpFiles)
        return;
    // A resume of the file the scene's record names is checked against the
    // version its kept bytes came from, as the record keeps it.
    QByteArray validator;
    TransferDataModel record;
    if (!fileName.isEmpty()
        && MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetUnfinishedDownload(id, &record)
        && record.Get_PackageFile() == fileName)
        validator = record.Get_ResumeValidator();
    m_skpFiles->AddUrl(id, url, first, fileName, validator);
    SetSkpLoopRunning(true);
    m_skpFiles->Wake();
}

void SkItem_DataDriver::SetSkpLoopRunning(bool on)
{
    if (!m_skpFiles)
        return;
    if (on)
        m_skpFiles->StartLoop();
    else
        m_skpFiles->StopLoop();
}

bool SkItem_DataDriver::HasSkpQueueRoom()
{
    return m_skpFiles && m_skpFiles->IsQueueShort();
}

void SkItem_DataDriver::RefreshSkpFolders()
{
    if (m_skpFiles)
        m_skpFiles->RefreshFolders();
}

void SkItem_DataDriver::OnSkpDownloadRequested(int, int)
{
}
