#pragma once

// The material centre against the stand-in's demo materials, signed in (the
// demo designer unless a test signs in again): the material data of the
// sign-in loaded, loads waited for through to their rows, the query of the
// last list request read back.

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"

#include <QCoreApplication>

#include <memory>
#include <string>

void VoqInitResources();

class MaterialCentreTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        vr = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
        LoadMaterialData();
        owner = std::make_unique<QWidget>();
        owner->resize(1200, 900);
    }
    void TearDown() override
    {
        owner.reset();
        WaitForListLoads();
        SignedInHubTest::TearDown();
    }

    // What the sign-in loads for the material pages: brands, styles,
    // categories, tags and the user's groups.
    void LoadMaterialData()
    {
        ASSERT_TRUE(vr->ApiGetSceneQueryParams());
        hub->LoadMaterialDataAfterLogin();
        server->sim().clearRequests();
    }
    void SignInAgain(const QString &account, const QString &password)
    {
        l1->ClearSession();
        l2->ClearSession();
        ASSERT_NO_FATAL_FAILURE(SignInBoth(account, password));
        LoadMaterialData();
    }
    // Every load started so far through to its rows.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            WaitForListLoads();
            QCoreApplication::processEvents();
        }
    }
    int Posts(const std::string &path) { return int(server->sim().requestsTo(path).size()); }
    // The query field of the last request to the path ("" when absent).
    std::string Field(const std::string &path, const std::string &key)
    {
        const auto sent = server->sim().requestsTo(path);
        return sent.empty() ? std::string("<none>") : sent.back().param(key);
    }
    std::string Target(const std::string &path)
    {
        const auto sent = server->sim().requestsTo(path);
        return sent.empty() ? std::string("<none>") : sent.back().target;
    }

    Voq_VR_DataDriver *vr = nullptr;
    std::unique_ptr<QWidget> owner;
};
