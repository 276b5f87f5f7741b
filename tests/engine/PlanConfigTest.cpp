// Plan configurations of scenes made in the sibling tool and of standard
// scenes: fetched from the stand-in when the package download has ended, kept
// as plan files, turned into the scene material list on the VR data
// driver's blackboard, whose missing files the scene's downloader fetches.
#include "engine/BridgeFixture.h"

#include "app/OffThreadJob.h"
#include "data/net/ThisJsonCommon.h"
#include "data/records/ItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "data/transfers/TransferTestSupport.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "engine/VRFrandle_Caller.h"
#include "platform-sim/FileRoutes.h"
#include "support/SimFaults.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QFileInfo>

#include <httplib.h>

namespace {

Json::Value Object(const char *text)
{
    Json::Value v;
    EXPECT_TRUE(ThisJsonCommon::Parse(std::string(text), &v)) << text;
    return v;
}

std::string CompactJson(const Json::Value &v)
{
    return ThisJsonCommon::Compact(v);
}

std::string Base64(const std::string &text)
{
    return QByteArray::fromStdString(text).toBase64().toStdString();
}

class PlanConfigTest : public BridgeTest
{
protected:
    // The count of the configuration's material files, as the worker's
    // answer gives it.
    UE4_Caller::SceneMaterialCount Counted(const QString &configRef)
    {
        bool answered = false;
        UE4_Caller::SceneMaterialCount count;
        caller->CountSceneMaterials(&context, configRef, [&](const UE4_Caller::SceneMaterialCount &c) {
            answered = true;
            count = c;
        });
        EXPECT_TRUE(WaitUntil([&] { return answered; }));
        return count;
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BridgeTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(SignInBoth());
        QObject::connect(caller, &UE4_Caller::signalSceneConfigFinishedInstall, &context,
                         [this](QString path) { configs << QFileInfo(path).fileName(); });
    }

    void TearDown() override
    {
        // The scenes' downloaders end by themselves (files that fail are given
        // up after their attempts); none may outlive the test's folders.
        EXPECT_TRUE(WaitUntil(
            [] { return !MMSCMibSingleton<AloneDownloaderManager>::instance()->ContainsKeyPart("NB_MAT_"); },
            60000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BridgeTest::TearDown();
    }

    std::string Origin() const { return server->origin(); }

    // The scene's record in the item cache and the end of its package
    // download, as the hub reports it.
    void PackageArrived(int id, int source, const std::string &configPath)
    {
        Json::Value scene(Json::objectValue);
        scene["id"] = id;
        scene["source"] = source;
        scene["configUrl"] = Origin() + configPath;
        scene["ue4Uri"] = Origin() + "/static/scenes/scene_" + std::to_string(id) + "_v1.voqvr";
        ItemDataModel item;
        item.Set_Kind(1);
        item.Set_Id(id);
        item.Set_ExpandJson(CompactJson(scene));
        MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(item);
        emit hub->signals_ItemDownloadFinished(id, true);
    }

    // A configuration of the test's own at /static/plans/<name>.
    void Serve(const std::string &name, const std::string &bytes)
    {
        sim::putStaticFile(server->sim(), "/static/plans/" + name, bytes);
    }

    Json::Value MatList(const QString &name)
    {
        return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetJson(UE4_Caller::kSceneMatGroup, "NB_MAT_" + name);
    }

    static QStringList Targets(const Json::Value &list)
    {
        QStringList targets;
        for (const Json::Value &e : list)
            targets << QString::fromStdString(e["targetfile"].asString());
        return targets;
    }

    QString PlanFile(const char *folder, const QString &name) const { return root + folder + "/planConfig/" + name; }
    QString Mat(const QString &file) const { return root + "nbEngine/WindowsNoEditor/Nimbrel/Content/download/" + file; }

    bool Registered(const QString &name)
    {
        return MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains("NB_MAT_" + name);
    }

    QObject context;
    QStringList configs;
};

TEST_F(PlanConfigTest, AStandardSceneGetsItsPlanFilesItsListAndItsFiles)
{
    httplib::Client web("127.0.0.1", server->sim().port());
    const Json::Value config = Object(web.Get("/static/plans/std_21.json")->body.c_str());
    PackageArrived(21, 3, "/static/plans/std_21.json");
    ASSERT_TRUE(WaitUntil([&] { return configs.contains("std_21.json"); }));
    EXPECT_EQ(ReadBytes(PlanFile("NB", "std_21.json")).toStdString(), config["NB"].asString());
    EXPECT_EQ(ReadBytes(PlanFile("FR", "std_21.json")),
              QByteArray::fromBase64(QByteArray::fromStdString(config["FR"].asString())));

    // The sibling tool's materials and light texture first, then the standard
    // materials and meshes.
    VRFrandle_Caller *tool = MMSCMibSingleton<VRFrandle_Caller>::instance();
    const QStringList expected{tool->GetResourceDirByType(3) + "12.zip",
                               tool->GetFRCacheDir() + "common/resourceLib/ue4exe//15.zip",
                               tool->GetResourceDirByType(3) + "77.ies",
                               Mat("matPath/Mat_201.png"),
                               Mat("matPath/Mat_202.jpg?v=3"),
                               Mat("meshPath/Mesh_301.fbx"),
                               Mat("meshPath/Mesh_302.FBX")};
    const Json::Value list = MatList("std_21.json");
    EXPECT_EQ(Targets(list), expected);
    EXPECT_EQ(list[0]["versionNo"].asString(), "1.0");
    EXPECT_EQ(list[3]["name"].asString(), "材质201");

    // One downloader under the scene's key fetches them and leaves.
    EXPECT_TRUE(Registered("std_21.json"));
    ASSERT_TRUE(WaitUntil([&] { return !Registered("std_21.json"); }, 60000));
    for (const QString &target : expected)
        EXPECT_TRUE(QFileInfo(target).isFile()) << target.toStdString();
    const UE4_Caller::SceneMaterialCount count = Counted("anything/std_21.json");
    EXPECT_EQ(count.present, 7);
    EXPECT_EQ(count.total, 7);
    EXPECT_TRUE(count.firstMissing.isNull());
}

// The plan files live in the download folder, which may be a slow or
// network disk: a worker removes, reads and writes them. With the job pool
// held, a package's end leaves the old plan as it was and asks for nothing
// yet (the old plan goes before the new one is fetched); once the pool runs,
// the new plan is written and its list built.
TEST_F(PlanConfigTest, ThePlanFilesAreRemovedReadAndWrittenByAWorker)
{
    const QString plan = PlanFile("NB", "std_21.json");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(plan).absolutePath()));
    {
        QFile old(plan);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier plan");
    }
    httplib::Client web("127.0.0.1", server->sim().port());
    const Json::Value config = Object(web.Get("/static/plans/std_21.json")->body.c_str());
    const size_t asked = server->sim().requestsTo("/static/plans/std_21.json").size();
    {
        transfertest::PoolHold hold;
        PackageArrived(21, 3, "/static/plans/std_21.json");
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(ReadBytes(plan), QByteArray("an earlier plan"));
        EXPECT_EQ(server->sim().requestsTo("/static/plans/std_21.json").size(), asked);
        EXPECT_TRUE(configs.isEmpty());
    }
    ASSERT_TRUE(WaitUntil([&] { return configs.contains("std_21.json"); }));
    EXPECT_EQ(ReadBytes(plan).toStdString(), config["NB"].asString());
    EXPECT_EQ(MatList("std_21.json").size(), 7u);
    ASSERT_TRUE(WaitUntil([&] { return !Registered("std_21.json"); }, 60000));
}

TEST_F(PlanConfigTest, ASiblingToolSceneKeepsTheFetchedPlanAsItIs)
{
    httplib::Client web("127.0.0.1", server->sim().port());
    const std::string plan = web.Get("/static/plans/601.json")->body;
    PackageArrived(11, 2, "/static/plans/601.json");
    ASSERT_TRUE(WaitUntil([&] { return configs.contains("601.json"); }));
    EXPECT_EQ(ReadBytes(PlanFile("FR", "601.json")).toStdString(), plan);
    EXPECT_FALSE(QFileInfo::exists(PlanFile("NB", "601.json")));
    // Of the lights, only the one with a texture (77) counts.
    const Json::Value list = MatList("601.json");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2]["id"].asInt(), 77);
    EXPECT_EQ(list[2]["name"].asString(), "射灯");
    // The fetched file is moved, not left in the picture folder.
    EXPECT_FALSE(QFileInfo::exists(UserDataDir + "Images/601.json"));
    ASSERT_TRUE(WaitUntil([&] { return !Registered("601.json"); }, 60000));
}

TEST_F(PlanConfigTest, PartsThatAreNotPlansAddNothing)
{
    const std::string standard =
        CompactJson(Object(R"({"materialList":[{"id":5,"downloadUrl":"http://127.0.0.1:1/m/5.png"}],"actorList":[]})"));
    const std::string tool = CompactJson(Object(R"({"materialList":[{"id":16,"name":"石"}],"lightList":[]})"));
    const struct
    {
        const char *name;
        std::string config;
        bool standardFile;     // the NB plan file is written
        const char *standardText;
        bool toolFile;         // the FR plan file is written
        int entries;           // of the material list
    } rows[] = {
        {"fr-empty.json", CompactJson(Object(("{\"NB\":\"" + Base64(standard) + "\",\"FR\":\"\"}").c_str())), true,
         nullptr, false, 1},
        {"nb-not-base64.json", R"({"NB":"%%% not base64 %%%","FR":""})", true, "%%% not base64 %%%", false, 0},
        {"nb-number.json", "{\"NB\":5,\"FR\":\"" + Base64(tool) + "\"}", true, "", true, 1},
        {"fr-not-base64.json", "{\"NB\":\"\",\"FR\":\"@@@\"}", true, "", false, 0},
        {"nb-wrong-member.json",
         "{\"NB\":\"" + Base64(R"({"materialList":[{"id":"5","downloadUrl":"http://127.0.0.1:1/m/5.png"}]})")
             + "\",\"FR\":\"\"}",
         true, nullptr, false, 0},
        {"fr-wrong-member.json",
         "{\"NB\":\"\",\"FR\":\"" + Base64(R"({"materialList":[{"id":16}],"lightList":{"iesTexture":3}})") + "\"}",
         true, "", true, 0},
        {"not-json.json", "this is no configuration", true, "", false, 0},
    };
    int id = 60;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        configs.clear();
        Serve(row.name, row.config);
        PackageArrived(++id, 3, std::string("/static/plans/") + row.name);
        ASSERT_TRUE(WaitUntil([&] { return configs.contains(row.name); }));
        EXPECT_EQ(QFileInfo::exists(PlanFile("NB", row.name)), row.standardFile);
        if (row.standardText) {
            EXPECT_EQ(ReadBytes(PlanFile("NB", row.name)).toStdString(), row.standardText);
        }
        EXPECT_EQ(QFileInfo::exists(PlanFile("FR", row.name)), row.toolFile);
        EXPECT_EQ(MatList(row.name).size(), Json::ArrayIndex(row.entries));
    }

    // A sibling-tool plan whose lists are not lists is copied, and adds nothing.
    configs.clear();
    Serve("tool-wrong.json", R"({"materialList":{"id":12},"lightList":[]})");
    PackageArrived(++id, 2, "/static/plans/tool-wrong.json");
    ASSERT_TRUE(WaitUntil([&] { return configs.contains("tool-wrong.json"); }));
    EXPECT_TRUE(QFileInfo::exists(PlanFile("FR", "tool-wrong.json")));
    EXPECT_EQ(MatList("tool-wrong.json").size(), 0u);
}

TEST_F(PlanConfigTest, ScenesFinishingTogetherEachGetTheirConfiguration)
{
    PackageArrived(21, 3, "/static/plans/std_21.json");
    PackageArrived(22, 3, "/static/plans/std_22.json");
    PackageArrived(11, 2, "/static/plans/601.json");
    PackageArrived(12, 2, "/static/plans/602.json");
    ASSERT_TRUE(WaitUntil([&] { return configs.size() == 4; }, 60000));
    EXPECT_EQ(QSet<QString>(configs.begin(), configs.end()),
              (QSet<QString>{"std_21.json", "std_22.json", "601.json", "602.json"}));
    EXPECT_TRUE(QFileInfo::exists(PlanFile("NB", "std_21.json")));
    EXPECT_TRUE(QFileInfo::exists(PlanFile("NB", "std_22.json")));
    EXPECT_TRUE(QFileInfo::exists(PlanFile("FR", "601.json")));
    EXPECT_TRUE(QFileInfo::exists(PlanFile("FR", "602.json")));
    // Scene 22 has no sibling-tool plan: its standard materials and its mesh.
    EXPECT_EQ(Targets(MatList("std_22.json")),
              (QStringList{Mat("matPath/Mat_201.png"), Mat("matPath/Mat_203."), Mat("meshPath/Mesh_303.fbx")}));
    ASSERT_TRUE(WaitUntil([&] { return !MMSCMibSingleton<AloneDownloaderManager>::instance()->ContainsKeyPart("NB_MAT_"); },
                          60000));
}

TEST_F(PlanConfigTest, ProgressCountsPresentFilesAndNamesTheFirstMissing)
{
    Json::Value list(Json::arrayValue);
    for (int i = 1; i <= 5; ++i) {
        Json::Value e;
        e["id"] = 100 + i;
        e["targetfile"] = (root + QString("p/%1.png").arg(i)).toStdString();
        if (i != 2 && i != 4) {
            QDir().mkpath(root + "p");
            WriteBytes(root + QString("p/%1.png").arg(i), "x");
        }
        list.append(e);
    }
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->SetJson(UE4_Caller::kSceneMatGroup, "NB_MAT_five.json", list);
    UE4_Caller::SceneMaterialCount count = Counted("http://h/cfg/five.json");
    EXPECT_EQ(count.present, 3);
    EXPECT_EQ(count.total, 5);
    EXPECT_EQ(count.firstMissing, list[1]);
    EXPECT_EQ(ThisJsonCommon::GetInt(count.firstMissing, "id"), 102);

    // Without a list it is built once, from the plan files. (The blackboard
    // lives as long as the process: names of this run's own.)
    static int run = 0;
    ++run;
    const QString twice = QString("twice-%1.json").arg(run);
    const QString none = QString("none-at-all-%1.json").arg(run);
    QDir().mkpath(root + "FR/planConfig");
    WriteBytes(PlanFile("FR", twice), R"({"materialList":[{"id":12,"name":"a"}],"lightList":[]})");
    const std::string byId = "/frandle/material/search/byId/";
    server->sim().clearRequests();
    EXPECT_EQ(ThisJsonCommon::GetInt(Counted(twice).firstMissing, "id"), 12);
    count = Counted(twice);
    EXPECT_EQ(ThisJsonCommon::GetInt(count.firstMissing, "id"), 12);
    EXPECT_EQ(server->sim().hits(byId), 1);
    EXPECT_EQ(count.present, 0);
    EXPECT_EQ(count.total, 1);
    // An empty list counts nothing.
    count = Counted(none);
    EXPECT_EQ(count.present, 0);
    EXPECT_EQ(count.total, 0);
    EXPECT_TRUE(count.firstMissing.isNull());
}

// The plan paths are judged on their text where they are named; the worker
// that reads a plan file judges it on the disk: a plan file that is a link
// leading out of its folder gives no text.
TEST_F(PlanConfigTest, APlanFileThatLeadsOutIsNotRead)
{
    const QString outside = home.path() + "/elsewhere/";
    QDir().mkpath(outside);
    WriteBytes(outside + "secret.json", R"({"materialList":[],"lightList":[]})");
    QDir().mkpath(root + "NB/planConfig");
    WriteBytes(PlanFile("NB", "linked.json"), "standard");
    QDir().mkpath(root + "FR/planConfig");
    ASSERT_TRUE(QFile::link(outside + "secret.json", PlanFile("FR", "linked.json")));
    const ScenePlanFiles::Paths paths = ScenePlanFiles::PathsOf("linked.json");
    EXPECT_EQ(paths.tool, PlanFile("FR", "linked.json"));
    EXPECT_EQ(paths.standard, PlanFile("NB", "linked.json"));
    EXPECT_FALSE(ScenePlanFiles::StaysInside(paths, paths.tool));
    EXPECT_TRUE(ScenePlanFiles::StaysInside(paths, paths.standard));
    const ScenePlanFiles::Texts texts = ScenePlanFiles::ReadTexts(paths);
    EXPECT_EQ(texts.tool, QString());
    EXPECT_EQ(texts.standard, "standard");
    QFile::remove(PlanFile("FR", "linked.json"));
}

// The files are counted on a worker: the answer comes queued, on the asker's
// thread, after the call has returned, and a file made meanwhile is seen;
// an asker that is gone by then hears nothing.
TEST_F(PlanConfigTest, TheCountAnswersQueuedAndNotToAGoneAsker)
{
    Json::Value list(Json::arrayValue);
    Json::Value e;
    e["id"] = 301;
    e["targetfile"] = (root + "q/late.png").toStdString();
    list.append(e);
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->SetJson(UE4_Caller::kSceneMatGroup, "NB_MAT_queued.json", list);
    QObject asker;
    bool answered = false;
    UE4_Caller::SceneMaterialCount count;
    caller->CountSceneMaterials(&asker, "http://h/cfg/queued.json", [&](const UE4_Caller::SceneMaterialCount &c) {
        EXPECT_EQ(QThread::currentThread(), asker.thread());
        answered = true;
        count = c;
    });
    EXPECT_FALSE(answered);
    ASSERT_TRUE(WaitUntil([&] { return answered; }));
    EXPECT_EQ(count.present, 0);
    EXPECT_EQ(count.total, 1);

    auto *gone = new QObject;
    bool goneAnswered = false;
    caller->CountSceneMaterials(gone, "http://h/cfg/queued.json",
                                [&](const UE4_Caller::SceneMaterialCount &) { goneAnswered = true; });
    delete gone;
    answered = false;
    QDir().mkpath(root + "q");
    WriteBytes(root + "q/late.png", "x");
    caller->CountSceneMaterials(&asker, "http://h/cfg/queued.json", [&](const UE4_Caller::SceneMaterialCount &c) {
        answered = true;
        count = c;
    });
    ASSERT_TRUE(WaitUntil([&] { return answered; }));
    OffThreadJob::WaitForAll();
    QCoreApplication::processEvents();
    EXPECT_FALSE(goneAnswered);
    EXPECT_EQ(count.present, 1);
    EXPECT_TRUE(count.firstMissing.isNull());
}

} // namespace
