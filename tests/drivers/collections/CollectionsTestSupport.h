/*
 * Prepares a signed-in session against a simulated server and gives the test its own collections
 * driver to act on. SetUp signs in first, then takes the singletons, starts recording tray
 * messages, creates the driver and empties the simulated albums and the request record. A test
 * plants server state through With, AddAlbum and AddModel, calls the driver, and then checks the
 * recorded requests and the tray texts. TearDown destroys the driver before the base class goes.
 */
#pragma once

#include "data/session/Cache_DataDriver.h"
#include "data/transfers/TransferTestSupport.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "platform-sim/CollectionState.h"
#include "shell/UiDriverManager.h"
#include "support/SignedInDemoTest.h"
#include "support/SimFaults.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

// The signed-in demo designer with a record of the task tray's bubbles and a
// collections driver of the test's own.
class CollectionsTest : public SignedInDemoTest
{
protected:
    void BeforeSignIn() override { ASSERT_TRUE(QDir().mkpath(AppDir + "etc")); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInDemoTest::SetUp());
        cache = MMSCMibSingleton<Cache_DataDriver>::instance();
        // The cache is a singleton that outlives the test, so an album chosen by an earlier test
        // would otherwise steer this one.
        cache->SetCurrentAlbumId(0);
        cache->SetCollectedItemIds({});
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        // Bubbles under another title are dropped. The lambda holds this while the hub lives on,
        // so the connection is kept for TearDown to cut.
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
        // Cleared last, so that requests sent while signing in or creating the driver do not count
        // in a test.
        Sim().clearRequests();
    }

    void TearDown() override
    {
        driver.reset();
        QObject::disconnect(trayConnection);
        // The picker is static and may capture a test's locals by reference, so it must not
        // survive the test.
        Voq_UserCollections_DataDriver::SetFilePicker(nullptr);
        // Still null when the base SetUp failed, because TearDown runs even then.
        if (cache) {
            cache->SetCurrentAlbumId(0);
            cache->SetCollectedItemIds({});
        }
        SignedInDemoTest::TearDown();
    }

    sim::PlatformSim &Sim() { return server->sim(); }

    // Runs f on the stand-in's collections under its lock.
    template <class F>
    auto With(F f)
    {
        // The lock is held until f has returned, and the plain auto return type makes the result a
        // copy.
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
            // Keeps the next free id above the planted one: after id 5 it is at least 6.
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
    bool WaitForQueue() { return WaitUntil([this] { return !driver->IsUploadTimerRunning(); }); }

    Cache_DataDriver *cache = nullptr;
    UiDriverManager *hub = nullptr;
    QMetaObject::Connection trayConnection;
    QStringList tray;
    std::unique_ptr<Voq_UserCollections_DataDriver> driver;
};
