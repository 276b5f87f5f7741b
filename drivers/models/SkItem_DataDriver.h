#pragma once

#include "app/MMSCMibSingleton.h"
#include "data/net/DataDriver.h"
#include "data/records/CategoryDataModel.h"
#include "data/records/IdNameRecord.h"
#include "data/records/ShowItemDataModel.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>
#include <string>

namespace Json { class Value; }

class ItemQueryDataModel;
class MenuItemDataModel;
class ModelPicLoopDownloader;
class MyPicAdministrator;
class SkpFileLoopDownloader2;
class TexturePicLoopDownloader;

// The SketchUp catalogue driver. It mirrors the platform's catalogue of
// SketchUp models and textures into the local store (pages of everything above
// the largest stored id, then the changes since the last synchronisation),
// fetches the classification tables (room types, colours, styles, model and
// texture categories, the links between the local top categories and the
// server's categories) and holds them in memory for the filters and menus of
// the legacy library pages. It owns the catalogue's thumbnail downloaders with
// the picture janitor, and the file downloader that in the running program
// carries every scene package.
//
// Files: the tables and the stop request here (SkItem_DataDriver.cpp), the
// mirror loops (SkItem_DataDriver_Sync.cpp), the downloaders
// (SkItem_DataDriver_Downloads.cpp), the filters, search and menus
// (SkItem_DataDriver_Menus.cpp).
//
// Running system: after an offline login LoadFilterTables, task code 800
// RefreshMyModelClassify, at logout RequestStop; the downloaders from start-up
// on. The loops and table downloads are complete but nothing starts them.
class SkItem_DataDriver : public DataDriver, public MMSCMibSingleton<SkItem_DataDriver>
{
public:
    // A page this long (or longer) is followed by the next one.
    static constexpr int kFullPage = 2000;
    // The server's parent of the catalogue's top categories.
    static constexpr int kTopCategoryParent = 597;
    // The entry that stands for all of the user's own models.
    static constexpr int kAllMyModelsId = -1;

    SkItem_DataDriver();
    ~SkItem_DataDriver();

    // ----- Stop request (set from the GUI thread, read by the loops) -----
    // Every loop ends before its next page. Called at logout.
    void RequestStop();
    void ClearStopRequest();
    bool IsStopRequested() const { return m_stopRequested.load(); }

    // ----- Mirror of the catalogue (SkItem_DataDriver_Sync.cpp) -----
    // One page of what lies above afterId; count = its elements. False when
    // the page failed or an element could not be stored.
    bool ApiGetModelListPage(int afterId, int &count);
    bool ApiGetTextureListPage(int afterId, int &count);
    // Pages until a page is short, a page fails or a stop is asked for.
    void LoopDownloadModelList();
    void LoopDownloadTextureList();
    // One page of changes since lastTime with an id above afterId; afterId
    // becomes the largest id stored from it.
    bool ApiGetModelUpdates(const QString &lastTime, int &afterId, int &count);
    bool ApiGetTextureUpdates(const QString &lastTime, int &afterId, int &count);
    // The changes since the stored time. The time of this run's start is
    // stored only when the run reached its end (a short page), so a failed
    // page or a stop leaves the next run to fetch the same changes again; the
    // first run fetches nothing and stores the time.
    void LoopUpdateModelList();
    void LoopUpdateTextureList();
    // Thread entries: each only runs its loop on the process-wide driver.
    static void ThreadLoopDownloadModelList();
    static void ThreadLoopDownloadTextureList();
    static void ThreadLoopUpdateModelList();
    static void ThreadLoopUpdateTextureList();
    int GetLocalModelCount();
    int GetLocalTextureCount();
    int GetModelHighId() const { return m_modelHighId.load(); }
    int GetTextureHighId() const { return m_textureHighId.load(); }

    // ----- Classification tables -----
    bool LoadCategoryTables();
    bool LoadBuiltInCategories();
    // Each replaces its table with what the reply held: empty after a failure.
    bool ApiGetRoomTypes();
    bool ApiGetColors();
    bool ApiGetStyles();
    bool ApiGetSkinCategories();
    bool ApiGetCategoryRelations();
    // The model categories of the REST host, and links from the names of the
    // children of category 597 to their ids.
    bool ApiGetCategoryTables();
    // The user's own model categories under the entry -1 "我的所有模型"
    // (kept also when the request fails); the request's result.
    bool RefreshMyModelClassify();
    // The tables from the local store, without a request (offline login).
    void LoadFilterTables();
    // The server category ids linked to a local top category (1-10); the
    // caller's set is left as it was for an id without a name.
    void GetRelatedCategoryIds(int topCategoryId, QSet<int> &ids);

    // Table accessors: replace a whole table, copy it out (the caller's map
    // is replaced), or the name stored for an id ("" when absent).
    void SetBuiltInCategories(const QMap<int, IdNameRecord> &table) { m_builtIn.Replace(table); }
    void GetBuiltInCategories(QMap<int, IdNameRecord> &out) { m_builtIn.CopyTo(out); }
    QString GetBuiltInCategoryName(int id) { return m_builtIn.NameOf(id); }
    void SetSpaces(const QMap<int, IdNameRecord> &table) { m_spaces.Replace(table); }
    void GetSpaces(QMap<int, IdNameRecord> &out) { m_spaces.CopyTo(out); }
    QString GetSpaceName(int id) { return m_spaces.NameOf(id); }
    void SetColors(const QMap<int, IdNameRecord> &table) { m_colors.Replace(table); }
    void GetColors(QMap<int, IdNameRecord> &out) { m_colors.CopyTo(out); }
    QString GetColorName(int id) { return m_colors.NameOf(id); }
    void SetStyles(const QMap<int, IdNameRecord> &table) { m_styles.Replace(table); }
    void GetStyles(QMap<int, IdNameRecord> &out) { m_styles.CopyTo(out); }
    QString GetStyleName(int id) { return m_styles.NameOf(id); }
    void SetModelCategories(const QMap<int, CategoryDataModel> &table) { m_modelCategories.Replace(table); }
    void GetModelCategories(QMap<int, CategoryDataModel> &out) { m_modelCategories.CopyTo(out); }
    QString GetModelCategoryName(int id) { return m_modelCategories.NameOf(id); }
    void SetMyModelCategories(const QMap<int, CategoryDataModel> &table) { m_myModelCategories.Replace(table); }
    void GetMyModelCategories(QMap<int, CategoryDataModel> &out) { m_myModelCategories.CopyTo(out); }
    QString GetMyModelCategoryName(int id) { return m_myModelCategories.NameOf(id); }
    void SetSkinCategories(const QMap<int, CategoryDataModel> &table) { m_skinCategories.Replace(table); }
    void GetSkinCategories(QMap<int, CategoryDataModel> &out) { m_skinCategories.CopyTo(out); }
    QString GetSkinCategoryName(int id) { return m_skinCategories.NameOf(id); }
    void SetCategoryLinks(const QMap<QString, QSet<int>> &table) { m_categoryLinks.Replace(table); }

    // ----- Downloaders (SkItem_DataDriver_Downloads.cpp) -----
    void SetupDownloaders();
    void SetupThumbDownloaders();
    void SetupFileDownloader();
    // A thumbnail: kind 2 a texture (its address is in the local store), any
    // other kind a model picture at url. The downloader is woken when it took
    // the id; false when it refused it.
    bool EnqueueThumbDownload(int kind, int id, const QString &url, bool first);
    void KickThumbDownloaders();
    bool HasThumbQueueRoom();
    // A file (a scene package in the running program) by id: queued once
    // (a queued id keeps its place and takes the new address), then the loop
    // runs and is woken. The address may carry a byte range ("from,to" in
    // front of it).
    // fileName: the file in the model download folder it writes ("": the
    // address's own name).
    void EnqueueSkpDownload(int id, const QString &url, bool first, const QString &fileName = QString());
    void SetSkpLoopRunning(bool on);
    bool HasSkpQueueRoom();
    // The file downloader takes the current model download folder.
    void RefreshSkpFolders();
    // Nothing: catalogue files are not fetched by id alone.
    void OnSkpDownloadRequested(int id, int flag);

    ModelPicLoopDownloader *GetModelPicDownloader() const { return m_modelPics.get(); }
    TexturePicLoopDownloader *GetTexturePicDownloader() const { return m_texturePics.get(); }
    SkpFileLoopDownloader2 *GetSkpFileDownloader() const { return m_skpFiles.get(); }
    MyPicAdministrator *GetPicAdministrator() const { return m_picAdministrator.get(); }

    // ----- Filters, search and menus (SkItem_DataDriver_Menus.cpp) -----
    // The query's descendant ids from the texture (kind 2) or model
    // categories; nothing for a category below 1.
    void FillFilterCtgSonList(ItemQueryDataModel &query);
    // The same, with the model categories' ids taken from the local store.
    void FillFilterCtgSonList_2(ItemQueryDataModel &query);
    // The local catalogue (kind 2) or the downloaded models; always true.
    bool SearchLocalCatalogue(ItemQueryDataModel &query, QMap<int, ShowItemDataModel> &rows);
    bool GetGoodsUrl(int modelId, QString &url);
    bool SetSkpLoaded(int modelId, bool loaded);
    // Menu trees; the caller owns the root and deletes it. Type 13 the
    // user's own categories, any other type a local top category (1-10).
    // A category that would be its own ancestor is logged and left out.
    MenuItemDataModel *BuildCategoryMenu(int type);
    MenuItemDataModel *BuildSpaceMenu();
    MenuItemDataModel *BuildStyleMenu();
    MenuItemDataModel *BuildColorMenu();
    MenuItemDataModel *BuildSubCategoryMenu();

private:
    // A table with its own mutex: replaced, copied and looked up under it.
    template <class Key, class Value>
    class LockedTable
    {
    public:
        void Replace(const QMap<Key, Value> &table)
        {
            QMutexLocker guard(&m_mutex);
            m_table = table;
        }
        void CopyTo(QMap<Key, Value> &out)
        {
            QMutexLocker guard(&m_mutex);
            out = m_table;
        }
        QMap<Key, Value> Copy()
        {
            QMutexLocker guard(&m_mutex);
            return m_table;
        }
        // False (out unchanged) when the key is absent.
        bool Find(const Key &key, Value &out)
        {
            QMutexLocker guard(&m_mutex);
            const auto it = m_table.constFind(key);
            if (it == m_table.constEnd())
                return false;
            out = it.value();
            return true;
        }
        QString NameOf(const Key &key)
        {
            QMutexLocker guard(&m_mutex);
            const auto it = m_table.constFind(key);
            return it == m_table.constEnd() ? QString() : it.value().Get_Name();
        }

    private:
        QMap<Key, Value> m_table;
        QMutex m_mutex;
    };

    enum class Catalogue { Models, Textures };
    bool ApiGetListPage(Catalogue which, int afterId, int &count);
    bool ApiGetUpdates(Catalogue which, const QString &lastTime, int &afterId, int &count);
    void LoopDownloadList(Catalogue which);
    void LoopUpdateList(Catalogue which);
    bool SavePage(Catalogue which, const Json::Value &page, int &largestId, bool update);
    // GET path with "?format=json" and the session token; the reply parsed
    // into out when it is JSON. The HTTP status goes to status.
    bool GetCatalogueJson(const std::string &path, const QString &query, Json::Value &out, int &status);
    bool FetchIdNameTable(const std::string &path, int kind, LockedTable<int, IdNameRecord> &table);
    MenuItemDataModel *BuildFlatMenu(int type, const QString &rootName, const QMap<int, IdNameRecord> &table);
    void AppendSubtree(MenuItemDataModel *node, const QMap<int, CategoryDataModel> &categories, QList<int> &path);

    LockedTable<int, IdNameRecord> m_builtIn;
    LockedTable<int, IdNameRecord> m_spaces;
    LockedTable<int, IdNameRecord> m_colors;
    LockedTable<int, IdNameRecord> m_styles;
    LockedTable<int, CategoryDataModel> m_modelCategories;
    LockedTable<int, CategoryDataModel> m_myModelCategories;
    LockedTable<int, CategoryDataModel> m_skinCategories;
    LockedTable<QString, QSet<int>> m_categoryLinks;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<int> m_modelHighId{0};
    std::atomic<int> m_textureHighId{0};
    // Owned for the driver's life, which in the program is the process's.
    std::unique_ptr<ModelPicLoopDownloader> m_modelPics;
    std::unique_ptr<TexturePicLoopDownloader> m_texturePics;
    std::unique_ptr<SkpFileLoopDownloader2> m_skpFiles;
    std::unique_ptr<MyPicAdministrator> m_picAdministrator;
};
