// Download records of catalogue models and textures on the stand-in's REST host.
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/models/SkRecord_DataDriver.h"
#include "platform-sim/RuntimeState.h"
#include "support/DataDirTest.h"
#include "support/SimFaults.h"

#include <gtest/gtest.h>

namespace {

// Checks, against a simulated server, what a download record sends and which replies count as
// success. SetUp signs in both sessions, because the request carries the token that l1 holds. The
// tests then steer the reply through the shared RuntimeState or through a fault set for the path,
// and read the recorded requests and stored records back from the simulator.
class DownloadRecords : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        l2 = MMSCMibSingleton<Login2_DataDriver>::instance();
        l1 = MMSCMibSingleton<Login_DataDriver>::instance();
        ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    }
    void TearDown() override
    {
        l1->ClearSession();
        l2->ClearSession();
        DemoPlatformTest::TearDown();
    }

    void AnswerWithStatus(int status)
    {
        // The guard ends with this method, so the simulator's lock is free again before the driver
        // makes its next request.
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        server->sim().area<sim::RuntimeState>().recordStatus = status;
    }

    Login2_DataDriver *l2 = nullptr;
    Login_DataDriver *l1 = nullptr;
    SkRecord_DataDriver records;
};

TEST_F(DownloadRecords, TheFormAndThePath)
{
    ASSERT_TRUE(records.RecordMapsDownload("42", "1"));
    const auto maps = server->sim().requestsTo("/rest/soft/api/maps/record");
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps.front().body, "maps=42&flag=1");
    EXPECT_EQ(maps.front().header("Authorization"), "Token  " + l1->GetToken().toStdString());
    ASSERT_TRUE(records.RecordModelDownload("7", "0"));
    EXPECT_EQ(server->sim().requestsTo("/rest/soft/api/model/record").back().body, "model=7&flag=0");
    // Taken only after both requests are done. The reference below points into the simulator's own
    // state, so the guard has to last until its final use.
    std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
    const auto &stored = server->sim().area<sim::RuntimeState>().downloadRecords;
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.front().kind, "maps");
    EXPECT_EQ(stored.front().accountId, 1001);
}

TEST_F(DownloadRecords, OnlyStatus1And201Succeed)
{
    struct Case
    {
        int status;
        bool ok;
    };
    // The driver accepts two values and nothing near them: 200 is refused although it is the usual
    // HTTP success code.
    for (const Case &c : {Case{201, true}, Case{1, true}, Case{200, false}, Case{0, false}}) {
        SCOPED_TRACE(c.status);
        AnswerWithStatus(c.status);
        EXPECT_EQ(records.RecordMapsDownload("42", "1"), c.ok);
    }
    struct Reply
    {
        const char *name;
        std::string body;
    };
    const Reply refused[] = {{"not JSON", "<html/>"}, {"a status that is text", R"({"status": "201"})"},
                             {"a list", "[201]"}};
    for (const Reply &r : refused) {
        SCOPED_TRACE(r.name);
        server->sim().addFault("/rest/soft/api/maps/record", BodyFault(r.body));
        EXPECT_FALSE(records.RecordMapsDownload("42", "1"));
    }
    l1->ClearSession();
    // With the status back at 201, the missing session is the only reason left for the call to
    // fail.
    AnswerWithStatus(201);
    EXPECT_FALSE(records.RecordMapsDownload("42", "1"));  // 401 without a session
}

} // namespace
