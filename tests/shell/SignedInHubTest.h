#pragma once

// The UI hub after a sign-in of the demo user on the stand-in, with a model
// download folder of the test's own.

#include "app/OffThreadJob.h"
#include "data/records/TransferDataModel.h"
#include "drivers/AllDataDriverManager.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "support/SignedInDemoTest.h"

#include <QCoreApplication>
#include <QMap>

class SignedInHubTest : public SignedInDemoTest
{
protected:
    void BeforeSignIn() override
    {
        root = home.path() + "/downloads/";
        MMSCMibSingleton<UserSetting_DataDriver>::instance()->SetModelDownloadDir(root);
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        hub->Init();
    }
    void TearDown() override
    {
        MMSCMibSingleton<AllDataDriverManager>::instance()->Stop();
        SignedInDemoTest::TearDown();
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

    // The hub looks at the download folder on workers (it may sit on a slow
    // disk): their answers, and those of the workers they start in turn,
    // are taken here.
    static void TakeWorkerAnswers()
    {
        for (int turn = 0; turn < 3; ++turn) {
            OffThreadJob::WaitForAll();
            QCoreApplication::processEvents();
        }
    }

    QString root;
    UiDriverManager *hub = nullptr;
};
