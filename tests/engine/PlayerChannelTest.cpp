// The scene player channel over real loopback UDP with a player of the test's
// own: the bytes of every command, what the bridge does with what arrives, and
// which hellos it believes.
#include "engine/BridgeFixture.h"

#include "data/net/ThisJsonCommon.h"
#include "data/records/ListItemDataModel.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"

#include "support/HeldSettingsFile.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

class PlayerChannelTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BridgeTest::SetUp());
        QObject::connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, &context,
                         [this](QString key, QString json) { reloads << key + "=" + json; });
    }

    // The text of an expected message with the test's folder and token filled
    // in, as the GBK bytes the player gets.
    QByteArray Expected(QString text) const
    {
        text.replace("%ROOT%", root);
        text.replace("%TOKEN%", MMSCMibSingleton<Login_DataDriver>::instance()->GetToken());
        return Gbk(text);
    }

    // The plans the bridge handed to the store for an account.
    QList<Json::Value> StoredPlans(const QString &account)
    {
        QMap<int, ListItemDataModel> page;
        int pages = 0;
        EXPECT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->QueryMyProjectScenes(account, {}, page, pages,
                                                                                              1, 50));
        QList<Json::Value> plans;
        for (const ListItemDataModel &row : page) {
            Json::Value plan;
            EXPECT_TRUE(LocalStoreDataDriver::ParseJsonText(row.GetJson(), plan));
            plans << plan;
        }
        return plans;
    }

    static QByteArray PlanSaved(const QString &createTime)
    {
        return Gbk(QString("{\"CMD\":2,\"body\":{\"createTime\":\"%1\",\"planName\":\"客厅方案\",\"account\":\"demo\","
                           "\"attribute\":{\"sceneInfo\":{\"id\":7}}},\"type\":0}")
                       .arg(createTime));
    }

    QObject context;
    QStringList reloads;
    FakePlayer player;
};

// ----- What the player gets -----

TEST_F(PlayerChannelTest, EveryCommandIsOneStyledGbkDatagram)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth());
    caller->SetUePort(player.port());
    WriteBytes(root + "FR/planConfig/plan8.json", "{}");
    const Json::Value frProject = [] {
        Json::Value p;
        p["planNameMine"] = QStringToGbk("我的方案");
        p["proId"] = 12;
        p["proName"] = "Villa";
        p["planName"] = "Plan A";
        p["downloadAddress"] = "http://h/12.pak";
        p["downloadFileSize"] = 2048;
        p["localFilePath"] = "/c/12.pak";
        return p;
    }();
    const struct
    {
        const char *label;
        std::function<void()> send;
        const char *text;
    } rows[] = {
        {"0 login (Chinese nick name as GBK)", [&] { caller->Slot_RequestUE4ToLogin(); },
         R"({
   "CMD" : 0,
   "body" : {
      "FrCacheDir" : "%ROOT%FR/cache/",
      "account" : "demo",
      "bid" : 0,
      "id" : 1001,
      "name" : "演示设计师室内空间工作室",
      "password" : "demo123",
      "token" : "%TOKEN%"
   },
   "type" : 0
}
)"},
        {"1 load a scene", [&] { caller->Slot_RequestUE4ToLoadScene(R"({"id":7,"name":"客厅 \"A\""})", "/p/7.pak"); },
         R"({
   "CMD" : 1,
   "body" : {
      "localFilePath" : "/p/7.pak",
      "sceneInfo" : {
         "id" : 7,
         "name" : "客厅 \"A\""
      }
   },
   "type" : 0
}
)"},
        {"2 unload the last loaded scene", [&] { caller->Slot_RequestUE4ToUnLoadScene(); },
         R"({
   "CMD" : 2,
   "body" : {
      "localFilePath" : "/p/7.pak"
   },
   "type" : 0
}
)"},
        {"3 logout", [&] { caller->Slot_RequestUE4ToLogout(); },
         R"({
   "CMD" : 3,
   "body" : {
      "account" : "演示设计师室内空间工作室"
   },
   "type" : 0
}
)"},
        {"4 reload materials", [&] { caller->Slot_RequestUE4ToReLoadUserMat(12); },
         R"({
   "CMD" : 4,
   "body" : {
      "groupId" : 12
   },
   "type" : 0
}
)"},
        {"5 a plan with its sibling-tool file",
         [&] {
             caller->Slot_RequestUE4ToLoadProject(
                 R"({"id":7})", R"({"planName":"方案一","planPath":"/p/plan.json","frdlPath":"/p/plan.frdl","x":1})");
         },
         R"({
   "CMD" : 5,
   "body" : {
      "attrbuteList" : {
         "id" : 7
      },
      "frdlPath" : "/p/plan.frdl",
      "planName" : "方案一",
      "planPath" : "/p/plan.json"
   },
   "type" : 0
}
)"},
        {"5 a plan without one",
         [&] { caller->Slot_RequestUE4ToLoadProject("not json", R"({"planName":"方案二","planPath":"/p/2.json"})"); },
         R"({
   "CMD" : 5,
   "body" : {
      "attrbuteList" : null,
      "planName" : "方案二",
      "planPath" : "/p/2.json"
   },
   "type" : 0
}
)"},
        {"5 a standard scene whose sibling-tool plan file exists",
         [&] {
             caller->Slot_RequestUE4ToLoadSceneOfNBProject(
                 R"({"id":8,"source":3,"configUrl":"http://h/cfg/plan8.json"})", "/p/scene8.v1.pak");
         },
         R"({
   "CMD" : 5,
   "body" : {
      "attrbuteList" : {
         "localFilePath" : "/p/scene8.v1.pak",
         "sceneInfo" : {
            "configUrl" : "http://h/cfg/plan8.json",
            "id" : 8,
            "source" : 3,
            "ue4Name" : "scene8"
         }
      },
      "frdlPath" : "%ROOT%FR/planConfig/plan8.json",
      "planName" : "",
      "planPath" : "%ROOT%NB/planConfig/plan8.json"
   },
   "type" : 0
}
)"},
        {"5 a standard scene without one",
         [&] {
             caller->Slot_RequestUE4ToLoadSceneOfNBProject(R"({"id":9,"configUrl":"http://h/cfg/plan9.json"})",
                                                           "/p/9.pak");
         },
         R"({
   "CMD" : 5,
   "body" : {
      "attrbuteList" : {
         "localFilePath" : "/p/9.pak",
         "sceneInfo" : {
            "configUrl" : "http://h/cfg/plan9.json",
            "id" : 9,
            "ue4Name" : "9"
         }
      },
      "frdlPath" : "",
      "planName" : "",
      "planPath" : "%ROOT%NB/planConfig/plan9.json"
   },
   "type" : 0
}
)"},
        {"7 a sibling-tool scene (source 2)",
         [&] {
             caller->Slot_RequestUE4ToLoadSceneOfFR(R"({"id":5,"source":2,"configUrl":"http://h/c/p5.json"})",
                                                    "/p/5.pak");
         },
         R"({
   "CMD" : 7,
   "body" : {
      "attrbuteList" : {
         "localFilePath" : "/p/5.pak",
         "sceneInfo" : {
            "configUrl" : "http://h/c/p5.json",
            "id" : 5,
            "source" : 2,
            "ue4Name" : "5"
         }
      },
      "frdlPath" : "%ROOT%FR/planConfig/p5.json",
      "planName" : ""
   },
   "type" : 0
}
)"},
        {"7 a scene of any other source reads the standard folder",
         [&] { caller->Slot_RequestUE4ToLoadSceneOfFR(R"({"source":3,"configUrl":"http://h/c/p6.json"})", "/p/6.pak"); },
         R"({
   "CMD" : 7,
   "body" : {
      "attrbuteList" : {
         "localFilePath" : "/p/6.pak",
         "sceneInfo" : {
            "configUrl" : "http://h/c/p6.json",
            "source" : 3,
            "ue4Name" : "6"
         }
      },
      "frdlPath" : "%ROOT%NB/planConfig/p6.json",
      "planName" : ""
   },
   "type" : 0
}
)"},
        {"7 a sibling-tool project", [&] { caller->Slot_RequestUE4ToLoadFRProject(frProject); },
         R"({
   "CMD" : 7,
   "body" : {
      "attrbuteList" : {
         "localFilePath" : "/c/12.pak",
         "sceneInfo" : {
            "ue4Length" : 2048,
            "ue4Name" : "12",
            "ue4Uri" : "http://h/12.pak"
         }
      },
      "frdlPath" : "%ROOT%/cache/1001/12_Villa/Plan A/Plan A.json",
      "planName" : "我的方案"
   },
   "type" : 0
}
)"},
    };
    int count = 0;
    for (const auto &row : rows) {
        row.send();
        ++count;
        ASSERT_TRUE(player.WaitFor(count)) << row.label;
        EXPECT_EQ(player.received.last(), Expected(QString::fromUtf8(row.text))) << row.label;
    }
    EXPECT_EQ(player.received.size(), count);
    EXPECT_EQ(caller->GetCurrentScenePath(), "/p/7.pak");
    EXPECT_TRUE(caller->IsLoginNeeded());
}

// The scene records the program keeps (and hands to an opening) are written
// by the JSON writer, which spells every non-ASCII letter as a \u escape: the
// player still gets each text as GBK, whether the record spells it escaped or
// plain, in names, keys' values and nested arrays alike.
TEST_F(PlayerChannelTest, EscapedAndPlainSceneTextsReachThePlayerAsGbk)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth());
    caller->SetUePort(player.port());
    Json::Value scene;
    scene["id"] = 1;
    scene["name"] = "现代客厅";
    scene["classifyName"] = "卧室";
    scene["styles"][0]["style"] = "简约";
    const std::string escaped = ThisJsonCommon::Styled(scene);
    ASSERT_EQ(escaped.find("现代"), std::string::npos) << "the writer escapes: " << escaped;
    const struct
    {
        const char *label;
        QString text;
    } rows[] = {{"escaped", QString::fromStdString(escaped)},
                {"plain", QStringLiteral(R"({"id":1,"name":"现代客厅","classifyName":"卧室","styles":[{"style":"简约"}]})")}};
    int count = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        caller->Slot_RequestUE4ToLoadScene(row.text, "/p/1.pak");
        ASSERT_TRUE(player.WaitFor(++count));
        Json::Value got;
        ASSERT_TRUE(ThisJsonCommon::Parse(player.received.last().toStdString(), &got));
        const Json::Value &info = got["body"]["sceneInfo"];
        EXPECT_EQ(info["name"].asString(), QStringToGbk("现代客厅"));
        EXPECT_EQ(info["classifyName"].asString(), QStringToGbk("卧室"));
        EXPECT_EQ(info["styles"][0]["style"].asString(), QStringToGbk("简约"));
        EXPECT_EQ(info["id"].asInt(), 1);
    }
}

TEST_F(PlayerChannelTest, TracesOfSentBytesMaskThePasswordAndToken)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth());
    const QString token = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
    ASSERT_FALSE(token.isEmpty());
    static QStringList traces;
    traces.clear();
    const QtMessageHandler old = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { traces << text; });
    caller->SetUePort(player.port());
    caller->Slot_RequestUE4ToLogin();
    qInstallMessageHandler(old);
    ASSERT_TRUE(player.WaitFor(1));
    EXPECT_TRUE(player.received.first().contains("demo123"));
    const QString all = traces.join("\n");
    EXPECT_TRUE(all.contains("UE4_Caller::SendMsgToUE4Client=")) << all.toStdString();
    EXPECT_TRUE(all.contains("***"));
    EXPECT_FALSE(all.contains("demo123"));
    EXPECT_FALSE(all.contains(token));
}

TEST_F(PlayerChannelTest, MaterialChangesReachThePlayerQueuedEvenWithoutOne)
{
    caller->SetUePort(player.port());
    emit MMSCMibSingleton<Voq_VR_DataDriver>::instance()->signal_user_mat_changed(12);
    // Queued: nothing has gone out while the signal is emitted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_TRUE(player.WaitFor(1));
    Json::Value message;
    ASSERT_TRUE(ThisJsonCommon::Parse(player.received.first().toStdString(), &message));
    EXPECT_EQ(message["CMD"].asInt(), 4);
    EXPECT_EQ(message["body"]["groupId"].asInt(), 12);
    EXPECT_FALSE(caller->IsUE4ClientRunning());
}

TEST_F(PlayerChannelTest, TheSessionsStartAndEndTellThePlayer)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth());
    caller->SetUePort(player.port());
    hub->OnLoginSucceeded();
    ASSERT_TRUE(player.WaitFor(1));
    // The log-out signal comes first, while the session still names the user;
    // the player hears of it next.
    int sessionAtLogout = -1;
    QObject::connect(hub, &UiDriverManager::signal_LogOut, &context, [&] {
        sessionAtLogout = MMSCMibSingleton<Login_DataDriver>::instance()->GetUserName().isEmpty() ? 0 : 1;
    });
    hub->Logout(1);
    ASSERT_TRUE(player.WaitFor(2));
    Json::Value login, logout;
    ASSERT_TRUE(ThisJsonCommon::Parse(player.received.at(0).toStdString(), &login));
    ASSERT_TRUE(ThisJsonCommon::Parse(player.received.at(1).toStdString(), &logout));
    EXPECT_EQ(login["CMD"].asInt(), 0);
    EXPECT_EQ(login["body"]["id"].asInt(), 1001);
    EXPECT_EQ(logout["CMD"].asInt(), 3);
    // Sent first thing, while the session still names the user.
    EXPECT_EQ(logout["body"]["account"].asString(), QStringToGbk("演示设计师室内空间工作室"));
    EXPECT_EQ(sessionAtLogout, 1);
    EXPECT_TRUE(MMSCMibSingleton<Login_DataDriver>::instance()->GetUserName().isEmpty());
}

// ----- What the bridge gets -----

TEST_F(PlayerChannelTest, ReceivedDatagramsAreReadToTheirFirstZeroByteAndInOrder)
{
    PlayerProcessRuns();
    PlayerHoldsPort(player.port());
    const int port = caller->GetListenPort();
    const struct
    {
        const char *label;
        QList<QByteArray> datagrams;
        QStringList planTimes;  // the plans stored, newest first
        const char *logged;     // a text of the log, or null
    } rows[] = {
        {"text after a zero byte", {PlanSaved("2024-05-01 10:00:00") + QByteArray("\0{[garbage", 10)},
         {"2024-05-01 10:00:00"}, nullptr},
        {"two at once", {PlanSaved("2024-05-01 11:00:00"), PlanSaved("2024-05-01 12:00:00")},
         {"2024-05-01 12:00:00", "2024-05-01 11:00:00"}, nullptr},
        {"not JSON", {"plan saved!"}, {}, "UE4_Caller::DealRcevedMsg:bad ret=plan saved!"},
        {"wrong types", {R"({"CMD":"2","body":{"createTime":"x"},"type":0})", R"({"CMD":2,"type":"zero"})"}, {}, nullptr},
        {"an array", {R"([{"CMD":2,"body":{"createTime":"y"}}])"}, {}, "not a player message"},
        {"a body that is no object", {R"({"CMD":2,"body":"plan","type":0})"}, {}, "not a player message"},
        {"another command", {R"({"CMD":9,"body":{"createTime":"z"},"type":0})"}, {}, nullptr},
    };
    int stored = 0;
    for (const auto &row : rows) {
        reloads.clear();
        for (const QByteArray &d : row.datagrams)
            player.SendTo(port, d);
        // A last plan shows that everything before it was handled.
        player.SendTo(port, PlanSaved("2030-01-01 00:00:00"));
        ASSERT_TRUE(WaitUntil([&] { return reloads.size() == row.planTimes.size() + 1; })) << row.label;
        for (const QString &reload : qAsConst(reloads))
            EXPECT_EQ(reload, "MyProjectPageStandard=1") << row.label;
        QStringList times;
        for (const Json::Value &plan : StoredPlans("demo"))
            times << QString::fromStdString(plan["createTime"].asString());
        EXPECT_EQ(times.first(), "2030-01-01 00:00:00") << row.label;
        stored += row.planTimes.size();
        EXPECT_EQ(times.mid(1, row.planTimes.size()), row.planTimes) << row.label;
        EXPECT_EQ(times.size(), stored + 1) << row.label;
        if (row.logged) {
            EXPECT_TRUE(LogText().contains(row.logged)) << row.label;
        }
        ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->RemoveMyProjectScene("2030-01-01 00:00:00"));
    }
}

TEST_F(PlayerChannelTest, ASavedPlanGetsItsTimeIdAndABodylessOneHoldsOnlyThat)
{
    PlayerProcessRuns();
    PlayerHoldsPort(player.port());
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    player.SendTo(caller->GetListenPort(), PlanSaved("2024-06-01 09:00:00"));
    player.SendTo(caller->GetListenPort(), R"({"CMD":2})");
    ASSERT_TRUE(WaitUntil([&] { return reloads.size() == 2; }));
    const QList<Json::Value> plans = StoredPlans("demo");
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(plans.first()["planName"].asString(), QStringToGbk("客厅方案"));
    EXPECT_GE(plans.first()["timeID"].asInt64(), before);
    EXPECT_LE(plans.first()["timeID"].asInt64(), QDateTime::currentSecsSinceEpoch());
    const QList<Json::Value> bodyless = StoredPlans("");
    ASSERT_EQ(bodyless.size(), 1);
    EXPECT_EQ(bodyless.first().getMemberNames(), std::vector<std::string>{"timeID"});
}

TEST_F(PlayerChannelTest, SavedPlansWhoseNamesWouldNameAnotherFileAreDropped)
{
    PlayerProcessRuns();
    PlayerHoldsPort(player.port());
    const struct
    {
        const char *label;
        const char *body;
        bool stored;
    } rows[] = {
        {"a plain name", R"({"createTime":"2024-07-01 10:00:00","planName":"plan A","account":"demo"})", true},
        {"no name", R"({"createTime":"2024-07-01 11:00:00","account":"demo"})", true},
        {"a name that climbs", R"({"createTime":"2024-07-01 12:00:00","planName":"../../../x","account":"demo"})",
         false},
        {"a name with a folder", R"({"createTime":"2024-07-01 13:00:00","planName":"a/b","account":"demo"})", false},
        {"a name with a backslash", R"({"createTime":"2024-07-01 14:00:00","planName":"a\\b","account":"demo"})",
         false},
        {"the name \"..\"", R"({"createTime":"2024-07-01 15:00:00","planName":"..","account":"demo"})", false},
        {"a name that is a number", R"({"createTime":"2024-07-01 16:00:00","planName":7,"account":"demo"})", false},
        {"a time that climbs", R"({"createTime":"../2024","planName":"plan B","account":"demo"})", false},
        {"a time that is an object", R"({"createTime":{"a":1},"planName":"plan C","account":"demo"})", false},
    };
    int stored = 0;
    for (const auto &row : rows) {
        reloads.clear();
        player.SendTo(caller->GetListenPort(), QByteArray(R"({"CMD":2,"type":0,"body":)") + row.body + "}");
        // A last plan shows that the one before it was handled.
        player.SendTo(caller->GetListenPort(), PlanSaved("2030-01-01 00:00:00"));
        ASSERT_TRUE(WaitUntil([&] { return reloads.size() == (row.stored ? 2 : 1); })) << row.label;
        stored += row.stored ? 1 : 0;
        EXPECT_EQ(StoredPlans("demo").size(), stored + 1) << row.label;
        if (!row.stored) {
            EXPECT_TRUE(LogText().contains("UE4_Caller::DealRcevedMsg: a saved plan with an unusable")) << row.label;
        }
        ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->RemoveMyProjectScene("2030-01-01 00:00:00"));
    }
}

TEST_F(PlayerChannelTest, WhatAnotherSocketSendsChangesNothingAndItsDropsAreLoggedOnceASecond)
{
    PlayerProcessRuns();
    PlayerHoldsPort(player.port());
    caller->SetUePort(player.port());
    MMSCMibSingleton<AppPaths>::instance()->SetValue("uePort", QString::number(player.port()));
    qint64 now = 5000;
    caller->DatagramTrust().SetClock([&] { return now; });
    FakePlayer stranger;
    const QByteArray hello = QString(R"({"CMD":0,"body":{"info":"ok","uePort":%1},"type":0})")
                                 .arg(stranger.port())
                                 .toUtf8();
    const QByteArray forgedPlan =
        R"({"CMD":2,"type":0,"body":{"createTime":"2024-08-01 10:00:00","planName":"../../../x","account":"demo"}})";
    const QByteArray plainPlan =
        R"({"CMD":2,"type":0,"body":{"createTime":"2024-08-01 11:00:00","planName":"ok","account":"demo"}})";
    const int port = caller->GetListenPort();
    for (const QByteArray &d : {hello, forgedPlan, plainPlan, QByteArray("not json"), hello})
        stranger.SendTo(port, d);
    // The player's own plan afterwards shows that everything before it was handled.
    player.SendTo(port, PlanSaved("2030-01-01 00:00:00"));
    ASSERT_TRUE(WaitUntil([&] { return reloads.size() == 1; }));
    const QList<Json::Value> plans = StoredPlans("demo");
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(plans.first()["createTime"].asString(), "2030-01-01 00:00:00");
    EXPECT_FALSE(caller->IsUE4ReadyToCommunicate());
    EXPECT_EQ(caller->GetUePort(), player.port());
    QString stored;
    MMSCMibSingleton<AppPaths>::instance()->GetValue("uePort", stored);
    EXPECT_EQ(stored, QString::number(player.port()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(stranger.received.isEmpty());
    EXPECT_TRUE(player.received.isEmpty());
    // Five drops within one second: one line. The next second logs the next
    // drop with the count of those left out.
    EXPECT_EQ(LogText().count("UE4_Caller: datagram dropped"), 1);
    EXPECT_TRUE(LogText().contains(QString("UE4_Caller: datagram dropped, port %1 is not the player's (0 more")
                                       .arg(stranger.port())));
    EXPECT_FALSE(LogText().contains("not json"));
    now += 999;
    stranger.SendTo(port, hello);
    player.SendTo(port, PlanSaved("2030-01-01 00:00:01"));
    ASSERT_TRUE(WaitUntil([&] { return reloads.size() == 2; }));
    EXPECT_EQ(LogText().count("UE4_Caller: datagram dropped"), 1);
    now += 1;
    stranger.SendTo(port, hello);
    stranger.SendTo(port, hello);
    player.SendTo(port, PlanSaved("2030-01-01 00:00:02"));
    ASSERT_TRUE(WaitUntil([&] { return reloads.size() == 3; }));
    EXPECT_EQ(LogText().count("UE4_Caller: datagram dropped"), 2);
    EXPECT_TRUE(LogText().contains("is not the player's (5 more dropped unlogged)"));
}

// ----- Hellos -----

TEST_F(PlayerChannelTest, OnlyAHelloOfTheRunningPlayerOnThisMachineIsBelieved)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth());
    const QHostAddress local(QHostAddress::LocalHost);
    const QHostAddress other(QStringLiteral("127.0.0.2"));
    const int own = caller->GetListenPort();
    // Every drop is logged: a second passes between two.
    qint64 now = 0;
    caller->DatagramTrust().SetClock([&] { return now += 1000; });
    enum class Runs
    {
        None,
        Ours,
        AnotherCopys,  // another copy of the program's (another home)
    };
    const struct
    {
        const char *label;
        QString body;  // %1: the fake player's port, %2: the bridge's own
        Runs runs;
        QHostAddress sender;
        bool fromPlayersSocket;
        bool believed;
        const char *logged;
    } rows[] = {
        {"\"ok\"", R"({"info":"ok","uePort":%1})", Runs::Ours, local, true, true, nullptr},
        {"\"OK\"", R"({"info":"OK","uePort":%1})", Runs::Ours, local, true, false, nullptr},
        {"no \"info\"", R"({"uePort":%1})", Runs::Ours, local, true, false, nullptr},
        {"\"info\" an object", R"({"info":{"ok":1},"uePort":%1})", Runs::Ours, local, true, false, nullptr},
        {"port as text", R"({"info":"ok","uePort":"%1"})", Runs::Ours, local, true, false, nullptr},
        {"port 0", R"({"info":"ok","uePort":0})", Runs::Ours, local, true, false, "hello refused, port 0"},
        {"port 70000", R"({"info":"ok","uePort":70000})", Runs::Ours, local, true, false, "hello refused, port 70000"},
        {"the bridge's own port", R"({"info":"ok","uePort":%2})", Runs::Ours, local, true, false, "hello refused, port"},
        {"no player process", R"({"info":"ok","uePort":%1})", Runs::None, local, true, false,
         "UE4_Caller: datagram dropped, no player process runs"},
        {"only another copy's player, holding the socket", R"({"info":"ok","uePort":%1})", Runs::AnotherCopys, local,
         true, false, "UE4_Caller: datagram dropped, no player process runs"},
        {"from another address", R"({"info":"ok","uePort":%1})", Runs::Ours, other, true, false,
         "UE4_Caller: datagram dropped, from 127.0.0.2"},
        {"from another socket while the player runs", R"({"info":"ok","uePort":%1})", Runs::Ours, local, false, false,
         "is not the player's"},
    };
    for (const auto &row : rows) {
        processes = FakeProcessTable();
        sockets.Clear();
        if (row.runs == Runs::Ours)
            PlayerProcessRuns();
        else if (row.runs == Runs::AnotherCopys)
            ForeignPlayerRuns(4242);
        if (row.fromPlayersSocket)
            PlayerHoldsPort(player.port());
        caller->ResetState();
        caller->SetUePort(player.port());
        MMSCMibSingleton<AppPaths>::instance()->SetValue("uePort", "1");
        player.received.clear();
        const QString body =
            QString(row.body).replace("%1", QString::number(player.port())).replace("%2", QString::number(own));
        const QString text = QString(R"({"CMD":0,"body":%1,"type":0})").arg(body);
        caller->DealRcevedMsg(text, row.sender, quint16(player.port()));
        ASSERT_TRUE(DatagramsJudged()) << row.label;
        // A probe after it: the login, if any, arrives first.
        caller->Slot_RequestUE4ToReLoadUserMat(1);
        ASSERT_TRUE(player.WaitFor(row.believed ? 2 : 1)) << row.label;
        QString stored;
        MMSCMibSingleton<AppPaths>::instance()->GetValue("uePort", stored);
        EXPECT_EQ(caller->IsUE4ReadyToCommunicate(), row.believed) << row.label;
        if (row.believed) {
            EXPECT_TRUE(player.received.first().contains("\"password\" : \"demo123\"")) << row.label;
            EXPECT_EQ(stored, QString::number(player.port())) << row.label;
        } else {
            EXPECT_EQ(player.received.size(), 1) << row.label;
            EXPECT_EQ(stored, "1") << row.label;
        }
        EXPECT_EQ(caller->GetUePort(), player.port()) << row.label;
        if (row.logged) {
            EXPECT_TRUE(LogText().contains(row.logged)) << row.label;
        }
    }
}

// The hello's port goes to tmp.ini on the settings' own thread: with that
// write held, the login still goes out at once and the port is read back
// from memory; the file has it when the write ends.
TEST_F(PlayerChannelTest, AHelloIsAnsweredWhileItsPortWaitsForTheDisk)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth());
    PlayerProcessRuns();
    PlayerHoldsPort(player.port());
    AppPaths *paths = MMSCMibSingleton<AppPaths>::instance();
    ASSERT_TRUE(paths->FinishWrites(30000));
    const QString tmp = paths->GetDataDir() + "tmp.ini";
    const QByteArray line = "uePort=" + QByteArray::number(player.port());
    HeldSettingsFile held(tmp);
    ASSERT_TRUE(held.IsHeld());
    caller->DealRcevedMsg(QString(R"({"CMD":0,"body":{"info":"ok","uePort":%1},"type":0})").arg(player.port()),
                          QHostAddress(QHostAddress::LocalHost), quint16(player.port()));
    ASSERT_TRUE(player.WaitFor(1));
    EXPECT_TRUE(player.received.first().contains("\"password\" : \"demo123\""));
    EXPECT_TRUE(caller->IsUE4ReadyToCommunicate());
    QString stored;
    paths->GetValue("uePort", stored);
    EXPECT_EQ(stored, QString::number(player.port()));
    EXPECT_FALSE(paths->FinishWrites(0));
    EXPECT_FALSE(ReadBytes(tmp).contains(line));
    held.Release();
    ASSERT_TRUE(paths->FinishWrites(30000));
    EXPECT_TRUE(ReadBytes(tmp).contains(line));
}

TEST_F(PlayerChannelTest, AHelloWithoutCmdCountsAsOneAndArrivesOverTheSocket)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth());
    PlayerProcessRuns();
    PlayerHoldsPort(player.port());
    player.SendTo(caller->GetListenPort(), QString(R"({"body":{"info":"ok","uePort":%1}})").arg(player.port()).toUtf8());
    ASSERT_TRUE(player.WaitFor(1));
    EXPECT_TRUE(caller->IsUE4ReadyToCommunicate());
    EXPECT_EQ(caller->GetUePort(), player.port());
    Json::Value login;
    ASSERT_TRUE(ThisJsonCommon::Parse(player.received.first().toStdString(), &login));
    EXPECT_EQ(login["CMD"].asInt(), 0);
    EXPECT_EQ(login["body"]["name"].asString(), QStringToGbk("演示设计师室内空间工作室"));
}

} // namespace
