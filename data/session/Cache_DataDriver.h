#pragma once

#include "data/records/AttributeDataModel.h"
#include "data/records/ItemDataModel.h"
#include "data/records/ListItemDataModel.h"
#include "app/MMSCMibSingleton.h"
#include "data/records/ShowItemDataModel.h"
#include "data/net/StringMap.h"
#include "data/session/LockedMap.h"
#include "data/records/TransferDataModel.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <string>

// The process-wide memory of items and of the signed-in user's scene and
// transfer states. Item parsers put their records here so that pages, the UI
// hub and the player bridge find an item by id without asking a server
// again. It holds the user's downloaded scenes (checked against the server at
// each login), the ids of transfers in progress, the user's collected items,
// the attribute lists of categories and a few choices that pages hand to one
// another; it pages the user centre's scene lists from the local store and
// keeps the scene counter of the user centre up to date.
//
// Each map has its own mutex, held only around the map access; list pages
// call in from their worker threads.
class Cache_DataDriver : public QObject, public MMSCMibSingleton<Cache_DataDriver>
{
    Q_OBJECT

public:
    // State codes of a downloaded scene, kept in its status field.
    enum SceneState {
        SceneCurrent = 0,         // the local package is current
        ScenePackageChanged = 1,  // the server has another package; the old files were deleted
        SceneOffSale = 2,         // the server reports "status" 1
        SceneDeleted = 3,         // the server reports "isDeleted" 1
    };
    // What the server says of one downloaded scene at login.
    struct ServerSceneState
    {
        int status = 0;
        int isDeleted = 0;
        bool packageDiffers = false;  // the package path of its "ue4Uri" differs from the local one
    };
    // The new state of a downloaded scene, and whether its local package
    // files are to be deleted. Returns false when the scene keeps its state.
    static bool NextSceneState(int current, const ServerSceneState &server, int *next, bool *deleteFiles);

    Cache_DataDriver();

    // ----- Item cache -----
    void CacheItem(const ItemDataModel &item);
    // A copy, or a default record (id 0, kind 0) when the id is not cached.
    ItemDataModel GetItem(int id);
    bool GetItemJsonText(int id, std::string *out);
    void GetItemGoods(int id, QMap<int, QString> *out);
    // "name", "url" (the SketchUp file) and "pic" of a cached item.
    bool GetItemFileDownloadProp(int id, StringMap *out);
    ShowItemDataModel GetShowItem(int id);

    // ----- Downloaded ("loaded") scenes -----
    void CacheLoadedScene(const ItemDataModel &scene);
    // Marks a cached item as downloaded and stores it (on the store's writer
    // thread); an id that is not cached changes nothing.
    void AddLoadedScene(int id);
    // The scene is no longer downloaded: at once in memory; the store forgets
    // it on its writer thread (for the user signed in now), and the user
    // centre's counter follows. Nothing here waits for the store. With
    // removed, that runs on context's thread once the store has forgotten it
    // (not at all when context is gone by then).
    void RemoveLoadedScene(int id);
    void RemoveLoadedScene(int id, QObject *context, std::function<void()> removed);
    bool IsSceneLoaded(int id);
    QMap<int, ItemDataModel> GetLoadedScenes();
    // At login: reads the user's downloaded scenes from the store, asks the
    // server for their current records and sets their states. resume, when
    // given, receives the scenes whose download is to be taken up again: those
    // that were waiting when the program ended (the transfer history's).
    // Blocking: the store's reads and the request are made on the calling
    // thread (a local event loop waits for the request).
    void LoadLocalScenes(int userId, QList<int> *resume = nullptr);
    // The same for the GUI thread, which it never holds: it returns at once.
    // The store is read on its writer thread (after the writes handed off
    // before), the server asked on a pool thread, which also reads its answer
    // and sets the states; the changed states are written on the writer
    // thread. Then, on context's thread, the scenes are set in memory and
    // loaded(resume) runs. Nothing of it is applied when context is gone, a
    // later call came meanwhile (a new sign-in), or the session is no longer
    // that user's.
    using LocalScenesLoaded = std::function<void(const QList<int> &resume)>;
    void LoadLocalScenes(int userId, QObject *context, LocalScenesLoaded loaded);
    // What LoadLocalScenes asks of the content drivers above this layer: the
    // scenes whose download was waiting when the program ended (taken, so
    // asked once), and the server's records of scenes by id (the reply's
    // text; false when none came). The place that builds every driver hands
    // them in; without them no download is taken up and no server asked.
    using WaitingSceneIds = QList<int> (*)();
    using ScenesByIds = bool (*)(const QStringList &ids, std::string *reply);
    static void SetSceneSource(WaitingSceneIds waiting, ScenesByIds byIds);
    // Sends "<downloaded>,<downloading>" to the user centre's scene counter:
    // counted off the GUI thread after the store writes handed off
    // before, and sent on the GUI thread (nothing without a hub).
    void UpdateSceneCounts();

    // ----- Paged scene lists of the user centre -----
    void SetLoadedSceneFilter(const QString &key, const QString &value);
    void SetDownloadingSceneFilter(const QString &key, const QString &value);
    bool QueryLoadedScenes(QMap<int, ListItemDataModel> *out, int *pageCount, int page, int pageSize);
    bool QueryDownloadingScenes(QMap<int, TransferDataModel> *out, int *pageCount, int page, int pageSize);
    void SetMyProjectFilter(const QString &key, const QString &value);
    void SetMyProjectStyleFilter(const QString &key, const QString &value);
    bool QueryMyProjectScenes(QMap<int, ListItemDataModel> *out, int *pageCount, int page, int pageSize);

    // ----- Transfer states -----
    void AddLoadingModelFile(int id);
    void RemoveLoadingModelFile(int id);
    bool IsModelFileLoading(int id);
    void AddDownloadingProjectId(int id);
    void RemoveDownloadingProjectId(int id);
    bool IsProjectDownloading(int id);
    void AddUploadingComponentId(int id);
    void RemoveUploadingComponentId(int id);
    bool IsComponentUploading(int id);

    // ----- Collected items: (content type, object id); type 11 is a model -----
    void SetCollectedItemIds(const QMap<QPair<int, int>, int> &items);
    void AddCollectedItemId(int contentType, int objectId);
    void RemoveCollectedItemId(int contentType, int objectId);
    bool IsItemCollected(int contentType, int objectId);

    // ----- Category attributes -----
    void SetCategoryAttributes(int categoryId, const QMap<int, AttributeDataModel> &attributes);
    bool GetCategoryAttributes(int categoryId, QMap<int, AttributeDataModel> *out);

    // ----- Choices handed between pages (GUI thread) -----
    void SetModelType(int type);
    int GetModelType() const { return m_modelType; }
    int LoadModelType(int *out);
    void SetCurrentAlbumId(int id) { m_currentAlbumId = id; }
    int GetCurrentAlbumId() const { return m_currentAlbumId; }
    void SetAlbumTagFilter(int tagId) { m_albumTagFilter = tagId; }
    int GetAlbumTagFilter() const { return m_albumTagFilter; }
    void SetClickedTag(int tagId, const QString &tagName, QWidget *origin);
    int GetClickedTagId() const { return m_clickedTagId; }
    QString GetClickedTagName() const { return m_clickedTagName; }
    QWidget *GetClickedTagOrigin() const { return m_clickedTagOrigin; }
    void SetGatherItemId(int id) { m_gatherItemId = id; }
    int GetGatherItemId() const { return m_gatherItemId; }
    void SetSceneListMode(int mode) { m_sceneListMode = mode; }
    int GetSceneListMode() const { return m_sceneListMode; }
    void SetIntValue(int key, int value);
    int GetIntValue(int key);

signals:
    // The user's downloaded scenes were set from the store (a sign-in's
    // load): cards made before take their downloaded state from them.
    void signal_LoadedScenesApplied();
    void signal_DeleteDownloadingProjectId(int _pid);
    void signal_DeleteUploadingComponentId(int _cid);

private:
    // Deletes the old package files of a scene whose package changed, on a
    // pool thread.
    static void DeleteScenePackageFiles(int sceneId, const QString &storedUri);
    // What a sign-in's look at the downloaded scenes found, and the end of it.
    struct SceneStates;
    static SceneStates ReadSceneStates(const QMap<int, ItemDataModel> &local, const QString &downloadFolder);
    void ApplyLocalScenes(const QMap<int, ItemDataModel> &local, const QMap<int, ItemDataModel> &cached);
    // Whether a sign-in's load is still the one to apply.
    bool IsCurrentLoad(quint64 load, int userId) const;
    std::atomic<quint64> m_localScenesLoad{0};

    int m_modelType = -1;
    int m_clickedTagId = 0;
    QString m_clickedTagName;
    QPointer<QWidget> m_clickedTagOrigin;
    // Set on the GUI thread, read by the album list's load.
    std::atomic<int> m_albumTagFilter{0};
    QMap<int, ItemDataModel> m_items;
    QMutex m_itemsMutex;
    QMap<int, ItemDataModel> m_loadedScenes;
    QMutex m_loadedScenesMutex;
    LockedMap<int, QMap<int, AttributeDataModel>> m_categoryAttributes;
    LockedMap<int, int> m_downloadingProjects;
    LockedMap<int, int> m_uploadingComponents;
    int m_gatherItemId = 0;
    int m_currentAlbumId = 0;
    LockedMap<int, int> m_spare;
    LockedMap<QPair<int, int>, int> m_collectedItems;
    LockedMap<int, int> m_loadingModelFiles;
    int m_sceneListMode = 0;
    // Pages set the filters on the GUI thread while list loads copy them on
    // theirs.
    StringMap SceneFilter();
    StringMap ProjectFilter();
    LockedMap<QString, QString> m_sceneFilter;
    LockedMap<QString, QString> m_firstProjectFilter;
    LockedMap<QString, QString> m_projectFilter;
};
