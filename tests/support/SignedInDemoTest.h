#pragma once

// The demo designer (id 1001) signed in to both services of the stand-in, as
// a login through the login window leaves it: a machine identity of the
// test's own, the store and a program folder in the test's data folder, and
// the transfer history read.

#include "app/AppPaths.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "platform/MachineIdentity.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"

#include <gtest/gtest.h>

#include <memory>

class SignedInDemoTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        MachineIdentity::SetSource(std::make_shared<FakeMachineIdentitySource>());
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        // The process-wide store follows this test's data folder.
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        AppDir = home.path() + "/program/";
        ASSERT_NO_FATAL_FAILURE(BeforeSignIn());
        l2 = MMSCMibSingleton<Login2_DataDriver>::instance();
        l1 = MMSCMibSingleton<Login_DataDriver>::instance();
        ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
        history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
        history->Init();
        ASSERT_TRUE(history->LoadTransferHistory());
    }

    // What a fixture sets up before the sign-in (folders, the UI hub).
    virtual void BeforeSignIn() {}

    void TearDown() override
    {
        if (l1)
            l1->ClearSession();
        if (l2)
            l2->ClearSession();
        // The history is process-wide: the next test finds it empty, numbering
        // from 1 (nobody signed in, so no record is read back).
        if (history) {
            history->LoadTransferHistory();
            history->Init();
        }
        AppDir.clear();
        DemoPlatformTest::TearDown();
        MachineIdentity::SetSource(nullptr);
    }

    Login2_DataDriver *l2 = nullptr;
    Login_DataDriver *l1 = nullptr;
    TransferHistory_DataDriver *history = nullptr;
};
