// A list's load reads the session it was started in: a log-out and another
// account's sign-in while the load runs change nothing it reads, and the
// next load reads the new session.
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "support/SignedInDemoTest.h"
#include "support/WaitUntil.h"
#include "widgets/lists/Father_Table_Flow_FastReload.h"
#include "widgets/lists/ListLoadGate.h"
#include "widgets/lists/ListTestSupport.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace {

struct Seen
{
    int userId = -1;
    QString account;
    QString token;
    QString restToken;
};

// What the test's table's load does: it waits for the test, then reads the
// session as a page's load reads it (through the drivers' getters).
struct SessionScript
{
    QSemaphore entered;
    QSemaphore gate;
    std::mutex mutex;
    bool read = false;
    Seen seen;

    bool Read()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return read;
    }
};

class SessionTable : public Father_Table_Flow_FastReload
{
public:
    explicit SessionTable(std::shared_ptr<SessionScript> script)
        : Father_Table_Flow_FastReload(nullptr, 1), m_script(std::move(script))
    {
    }
    ~SessionTable() override { close_loads(); }

    void load_data(int) override
    {
        std::shared_ptr<SessionScript> script = m_script;
        script->entered.release();
        if (!load_gate()->RunReleased([script] { AcquireWithin(script->gate); }))
            return;
        Seen seen;
        seen.userId = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
        seen.account = MMSCMibSingleton<Login2_DataDriver>::instance()->GetAccount();
        seen.token = MMSCMibSingleton<Login2_DataDriver>::instance()->GetToken();
        seen.restToken = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
        std::lock_guard<std::mutex> lock(script->mutex);
        script->seen = seen;
        script->read = true;
    }
    void build_rows() override { clear_rows(); }

private:
    std::shared_ptr<SessionScript> m_script;
};

class ListLoadSession : public SignedInDemoTest
{
};

TEST_F(ListLoadSession, ALoadReadsTheSessionItWasStartedIn)
{
    const QString demoToken = l2->GetToken();
    const QString demoRestToken = l1->GetToken();
    ASSERT_EQ(l2->GetUserId(), 1001);
    ASSERT_FALSE(demoToken.isEmpty());
    ASSERT_FALSE(demoRestToken.isEmpty());

    auto script = std::make_shared<SessionScript>();
    SessionTable table(script);
    table.start_load(0);
    ASSERT_TRUE(AcquireWithin(script->entered));
    // A log-out and another account's sign-in while the load runs.
    l1->ClearSession();
    l2->ClearSession();
    ASSERT_NO_FATAL_FAILURE(SignInBoth("nomobile", "nomobile123"));
    ASSERT_EQ(l2->GetUserId(), 1004);
    script->gate.release();
    ASSERT_TRUE(FinishLoads());
    ASSERT_TRUE(script->Read());
    {
        std::lock_guard<std::mutex> lock(script->mutex);
        EXPECT_EQ(script->seen.userId, 1001);
        EXPECT_EQ(script->seen.account, QStringLiteral("demo"));
        EXPECT_EQ(script->seen.token, demoToken);
        EXPECT_EQ(script->seen.restToken, demoRestToken);
    }

    // The next load reads the session signed in now.
    auto next = std::make_shared<SessionScript>();
    SessionTable again(next);
    again.start_load(0);
    ASSERT_TRUE(AcquireWithin(next->entered));
    next->gate.release();
    ASSERT_TRUE(FinishLoads());
    ASSERT_TRUE(next->Read());
    std::lock_guard<std::mutex> lock(next->mutex);
    EXPECT_EQ(next->seen.userId, 1004);
    EXPECT_EQ(next->seen.account, QStringLiteral("nomobile"));
    EXPECT_EQ(next->seen.token, l2->GetToken());
    EXPECT_EQ(next->seen.restToken, l1->GetToken());
    EXPECT_NE(next->seen.token, demoToken);
}

} // namespace
