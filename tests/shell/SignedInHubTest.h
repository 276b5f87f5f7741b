#pragma once

// The UI hub after a sign-in of the demo user on the stand-in: a store and a
// model download folder of the test's own, both sessions and the transfer
// history read.

#include "app/AppPaths.h"
#include "data/records/TransferDataModel.h"
#include "drivers/AllDataDriverManager.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "platform/MachineIdentity.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"

#include <gtest/gtest.h>

#include <memory>

class SignedInHubTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        MachineIdentity::SetSource(std::make_shared<FakeMachineIdentitySource>());
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        // The process-wide store follows this test's data folder.
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        AppDir = home.path() + "/program/";
        root = home.path() + "/downloads/";
        MMSCMibSingleton<UserSetting_DataDriver>::instance()->SetModelDownloadDir(root);
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        hub->Init();
        l2 = MMSCMibSingleton<Login2_DataDriver>::instance();
        l1 = MMSCMibSingleton<Login_DataDriver>::instance();
        ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
        history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
        history->Init();
        ASSERT_TRUE(history->LoadTransferHistory());
    }
    void TearDown() override
    {
        MMSCMibSingleton<AllDataDriverManager>::instance()->Stop();
        l1->ClearSession();
        l2->ClearSession();
        AppDir.clear();
        DemoPlatformTest::TearDown();
        MachineIdentity::SetSource(nullptr);
    }

    // The user's record of a scene download; found tells whether there is one.
    TransferDataModel RecordOf(int sceneId, bool *found = nullptr)
    {
        QMap<int, TransferDataModel> records;
        history->GetTransferRecords(&records);
        for (const TransferDataModel &record : records) {
            if (record.Get_Id() == sceneId) {
                if (found)
                    *found = true;
                return record;
            }
        }
        if (found)
            *found = false;
        return TransferDataModel();
    }

    QString root;
    UiDriverManager *hub = nullptr;
    Login2_DataDriver *l2 = nullptr;
    Login_DataDriver *l1 = nullptr;
    TransferHistory_DataDriver *history = nullptr;
};
