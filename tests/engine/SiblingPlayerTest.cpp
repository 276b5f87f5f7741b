// The sibling tool's own scene player: its channel (UTF-8 out, fixed ports,
// masked logs), what it answers, the opening of a project plan with its
// login, test and load, the project files below the tool's cache folder and
// the outbox of plan deletes. The player is a loopback socket of the test,
// or the stand-in player program on a private X display.
#include "engine/BridgeFixture.h"

#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "data/net/ThisJsonCommon.h"
#include "data/records/ListItemDataModel.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "engine/PlayerEnvelope.h"
#include "engine/VRFrandle_Caller.h"
#include "player-sim/PlayerSimFiles.h"
#include "support/ArgumentProcessTable.h"
#include "support/NoticeRecorder.h"
#include "support/ProcessSingletons.h"
#include "support/QStringPrinter.h"
#include "support/TestFiles.h"
#include "support/XvfbDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <memory>

namespace {

std::string Utf8(const char *text)
{
    return std::string(text);
}

class SiblingPlayerTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BridgeTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(SignInBoth());
        ASSERT_NO_FATAL_FAILURE(StartTool());
        folder = home.path() + "/tool/";
        registry.SetValue(VRFrandle_Caller::kMachineKey, VRFrandle_Caller::kInstallPathValue, folder);
        QObject::connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble, &context,
                         [this](int, QString, QString message, QString) { bubbles << message; });
        QMap<int, ListItemDataModel> rows;
        int pages = 0;
        ASSERT_TRUE(MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetMyCustomProjectList(rows, &pages, 1, 10));
    }

    void TearDown() override
    {
        tool->DropOpening();
        tool->SetPauseFunction(nullptr);
        tool->SetClock(nullptr);
        tool->DatagramTrust().SetClock(nullptr);
        BridgeTest::TearDown();
    }

    virtual int PlayerPort() { return fake.port(); }

    // Every datagram handed to the tool has been judged and handled or
    // dropped (within the bound).
    bool Judged() { return WaitUntil([this] { return tool->DatagramsUnjudged() == 0; }); }

    // A new tool, as a start of the program makes one; the player's port is
    // fixed: this test's own.
    void StartTool()
    {
        ServerConfig::SetFrandlePlayerPort(PlayerPort());
        ResetSingleton<VRFrandle_Caller>();
        tool = MMSCMibSingleton<VRFrandle_Caller>::instance();
        ASSERT_EQ(tool->GetPlayerPort(), PlayerPort());
        ASSERT_GT(tool->GetListenPort(), 0);
        tool->SetPauseFunction([this](int ms, std::function<void()> then) {
            // Beside the sent texts in the log, so their order shows.
            LogWarn(QString("test-wait %1").arg(ms));
            if (onWait)
                onWait(ms);
            QTimer::singleShot(qMin(ms, 20), &context, std::move(then));
        });
    }

    // The tool and its player program in the installation folder.
    void InstallTool(const QByteArray &player = "#!/bin/sh\nexit 0\n")
    {
        for (const QString &file : {folder + "VRFrandle", VRFrandle_Caller::PlayerProgram(folder)}) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            WriteBytes(file, player);
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    QString Package() { return tool->ProjectPackagePath(501, "样板间改造"); }
    static void Touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteBytes(path, "x");
    }
    void PlayerRuns()
    {
        processes.AddProgram(4343, QFile::encodeName(VRFrandle_Caller::PlayerProgram(folder)));
        sockets.Add(4343, quint16(fake.port()));
        windows.Add(8, UE4_Caller::kWindowClass, VRFrandle_Caller::kWindowTitleSM5);
    }

    static Json::Value Parse(const QByteArray &bytes)
    {
        Json::Value m;
        EXPECT_TRUE(ThisJsonCommon::Parse(bytes.toStdString(), &m)) << bytes.toStdString();
        return m;
    }

    // "send <cmd>" and "wait <ms>" from the log, in order.
    static QStringList LoggedSteps()
    {
        QStringList steps;
        // The command's JSON is one log line, its line breaks written "\n".
        const QRegularExpression step(R"(\$\$\$send=\{(?:\s|\\n)*"CMD" : (\d+)|test-wait (\d+))");
        auto it = step.globalMatch(LogText());
        while (it.hasNext()) {
            const auto m = it.next();
            steps << (m.captured(1).isEmpty() ? "wait " + m.captured(2) : "send " + m.captured(1));
        }
        return steps;
    }

    VRFrandle_Caller *tool = nullptr;
    FakePlayer fake;
    QString folder;
    QObject context;
    QStringList bubbles;
    std::function<void(int)> onWait;
};

TEST_F(SiblingPlayerTest, EachCommandGoesOutInUtf8AndTheLogMasksTheSecrets)
{
    tool->Slot_RequestUE4ToTest();
    tool->Slot_RequestUE4ToLogin();
    Json::Value plan;
    plan["localFilePath"] = "/c/1001/501_样板间改造/501.pak";
    plan["proId"] = 501;
    plan["id"] = 601;
    tool->Slot_RequestUE4ToLoadScene(plan);
    tool->Slot_RequestUE4ToUnLoadScene();
    tool->Slot_RequestUE4ToLogout();
    tool->Slot_RequestUE4ToReLoadUserMat(12);
    tool->Slot_RequestUE4ToLoadProject("{}", "客厅方案");
    ASSERT_TRUE(fake.WaitFor(7));
    const struct
    {
        int cmd;
        std::vector<std::string> keys;
    } expected[] = {
        {100, {"return_msg"}},
        {103, {"account", "id", "name", "password", "token"}},
        {104, {"id", "localFilePath", "planId"}},
        {105, {"localFilePath"}},
        {106, {"account"}},
        {107, {"groupId"}},
        {108, {"planName"}},
    };
    for (int i = 0; i < 7; ++i) {
        const Json::Value m = Parse(fake.received.at(i));
        EXPECT_EQ(m["CMD"].asInt(), expected[i].cmd) << i;
        EXPECT_EQ(m["type"].asInt(), 0) << i;
        EXPECT_EQ(m["body"].getMemberNames(), expected[i].keys) << i;
    }
    EXPECT_EQ(Parse(fake.received.at(0))["body"]["return_msg"].asString(), "frandle_return ");
    // The nick name and the project name travel as UTF-8.
    EXPECT_TRUE(fake.received.at(1).contains(QByteArray::fromStdString("\"name\" : \"" + Utf8("演示设计师室内空间工作室") + "\"")));
    const Json::Value load = Parse(fake.received.at(2))["body"];
    EXPECT_EQ(load["localFilePath"].asString(), Utf8("/c/1001/501_样板间改造/501.pak"));
    EXPECT_TRUE(load["id"].isString());
    EXPECT_EQ(load["id"].asString(), "501");
    EXPECT_TRUE(load["planId"].isInt());
    EXPECT_EQ(load["planId"].asInt(), 601);
    EXPECT_EQ(Parse(fake.received.at(3))["body"]["localFilePath"].asString(), load["localFilePath"].asString());
    EXPECT_EQ(Parse(fake.received.at(6))["body"]["planName"].asString(), Utf8("客厅方案"));

    const QString log = LogText();
    EXPECT_EQ(log.count("$$$send="), 7);
    EXPECT_FALSE(log.contains("demo123"));
    const QString token = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_FALSE(log.contains(token));
}

TEST_F(SiblingPlayerTest, BothChannelsSendTheSameEnvelopeOnlyEncodedTheirOwnWay)
{
    // Each body goes out once on the scene player's channel (its strings in
    // GBK) and once on the tool's (in UTF-8), to the same socket.
    caller->SetUePort(fake.port());
    const struct
    {
        int cmd;
        const char *body;
    } rows[] = {
        {0, "{}"},
        {7, R"({"account":"demo","id":12,"list":[1,2.5,true,null,"x"],"nested":{"b":"q \"t\"","a":[]}})"},
        {-1, R"({"planName":"客厅方案","localFilePath":"/c/1001/501_样板间改造/501.pak"})"},
        {2147483647, "null"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.body);
        const QString bodyText = QString::fromUtf8(row.body);
        const Json::Value gbkBody = UE4_Caller::ParseLocal(bodyText);
        Json::Value utf8Body;
        ASSERT_TRUE(ThisJsonCommon::Parse(bodyText.toStdString(), &utf8Body));
        fake.received.clear();
        caller->SendMsgToUE4Client(PlayerChannel::BuildMessage(row.cmd, gbkBody));
        ASSERT_TRUE(fake.WaitFor(1));
        tool->SendMsgToUE4Client(PlayerChannel::BuildMessage(row.cmd, utf8Body));
        ASSERT_TRUE(fake.WaitFor(2));
        const QByteArray gbk = fake.received.at(0);
        const QByteArray utf8 = fake.received.at(1);

        // The same text, byte for byte the envelope's, and the same bytes
        // wherever the text is ASCII.
        EXPECT_EQ(GbkToQString(gbk.toStdString()), QString::fromUtf8(utf8));
        EXPECT_EQ(gbk, QByteArray::fromStdString(PlayerEnvelope::Write(row.cmd, gbkBody)));
        EXPECT_EQ(utf8, QByteArray::fromStdString(PlayerEnvelope::Write(row.cmd, utf8Body)));
        if (bodyText.toLatin1() == QByteArray(row.body)) {
            EXPECT_EQ(gbk, utf8);
        }

        // Three members, and a reader gets back what was sent.
        const Json::Value envelope = Parse(utf8);
        EXPECT_EQ(envelope.getMemberNames(), (std::vector<std::string>{"CMD", "body", "type"}));
        EXPECT_EQ(envelope["CMD"].asInt(), row.cmd);
        EXPECT_TRUE(envelope["type"].isInt());
        EXPECT_EQ(envelope["type"].asInt(), 0);
        EXPECT_EQ(envelope["body"], utf8Body);
        PlayerEnvelope::Received read;
        EXPECT_EQ(PlayerEnvelope::Read(GbkToQString(gbk.toStdString()), read), PlayerEnvelope::Reading::Message);
        EXPECT_EQ(read.cmd, row.cmd);
        EXPECT_TRUE(read.typeReadable);
        EXPECT_EQ(read.body, gbkBody);
    }
    // The styled form itself, as the players have always read it.
    EXPECT_EQ(PlayerEnvelope::Write(5, Json::Value(Json::objectValue)),
              "{\n   \"CMD\" : 5,\n   \"body\" : {},\n   \"type\" : 0\n}\n");
}

TEST(PlayerEnvelope, ReadTellsWhatATextIs)
{
    const struct
    {
        const char *text;
        PlayerEnvelope::Reading reading;
        int cmd;
        bool typeReadable;
    } rows[] = {
        {R"({"CMD":2,"body":{"a":1},"type":0})", PlayerEnvelope::Reading::Message, 2, true},
        {R"({"CMD":3.9})", PlayerEnvelope::Reading::Message, 3, true},  // absent body and type read as null
        {R"({"CMD":true,"type":"0"})", PlayerEnvelope::Reading::Message, 1, false},
        {R"({"body":null})", PlayerEnvelope::Reading::Message, 0, true},
        {R"({"CMD":"102"})", PlayerEnvelope::Reading::BadCommand, 0, true},
        {R"({"CMD":4294967296})", PlayerEnvelope::Reading::BadCommand, 0, true},
        {R"({"CMD":[1],"type":{}})", PlayerEnvelope::Reading::BadCommand, 0, false},
        {R"({"CMD":1,"body":"anything"})", PlayerEnvelope::Reading::NotMessage, 0, false},
        {R"({"CMD":1,"body":[]})", PlayerEnvelope::Reading::NotMessage, 0, false},
        {R"([1,2])", PlayerEnvelope::Reading::NotMessage, 0, false},
        {"not json at all", PlayerEnvelope::Reading::NotJson, 0, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        PlayerEnvelope::Received read;
        EXPECT_EQ(PlayerEnvelope::Read(QString::fromUtf8(row.text), read), row.reading);
        EXPECT_EQ(read.cmd, row.cmd);
        EXPECT_EQ(read.typeReadable, row.typeReadable);
    }
}

TEST_F(SiblingPlayerTest, WhatThePlayerSaysIsReadWithCare)
{
    const QHostAddress local(QHostAddress::LocalHost);
    const quint16 port = quint16(fake.port());
    // Every drop is logged: a second passes between two.
    qint64 now = 0;
    tool->DatagramTrust().SetClock([&] { return now += 1000; });
    // A hello without the player's process, or from elsewhere, or not "ok": nothing.
    tool->DealRcevedMsg(R"({"CMD":102,"body":{"info":"ok"},"type":0})", local, port);
    ASSERT_TRUE(Judged());
    PlayerRuns();
    tool->DealRcevedMsg(R"({"CMD":102,"body":{"info":"ok"},"type":0})", QHostAddress("192.0.2.7"), port);
    tool->DealRcevedMsg(R"({"CMD":102,"body":{"info":"ok"},"type":0})", local, quint16(port + 1));
    tool->DealRcevedMsg(R"({"CMD":102,"body":{"info":"OK"},"type":0})", local, port);
    tool->DealRcevedMsg(R"({"CMD":102,"body":{"info":{"t":"ok"}},"type":0})", local, port);
    tool->DealRcevedMsg("not json at all", local, port);
    tool->DealRcevedMsg(R"({"CMD":"102","body":{"info":"ok"}})", local, port);
    ASSERT_TRUE(Judged());
    QCoreApplication::processEvents();
    EXPECT_TRUE(fake.received.isEmpty());
    EXPECT_FALSE(tool->IsUE4ReadyToCommunicate());
    EXPECT_EQ(LogText().count("VRFrandle_Caller: datagram dropped"), 3);
    EXPECT_TRUE(LogText().contains("dropped, no player process runs"));
    EXPECT_TRUE(LogText().contains("dropped, from 192.0.2.7"));
    EXPECT_TRUE(LogText().contains(QString("dropped, port %1 is not the player's").arg(port + 1)));
    EXPECT_TRUE(LogText().contains("VRFrandle_Caller::DealRcevedMsg:bad ret=not json at all"));

    // The hello of the running player: the login follows.
    tool->DealRcevedMsg(R"({"CMD":102,"body":{"info":"ok"},"type":0})", local, port);
    ASSERT_TRUE(fake.WaitFor(1));
    EXPECT_EQ(Parse(fake.received.at(0))["CMD"].asInt(), 103);
    EXPECT_TRUE(tool->IsUE4ReadyToCommunicate());

    // The test's answer, whatever its body, makes the player ready.
    tool->ResetState();
    tool->DealRcevedMsg(R"({"CMD":101,"body":"anything","type":0})", local, port);
    ASSERT_TRUE(Judged());
    EXPECT_FALSE(tool->IsUE4ReadyToCommunicate());  // a body that is no object: dropped
    tool->DealRcevedMsg(R"({"CMD":101,"type":0})", local, port);
    ASSERT_TRUE(Judged());
    EXPECT_TRUE(tool->IsUE4ReadyToCommunicate());

    // A plan the player saved reaches the user's plans.
    tool->DealRcevedMsg(R"({"CMD":104,"body":{"createTime":"2024-05-01 08:00:00","planName":"P","account":"demo"}})",
                        local, port);
    ASSERT_TRUE(Judged());
    // Stored by the store's writer.
    EXPECT_EQ(PlansOnceStored("demo").size(), 1);
    EXPECT_EQ(LogText().count("$$$recv="), 0);  // direct calls: nothing was received
}

// The hello's login follows its pause from the event loop; a log-out during
// that pause drops it (the session it would have logged in is gone), while
// an opening asked meanwhile leaves it to come.
TEST_F(SiblingPlayerTest, AHellosLoginIsDroppedByALogOutDuringItsPause)
{
    const QHostAddress local(QHostAddress::LocalHost);
    const quint16 port = quint16(fake.port());
    const QString hello = R"({"CMD":102,"body":{"info":"ok"},"type":0})";
    PlayerRuns();
    InstallTool();
    Touch(Package());
    Json::Value plan;
    plan["proId"] = 501;
    plan["id"] = 601;
    const struct
    {
        const char *label;
        std::function<void()> meanwhile;  // during the hello's pause
        int logins;                       // the logins sent, the opening's own included
    } rows[] = {
        {"a log-out", [&] { emit hub->signal_LogOut(); }, 0},
        {"an opening", [&] { EXPECT_TRUE(tool->OpenScene(601, plan)); }, 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        tool->ResetState();
        const int before = LoggedSteps().count("send 103");
        bool done = false;
        onWait = [&](int ms) {
            if (ms == 500 && !done) {
                done = true;
                row.meanwhile();
            }
        };
        tool->DealRcevedMsg(hello, local, port);
        ASSERT_TRUE(Judged());
        EXPECT_FALSE(tool->IsUE4ReadyToCommunicate()) << "the login waits for its pause";
        ASSERT_TRUE(WaitUntil([&] { return done && !tool->IsOpening(); }));
        // A hello of its own afterwards: its login shows that the first one's pause has ended.
        onWait = nullptr;
        tool->ResetState();
        tool->DealRcevedMsg(hello, local, port);
        ASSERT_TRUE(Judged());
        ASSERT_TRUE(WaitUntil([&] { return tool->IsUE4ReadyToCommunicate(); }));
        EXPECT_EQ(LoggedSteps().count("send 103") - before, row.logins + 1);
    }
}

// An opening that cannot run says why on screen, as the scene player's
// opening says its own (the tray may not be there), and leaves the bridge
// free for the next; the looks at the disk are a worker's, after the call.
TEST_F(SiblingPlayerTest, OpeningsThatCannotRunSayWhyOnScreenAndLeaveTheBridgeFree)
{
    NoticeRecorder notice;
    hub->RegisterUi(&notice, UiDriverManager::UiActionNotice);
    Json::Value plan;
    plan["proId"] = 501;
    plan["id"] = 601;
    Json::Value unknown;
    unknown["proId"] = 999;
    const struct
    {
        const char *label;
        std::function<void()> before;
        const Json::Value &plan;
        bool result;
        const char *said;
    } rows[] = {
        {"an unknown project", [] {}, unknown, false, "场景文件数据错误，反馈码:20000"},
        {"the tool not installed", [] {}, plan, true, "Frandle未安装，请先下载安装Frandle"},
        {"no package", [&] { InstallTool(); }, plan, true, "场景文件已不存在，请重新下载"},
        {"no player program",
         [&] {
             Touch(Package());
             QFile::remove(VRFrandle_Caller::PlayerProgram(folder));
         },
         plan, true, "Nimbrel引擎文件位置错误，请重启客户端来尝试修复"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        row.before();
        notice.texts.clear();
        EXPECT_EQ(tool->OpenScene(601, row.plan), row.result);
        ASSERT_TRUE(LookAnswered());
        EXPECT_EQ(notice.texts, QStringList{QString::fromUtf8(row.said)});
        EXPECT_FALSE(tool->IsCallingUE4Now());
        EXPECT_FALSE(tool->IsOpening());
    }
    EXPECT_TRUE(bubbles.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(fake.received.isEmpty());

    // Busy: a second opening during the first returns false, says nothing and sends nothing.
    notice.texts.clear();
    InstallTool();
    PlayerRuns();
    QList<bool> nested;
    onWait = [&](int) {
        if (nested.isEmpty())
            nested << tool->OpenScene(601, plan);
    };
    EXPECT_TRUE(tool->OpenScene(601, plan));
    EXPECT_TRUE(WaitUntil([&] { return !tool->IsOpening(); }));
    EXPECT_EQ(nested, QList<bool>{false});
    ASSERT_TRUE(fake.WaitFor(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.received.size(), 3);  // login, test, load once
    EXPECT_TRUE(notice.texts.isEmpty());
    onWait = nullptr;
    hub->RegisterUi(nullptr, UiDriverManager::UiActionNotice);
}

// A player that never comes up: the opening gives up on the bridge's clock
// and says so on screen with the scene player's error text; the next
// opening runs again.
TEST_F(SiblingPlayerTest, AnOpeningWhosePlayerNeverComesUpSaysSoOnScreen)
{
    NoticeRecorder notice;
    hub->RegisterUi(&notice, UiDriverManager::UiActionNotice);
    InstallTool();
    Touch(Package());
    qint64 now = 0;
    tool->SetClock([&now] { return now += 7000; });
    Json::Value plan;
    plan["proId"] = 501;
    plan["id"] = 601;
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        EXPECT_TRUE(tool->OpenScene(601, plan));
        ASSERT_TRUE(WaitUntil([&] { return notice.texts.size() == opening; }));
        EXPECT_EQ(notice.texts.last(), "启动场景失败:Error 10000");
        EXPECT_FALSE(tool->IsOpening());
        EXPECT_FALSE(tool->IsCallingUE4Now());
    }
    EXPECT_TRUE(fake.received.isEmpty());
    hub->RegisterUi(nullptr, UiDriverManager::UiActionNotice);
}

TEST_F(SiblingPlayerTest, ProjectFilesLieBelowTheCacheFolderAndNamesStayInside)
{
    tool->GetCachePath();  // the first call records the folder
    const QString cache = tool->GetCachePath();
    const struct
    {
        const char *name;
        const char *package;  // below the cache folder; nullptr: refused
    } rows[] = {
        {"样板间改造", "1001/501_样板间改造/501.pak"},
        {"my_villa", "1001/501_my_villa/501.pak"},
        {"a/b", "1001/501_a/b/501.pak"},
        {"x/../../..", nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(tool->ProjectPackagePath(501, row.name).toStdString(),
                  (row.package ? cache + row.package : QString()).toStdString());
        const QString dir = tool->GetProjectDir(501, row.name);
        EXPECT_EQ(dir.isEmpty(), row.package == nullptr);
        if (!dir.isEmpty()) {
            EXPECT_TRUE(QFileInfo(dir).isDir());
        }
    }
    EXPECT_TRUE(tool->GetProjectSubDir(501, "样板间改造", "..").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/downloads/1001"));
    // Presence of the package and of a plan's file; an unknown project has neither.
    EXPECT_FALSE(tool->GetProjectPakPath(501));
    Touch(Package());
    EXPECT_TRUE(tool->GetProjectPakPath(501));
    EXPECT_FALSE(tool->GetProjectJsonPath(501, "客厅方案"));
    Touch(tool->ProjectPlanPath(501, "样板间改造", "客厅方案"));
    EXPECT_TRUE(tool->GetProjectJsonPath(501, "客厅方案"));
    EXPECT_EQ(tool->ProjectPlanPath(501, "样板间改造", "客厅方案"), cache + "1001/501_样板间改造/客厅方案/客厅方案.json");
    EXPECT_FALSE(tool->GetProjectJsonPath(501, ".."));
    EXPECT_FALSE(tool->GetProjectPakPath(999));
}

TEST_F(SiblingPlayerTest, APlansMaterialsAreCountedInTheResourceFolders)
{
    ASSERT_TRUE(MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetMaterialsByIds("12,15"));
    // 15 is of category 5: its folder's type part is empty.
    Touch(tool->GetResourceDirByType(5) + "15.zip");
    int present = 0;
    int total = 0;
    StringMap missing;
    EXPECT_EQ(tool->BuildProjectMatDownloadList("12,,0,15", present, total, missing), 12u);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(missing.value("id"), "12");
    EXPECT_EQ(missing.value("target_dir"), tool->GetResourceDirByType(3));
    EXPECT_EQ(missing.value("file_url"), QString::fromStdString(server->origin()) + "/static/materials/12.zip");
    // A material the server has not described ends the count.
    present = total = 0;
    EXPECT_EQ(tool->BuildProjectMatDownloadList("15,16,12", present, total, missing), 0u);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(present, 1);
    EXPECT_TRUE(missing.isEmpty());
    present = total = 7;
    EXPECT_EQ(tool->BuildProjectMatDownloadList("", present, total, missing), 0u);
    EXPECT_EQ(present, 7);
}

TEST_F(SiblingPlayerTest, DeletesWaitInTheOutboxUnderTheirOwnCommand)
{
    tool->Slot_RequestUE4ToDeleteProject(R"({"id":1})", "客厅方案");
    // A worker looks at the player first.
    ASSERT_TRUE(WaitUntil([&] { return tool->DeletesUndecided() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(fake.received.isEmpty());
    // Stored by the store's writer.
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    store->WaitForPostedJobs();
    QMap<int, QString> rows;
    ASSERT_TRUE(store->ReadUE4UnhandledMsgs("demo", rows, 109));
    ASSERT_EQ(rows.size(), 1);
    // With the player running and ready the outbox sends it.
    PlayerRuns();
    InstallTool();
    ASSERT_EQ(StartAnswer(tool, VRFrandle_Caller::PlayerProgram(folder), false), "up");
    tool->StartLoopHandleMsg();
    ASSERT_TRUE(WaitUntil([&] { return !tool->IsOutboxLoading(); }));
    tool->HandleOneQueuedMsg();
    ASSERT_TRUE(fake.WaitFor(1));
    ASSERT_TRUE(WaitUntil([&] { return !tool->IsOutboxLooking(); }));
    const Json::Value sent = Parse(fake.received.at(0));
    EXPECT_EQ(sent["CMD"].asInt(), 109);
    EXPECT_EQ(sent["body"]["planName"].asString(), Utf8("客厅方案"));
    tool->HandleOneQueuedMsg();
    EXPECT_FALSE(tool->IsOutboxRunning());
    store->WaitForPostedJobs();
    ASSERT_TRUE(store->ReadUE4UnhandledMsgs("demo", rows, 109));
    EXPECT_TRUE(rows.isEmpty());
}

// The stand-in sibling player on a private X display.
class SiblingPlayerRunTest : public SiblingPlayerTest
{
protected:
    void SetUp() override
    {
        display = std::make_unique<XvfbDisplay>();
        if (!display->isInstalled())
            GTEST_SKIP() << display->whyNot().toStdString();
        ASSERT_TRUE(display->isRunning()) << display->whyNot().toStdString();
        freePort = FreePort();
        ASSERT_NE(freePort, 0);
        ASSERT_NO_FATAL_FAILURE(SiblingPlayerTest::SetUp());
        log = home.path() + "/datagrams.log";
        portLog = home.path() + "/player-ports.log";
        switchesFile = home.path() + "/player-switches.txt";
        playersim::Switches switches;
        switches.log = log;
        switches.portLog = portLog;
        switches.lifetimeMs = 120000;
        WriteBytes(switchesFile, switches.ToText());
        qputenv(playersim::kSwitchesVariable, QFile::encodeName(switchesFile));
        QFile program(VOQ_PLAYER_SIM_PROGRAM);
        ASSERT_TRUE(program.open(QIODevice::ReadOnly));
        InstallTool(program.readAll());
        WatchTheToolsPlayers();
        // Who holds a socket: as /proc tells it.
        SocketOwnerTable::SetCurrent(nullptr);
        WindowFinder::SetCurrent(nullptr);
    }

    void TearDown() override
    {
        if (mine)
            mine->TerminateAll();
        qunsetenv(playersim::kSwitchesVariable);
        if (tool)
            SiblingPlayerTest::TearDown();
        display.reset();
    }

    int PlayerPort() override { return freePort; }

    // A loopback port that was free a moment ago.
    static int FreePort()
    {
        QUdpSocket probe;
        return probe.bind(QHostAddress(QHostAddress::LocalHost), 0) ? probe.localPort() : 0;
    }

    // The processes the tool starts: those given its listening port.
    void WatchTheToolsPlayers()
    {
        if (mine)
            mine->TerminateAll();
        mine = std::make_unique<ArgumentProcessTable>("-VRClient=" + QByteArray::number(tool->GetListenPort()),
                                                      home.path());
        ProcessTable::SetCurrent(mine.get());
    }

    // Opens plan 601 of project 501, whose package is there. The player's
    // port was free when the test chose it; when another process took it
    // before the player could bind it, the player says so and ends, and the
    // test opens again with another port and a new tool.
    bool OpenProject()
    {
        Touch(Package());
        Json::Value plan;
        plan["proId"] = 501;
        plan["id"] = 601;
        const int kAttempts = 5;
        for (int attempt = 1;; ++attempt) {
            QFile::remove(portLog);
            const bool opened = tool->OpenScene(601, plan);
            playersim::PortReport report;
            WaitUntil([&] {
                report = playersim::ReadPortReport(portLog);
                return report.state != playersim::PortReport::None;
            }, kOtherProcessBoundMs);
            if (report.state != playersim::PortReport::Taken || attempt == kAttempts) {
                // The opening goes on after the call: its steps, to their end.
                return opened && WaitUntil([&] { return !tool->IsOpening(); }, kOtherProcessBoundMs);
            }
            std::printf("the player's port %d was taken before the player started: another one\n", freePort);
            freePort = FreePort();
            StartTool();
            if (HasFatalFailure())
                return false;
            WatchTheToolsPlayers();
            bubbles.clear();
        }
    }

    std::unique_ptr<XvfbDisplay> display;
    std::unique_ptr<ArgumentProcessTable> mine;
    int freePort = 0;
    QString log;
    QString portLog;
    QString switchesFile;
};

TEST_F(SiblingPlayerRunTest, AnOpeningStartsThePlayerLogsInTestsAndLoads)
{
    ASSERT_TRUE(OpenProject());
    ASSERT_EQ(mine->PidsNamed("Frandle").size(), 1);
    // The command line names both ports.
    EXPECT_TRUE(bubbles.contains("还未找到窗口..."));
    EXPECT_TRUE(bubbles.contains("已经找到窗口..."));
    EXPECT_LT(bubbles.indexOf("还未找到窗口..."), bubbles.lastIndexOf("已经找到窗口..."));
    // The opening's login, 800 ms, the test, 800 ms, the load (the hello's own
    // login may come in between).
    const QStringList steps = LoggedSteps();
    const int login = steps.indexOf("send 103");
    const int test = steps.indexOf("send 100");
    const int load = steps.indexOf("send 104");
    ASSERT_TRUE(login >= 0 && login < test && test < load) << steps.join(", ").toStdString();
    EXPECT_TRUE(steps.mid(login, test - login).contains("wait 800"));
    EXPECT_TRUE(steps.mid(test, load - test).contains("wait 800"));
    // The player got them byte for byte; its answer to the test makes the bridge ready.
    // The hello's own login may add a fourth datagram, so wait for the load itself.
    QList<int> commands;
    Json::Value loadBody;
    ASSERT_TRUE(WaitUntil([&] {
        commands.clear();
        for (const QByteArray &d : playersim::ReadDatagrams(log)) {
            const Json::Value m = Parse(d);
            commands << m["CMD"].asInt();
            if (m["CMD"].asInt() == 104)
                loadBody = m["body"];
        }
        return commands.contains(104);
    }));
    ASSERT_TRUE(WaitUntil([&] { return tool->IsUE4ReadyToCommunicate(); }));
    EXPECT_TRUE(commands.contains(103) && commands.contains(100) && commands.contains(104));
    EXPECT_EQ(loadBody["localFilePath"].asString(), Package().toStdString());
    EXPECT_EQ(loadBody["id"].asString(), "501");
    EXPECT_EQ(loadBody["planId"].asInt(), 601);

    // A plan the player saves (CMD 104 in) reaches the user's plans.
    FakePlayer orders;
    orders.SendTo(PlayerPort(), QByteArray(playersim::kControlPrefix) + "send-plan");
    const QMap<int, ListItemDataModel> plans = PlansOnceStored("demo");
    EXPECT_EQ(plans.size(), 1);
    EXPECT_GE(LogText().count("$$$recv="), 3);  // hello, test answer, plan
}

TEST_F(SiblingPlayerRunTest, AForgedHelloAndAForgedPlanFromAnotherSocketChangeNothingAndSendNothing)
{
    ASSERT_TRUE(OpenProject());
    ASSERT_TRUE(WaitUntil([&] { return tool->IsUE4ReadyToCommunicate(); }));
    // Everything of the opening has come and gone: the player got the
    // opening's login and load and the hello's own login (which may come
    // last), and the bridge handled the player's hello and its answer to the
    // test (either may make it ready). Nothing more may follow.
    QList<QByteArray> before;
    ASSERT_TRUE(WaitUntil([&] {
        before = playersim::ReadDatagrams(log);
        int logins = 0;
        bool loaded = false;
        for (const QByteArray &d : before) {
            const int cmd = Parse(d)["CMD"].asInt();
            logins += cmd == 103 ? 1 : 0;
            loaded = loaded || cmd == 104;
        }
        return loaded && logins == 2;
    }));
    ASSERT_TRUE(WaitUntil([&] { return LogText().count("$$$recv=") >= 2 && tool->DatagramsUnjudged() == 0; }));
    before = playersim::ReadDatagrams(log);
    tool->ResetState();

    // A program of this machine, the test itself, on a socket of its own.
    FakePlayer stranger;
    stranger.SendTo(tool->GetListenPort(), R"({"CMD":102,"body":{"info":"ok"},"type":0})");
    stranger.SendTo(tool->GetListenPort(), R"({"CMD":101,"type":0})");
    stranger.SendTo(tool->GetListenPort(),
                    R"({"CMD":104,"body":{"createTime":"2024-05-02 08:00:00","planName":"../../../x","account":"demo"}})");
    stranger.SendTo(tool->GetListenPort(),
                    R"({"CMD":104,"body":{"createTime":"2024-05-02 09:00:00","planName":"P","account":"demo"}})");
    // The player's own plan afterwards shows that everything before it was handled.
    FakePlayer orders;
    orders.SendTo(PlayerPort(), QByteArray(playersim::kControlPrefix) + "send-plan");
    const QMap<int, ListItemDataModel> plans = PlansOnceStored("demo");
    ASSERT_FALSE(plans.isEmpty()) << "the log's end:\n" << LogText().right(4000).toStdString();
    EXPECT_EQ(plans.size(), 1);
    Json::Value saved;
    ASSERT_TRUE(LocalStoreDataDriver::ParseJsonText(plans.first().GetJson(), saved));
    EXPECT_EQ(saved["planName"].asString(), QStringToGbk("客厅方案"));
    EXPECT_FALSE(tool->IsUE4ReadyToCommunicate());
    QCoreApplication::processEvents();
    EXPECT_TRUE(stranger.received.isEmpty());
    EXPECT_EQ(playersim::ReadDatagrams(log), before);
    EXPECT_TRUE(LogText().contains("VRFrandle_Caller: datagram dropped, port"));
}

} // namespace
