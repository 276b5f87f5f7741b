#pragma once

#include "data/session/Login_DataDriver.h"
#include "drivers/scenes/ScenesTestSupport.h"
#include "platform/MachineIdentity.h"
#include "platform-sim/CatalogueRoutes.h"
#include "platform-sim/MaterialState.h"
#include "shell/UiDriverManager.h"

#include <QObject>
#include <QPair>

#include <memory>

// The material centre's tests: the VR driver fixture with both sessions of a
// demo account on the stand-in (the REST token is what the material requests
// carry), the notice bubble, and what the hub and the driver announced.
class MaterialDriverTest : public VrDriverTest
{
protected:
    void SetUp() override
    {
        MachineIdentity::SetSource(std::make_shared<FakeMachineIdentitySource>());
        ASSERT_NO_FATAL_FAILURE(VrDriverTest::SetUp());
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        rest = MMSCMibSingleton<Login_DataDriver>::instance();
        rest->ClearSession();
        notice = std::make_unique<SceneNoticeRecorder>();
        hub->RegisterUi(notice.get(), UiDriverManager::UiActionNotice);
        context = std::make_unique<QObject>();
        QObject::connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, context.get(),
                         [this](QString key, QString json) { reloads.append({key, json}); });
        QObject::connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble, context.get(),
                         [this](int, QString title, QString text, QString) { trays.append(title + text); });
        QObject::connect(hub, &UiDriverManager::signal_api_start_loading, context.get(), [this] { ++masks; });
        Watch(driver.get());
    }

    void TearDown() override
    {
        context.reset();
        notice.reset();
        rest->ClearSession();
        VrDriverTest::TearDown();
        MachineIdentity::SetSource(nullptr);
    }

    // Both sessions of the account; the sign-in's own requests are forgotten.
    void SignInAs(const QString &account, const QString &password, int id)
    {
        ASSERT_NO_FATAL_FAILURE(SignIn(account, password, id));
        ASSERT_TRUE(rest->DoLogin(session->GetName(), password));
        Sim().clearRequests();
        ForgetAnnouncements();
    }
    void SignInDesigner() { SignInAs("demo", "demo123", 1001); }
    void SignInBrand() { SignInAs("brand", "brand123", 1002); }

    // Records the driver's change signal (a driver made anew is watched again).
    void Watch(Voq_VR_DataDriver *d)
    {
        QObject::connect(d, &Voq_VR_DataDriver::signal_user_mat_changed, context.get(),
                         [this](int group) { changes.append(group); });
    }

    void ForgetAnnouncements()
    {
        reloads.clear();
        trays.clear();
        changes.clear();
        masks = 0;
        notice->texts.clear();
        notice->icons.clear();
        notice->limits.clear();
    }

    static std::string Rest(const std::string &path) { return "/rest/" + path; }

    sim::RecordedRequest Last(const std::string &path)
    {
        const auto all = Requests(path);
        return all.empty() ? sim::RecordedRequest() : all.back();
    }

    UiDriverManager *hub = nullptr;
    Login_DataDriver *rest = nullptr;
    std::unique_ptr<SceneNoticeRecorder> notice;
    std::unique_ptr<QObject> context;
    QList<QPair<QString, QString>> reloads;
    QStringList trays;
    QList<int> changes;
    int masks = 0;
};
