#pragma once

#include "app/AppPaths.h"
#include "drivers/AllDataDriverManager.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/transfers/TransferTestSupport.h"
#include "drivers/projects/Voq_UserProject_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "platform-sim/ProjectState.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/QStringPrinter.h"
#include "support/SimFaults.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The demo designer (id 1001) signed in to both services of the stand-in, the
// store and the transfer history in the test's data folder, the task tray's
// bubbles and the task queue's requests recorded, and a project driver of the
// test's own. The stand-in starts without projects.
class ProjectsTest : public DemoPlatformTest
{
protected:
    static constexpr int kDemoId = 1001;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        l2 = MMSCMibSingleton<Login2_DataDriver>::instance();
        l1 = MMSCMibSingleton<Login_DataDriver>::instance();
        ASSERT_TRUE(l2->DoLogin("demo", "demo123"));
        ASSERT_TRUE(l1->DoLogin(l2->GetName(), "demo123"));
        history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
        history->Init();
        ASSERT_TRUE(history->LoadTransferHistory());
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        queue = MMSCMibSingleton<AllDataDriverManager>::instance();
        context = std::make_unique<QObject>();
        QObject::connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble, context.get(),
                         [this](int type, QString title, QString message, QString other) {
                             if (type == 1 && title == QStringLiteral("Quorvan云设计_我的任务:") && other.isEmpty())
                                 tray << message;
                         });
        // The hub's task requests reach the queue as start-up connects them.
        QObject::connect(hub, &UiDriverManager::signal_data_driver_need_refresh_from_ui, context.get(),
                         [this](int code, bool first) { queue->slot_data_refresh_request_from_ui(code, first); });
        {
            std::lock_guard<std::recursive_mutex> guard(Sim().lock());
            Sim().area<sim::ProjectState>() = sim::ProjectState();
        }
        driver = std::make_unique<Voq_UserProject_DataDriver>();
        Sim().clearRequests();
    }

    void TearDown() override
    {
        driver.reset();
        context.reset();
        // Nothing of this test's stays queued for the next one.
        StringMap args;
        queue->TakeTaskArgs(AllDataDriverManager::TaskProjectFromSkPlugin, &args);
        while (!queue->QueuedCodes().isEmpty())
            queue->RunNextTask();
        Voq_UserProject_DataDriver::SetFilePicker(nullptr);
        Voq_UserProject_DataDriver::SetFolderPicker(nullptr);
        CloseInspector();
        l1->ClearSession();
        l2->ClearSession();
        // The history is process-wide: the next test finds it empty, numbering
        // from 1 (nobody signed in, so no record is read back).
        history->LoadTransferHistory();
        history->Init();
        // Loop downloaders that finished release themselves later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DemoPlatformTest::TearDown();
    }

    sim::PlatformSim &Sim() { return server->sim(); }

    // Runs f on the stand-in's projects under its lock.
    template <class F>
    auto With(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(Sim().lock());
        return f(Sim().area<sim::ProjectState>());
    }

    void AddProject(int id, const std::string &title, int status = 0, int owner = kDemoId)
    {
        With([&](sim::ProjectState &s) {
            sim::SimProject p;
            p.id = id;
            p.userId = owner;
            p.title = title;
            p.brief = "brief of " + title;
            p.status = status;
            s.projects[id] = p;
            s.nextProjectId = std::max(s.nextProjectId, id + 1);
        });
    }

    void AddComponent(int id, int projectId, const std::string &title, int isMain)
    {
        With([&](sim::ProjectState &s) {
            sim::SimComponent c;
            c.id = id;
            c.projectId = projectId;
            c.userId = kDemoId;
            c.title = title;
            c.isMain = isMain;
            s.components[id] = c;
            s.nextComponentId = std::max(s.nextComponentId, id + 1);
        });
    }

    // A version whose files are stored as "<name>.skp" and "<name>.jpeg"
    // below "prj/<component>/".
    sim::SimSkpVersion AddVersion(int componentId, const std::string &name, const std::string &bytes, int isDefault)
    {
        const std::string folder = "prj/" + std::to_string(componentId) + "/";
        return sim::addProjectVersion(Sim(), componentId, folder + name + ".skp", bytes, folder + name + ".jpeg",
                                      "picture of " + name, isDefault);
    }

    void SetBizUser(bool on)
    {
        With([&](sim::ProjectState &s) {
            if (on)
                s.bizUsers.insert(kDemoId);
            else
                s.bizUsers.erase(kDemoId);
        });
    }

    std::vector<sim::RecordedRequest> Requests() { return Sim().requests(); }
    std::vector<sim::RecordedRequest> Requests(const std::string &path) { return Sim().requestsTo(path); }
    // "METHOD target" of every request so far.
    QStringList Targets()
    {
        QStringList all;
        for (const sim::RecordedRequest &r : Sim().requests())
            all << QString::fromStdString(r.method + " " + r.target);
        return all;
    }

    // Files fetched from the static host's upload folder, in order.
    QStringList Fetched()
    {
        QStringList files;
        const std::string root = "/static/client/upload/";
        for (const sim::RecordedRequest &r : Sim().requests()) {
            if (r.path.rfind(root, 0) == 0)
                files << QString::fromStdString(r.path.substr(root.size()));
        }
        return files;
    }

    // What really reached the database, through a connection of its own.
    std::vector<QVariantList> Rows(const QString &sql)
    {
        if (!inspector.isOpen()) {
            inspector = QSqlDatabase::addDatabase("QSQLITE", "projects-inspect");
            inspector.setDatabaseName(UserDataDir + "u");
            EXPECT_TRUE(inspector.open());
        }
        std::vector<QVariantList> rows;
        QSqlQuery query(inspector);
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            rows.push_back(row);
        }
        return rows;
    }

    void CloseInspector()
    {
        if (!inspector.isValid())
            return;
        inspector.close();
        inspector = QSqlDatabase();
        QSqlDatabase::removeDatabase("projects-inspect");
    }

    // The transfer records, by record id.
    QMap<int, TransferDataModel> Records()
    {
        QMap<int, TransferDataModel> records;
        history->GetTransferRecords(&records);
        return records;
    }

    Login2_DataDriver *l2 = nullptr;
    Login_DataDriver *l1 = nullptr;
    TransferHistory_DataDriver *history = nullptr;
    UiDriverManager *hub = nullptr;
    AllDataDriverManager *queue = nullptr;
    std::unique_ptr<QObject> context;
    QStringList tray;
    std::unique_ptr<Voq_UserProject_DataDriver> driver;
    QSqlDatabase inspector;
};
