#pragma once

#include "data/records/CategoryDataModel.h"
#include "data/net/DataDriver.h"
#include "app/MMSCMibSingleton.h"

#include <QMap>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>

class ModelPicLoopDownloader;
class MyPicAdministrator;
class SkpFileLoopDownloader2;
class TexturePicLoopDownloader;

// The SketchUp catalogue driver. Only what start-up, the task queue and
// logout call is here yet: its downloaders (catalogue thumbnails, model
// files and the picture janitor), the stop request that ends its catalogue
// loops, and the user's own model categories (task code 800). The catalogue
// synchronisation, tables, filters and menus come with the catalogue pages.
class SkItem_DataDriver : public DataDriver, public MMSCMibSingleton<SkItem_DataDriver>
{
public:
    SkItem_DataDriver();
    ~SkItem_DataDriver();

    // Raises the stop request: every catalogue loop ends at its next pass.
    // Called when the task queue stops its drivers at logout.
    void SetLoopEnabled();
    void ClearStopRequest();
    bool IsStopRequested() const { return m_stopRequested.load(); }

    // Rebuilds the user's own model categories under the entry -1
    // "我的所有模型" (kept also when the request fails); the request's result.
    bool RefreshMyModelClassify();
    QMap<int, CategoryDataModel> GetMyModelCategories();

    // Queues a thumbnail (kind 2 a texture, any other a model picture) and
    // wakes its downloader; false when refused.
    bool EnqueueThumbDownload(int kind, int id, const QString &url, bool first);
    // Queues a model file, starts the file loop and wakes it.
    bool EnqueueSkpDownload(int id, const QString &url, bool first);

    ModelPicLoopDownloader *GetModelPicDownloader() const { return m_modelPics.get(); }
    TexturePicLoopDownloader *GetTexturePicDownloader() const { return m_texturePics.get(); }
    SkpFileLoopDownloader2 *GetSkpFileDownloader() const { return m_skpFiles.get(); }
    MyPicAdministrator *GetPicAdministrator() const { return m_picAdministrator.get(); }

private:
    void SetupDownloaders();

    std::atomic<bool> m_stopRequested{false};
    QMap<int, CategoryDataModel> m_myModelCategories;
    QMutex m_myModelCategoriesMutex;
    // Owned for the driver's life, which in the program is the process's.
    std::unique_ptr<ModelPicLoopDownloader> m_modelPics;
    std::unique_ptr<TexturePicLoopDownloader> m_texturePics;
    std::unique_ptr<MyPicAdministrator> m_picAdministrator;
    std::unique_ptr<SkpFileLoopDownloader2> m_skpFiles;
};
