// A job reads the session it was posted in: a log-out and another account's
// sign-in while it waits or runs change nothing it reads (the user's id, the
// account, the tokens, and what the store answers for that user), on every
// way work goes to another thread, also for what the job posts in turn.
#include "app/OffThreadJob.h"
#include "app/SessionCopy.h"
#include "data/records/ItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/session/SessionSecrets.h"
#include "store/LocalStoreDataDriver.h"
#include "support/SignedInDemoTest.h"
#include "support/WaitUntil.h"

#include <QObject>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// What a job saw of the session.
struct Seen
{
    int userId = -1;
    QString account;
    QString token;
    QString restToken;
    QList<int> loadedScenes;  // the user's downloaded scenes, as the store pages them

    bool operator==(const Seen &other) const
    {
        return userId == other.userId && account == other.account && token == other.token
               && restToken == other.restToken && loadedScenes == other.loadedScenes;
    }
};

std::ostream &operator<<(std::ostream &out, const Seen &seen)
{
    out << "user " << seen.userId << ", account " << seen.account.toStdString() << ", token "
        << seen.token.toStdString() << ", REST token " << seen.restToken.toStdString() << ", scenes";
    for (int id : seen.loadedScenes)
        out << ' ' << id;
    return out;
}

// Read as a job reads it: through the drivers' getters and the store's page
// of the downloaded scenes (for the user the session names).
Seen ReadSession()
{
    Seen seen;
    const Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::instance();
    seen.userId = account->GetUserId();
    seen.account = account->GetAccount();
    seen.token = account->GetToken();
    seen.restToken = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
    QMap<int, ListItemDataModel> rows;
    int pages = 0;
    MMSCMibSingleton<Cache_DataDriver>::instance()->QueryLoadedScenes(&rows, &pages, 1, 20);
    for (const ListItemDataModel &row : rows)
        seen.loadedScenes << row.Get_Id();
    std::sort(seen.loadedScenes.begin(), seen.loadedScenes.end());
    return seen;
}

// A job held until the test lets it go, then reading the session.
struct HeldJob
{
    QSemaphore entered;
    QSemaphore gate;
    std::mutex mutex;
    bool done = false;
    Seen seen;

    void Run()
    {
        entered.release();
        if (!AcquireWithin(gate))
            return;  // the test failed before it let go
        Finish(ReadSession());
    }
    void Finish(const Seen &what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen = what;
        done = true;
    }
    bool Done()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return done;
    }
};

class SessionCopyTest : public SignedInDemoTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInDemoTest::SetUp());
        store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
        // One downloaded scene of the demo user; the other account has none.
        ItemDataModel scene;
        scene.Set_Id(7);
        scene.Set_Name(QStringLiteral("场景七"));
        scene.Set_ExpandJson(R"({"id":7,"name":"s"})");
        const int demo = l2->GetUserId();
        store->PostJob([scene, demo](LocalStoreDataDriver *s) { s->AddLoadedScene(scene, demo); });
    }

    // The demo user signs out and "nomobile" signs in (as a log-out and a
    // new sign-in through the login window leave the drivers).
    void SignInAnotherAccount()
    {
        l1->ClearSession();
        l2->ClearSession();
        ASSERT_NO_FATAL_FAILURE(SignInBoth("nomobile", "nomobile123"));
    }

    LocalStoreDataDriver *store = nullptr;
};

TEST_F(SessionCopyTest, AJobReadsTheSessionItWasPostedIn)
{
    struct Way
    {
        const char *name;
        // Posts job to run on another thread; context is the test's.
        std::function<void(QObject *context, std::function<void()> job)> post;
    };
    const std::vector<Way> ways = {
        {"the job pool",
         [](QObject *context, std::function<void()> job) {
             OffThreadJob::Run(context, [job] { job(); return 0; }, [](int) {});
         }},
        {"the store's writer",
         [this](QObject *, std::function<void()> job) { store->PostJob([job](LocalStoreDataDriver *) { job(); }); }},
        {"a read on the store's writer",
         [this](QObject *context, std::function<void()> job) {
             store->PostRead(context, [job](LocalStoreDataDriver *) { job(); return 0; }, [](int) {});
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        l1->ClearSession();
        l2->ClearSession();
        ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
        const Seen demo = ReadSession();
        ASSERT_EQ(demo.userId, 1001);
        ASSERT_EQ(demo.loadedScenes, QList<int>{7});
        ASSERT_FALSE(demo.token.isEmpty());
        ASSERT_FALSE(demo.restToken.isEmpty());

        QObject context;
        auto job = std::make_shared<HeldJob>();
        way.post(&context, [job] { job->Run(); });
        ASSERT_TRUE(AcquireWithin(job->entered));
        ASSERT_NO_FATAL_FAILURE(SignInAnotherAccount());
        ASSERT_EQ(l2->GetUserId(), 1004);
        job->gate.release();
        ASSERT_TRUE(WaitUntil([job] { return job->Done(); }));
        EXPECT_EQ(job->seen, demo) << "the job read the session of the sign-in after its post";
        // (The store's page is read once the writer is free again.)
        const Seen other = ReadSession();
        ASSERT_EQ(other.userId, 1004);
        ASSERT_TRUE(other.loadedScenes.isEmpty());

        // A job posted now reads the new session.
        auto later = std::make_shared<HeldJob>();
        way.post(&context, [later] { later->Run(); });
        ASSERT_TRUE(AcquireWithin(later->entered));
        later->gate.release();
        ASSERT_TRUE(WaitUntil([later] { return later->Done(); }));
        EXPECT_EQ(later->seen, other);
        OffThreadJob::WaitForAll();
        store->WaitForPostedJobs();
    }
}

// What a job posts while it runs goes on with the job's session, not with
// the one signed in by then.
TEST_F(SessionCopyTest, WhatAJobPostsRunsForTheSameUser)
{
    const Seen demo = ReadSession();
    ASSERT_EQ(demo.userId, 1001);
    QObject context;
    auto posted = std::make_shared<HeldJob>();
    QSemaphore entered, gate;
    OffThreadJob::Run(
        &context,
        [&, posted] {
            entered.release();
            if (AcquireWithin(gate))
                store->PostJob([posted](LocalStoreDataDriver *) { posted->Finish(ReadSession()); });
            return 0;
        },
        [](int) {});
    ASSERT_TRUE(AcquireWithin(entered));
    ASSERT_NO_FATAL_FAILURE(SignInAnotherAccount());
    gate.release();
    ASSERT_TRUE(WaitUntil([posted] { return posted->Done(); }));
    EXPECT_EQ(posted->seen, demo);
    OffThreadJob::WaitForAll();
}

// A thread that runs no job (the login window's worker, a download's thread)
// reads the session as last published: the sign-in it made itself, and
// nothing of a log-out before it is done.
TEST_F(SessionCopyTest, AThreadOutsideAJobReadsTheSessionAsPublished)
{
    Seen seen;
    std::thread([&seen] { seen = ReadSession(); }).join();
    EXPECT_EQ(seen, ReadSession());
    EXPECT_EQ(seen.userId, 1001);
    l1->ClearSession();
    l2->ClearSession();
    std::thread([&seen] {
        seen.userId = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
        seen.token = MMSCMibSingleton<Login2_DataDriver>::instance()->GetToken();
        seen.restToken = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
    }).join();
    EXPECT_EQ(seen.userId, 0);
    EXPECT_TRUE(seen.token.isEmpty());
    EXPECT_TRUE(seen.restToken.isEmpty());
}

// A job's log line masks the secrets of its own session, also once another
// account has signed in.
TEST_F(SessionCopyTest, AJobsLogLinesMaskItsOwnSessionsSecrets)
{
    const QString token = l2->GetToken();
    const QString restToken = l1->GetToken();
    ASSERT_FALSE(token.isEmpty());
    QObject context;
    auto job = std::make_shared<HeldJob>();
    QString masked;
    std::mutex mutex;
    OffThreadJob::Run(
        &context,
        [&, job] {
            job->entered.release();
            if (AcquireWithin(job->gate)) {
                const QString text = SessionSecrets::Masked("reply " + token + " and " + restToken);
                std::lock_guard<std::mutex> lock(mutex);
                masked = text;
            }
            job->Finish(Seen());
            return 0;
        },
        [](int) {});
    ASSERT_TRUE(AcquireWithin(job->entered));
    ASSERT_NO_FATAL_FAILURE(SignInAnotherAccount());
    ASSERT_NE(l2->GetToken(), token);
    job->gate.release();
    ASSERT_TRUE(WaitUntil([job] { return job->Done(); }));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_FALSE(masked.contains(token)) << masked.toStdString();
    EXPECT_FALSE(masked.contains(restToken)) << masked.toStdString();
    EXPECT_TRUE(masked.contains("***")) << masked.toStdString();
}

} // namespace
