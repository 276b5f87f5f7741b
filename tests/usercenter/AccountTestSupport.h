#pragma once

// What the account page's tests share: the demo platform with a signed-in
// account, the hub with a real notice bubble, the popups the hub was asked
// for, and the account service's SMS codes.

#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "platform-sim/SessionState.h"
#include "platform/MachineIdentity.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/KeyTyping.h"
#include "widgets/kit/windows/UI_ActionMsgNotice.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include <memory>
#include <utility>

void VoqInitResources();

class AccountTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        MachineIdentity::SetSource(std::make_shared<FakeMachineIdentitySource>());
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        VoqInitResources();
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        account = MMSCMibSingleton<Login2_DataDriver>::instance();
        account->SetAvatarReloadPauseMs(0);
        noticeHost = std::make_unique<QWidget>();
        noticeHost->resize(1000, 700);
        notice = new UI_ActionMsgNotice(noticeHost.get(), 1000, 700);
        hub->RegisterUi(notice, UiDriverManager::UiActionNotice);
        notice->textLabel()->clear();  // the bubble's built-in sample text
        context = std::make_unique<QObject>();
        QObject::connect(hub, &UiDriverManager::Signal_ShowFormOnStageLevelByKeyName, context.get(),
                         [this](QString key, QString value) { popups << key + "|" + value; });
        QObject::connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, context.get(),
                         [this](QString key, QString value) { reloads << std::make_pair(key, value); });
    }

    void TearDown() override
    {
        context.reset();
        noticeHost.reset();
        account->SetAvatarReloadPauseMs(1000);
        account->ClearSession();
        MMSCMibSingleton<Login_DataDriver>::instance()->ClearSession();
        DemoPlatformTest::TearDown();
        MachineIdentity::SetSource(nullptr);
    }

    // The notice's text, and whether it showed success; the text is emptied
    // so the next check sees only what came after.
    QString TakeNotice(bool *ok = nullptr)
    {
        const QString text = notice->textLabel()->text();
        if (ok)
            *ok = notice->iconPath().endsWith("ic_notice.png");
        notice->textLabel()->clear();
        return text;
    }

    // The SMS code the stand-in sent for binding the number.
    std::string BindingCode(const std::string &mobile)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        return server->sim().area<sim::SessionState>().smsCodes["bind|" + mobile];
    }

    UiDriverManager *hub = nullptr;
    Login2_DataDriver *account = nullptr;
    std::unique_ptr<QWidget> noticeHost;
    UI_ActionMsgNotice *notice = nullptr;
    std::unique_ptr<QObject> context;
    QStringList popups;
    QList<std::pair<QString, QString>> reloads;
};
