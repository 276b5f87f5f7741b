// The task queue: order, de-duplication, countdowns, re-queueing, answers and
// the task timer. The ticks are driven by the test (RunNextTask, or a timer
// event sent to the queue), so nothing waits for 500 ms.
#include "app/AppPaths.h"
#include "drivers/AllDataDriverManager.h"
#include "support/DataDirTest.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QStringList>
#include <QTimerEvent>

#include <map>

namespace {

// Records every operation the tasks run; each returns what the test set.
class RecordingOperations : public AllDataDriverManager::Operations
{
public:
    // Keeps bare pointers to the fixture's lists, so the recorder must be taken off the queue
    // before the fixture is destroyed.
    explicit RecordingOperations(QStringList *calls, std::map<QString, bool> *results)
        : m_calls(calls), m_results(results)
    {
    }

    bool UploadRemoteLog(const QString &text) override { return Call("log " + text); }
    bool GetPushMessages() override { return Call("push"); }
    bool SceneDownloadRecord(const QString &id, const QString &flag) override { return Call("scene " + id + " " + flag); }
    bool MapsDownloadRecord(const QString &id, const QString &flag) override { return Call("maps " + id + " " + flag); }
    bool GetHotNews() override { return Call("hotnews"); }
    bool GetRollMessages() override { return Call("roll"); }
    bool RefreshMyModelClassify() override { return Call("categories"); }
    bool GetOnlineUsers() override { return Call("online"); }
    bool UpdateLoginDate() override { return Call("logindate"); }
    bool CheckKickout() override { return Call("kickcheck"); }
    // Goes through Result and not Call, so this query never shows up in the recorded list; tests
    // of code 802 see just "logindate" and "kickcheck".
    bool IsKickedOut() override { return Result("kicked"); }
    bool GetBonusPoints() override { return Call("points"); }
    bool CreateMyProjectFromSkPlugin(const QString &path) override { return Call("project " + path); }

private:
    // Records the whole text but looks up the result by its first word: "scene 5 1" is recorded in
    // full and answered with results["scene"].
    bool Call(const QString &name)
    {
        *m_calls << name;
        return Result(name.section(' ', 0, 0));
    }
    // An operation without an entry reports failure, so a test has to name the ones that should
    // succeed.
    bool Result(const QString &name) const
    {
        auto it = m_results->find(name);
        return it != m_results->end() && it->second;
    }

    QStringList *m_calls;
    std::map<QString, bool> *m_results;
};

class AllDataDriverManagerTest : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        // A fatal failure only leaves the function it happens in. This macro also stops here, so
        // the queue is not touched when the data directory could not be set up.
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        queue = MMSCMibSingleton<AllDataDriverManager>::instance();
        queue->SetOperations(std::unique_ptr<AllDataDriverManager::Operations>(new RecordingOperations(&calls, &results)));
        // The lambda has no receiver object that would end the connection by itself, so the handle
        // is kept for TearDown.
        answerConnection = QObject::connect(queue, &AllDataDriverManager::signal_data_refreshed_answer_to_ui,
                                            [this](int code) { answers << code; });
    }

    void TearDown() override
    {
        // The queue is a singleton and the lambda captures this fixture, so a connection left in
        // place could call into a destroyed object.
        QObject::disconnect(answerConnection);
        // Takes the recorder off the queue while the lists it points to still exist.
        queue->SetOperations(nullptr);
        PrivateDataDirTest::TearDown();
    }

    // The arguments are stored before the code is queued, so its map is in place by the time its
    // turn comes.
    void Post(int code, const StringMap &args, bool first = false)
    {
        queue->slot_setRequestArgs(code, args);
        queue->slot_data_refresh_request_from_ui(code, first);
    }

    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            queue->RunNextTask();
    }

    // Reads through TaskArg, whose last parameter chooses reading (true) or writing (false).
    // Without a map the value is left untouched, so "<no map>" comes back; a map that lacks the
    // key gives an empty text.
    QString Arg(int code, const QString &key)
    {
        QString value = "<no map>";
        queue->TaskArg(code, key, &value, true);
        return value;
    }

    // Asks the event dispatcher instead of the queue, so a timer that the queue has lost track of
    // is still counted.
    int RegisteredTimers() const
    {
        return QAbstractEventDispatcher::instance()->registeredTimers(queue).size();
    }

    AllDataDriverManager *queue = nullptr;
    QStringList calls;
    std::map<QString, bool> results;
    QList<int> answers;
    QMetaObject::Connection answerConnection;
};

TEST_F(AllDataDriverManagerTest, CodesRunInQueueOrderEachQueuedOnce)
{
    Post(301, {{"id", "5"}, {"flag", "1"}});
    Post(302, {{"id", "42"}, {"flag", "1"}});
    Post(800, {}, true);
    // Posting again changes nothing, also with first set.
    queue->slot_data_refresh_request_from_ui(301, false);
    queue->slot_data_refresh_request_from_ui(302, true);
    queue->slot_data_refresh_request_from_ui(800, true);
    // 800 was posted last with first set, so it leads. Posting 302 again with first set does not
    // move it ahead of the others.
    EXPECT_EQ(queue->QueuedCodes(), (QList<int>{800, 301, 302}));

    Ticks(1);
    EXPECT_EQ(calls, QStringList{"categories"});
    // Two codes are left for five ticks; a tick on an empty queue does nothing.
    Ticks(5);
    EXPECT_EQ(calls, (QStringList{"categories", "scene 5 1", "maps 42 1"}));
    EXPECT_TRUE(queue->QueuedCodes().isEmpty());
}

TEST_F(AllDataDriverManagerTest, OneTickRunsOneCode)
{
    // All three are due at once, so only the limit of one code for each tick holds 500, 501 and
    // 801 apart.
    for (int code : {500, 501, 801})
        Post(code, {{"sleep", "0"}});
    Ticks(1);
    EXPECT_EQ(calls, QStringList{"hotnews"});
    Ticks(1);
    EXPECT_EQ(calls, (QStringList{"hotnews", "roll"}));
}

TEST_F(AllDataDriverManagerTest, KickedCheckRunsFirstAndThenEvery121stTurn)
{
    // A countdown of 0 is due at once. The run sets it back to 120 and queues the code again.
    Post(802, {{"sleep", "0"}});
    Ticks(1);
    EXPECT_EQ(calls, (QStringList{"logindate", "kickcheck"}));
    EXPECT_EQ(Arg(802, "sleep"), "120");
    EXPECT_EQ(queue->QueuedCodes(), QList<int>{802});

    // These 120 turns only count down from 120 to 0; the turn after them runs the operations
    // again.
    Ticks(120);
    EXPECT_EQ(calls.size(), 2);
    EXPECT_EQ(Arg(802, "sleep"), "0");
    Ticks(1);
    // One run of 802 makes two calls, the login date and then the check, so two runs make four.
    EXPECT_EQ(calls.size(), 4);
    EXPECT_EQ(Arg(802, "sleep"), "120");
    EXPECT_EQ(queue->QueuedCodes(), QList<int>{802});
}

TEST_F(AllDataDriverManagerTest, PeriodicCodesCountDownAndResetToTheirPeriod)
{
    const struct
    {
        int code;
        const char *operation;
        int period;
    } cases[] = {{300, "push", 3600}, {801, "online", 120}, {802, "kickcheck", 120}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        calls.clear();
        // With a countdown of 2 the first two turns take it to 0 and the third runs the operation.
        // The period written afterwards differs from code to code.
        Post(c.code, {{"sleep", "2"}});
        Ticks(2);
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_EQ(Arg(c.code, "sleep"), "0");
        Ticks(1);
        // Uses contains because 802 also records "logindate" before its check.
        EXPECT_TRUE(calls.contains(c.operation));
        EXPECT_EQ(Arg(c.code, "sleep"), QString::number(c.period));
        EXPECT_EQ(queue->QueuedCodes(), QList<int>{c.code});
        // Taking the map away makes the next tick drop this code. Otherwise it would still be
        // queued in the next round, where exactly one code is expected.
        queue->TakeTaskArgs(c.code, nullptr);
        StringMap taken;
        queue->TakeTaskArgs(c.code, &taken);
        Ticks(1);  // without its map it is dropped
        EXPECT_TRUE(queue->QueuedCodes().isEmpty());
    }
}

TEST_F(AllDataDriverManagerTest, CountdownTextThatIsNoNumberRunsAtOnce)
{
    // A text that does not convert counts as 0, so the code is due now, and the run then replaces
    // the text with the regular period.
    Post(801, {{"sleep", "soon"}});
    Ticks(1);
    EXPECT_EQ(calls, QStringList{"online"});
    EXPECT_EQ(Arg(801, "sleep"), "120");
}

TEST_F(AllDataDriverManagerTest, DelayedCodeRunsOnItsFourthTurnOnce)
{
    results["hotnews"] = true;
    // The countdown goes 3, 2, 1, 0 over three turns and the fourth runs it. Unlike 300, 801 and
    // 802, this code is not queued again.
    Post(500, {{"sleep", "3"}});
    Ticks(3);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(answers.isEmpty());
    Ticks(1);
    EXPECT_EQ(calls, QStringList{"hotnews"});
    EXPECT_EQ(answers, QList<int>{500});
    EXPECT_TRUE(queue->QueuedCodes().isEmpty());
    Ticks(3);
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(AllDataDriverManagerTest, CountdownCodesWithoutSleepAreDropped)
{
    for (int code : {300, 500, 501, 801, 802})
        queue->slot_data_refresh_request_from_ui(code, false);
    // 801 is already queued, so this only gives it a map, one without "sleep". Both a missing map
    // and a missing countdown thus lead to a drop.
    Post(801, {{"other", "1"}});
    // Five codes are queued, so six ticks reach each of them.
    Ticks(6);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_TRUE(queue->QueuedCodes().isEmpty());
}

TEST_F(AllDataDriverManagerTest, AnswersFollowTheTable)
{
    const struct
    {
        int code;
        StringMap args;
        const char *operation;  // null: nothing runs
        // Tells whether a successful operation is announced to the UI. Codes 100 and 803 do run
        // but stay unanswered even on success.
        bool answeredWhenTrue;
    } cases[] = {
        {100, {{"log", "line"}}, "log", false},
        {100, {{"log", ""}}, nullptr, false},
        {300, {{"sleep", "0"}}, "push", true},
        {301, {{"id", "5"}, {"flag", "1"}}, "scene", true},
        {301, {{"id", "5"}, {"flag", ""}}, nullptr, false},
        {302, {{"id", ""}, {"flag", "1"}}, nullptr, false},
        {302, {{"id", "42"}, {"flag", "1"}}, "maps", true},
        {500, {{"sleep", "0"}}, "hotnews", true},
        {501, {{"sleep", "-4"}}, "roll", true},
        {800, {}, "categories", true},
        {801, {{"sleep", "0"}}, "online", true},
        {803, {}, "points", false},
        {900, {{"main_skp_path", "/p/main.skp"}}, "project", true},
        {900, {{"main_skp_path", ""}}, nullptr, false},
        {101, {}, nullptr, false},
        {804, {}, nullptr, false},
        {0, {}, nullptr, false},
        {-3, {}, nullptr, false},
    };
    // Each row runs twice, with the operation failing and succeeding; a failure must never give an
    // answer. Rows with an empty required argument, or with a code the queue does not know, run
    // nothing in either round, while a countdown of -4 is due at once.
    for (bool result : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.code << (result ? " true" : " false"));
            calls.clear();
            answers.clear();
            results.clear();
            if (c.operation)
                results[c.operation] = result;
            Post(c.code, c.args, true);
            Ticks(1);
            EXPECT_EQ(calls.size(), c.operation ? 1 : 0);
            // EXPECT_EQ does not stop the test, so this keeps front() from being called on an
            // empty list.
            if (c.operation && !calls.isEmpty()) {
                EXPECT_TRUE(calls.front().startsWith(c.operation));
            }
            EXPECT_EQ(answers, (result && c.answeredWhenTrue) ? QList<int>{c.code} : QList<int>());
            StringMap dropped;
            queue->TakeTaskArgs(c.code, &dropped);
            Ticks(1);  // a re-queued periodic code goes without its map
            EXPECT_TRUE(queue->QueuedCodes().isEmpty());
        }
    }
}

// Two results decide: whether the check itself succeeded, and whether it found the account kicked
// out. With a failed check, the kicked state alone must not raise an answer.
TEST_F(AllDataDriverManagerTest, KickedCheckIsAnsweredOnlyWhenTheCheckReportsAKickOut)
{
    const struct
    {
        bool answered;
        bool kicked;
        bool expectAnswer;
    } cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "answered " << c.answered << " kicked " << c.kicked);
        calls.clear();
        answers.clear();
        // The login date succeeds in every row, so the rows without an answer also show that its
        // success alone is not announced.
        results = {{"logindate", true}, {"kickcheck", c.answered}, {"kicked", c.kicked}};
        Post(802, {{"sleep", "0"}});
        Ticks(1);
        EXPECT_EQ(calls, (QStringList{"logindate", "kickcheck"}));
        EXPECT_EQ(answers, c.expectAnswer ? QList<int>{802} : QList<int>());
        queue->TakeTaskArgs(802, nullptr);
        StringMap dropped;
        queue->TakeTaskArgs(802, &dropped);
        Ticks(1);
    }
}

TEST_F(AllDataDriverManagerTest, TaskArgumentsReadWriteAndTake)
{
    QString value = "kept";
    // Reading with no map for the code leaves the caller's value as it was.
    queue->TaskArg(7, "x", &value, true);
    EXPECT_EQ(value, "kept");
    queue->TaskArg(7, "x", &value, false);  // no map: dropped
    queue->TaskArg(7, "x", &value, true);
    EXPECT_EQ(value, "kept");

    queue->slot_setRequestArgs(7, {{"a", "1"}});
    // With a map but no such key, the value is overwritten with an empty text, so a caller's
    // preset default is lost.
    queue->TaskArg(7, "b", &value, true);
    EXPECT_EQ(value, "");
    value = "2";
    queue->TaskArg(7, "b", &value, false);
    // A second code has its own map, so the taking below can show that the two are kept apart.
    queue->slot_setRequestArgs(8, {{"c", "3"}});
    StringMap out;
    // Taking hands over the whole map and removes it, which is why the second take finds nothing.
    queue->TakeTaskArgs(7, &out);
    EXPECT_EQ(out, (StringMap{{"a", "1"}, {"b", "2"}}));
    // Emptied by hand so that entries from the first take cannot be mistaken for a result of the
    // second.
    out.clear();
    queue->TakeTaskArgs(7, &out);
    EXPECT_TRUE(out.isEmpty());
    // A new map replaces the old one.
    queue->slot_setRequestArgs(8, {{"d", "4"}});
    queue->TakeTaskArgs(8, &out);
    EXPECT_EQ(out, (StringMap{{"d", "4"}}));
}

TEST_F(AllDataDriverManagerTest, OneTimerRunsAfterTwoLoginsAndNoneAfterLogout)
{
    EXPECT_EQ(queue->TimerId(), 0);
    queue->StartTaskTimer();
    const int first = queue->TimerId();
    EXPECT_NE(first, 0);
    queue->StartTaskTimer();  // a second login without a logout
    // Only a running timer is asked for here; whether the new id equals the first one is left
    // open. The dispatcher's count below is what rules out a second timer.
    EXPECT_NE(queue->TimerId(), 0);
    EXPECT_EQ(RegisteredTimers(), 1);
    const QList<QAbstractEventDispatcher::TimerInfo> timers =
        QAbstractEventDispatcher::instance()->registeredTimers(queue);
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers.front().timerId, queue->TimerId());
    EXPECT_EQ(timers.front().interval, 500);

    // A tick of the timer runs one task.
    Post(800, {}, true);
    // The event carries the queue's own timer id and sendEvent delivers it directly, so no event
    // loop has to run and the real interval does not matter.
    QTimerEvent tick(queue->TimerId());
    QCoreApplication::sendEvent(queue, &tick);
    EXPECT_EQ(calls, QStringList{"categories"});

    // Logout: no timer is left; the queue and the arguments survive.
    Post(801, {{"sleep", "5"}});
    queue->Stop();
    EXPECT_EQ(queue->TimerId(), 0);
    EXPECT_EQ(RegisteredTimers(), 0);
    EXPECT_EQ(queue->QueuedCodes(), QList<int>{801});
    EXPECT_EQ(Arg(801, "sleep"), "5");
    queue->Stop();  // twice is harmless
    EXPECT_EQ(RegisteredTimers(), 0);
}

} // namespace

// ===================== The runtime of a signed-in user =====================

#include "app/UserConfig.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/CommonDataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "platform/MachineIdentity.h"
#include "platform-sim/RuntimeState.h"
#include "platform-sim/SessionState.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/WaitUntil.h"
#include "tests/data/session/StoreWriterHold.h"

namespace {

// Signs the demo user in against the stand-in and runs the queue with the
// real drivers; each tick is one RunNextTask.
class SignedInRuntimeTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        // Installed before the base set-up, so whatever asks for the machine's identity from there
        // on already gets the fake one.
        MachineIdentity::SetSource(std::make_shared<FakeMachineIdentitySource>());
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());

        hub = MMSCMibSingleton<UiDriverManager>::instance();
        // The hub is initialised before the sign-ins.
        hub->Init();
        queue = MMSCMibSingleton<AllDataDriverManager>::instance();
        answerConnection = QObject::connect(queue, &AllDataDriverManager::signal_data_refreshed_answer_to_ui,
                                            [this](int code) { answers << code; });
        // Records just the form's key, so tests can see which popup the hub asked for without any
        // window.
        popupConnection = QObject::connect(hub, &UiDriverManager::Signal_ShowFormOnStageLevelByKeyName,
                                           [this](QString key, QString) { popups << key; });
        l2 = MMSCMibSingleton<Login2_DataDriver>::instance();
        l1 = MMSCMibSingleton<Login_DataDriver>::instance();
        // The order matters: the second sign-in uses the name that the first one yields.
        ASSERT_TRUE(l2->DoLogin("demo", "demo123"));
        ASSERT_TRUE(l1->DoLogin(l2->GetName(), "demo123"));
        ASSERT_TRUE(hub->IsLoggedIn());
    }

    void TearDown() override
    {
        QObject::disconnect(answerConnection);
        QObject::disconnect(popupConnection);
        // The timer is stopped before the base class takes its environment down, so that no tick
        // starts a request in between.
        queue->Stop();
        DemoPlatformTest::TearDown();
        MachineIdentity::SetSource(nullptr);
    }

    int Hits(const std::string &path) { return server->sim().hits(path); }

    // Runs f on the server's runtime state while holding the server's lock, so requests being
    // handled cannot change it midway. The plain auto return type returns by value, so a reference
    // from f is copied before the lock is released.
    template <class F>
    auto Runtime(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        return f(server->sim().area<sim::RuntimeState>());
    }

    UiDriverManager *hub = nullptr;
    AllDataDriverManager *queue = nullptr;
    Login2_DataDriver *l2 = nullptr;
    Login_DataDriver *l1 = nullptr;
    QList<int> answers;
    QStringList popups;
    QMetaObject::Connection answerConnection;
    QMetaObject::Connection popupConnection;
};

TEST_F(SignedInRuntimeTest, StartUpCreatesTheIdentityAndTheConfiguration)
{
    UserConfig *config = hub->GetUserConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_STREQ(config->osName, "Unknow_OS");
    // qobject_cast gives null both for a missing entry and for an object of another class, so one
    // check covers both.
    EXPECT_NE(qobject_cast<CommonDataDriver *>(hub->GetUi(CommonDataDriver::UiId)), nullptr);
}

TEST_F(SignedInRuntimeTest, SignInChecksScenesStartsTheTimerAndQueuesTheKickedCheck)
{
    hub->OnLoginSucceeded();
    EXPECT_NE(queue->TimerId(), 0);
    // The kick-out check is queued at sign-in and, as the first tick below shows, is due at once.
    EXPECT_EQ(queue->QueuedCodes(), QList<int>{802});
    // No downloaded scene yet: no scene-state request.
    EXPECT_EQ(Hits("/room/api/room/sceneList"), 0);

    queue->RunNextTask();
    EXPECT_EQ(Hits("/login/updateLoginDate"), 1);
    EXPECT_EQ(Hits("/rest/soft/api/rotate"), 1);
    // The check succeeded but found no takeover, so nothing is announced, the user stays signed in
    // and 802 goes back into the queue.
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_TRUE(hub->IsLoggedIn());
    EXPECT_EQ(queue->QueuedCodes(), QList<int>{802});

    // A second sign-in without logout keeps one timer.
    hub->OnLoginSucceeded();
    EXPECT_EQ(QAbstractEventDispatcher::instance()->registeredTimers(queue).size(), 1);
    hub->Logout(0);
    EXPECT_EQ(QAbstractEventDispatcher::instance()->registeredTimers(queue).size(), 0);
    EXPECT_FALSE(hub->IsLoggedIn());
}

TEST_F(SignedInRuntimeTest, KickOutLogsTheUserOutThroughTheHub)
{
    hub->OnLoginSucceeded();
    // The first check passes, which shows that the later answer comes from the takeover and not
    // from the sign-in.
    queue->RunNextTask();
    ASSERT_TRUE(answers.isEmpty());

    // Another computer takes the account over; the next check says so.
    sim::kickOutAccount(server->sim(), 1001);
    // The first check has reset the countdown to 120. Writing 0 makes the next tick run the check
    // instead of 120 ticks that only count down.
    QString now = "0";
    queue->TaskArg(802, "sleep", &now, false);
    queue->RunNextTask();
    EXPECT_EQ(answers, QList<int>{802});
    // The answer 802 goes to the hub, which asks for the form, signs out both logins and stops the
    // timer, all within the one tick.
    EXPECT_EQ(popups, QStringList{"FormUserKickedLogout"});
    EXPECT_FALSE(l1->IsLoggedIn());
    EXPECT_FALSE(l2->IsLoggedIn());
    EXPECT_EQ(queue->TimerId(), 0);
    EXPECT_EQ(QAbstractEventDispatcher::instance()->registeredTimers(queue).size(), 0);
}

TEST_F(SignedInRuntimeTest, TaskCodesReachTheirEndpoints)
{
    hub->OnLoginSucceeded();
    // With its first check done, 802 only counts down in the ticks below and adds no requests or
    // answers.
    queue->RunNextTask();  // 802
    answers.clear();
    // The test runs the ticks itself: a timer tick inside a request's wait
    // would run the next code first.
    queue->Stop();

    hub->slot_up_log_to_remote("client log line");
    hub->RequestRefreshPushMessages(0);
    // The first argument chooses the record: 1 queues code 301 for scene 3, and 2 queues 302 for
    // map 42. The two use separate codes, so neither replaces the other's arguments.
    hub->Slot_Upload_Record(1, 3, 1);
    hub->Slot_Upload_Record(2, 42, 1);
    hub->RequestRefreshHotNews(0);
    hub->RequestRefreshRollMessages(0);
    hub->RequestRefreshOnlineCount(0);
    hub->slot_ui_refresh_request_to_data_driver(803, true);
    // 803 was asked for with first set and leads; 802 is left over from the sign-in, and the rest
    // follow in the order of the calls.
    EXPECT_EQ(queue->QueuedCodes(), (QList<int>{803, 802, 100, 300, 301, 302, 500, 501, 801}));
    // Nine codes are queued and each tick handles one. 802, 300 and 801 queue up again behind the
    // others, so none of them gets a second turn here.
    for (int i = 0; i < 9; ++i)
        queue->RunNextTask();

    EXPECT_EQ(Hits("/legacy/pay/acountAmount"), 1);
    EXPECT_EQ(server->sim().requestsTo("/rest/remote_log/client log line").size(), 1u);
    EXPECT_EQ(Hits("/rest/news/api/list"), 1);
    EXPECT_EQ(Hits("/rest/banner/api/client/nav"), 1);
    EXPECT_EQ(Hits("/rest/adlink/api/list/client"), 1);
    EXPECT_EQ(Hits("/rest/user/online"), 1);
    // An ASSERT inside the lambda leaves only the lambda; the test goes on with the checks below.
    Runtime([](sim::RuntimeState &s) {
        ASSERT_EQ(s.sceneDownloads.size(), 1u);
        EXPECT_EQ(s.sceneDownloads.front(), std::make_pair(3, 1001));
        ASSERT_EQ(s.downloadRecords.size(), 1u);
        EXPECT_EQ(s.downloadRecords.front().kind, "maps");
        EXPECT_EQ(s.downloadRecords.front().id, "42");
    });
    // 100 and 803 are never answered; the others answered what they read.
    EXPECT_EQ(answers, (QList<int>{300, 301, 302, 500, 501, 801}));
    // The push message went into the news table.
    QMap<int, StringMap> news;
    ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->ReadUserNews(news));
    EXPECT_EQ(news.keys(), QList<int>{12});
    // The periodic codes wait their turn again.
    EXPECT_EQ(queue->QueuedCodes(), (QList<int>{802, 300, 801}));
}

TEST_F(SignedInRuntimeTest, DownloadedScenesGetTheirStateAtSignIn)
{
    // Scene 2 was downloaded with an older package than the server's.
    ItemDataModel scene;
    scene.Set_Kind(1);
    scene.Set_Id(2);
    scene.Set_Name("北欧卧室");
    scene.Set_ExpandJson("{\"id\": 2, \"ue4Uri\": \"/static/scenes/scene_2_v0.voqvr\"}");
    ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->AddLoadedScene(scene));
    // Scene 1 is stored with the package the server still has, so its state should come out as
    // current.
    scene.Set_Id(1);
    scene.Set_ExpandJson("{\"id\": 1, \"ue4Uri\": \"/static/scenes/scene_1_v1.voqvr\"}");
    // A stored state of 2 is neither of the values expected later, so reading 0 proves that it was
    // refreshed and not just loaded.
    scene.Set_Status(2);
    ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->AddLoadedScene(scene));

    // The sign-in comes back while the store's writer is held; the states
    // follow once it is let go.
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    {
        // Holds the store's writer until the end of this block; the destructor then lets the
        // waiting work go on.
        StoreWriterHold hold(MMSCMibSingleton<LocalStoreDataDriver>::instance());
        ASSERT_TRUE(hold.Held());
        hub->OnLoginSucceeded();
        EXPECT_TRUE(hold.StillHeld()) << "the sign-in came back only once the store's writer was let go";
        // Nothing may have been loaded or asked for yet, which shows that this work waits for the
        // writer outside the sign-in call.
        EXPECT_TRUE(cache->GetLoadedScenes().isEmpty());
        EXPECT_EQ(Hits("/room/api/room/sceneList"), 0);
    }
    // The states arrive in the background, so the test polls until both scenes are in the cache
    // instead of reading it straight away.
    ASSERT_TRUE(WaitUntil([cache] { return cache->GetLoadedScenes().size() == 2; }));
    EXPECT_EQ(cache->GetLoadedScenes().value(1).Get_Status(), 0);
    EXPECT_EQ(cache->GetLoadedScenes().value(2).Get_Status(), 1);
    // Both scenes go into one request with ascending ids, although scene 2 was stored first.
    EXPECT_EQ(server->sim().requestsTo("/room/api/room/sceneList").front().param("idList"), "1,2");
    QMap<int, ItemDataModel> stored;
    ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetLoadedScenes(l2->GetUserId(), stored));
    // The new state has to reach the local store as well as the cache.
    EXPECT_EQ(stored.value(2).Get_Status(), 1);
}

} // namespace
