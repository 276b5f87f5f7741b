#pragma once

// The user centre's scene lists signed in as the demo user on the stand-in: a
// store of the test's own, loaded-scene records written as a finished
// install writes them, installed packages placed where the player looks, and
// every box answered in the user's place.

#include "app/OffThreadJob.h"
#include "data/records/ItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/transfers/TransferTestSupport.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "shell/SignedInHubTest.h"
#include "support/AnsweringAsker.h"
#include "support/ListLoads.h"
#include "widgets/lists/ListTableCore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <json/json.h>

#include <memory>

void VoqInitResources();

class UserCenterScenesTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        cache = MMSCMibSingleton<Cache_DataDriver>::instance();
        store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
        asker = std::make_unique<AnsweringAsker>(0);
        for (const char *key : {"name", "ctg_id", "style_id", "ue4_type"})
            cache->SetLoadedSceneFilter(key, QString());
    }
    void TearDown() override
    {
        WaitForListLoads();
        Settle();
        asker.reset();
        SignedInHubTest::TearDown();
    }

    static void Settle()
    {
        WaitForListLoads();
        // The store's handed-off jobs (the scene counts among them) end,
        // and what they send back arrives.
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // So do the job pool's (a delete's files), and their ends arrive.
        OffThreadJob::WaitForAll();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // A package address on the stand-in's static host.
    QString Uri(int id) const
    {
        return QString("%1/static/scenes/uc_scene_%2.voqvr").arg(QString::fromStdString(server->origin())).arg(id);
    }

    // A loaded-scene record of the signed-in user with its cached scene JSON.
    void Loaded(int id, int status, const QString &uri, const QList<int> &styles = {}, const QString &name = {})
    {
        Json::Value json;
        json["id"] = id;
        json["name"] = (name.isEmpty() ? QString("scene %1").arg(id) : name).toStdString();
        json["ue4Uri"] = uri.toStdString();
        json["pic"] = "";
        json["styles"] = Json::Value(Json::arrayValue);
        for (int style : styles) {
            Json::Value entry;
            entry["id"] = style;
            json["styles"].append(entry);
        }
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(id);
        scene.Set_Name(QString::fromStdString(json["name"].asString()));
        scene.Set_Status(status);
        scene.Set_ExpandJson(Json::FastWriter().write(json));
        ASSERT_TRUE(store->AddLoadedScene(scene));
        cache->CacheItem(scene);
        cache->AddLoadedScene(id);
    }

    // The installed package of the address, where the player's scene folder keeps it.
    QString InstalledPath(const QString &uri) const
    {
        return ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), uri);
    }
    QString DownloadedPath(const QString &uri) const { return hub->GetUE4SceneFilePathFromUrlInDowmloadDir(uri); }

    static bool Touch(const QString &path)
    {
        if (path.isEmpty())
            return false;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("pak") == 3;
    }

    // The signed-in user's loaded-scene ids, unfiltered, newest first.
    QList<int> LoadedIds()
    {
        QMap<int, ListItemDataModel> page;
        int pages = 0;
        cache->QueryLoadedScenes(&page, &pages, 1, 100);
        QList<int> ids;
        for (const ListItemDataModel &item : page)
            ids << item.Get_Id();
        return ids;
    }

    ListItemDataModel LoadedItem(int id)
    {
        QMap<int, ListItemDataModel> page;
        int pages = 0;
        cache->QueryLoadedScenes(&page, &pages, 1, 100);
        for (const ListItemDataModel &item : page) {
            if (item.Get_Id() == id)
                return item;
        }
        return ListItemDataModel();
    }

    QList<int> DownloadingIds()
    {
        QList<int> ids;
        store->GetDownloadingSceneIds(MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId(), ids, true, true);
        return ids;
    }

    Cache_DataDriver *cache = nullptr;
    LocalStoreDataDriver *store = nullptr;
    std::unique_ptr<AnsweringAsker> asker;
};
