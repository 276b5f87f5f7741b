#pragma once

#include "app/AppPaths.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/transfers/TransferTestSupport.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "platform/MachineIdentity.h"
#include "platform-sim/CollectionState.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/SimFaults.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

// The demo designer (id 1001) signed in to both services of the stand-in, a
// program folder of the test's own, the transfer history and the store in
// the test's data folder, a record of the task tray's bubbles, and a
// collections driver of the test's own.
class CollectionsTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        MachineIdentity::SetSource(std::make_shared<FakeMachineIdentitySource>());
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        AppDir = home.path() + "/program/";
        ASSERT_TRUE(QDir().mkpath(AppDir + "etc"));
        l2 = MMSCMibSingleton<Login2_DataDriver>::instance();
        l1 = MMSCMibSingleton<Login_DataDriver>::instance();
        ASSERT_TRUE(l2->DoLogin("demo", "demo123"));
        ASSERT_TRUE(l1->DoLogin(l2->GetName(), "demo123"));
        history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
        history->Init();
        ASSERT_TRUE(history->LoadTransferHistory());
        cache = MMSCMibSingleton<Cache_DataDriver>::instance();
        cache->SetCurrentAlbumId(0);
        cache->SetCollectedItemIds({});
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        trayConnection = QObject::connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble,
                                          [this](int, QString title, QString message, QString) {
                                              if (title == QStringLiteral("Quorvan云设计_我的任务:"))
                                                  tray << message;
                                          });
        driver = std::make_unique<Voq_UserCollections_DataDriver>();
        // The demo's models and hot tags stay; its albums would only be in the way.
        {
            std::lock_guard<std::recursive_mutex> guard(Sim().lock());
            Sim().area<sim::CollectionState>().albums.clear();
            Sim().area<sim::CollectionState>().entries.clear();
        }
        Sim().clearRequests();
    }

    void TearDown() override
    {
        driver.reset();
        QObject::disconnect(trayConnection);
        Voq_UserCollections_DataDriver::SetFilePicker(nullptr);
        cache->SetCurrentAlbumId(0);
        cache->SetCollectedItemIds({});
        l1->ClearSession();
        l2->ClearSession();
        // The history is process-wide: the next test finds it empty, numbering
        // from 1 (nobody signed in, so no record is read back).
        history->LoadTransferHistory();
        history->Init();
        AppDir.clear();
        DemoPlatformTest::TearDown();
        MachineIdentity::SetSource(nullptr);
    }

    sim::PlatformSim &Sim() { return server->sim(); }

    // Runs f on the stand-in's collections under its lock.
    template <class F>
    auto With(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(Sim().lock());
        return f(Sim().area<sim::CollectionState>());
    }

    // An album of the demo designer with the given id.
    void AddAlbum(int id, const std::string &title, std::vector<std::string> tags = {})
    {
        With([&](sim::CollectionState &s) {
            sim::SimAlbum album;
            album.id = id;
            album.userId = 1001;
            album.title = title;
            album.tags = tags;
            for (const std::string &tag : tags)
                s.tagId(tag);
            s.albums[id] = album;
            s.nextAlbumId = std::max(s.nextAlbumId, id + 1);
        });
    }

    // A model of the demo designer's; its files below "/static/upload/".
    int AddModel(int id, const std::string &name, const std::string &md5, const std::string &skp = "m.skp")
    {
        return With([&](sim::CollectionState &s) {
            sim::SimModel model;
            model.id = id;
            model.userId = 1001;
            model.name = name;
            model.md5 = md5;
            model.mediaUrl = "/static/upload/";
            model.thumb200 = "t200.png";
            model.thumb800 = "t800.png";
            model.skpModel = skp;
            model.maxModel = "m.max";
            return s.addModel(model).id;
        });
    }

    std::vector<sim::RecordedRequest> Requests(const std::string &path) { return Sim().requestsTo(path); }
    sim::RecordedRequest Last()
    {
        const auto all = Sim().requests();
        return all.empty() ? sim::RecordedRequest() : all.back();
    }

    // Runs the event loop until the upload queue's timer has stopped.
    bool WaitForQueue() { return transfertest::SpinUntil([this] { return !driver->IsUploadTimerRunning(); }); }

    Login2_DataDriver *l2 = nullptr;
    Login_DataDriver *l1 = nullptr;
    TransferHistory_DataDriver *history = nullptr;
    Cache_DataDriver *cache = nullptr;
    UiDriverManager *hub = nullptr;
    QMetaObject::Connection trayConnection;
    QStringList tray;
    std::unique_ptr<Voq_UserCollections_DataDriver> driver;
};
