#include "data/session/Cache_DataDriver.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/UiHub.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "store/LocalStoreDataDriver.h"

#include <QFile>
#include <QMutexLocker>
#include <QPair>
#include <QPointer>
#include <QRunnable>
#include <QStringList>

#include <atomic>

namespace {

// Handed in before the program's threads start (see SetSceneSource).
std::atomic<Cache_DataDriver::WaitingSceneIds> g_waitingSceneIds{nullptr};
std::atomic<Cache_DataDriver::ScenesByIds> g_scenesByIds{nullptr};

LocalStoreDataDriver *Store()
{
    return MMSCMibSingleton<LocalStoreDataDriver>::instance();
}

int SessionUserId()
{
    return MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
}

// The package address kept with a downloaded scene: "ue4Uri" of its JSON.
QString StoredPackageUri(const std::string &jsonText)
{
    Json::Value json;
    if (!ThisJsonCommon::Parse(jsonText, &json))
        return QString();
    return ThisJsonCommon::GetString(json, "ue4Uri");
}

// An integer member of a server element: null reads 0, another type is refused.
bool ReadIntMember(const Json::Value &element, const char *key, int *out)
{
    const Json::Value &member = ThisJsonCommon::Member(element, key);
    if (member.isNull()) {
        *out = 0;
        return true;
    }
    if (!member.isIntegral() && !member.isBool())
        return false;
    *out = ThisJsonCommon::ToInt(member);
    return true;
}

} // namespace

Cache_DataDriver::Cache_DataDriver() = default;

bool Cache_DataDriver::NextSceneState(int current, const ServerSceneState &server, int *next, bool *deleteFiles)
{
    *deleteFiles = false;
    if (server.status == 1 || server.isDeleted == 1) {
        *next = server.status == 1 ? SceneOffSale : SceneDeleted;
        return true;
    }
    if (server.packageDiffers) {
        *next = ScenePackageChanged;
        *deleteFiles = true;
        return true;
    }
    if (current != SceneCurrent) {
        *next = SceneCurrent;
        return true;
    }
    *next = current;
    return false;
}

// ----- Item cache -----

void Cache_DataDriver::CacheItem(const ItemDataModel &item)
{
    QMutexLocker guard(&m_itemsMutex);
    m_items.insert(item.Get_Id(), item);
}

ItemDataModel Cache_DataDriver::GetItem(int id)
{
    QMutexLocker guard(&m_itemsMutex);
    return m_items.value(id);
}

bool Cache_DataDriver::GetItemJsonText(int id, std::string *out)
{
    QMutexLocker guard(&m_itemsMutex);
    auto it = m_items.constFind(id);
    if (it == m_items.constEnd())
        return false;
    if (out)
        *out = it->Get_ExpandJson();
    return true;
}

void Cache_DataDriver::GetItemGoods(int id, QMap<int, QString> *out)
{
    QMutexLocker guard(&m_itemsMutex);
    auto it = m_items.constFind(id);
    if (it != m_items.constEnd() && out)
        *out = it->Get_Goods();
}

bool Cache_DataDriver::GetItemFileDownloadProp(int id, StringMap *out)
{
    QMutexLocker guard(&m_itemsMutex);
    auto it = m_items.constFind(id);
    if (it == m_items.constEnd())
        return false;
    if (out) {
        out->insert("name", it->Get_Name());
        out->insert("url", it->Get_SkpModel());
        out->insert("pic", it->Get_Thumb());
    }
    return true;
}

ShowItemDataModel Cache_DataDriver::GetShowItem(int id)
{
    ShowItemDataModel row = ShowItemDataModel::FromItemDataModel(GetItem(id));
    QMutexLocker guard(&m_loadedScenesMutex);
    auto it = m_loadedScenes.constFind(id);
    if (it != m_loadedScenes.constEnd()) {
        row.Set_SkpLoaded(it->Get_SkpLoaded() ? 1 : 0);
        row.Set_MaxLoaded(it->Get_MaxLoaded() ? 1 : 0);
        row.Set_Ue4Loaded(it->Get_Ue4Loaded() ? 1 : 0);
    }
    return row;
}

// ----- Downloaded scenes -----

void Cache_DataDriver::CacheLoadedScene(const ItemDataModel &scene)
{
    QMutexLocker guard(&m_loadedScenesMutex);
    m_loadedScenes.insert(scene.Get_Id(), scene);
}

void Cache_DataDriver::AddLoadedScene(int id)
{
    ItemDataModel scene;
    {
        // Lock order: items, then loaded scenes (taken inside CacheLoadedScene).
        QMutexLocker guard(&m_itemsMutex);
        auto it = m_items.constFind(id);
        if (it == m_items.constEnd())
            return;
        scene = *it;
        CacheLoadedScene(scene);
    }
    // Stored on the store's writer thread, for the user signed in now.
    const int userId = SessionUserId();
    Store()->PostJob([scene, userId](LocalStoreDataDriver *store) { store->AddLoadedScene(scene, userId); });
}

void Cache_DataDriver::RemoveLoadedScene(int id)
{
    RemoveLoadedScene(id, nullptr, std::function<void()>());
}

void Cache_DataDriver::RemoveLoadedScene(int id, QObject *context, std::function<void()> removed)
{
    {
        QMutexLocker guard(&m_loadedScenesMutex);
        m_loadedScenes.remove(id);
    }
    // The store's commit is its writer thread's; the reads of the downloaded
    // scenes wait for it, so every list still sees it gone.
    const int userId = SessionUserId();
    if (context && removed) {
        Store()->PostRead(
            context, [id, userId](LocalStoreDataDriver *store) { return store->RemoveLoadedScene(id, userId); },
            [removed](bool) { removed(); });
    } else {
        Store()->PostJob([id, userId](LocalStoreDataDriver *store) { store->RemoveLoadedScene(id, userId); });
    }
    UpdateSceneCounts();
}

bool Cache_DataDriver::IsSceneLoaded(int id)
{
    QMutexLocker guard(&m_loadedScenesMutex);
    return m_loadedScenes.contains(id);
}

QMap<int, ItemDataModel> Cache_DataDriver::GetLoadedScenes()
{
    QMutexLocker guard(&m_loadedScenesMutex);
    return m_loadedScenes;
}

void Cache_DataDriver::DeleteScenePackageFiles(int sceneId, const QString &storedUri)
{
    if (UiHub *hub = UiHub::Instance())
        hub->RemoveScenePackageFiles(sceneId, storedUri);
}

void Cache_DataDriver::SetSceneSource(WaitingSceneIds waiting, ScenesByIds byIds)
{
    g_waitingSceneIds.store(waiting, std::memory_order_release);
    g_scenesByIds.store(byIds, std::memory_order_release);
}

// What a sign-in's look at the downloaded scenes found: the scenes with their
// states as the server's records set them, those whose state changed (to be
// written), and those whose package changed (their old files to go).
struct Cache_DataDriver::SceneStates
{
    QMap<int, ItemDataModel> local;
    QList<ItemDataModel> changed;
    QList<QPair<int, QString>> oldPackages;  // scene id, the package address it was downloaded from
};

Cache_DataDriver::SceneStates Cache_DataDriver::ReadSceneStates(const QMap<int, ItemDataModel> &local,
                                                                const QString &downloadFolder)
{
    SceneStates states;
    states.local = local;
    QStringList ids;
    for (auto it = local.constBegin(); it != local.constEnd(); ++it)
        ids << QString::number(it.key());
    std::string reply;
    const ScenesByIds byIds = g_scenesByIds.load(std::memory_order_acquire);
    if (!ids.isEmpty() && byIds)
        byIds(ids, &reply);

    Json::Value root;
    const bool answered = ThisJsonCommon::Parse(reply, &root) && ThisJsonCommon::GetBool(root, "success")
                          && ThisJsonCommon::Member(root, "result").isArray();
    if (!answered)
        return states;
    const Json::Value &result = root["result"];
    for (Json::ArrayIndex i = 0; i < result.size(); ++i) {
        const Json::Value &element = result[i];
        int id = 0;
        ServerSceneState server;
        const Json::Value &uri = ThisJsonCommon::Member(element, "ue4Uri");
        if (!element.isObject() || !ReadIntMember(element, "id", &id) || !ReadIntMember(element, "status", &server.status)
            || !ReadIntMember(element, "isDeleted", &server.isDeleted) || !(uri.isNull() || uri.isString())) {
            MMSCMibSingleton<FileLogger>::instance()->Log("Cache_DataDriver::LoadLocalScenes: malformed scene refused",
                                                          FileLogger::Warn);
            continue;
        }
        // Only the scenes asked about get a state.
        auto found = states.local.find(id);
        if (found == states.local.end())
            continue;
        const QString storedUri = StoredPackageUri(found->Get_ExpandJson());
        const QString serverUri = ThisJsonCommon::ToString(uri);
        // A record that names no package says nothing about the package:
        // the user's downloaded files are not deleted for a missing field.
        if (serverUri.isEmpty() && server.status != 1 && server.isDeleted != 1) {
            MMSCMibSingleton<FileLogger>::instance()->Log(
                "Cache_DataDriver::LoadLocalScenes: scene without a package address left as it was", FileLogger::Warn);
            continue;
        }
        server.packageDiffers = ScenePlayerPaths::InstalledPackage(downloadFolder, serverUri)
                                != ScenePlayerPaths::InstalledPackage(downloadFolder, storedUri);
        int next = 0;
        bool deleteFiles = false;
        if (!NextSceneState(found->Get_Status(), server, &next, &deleteFiles))
            continue;
        found->Set_Status(next);
        states.changed << *found;
        if (deleteFiles)
            states.oldPackages << qMakePair(id, storedUri);
    }
    return states;
}

void Cache_DataDriver::ApplyLocalScenes(const QMap<int, ItemDataModel> &local, const QMap<int, ItemDataModel> &cached)
{
    {
        QMutexLocker guard(&m_loadedScenesMutex);
        m_loadedScenes = local;
    }
    {
        // The stored scenes go over the server's records the request cached.
        QMutexLocker guard(&m_itemsMutex);
        for (auto it = cached.constBegin(); it != cached.constEnd(); ++it)
            m_items.insert(it.key(), it.value());
    }
    emit signal_LoadedScenesApplied();
}

bool Cache_DataDriver::IsCurrentLoad(quint64 load, int userId) const
{
    return load == m_localScenesLoad.load() && SessionUserId() == userId;
}

void Cache_DataDriver::LoadLocalScenes(int userId, QList<int> *resume)
{
    ++m_localScenesLoad;
    if (resume) {
        const WaitingSceneIds waiting = g_waitingSceneIds.load(std::memory_order_acquire);
        *resume = waiting ? waiting() : QList<int>();
    }
    LocalStoreDataDriver *store = Store();
    QMap<int, ItemDataModel> local;
    store->GetLoadedScenes(userId, local);
    UiHub *hub = UiHub::Instance();
    const SceneStates states = ReadSceneStates(local, hub ? hub->GetModelDownloadDir() : QString());
    for (const ItemDataModel &scene : states.changed)
        store->AddLoadedScene(scene);
    for (const auto &old : states.oldPackages)
        DeleteScenePackageFiles(old.first, old.second);
    QMap<int, ItemDataModel> cached;
    store->GetCacheScenes(cached);
    ApplyLocalScenes(states.local, cached);
}

void Cache_DataDriver::LoadLocalScenes(int userId, QObject *context, LocalScenesLoaded loaded)
{
    const quint64 load = ++m_localScenesLoad;
    // Taken now, as the blocking form takes them: the transfer history's memory.
    const WaitingSceneIds waiting = g_waitingSceneIds.load(std::memory_order_acquire);
    const QList<int> resume = waiting ? waiting() : QList<int>();
    UiHub *hub = UiHub::Instance();
    const QString downloadFolder = hub ? hub->GetModelDownloadDir() : QString();
    const QPointer<Cache_DataDriver> self(this);

    // The end, on context's thread: the changed states written (on the
    // writer thread), the old packages' files removed (on a pool thread),
    // the scenes set in memory, and the caller told.
    auto apply = [self, load, userId, resume, loaded](const SceneStates &states,
                                                      const QMap<int, ItemDataModel> &cached) {
        if (!self || !self->IsCurrentLoad(load, userId))
            return;
        if (!states.changed.isEmpty()) {
            Store()->PostJob([changed = states.changed, userId](LocalStoreDataDriver *store) {
                for (const ItemDataModel &scene : changed)
                    store->AddLoadedScene(scene, userId);
            });
        }
        for (const auto &old : states.oldPackages)
            DeleteScenePackageFiles(old.first, old.second);
        self->ApplyLocalScenes(states.local, cached);
        if (loaded)
            loaded(resume);
    };

    struct Stored
    {
        QMap<int, ItemDataModel> loaded;
        QMap<int, ItemDataModel> cached;
    };
    Store()->PostRead(
        context,
        [userId](LocalStoreDataDriver *store) {
            Stored stored;
            store->GetLoadedScenes(userId, stored.loaded);
            store->GetCacheScenes(stored.cached);
            return stored;
        },
        [self, load, userId, context, downloadFolder, apply](const Stored &stored) {
            if (!self || !self->IsCurrentLoad(load, userId))
                return;
            // Nothing to ask the server about: no request, no pool thread.
            if (stored.loaded.isEmpty() || !g_scenesByIds.load(std::memory_order_acquire)) {
                SceneStates states;
                states.local = stored.loaded;
                apply(states, stored.cached);
                return;
            }
            // The request and the reading of its answer on a pool thread.
            OffThreadJob::Run(
                context, [local = stored.loaded, downloadFolder] { return ReadSceneStates(local, downloadFolder); },
                [apply, cached = stored.cached](const SceneStates &states) { apply(states, cached); });
        });
}

void Cache_DataDriver::UpdateSceneCounts()
{
    // Counted on the store's writer thread, after the writes handed off
    // before; the page hears of them on the GUI thread.
    UiHub *hub = UiHub::Instance();
    if (!hub)
        return;
    const int userId = SessionUserId();
    Store()->PostRead(
        hub,
        [userId](LocalStoreDataDriver *store) {
            int loaded = 0;
            int downloading = 0;
            store->CountScenes(userId, loaded, downloading);
            return QString("%1,%2").arg(loaded).arg(downloading);
        },
        [hub](const QString &counts) { hub->Slot_GenericReloadUIByKeyName("UserCenterPageSceneLib/LoadNum", counts); });
}

// ----- Paged scene lists -----

StringMap Cache_DataDriver::SceneFilter()
{
    return m_sceneFilter.Copy();
}

StringMap Cache_DataDriver::ProjectFilter()
{
    return m_projectFilter.Copy();
}

void Cache_DataDriver::SetLoadedSceneFilter(const QString &key, const QString &value)
{
    m_sceneFilter.Insert(key, value);
}

void Cache_DataDriver::SetDownloadingSceneFilter(const QString &key, const QString &value)
{
    m_sceneFilter.Insert(key, value);
}

bool Cache_DataDriver::QueryLoadedScenes(QMap<int, ListItemDataModel> *out, int *pageCount, int page, int pageSize)
{
    if (!out || !pageCount)
        return false;
    return Store()->QueryLoadedScenes(SessionUserId(), SceneFilter(), *out, *pageCount, page, pageSize);
}

bool Cache_DataDriver::QueryDownloadingScenes(QMap<int, TransferDataModel> *out, int *pageCount, int page, int pageSize)
{
    if (!out || !pageCount)
        return false;
    return Store()->QueryDownloadingScenes(SessionUserId(), SceneFilter(), *out, *pageCount, page, pageSize);
}

void Cache_DataDriver::SetMyProjectFilter(const QString &key, const QString &value)
{
    m_firstProjectFilter.Insert(key, value);
}

void Cache_DataDriver::SetMyProjectStyleFilter(const QString &key, const QString &value)
{
    m_projectFilter.Insert(key, value);
}

bool Cache_DataDriver::QueryMyProjectScenes(QMap<int, ListItemDataModel> *out, int *pageCount, int page, int pageSize)
{
    if (!out || !pageCount)
        return false;
    const QString account = MMSCMibSingleton<Login2_DataDriver>::instance()->GetAccount();
    return Store()->QueryMyProjectScenes(account, ProjectFilter(), *out, *pageCount, page, pageSize);
}

// ----- Transfer states -----

void Cache_DataDriver::AddLoadingModelFile(int id)
{
    m_loadingModelFiles.Insert(id, id);
}

void Cache_DataDriver::RemoveLoadingModelFile(int id)
{
    m_loadingModelFiles.Remove(id);
}

bool Cache_DataDriver::IsModelFileLoading(int id)
{
    return m_loadingModelFiles.Contains(id);
}

void Cache_DataDriver::AddDownloadingProjectId(int id)
{
    m_downloadingProjects.Insert(id, id);
}

void Cache_DataDriver::RemoveDownloadingProjectId(int id)
{
    m_downloadingProjects.Remove(id);
    emit signal_DeleteDownloadingProjectId(id);
}

bool Cache_DataDriver::IsProjectDownloading(int id)
{
    return m_downloadingProjects.Contains(id);
}

void Cache_DataDriver::AddUploadingComponentId(int id)
{
    m_uploadingComponents.Insert(id, id);
}

void Cache_DataDriver::RemoveUploadingComponentId(int id)
{
    m_uploadingComponents.Remove(id);
    emit signal_DeleteUploadingComponentId(id);
}

bool Cache_DataDriver::IsComponentUploading(int id)
{
    return m_uploadingComponents.Contains(id);
}

// ----- Collected items -----

void Cache_DataDriver::SetCollectedItemIds(const QMap<QPair<int, int>, int> &items)
{
    m_collectedItems.Assign(items);
}

void Cache_DataDriver::AddCollectedItemId(int contentType, int objectId)
{
    m_collectedItems.Insert(qMakePair(contentType, objectId), objectId);
}

void Cache_DataDriver::RemoveCollectedItemId(int contentType, int objectId)
{
    m_collectedItems.Remove(qMakePair(contentType, objectId));
}

bool Cache_DataDriver::IsItemCollected(int contentType, int objectId)
{
    return m_collectedItems.Contains(qMakePair(contentType, objectId));
}

// ----- Category attributes -----

void Cache_DataDriver::SetCategoryAttributes(int categoryId, const QMap<int, AttributeDataModel> &attributes)
{
    m_categoryAttributes.Insert(categoryId, attributes);
}

bool Cache_DataDriver::GetCategoryAttributes(int categoryId, QMap<int, AttributeDataModel> *out)
{
    return m_categoryAttributes.Find(categoryId, out);
}

// ----- Choices -----

void Cache_DataDriver::SetModelType(int type)
{
    Store()->ModelType(type, false);
    m_modelType = type;
}

int Cache_DataDriver::LoadModelType(int *out)
{
    int stored = 0;
    Store()->ModelType(stored, true);
    m_modelType = stored > 0 ? stored : -1;
    if (out)
        *out = m_modelType;
    return m_modelType;
}

void Cache_DataDriver::SetClickedTag(int tagId, const QString &tagName, QWidget *origin)
{
    m_clickedTagId = tagId;
    m_clickedTagName = tagName;
    m_clickedTagOrigin = origin;
}

void Cache_DataDriver::SetIntValue(int key, int value)
{
    m_spare.Insert(key, value);
}

int Cache_DataDriver::GetIntValue(int key)
{
    return m_spare.Get(key, 0);
}

#include "moc_Cache_DataDriver.cpp"
