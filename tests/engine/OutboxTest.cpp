// The scene player's outbox: plan deletes that found no ready player are kept
// in the local store and go out one a tick after the next opening, for the
// signed-in account and the scene player's own command only.
#include "engine/OpeningFixture.h"

#include "data/records/ListItemDataModel.h"
#include "data/session/StoreWriterHold.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "store/LocalStoreDataDriver.h"

#include <QRegularExpression>
#include <QMutex>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace {

const QString kOutboxUrl = "http://127.0.0.1/static/scenes/scene_1_v1.voqvr";

class OutboxTest : public OpeningTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpeningTest::SetUp());
        InstallEngine();
        InstallPackage(kOutboxUrl);
    }

    // An opening of a library scene with the player running and ready.
    void Open()
    {
        PlayerRuns();
        // It goes on once a worker has looked at the package and the player:
        // its load and the wait after it come after the call.
        const int loads = Events().count("wait 3000");
        ASSERT_FALSE(caller->OpenScene(1, kOutboxUrl, R"({"id":1,"source":1})", 1, QString()));
        ASSERT_TRUE(WaitUntil([&] { return Events().count("wait 3000") > loads; }));
        ASSERT_TRUE(OpeningEnds());
        // The outbox's messages come from the store's writer.
        ASSERT_TRUE(WaitUntil([&] { return !caller->IsOutboxLoading(); }));
    }

    // The plan a stored row is about: its id is the plan name and its scene
    // (PlayerOutbox::PlanId); rows stored by hand carry a bare name.
    static QString PlanOf(const Row &row)
    {
        return row.id.contains('@') ? row.id.section('@', 0, -2) : row.id;
    }

    // The plan names of the deletes the player got, in order.
    QStringList Deletes(int datagrams)
    {
        QStringList names;
        for (const Json::Value &m : Received(datagrams)) {
            if (m["CMD"].asInt() == 6)
                names << QString::fromStdString(m["body"]["planName"].asString());
        }
        return names;
    }
};

TEST_F(OutboxTest, DeletesWithoutAPlayerWaitAndGoOutOneATickAfterTheNextOpening)
{
    caller->Slot_RequestUE4ToDeleteProject(R"({"id":1,"name":"scene"})", "plan A");
    caller->Slot_RequestUE4ToDeleteProject(R"({"id":1})", "plan B");
    ASSERT_TRUE(DeletesDecided());
    QCoreApplication::processEvents();
    EXPECT_TRUE(player.received.isEmpty());
    const QList<Row> rows = OutboxRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(PlanOf(rows[0]), "plan A");
    EXPECT_EQ(rows[0].id, PlayerOutbox::PlanId(R"({"id":1,"name":"scene"})", "plan A"));
    EXPECT_EQ(rows[0].cmd, 6);
    EXPECT_EQ(rows[0].userId, "demo");
    // The message as it would have been sent, its quotation marks escaped.
    EXPECT_TRUE(rows[0].msgJson.contains("\\\"planName\\\" : \\\"plan A\\\"")) << rows[0].msgJson.toStdString();
    EXPECT_FALSE(rows[0].msgJson.contains(QRegularExpression("[^\\\\]\"")));

    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Events().last(), "outbox");
    EXPECT_TRUE(caller->IsOutboxRunning());
    EXPECT_EQ(caller->OutboxCount(), 2);
    ASSERT_TRUE(OutboxTicks());
    EXPECT_EQ(Deletes(3), QStringList{"plan A"});  // after the login and the load
    EXPECT_EQ(OutboxRows().size(), 1);
    ASSERT_TRUE(OutboxTicks());
    EXPECT_EQ(Deletes(4), (QStringList{"plan A", "plan B"}));
    EXPECT_TRUE(OutboxRows().isEmpty());
    EXPECT_TRUE(caller->IsOutboxRunning());
    ASSERT_TRUE(OutboxTicks());  // the third tick stops
    EXPECT_FALSE(caller->IsOutboxRunning());
    const Json::Value sent = Received(4).at(2)["body"];
    EXPECT_EQ(sent["attrbuteList"]["name"].asString(), "scene");
}

TEST_F(OutboxTest, SameNamedPlanDeletesOfTwoScenesBothReachThePlayer)
{
    caller->Slot_RequestUE4ToDeleteProject(R"({"id":1,"name":"客厅"})", "方案1");
    caller->Slot_RequestUE4ToDeleteProject(R"({"id":2,"name":"卧室"})", "方案1");
    // The same delete again replaces its row: one message per plan.
    caller->Slot_RequestUE4ToDeleteProject(R"({"id":2,"name":"卧室"})", "方案1");
    ASSERT_TRUE(DeletesDecided());
    ASSERT_EQ(OutboxRows().size(), 2);

    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(OutboxTicks());
    ASSERT_TRUE(OutboxTicks());
    const QList<Json::Value> sent = Received(4);
    QStringList scenes;
    for (const Json::Value &m : sent) {
        if (m["CMD"].asInt() == 6)
            scenes << GbkToQString(m["body"]["planName"].asString()) + "/"
                          + QString::number(m["body"]["attrbuteList"]["id"].asInt());
    }
    EXPECT_EQ(scenes, (QStringList{"方案1/1", "方案1/2"}));
    EXPECT_TRUE(OutboxRows().isEmpty());
}

TEST_F(OutboxTest, TheTimerDrivesTheTicks)
{
    caller->Slot_RequestUE4ToDeleteProject("{}", "one");
    caller->Slot_RequestUE4ToDeleteProject("{}", "two");
    ASSERT_TRUE(DeletesDecided());
    caller->SetOutboxTickMs(10);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(WaitUntil([&] { return !caller->IsOutboxRunning(); }));
    EXPECT_EQ(Deletes(4), (QStringList{"one", "two"}));
    EXPECT_TRUE(OutboxRows().isEmpty());
}

TEST_F(OutboxTest, ADeleteWhileThePlayerIsReadyGoesAtOnce)
{
    PlayerRuns();
    const QString program = ScenePlayerPaths::Program(hub->GetModelDownloadDir(), ProgramDir(), QString());
    ASSERT_EQ(StartAnswer(caller, program, false), "up");
    ASSERT_TRUE(caller->IsUE4ReadyToCommunicate());
    caller->Slot_RequestUE4ToDeleteProject("{}", "now");
    EXPECT_EQ(Deletes(1), QStringList{"now"});
    EXPECT_TRUE(OutboxRows().isEmpty());
    // Ready but gone: stored.
    windows.Clear();
    caller->Slot_RequestUE4ToDeleteProject("{}", "later");
    ASSERT_TRUE(DeletesDecided());
    EXPECT_EQ(OutboxRows().size(), 1);
}

TEST_F(OutboxTest, APlayerThatEndsStopsTheOutboxAndTheRestWaitsForTheNextOpening)
{
    for (const char *plan : {"a", "b", "c"})
        caller->Slot_RequestUE4ToDeleteProject("{}", plan);
    ASSERT_TRUE(DeletesDecided());
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(OutboxTicks());
    EXPECT_EQ(Deletes(3), QStringList{"a"});
    // An opening while it drains neither restarts it nor reloads it.
    caller->Slot_RequestUE4ToDeleteProject("{}", "d");  // the player is ready: sent
    ASSERT_TRUE(DeletesDecided());
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->SaveUE4UnhandledMsg(
        {{"id", "e"}, {"cmd", "6"}, {"userId", "demo"}, {"msg_json", "{}"}});
    ClearEvents();
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_FALSE(Events().contains("outbox"));
    EXPECT_EQ(caller->OutboxCount(), 2);

    windows.Clear();  // the player has ended
    ASSERT_TRUE(OutboxTicks());
    EXPECT_FALSE(caller->IsOutboxRunning());
    QStringList left;
    for (const Row &row : OutboxRows())
        left << PlanOf(row);
    EXPECT_EQ(left, (QStringList{"b", "c", "e"}));
    // Back with the next opening.
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(caller->OutboxCount(), 3);
}

TEST_F(OutboxTest, OnlyTheAccountsOwnScenePlayerRowsAreLoaded)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    caller->Slot_RequestUE4ToDeleteProject("{}", "mine");
    ASSERT_TRUE(DeletesDecided());
    // The sibling tool's delete of the same account, and another account's.
    ASSERT_TRUE(store->SaveUE4UnhandledMsg({{"id", "tool plan"}, {"cmd", "109"}, {"userId", "demo"}, {"msg_json", "{}"}}));
    ASSERT_TRUE(store->SaveUE4UnhandledMsg({{"id", "theirs"}, {"cmd", "6"}, {"userId", "brand"}, {"msg_json", "{}"}}));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(caller->OutboxCount(), 1);
    ASSERT_TRUE(OutboxTicks());
    ASSERT_TRUE(OutboxTicks());
    EXPECT_EQ(Deletes(3), QStringList{"mine"});
    EXPECT_EQ(OutboxRows().size(), 2);

    // After an account change only the new account's rows come.
    caller->StopLoopHandleMsg();
    ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SignInBoth("brand", "brand123"));
    caller->ResetState();
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(caller->OutboxCount(), 1);
    ASSERT_TRUE(OutboxTicks());
    QStringList left;
    for (const Row &row : OutboxRows())
        left << row.id + "/" + row.userId;
    EXPECT_EQ(left, QStringList{"tool plan/demo"});
}

// Who looked at the process list and the window, by thread.
class ThreadRecordingLooks : public ProcessTable, public WindowFinder
{
public:
    ThreadRecordingLooks(const ProcessTable &table, WindowFinder &finder) : m_table(table), m_finder(finder) {}
    bool Snapshot(QList<ProcessEntry> &out) const override
    {
        Record();
        return m_table.Snapshot(out);
    }
    bool Terminate(qint64) override { return false; }
    qint64 CurrentPid() const override { return m_table.CurrentPid(); }
    QString HomeFolder(qint64 pid) const override { return m_table.HomeFolder(pid); }
    qint64 StartTicks(qint64 pid) const override { return m_table.StartTicks(pid); }
    Handle Find(const QString &windowClass, const QString &title) override
    {
        Record();
        return m_finder.Find(windowClass, title);
    }
    bool Restore(Handle window) override { return m_finder.Restore(window); }
    bool Raise(Handle window) override { return m_finder.Raise(window); }
    QList<QThread *> Threads() const
    {
        QMutexLocker lock(&m_mutex);
        return m_threads;
    }

private:
    void Record() const
    {
        QMutexLocker lock(&m_mutex);
        m_threads << QThread::currentThread();
    }
    const ProcessTable &m_table;
    WindowFinder &m_finder;
    mutable QMutex m_mutex;
    mutable QList<QThread *> m_threads;
};

// Whether the player can take a delete now (its process in /proc, its
// window on the X server) is a worker's look, for a delete asked and for a
// tick of the outbox alike: the bridge's thread makes none.
TEST_F(OutboxTest, ThePlayerIsLookedAtByAWorkerForADeleteAndForATick)
{
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->SaveUE4UnhandledMsg(
        {{"id", "stored"},
         {"cmd", "6"},
         {"userId", "demo"},
         {"msg_json", R"({"CMD":6,"body":{"planName":"stored"}})"}});
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(caller->OutboxCount(), 1);
    ThreadRecordingLooks looks(processes, windows);
    ProcessTable::SetCurrent(&looks);
    WindowFinder::SetCurrent(&looks);
    caller->Slot_RequestUE4ToDeleteProject("{}", "now");
    ASSERT_TRUE(DeletesDecided());
    ASSERT_TRUE(OutboxTicks());
    WindowFinder::SetCurrent(&windows);
    ProcessTable::SetCurrent(&processes);
    EXPECT_EQ(Deletes(4), (QStringList{"now", "stored"}));
    ASSERT_FALSE(looks.Threads().isEmpty());
    EXPECT_FALSE(looks.Threads().contains(QThread::currentThread()));
}

// A delete is filed under the account that asked for it: a log-out before
// the store has removed the plan, or before a worker's look has found that
// the player is not there, leaves it under that account (for its next
// opening), never under the empty account of nobody signed in.
TEST_F(OutboxTest, ADeleteIsFiledUnderTheAccountThatAskedForItWhenALogOutComesFirst)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    const struct
    {
        const char *label;
        bool holdsTheStore;  // else the player pool's workers (the look)
    } rows[] = {
        {"a log-out before the store's answer", true},
        {"a log-out before the look's answer", false},
    };
    int asked = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        ASSERT_NO_FATAL_FAILURE(SignInBoth());
        const std::string time = "2024-02-0" + std::to_string(++asked) + " 10:00:00";
        const QString name = QString("plan %1").arg(asked);
        Json::Value plan;
        plan["createTime"] = time;
        plan["planName"] = name.toStdString();
        plan["account"] = "demo";
        ASSERT_TRUE(store->SaveLoadedScene(plan));
        const int before = OutboxRows().size();

        std::unique_ptr<StoreWriterHold> storeHeld;
        const auto holding = std::make_shared<QSemaphore>();
        const auto hold = std::make_shared<QSemaphore>();
        const int workers = PlayerReadiness::Pool()->maxThreadCount();
        if (row.holdsTheStore) {
            storeHeld = std::make_unique<StoreWriterHold>(store);
            ASSERT_TRUE(storeHeld->Held());
        } else {
            for (int i = 0; i < workers; ++i)
                PlayerReadiness::Pool()->start(QRunnable::create([holding, hold] {
                    holding->release();
                    AcquireWithin(*hold);
                }));
            for (int i = 0; i < workers; ++i)
                ASSERT_TRUE(AcquireWithin(*holding));
        }
        // As a card deletes it; then the session ends before anything answered.
        hub->DeleteProjectScene(QString::fromStdString(time), QString(), "{}", name);
        if (!row.holdsTheStore) {
            // The store has answered and the look at the player waits.
            ASSERT_TRUE(WaitUntil([&] { return caller->DeletesUndecided() == 1; }));
        }
        MMSCMibSingleton<Login_DataDriver>::instance()->ClearSession();
        MMSCMibSingleton<Login2_DataDriver>::instance()->ClearSession();
        if (storeHeld)
            storeHeld->Release();
        hold->release(workers);

        QList<Row> stored;
        ASSERT_TRUE(WaitUntil([&] {
            stored = OutboxRows();
            return stored.size() == before + 1;
        }));
        EXPECT_EQ(PlanOf(stored.last()), name);
        EXPECT_EQ(stored.last().userId, "demo");
    }
}

TEST_F(OutboxTest, DeletingASavedPlanTellsThePlayerOrItsOutbox)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    QStringList reloads;
    QObject::connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, &context,
                     [&](QString key, QString json) { reloads << key + "=" + json; });
    for (const char *time : {"2024-01-01 10:00:00", "2024-01-02 10:00:00", "2024-01-03 10:00:00"}) {
        Json::Value plan;
        plan["createTime"] = time;
        plan["planName"] = std::string("plan ") + time;
        plan["account"] = "demo";
        ASSERT_TRUE(store->SaveLoadedScene(plan));
    }
    // By its key, as a card deletes it: the store's answer tells the player,
    // reloads the page and says so.
    hub->DeleteProjectScene("2024-01-01 10:00:00", QString(), "{}", "plan one");
    ASSERT_TRUE(WaitUntil([&] { return !reloads.isEmpty(); }));
    EXPECT_EQ(reloads, QStringList{"MyProjectPageStandard=1"});
    EXPECT_EQ(notice.texts, QStringList{"删除方案成功"});

    QMap<int, ListItemDataModel> page;
    int pages = 0;
    ASSERT_TRUE(store->QueryMyProjectScenes("demo", StringMap(), page, pages, 1, 10));
    ASSERT_EQ(page.size(), 2);
    // By row id, the two left and one that is not there, in one job: the
    // player is asked about the two removed, the first at the answer and
    // the second after a pause, never about the missing one.
    QMap<QString, int> rowidOf;
    for (const ListItemDataModel &row : page)
        rowidOf.insert(row.Get_Name(), row.Get_Id());
    const int second = rowidOf.value("plan 2024-01-02 10:00:00");
    const int third = rowidOf.value("plan 2024-01-03 10:00:00");
    ASSERT_GT(second, 0);
    ASSERT_GT(third, 0);
    const QList<int> rowids = {second, qMax(second, third) + 100, third};
    auto answers = std::make_shared<QList<bool>>();
    int toldAtTheAnswer = -1;
    hub->DeleteProjectScenesByRowIds(rowids, [&, answers](bool all) {
        *answers << all;
        toldAtTheAnswer = OutboxRows().size() + caller->DeletesUndecided();
    });
    ASSERT_TRUE(WaitUntil([&] { return !answers->isEmpty() && OutboxRows().size() == 3; }));
    EXPECT_EQ(*answers, QList<bool>{false}) << "a row was not there";
    EXPECT_EQ(toldAtTheAnswer, 2);
    QStringList stored;
    for (const Row &row : OutboxRows())
        stored << PlanOf(row);
    EXPECT_EQ(stored, (QStringList{"plan one", "plan 2024-01-02 10:00:00", "plan 2024-01-03 10:00:00"}));
    page.clear();
    ASSERT_TRUE(store->QueryMyProjectScenes("demo", StringMap(), page, pages, 1, 10));
    EXPECT_TRUE(page.isEmpty());

    // Gone: nothing more to tell.
    hub->DeleteProjectScenesByRowIds({rowids.first()}, [answers](bool all) { *answers << all; });
    ASSERT_TRUE(WaitUntil([&] { return answers->size() == 2; }));
    EXPECT_FALSE(answers->last());
    EXPECT_EQ(OutboxRows().size(), 3);
    EXPECT_EQ(reloads.size(), 1);
}

} // namespace
