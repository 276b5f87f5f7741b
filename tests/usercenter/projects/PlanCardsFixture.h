#pragma once

// A signed-in hub (demo user 1001 on the stand-in) with the sibling tool's
// cache folder in the test's HOME (a fake registry), the notice bubble and
// tray bubbles recorded, and helpers for the tool's projects and the
// player's saved plans.

#include "data/net/ThisJsonCommon.h"
#include "data/records/ListItemDataModel.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "engine/VRFrandle_Caller.h"
#include "platform/Registry.h"
#include "shell/SignedInHubTest.h"
#include "store/LocalStoreDataDriver.h"
#include "support/NoticeRecorder.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QObject>

#include <memory>

#include <json/value.h>

class PlanCardsTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        Registry::SetCurrent(&registry);
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        hub->RegisterUi(&notice, UiDriverManager::UiActionNotice);
        QObject::connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble, &context,
                         [this](int, QString, QString message, QString) { bubbles << message; });
        driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
        tool = MMSCMibSingleton<VRFrandle_Caller>::instance();
    }
    void TearDown() override
    {
        hub->RegisterUi(nullptr, UiDriverManager::UiActionNotice);
        SignedInHubTest::TearDown();
        Registry::SetCurrent(nullptr);
    }

    // The tool's projects of the user, then the materials of a project's plans.
    void ListProjects(int materialsOfProject = 0)
    {
        QMap<int, ListItemDataModel> rows;
        int pages = 0;
        ASSERT_TRUE(driver->ApiGetMyCustomProjectList(rows, &pages, 1, 10));
        if (materialsOfProject == 0)
            return;
        QStringList ids;
        for (const ListItemDataModel &plan : PlansOf(materialsOfProject)) {
            const QString materials = ThisJsonCommon::GetString(plan.GetValue(), "materials");
            if (!materials.isEmpty())
                ids << materials;
        }
        ASSERT_TRUE(driver->ApiGetMaterialsByIds(ids.join(',')));
    }
    // The project's plans as the custom plan page lists them, by plan id.
    QMap<int, ListItemDataModel> PlansOf(int projectId)
    {
        QMap<int, ListItemDataModel> rows;
        int pages = 0;
        driver->GetCustomProjectPlanRows(projectId, rows, &pages, 1);
        QMap<int, ListItemDataModel> byId;
        for (const ListItemDataModel &row : rows)
            byId.insert(row.Get_Id(), row);
        return byId;
    }
    QString Cache() const { return tool->GetCachePath(); }
    // The folder of a tool material's file, and the file itself ("<id>.zip").
    QString MaterialFile(int id, int category) const
    {
        return tool->GetResourceDirByType(category) + QString::number(id) + ".zip";
    }
    static void Touch(const QString &path, const QByteArray &bytes = "x")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A plan the scene player saved, stored for the signed-in account; its row id.
    int SavePlayerPlan(const Json::Value &plan)
    {
        LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
        EXPECT_TRUE(store->SaveLoadedScene(plan));
        QMap<int, ListItemDataModel> rows;
        int pages = 0;
        store->QueryMyProjectScenes(l2->GetAccount(), {}, rows, pages, 1, 100);
        int newest = 0;
        for (const ListItemDataModel &row : rows)
            newest = qMax(newest, row.Get_Id());
        return newest;
    }
    int Hits(const std::string &path) { return server->sim().hits(path); }
    // Every job handed to the store's writer so far has run and its answer
    // has reached this thread (the answers come in the order of the jobs).
    bool StoreAnswered()
    {
        auto answered = std::make_shared<bool>(false);
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostRead(
            &context, [](LocalStoreDataDriver *) { return true; }, [answered](bool) { *answered = true; });
        return WaitUntil([answered] { return *answered; });
    }

    FakeRegistry registry;
    NoticeRecorder notice;
    QStringList bubbles;
    QObject context;
    Voq_VR_DataDriver *driver = nullptr;
    VRFrandle_Caller *tool = nullptr;
};
