#pragma once

// What the login window's tests share: acting as a user would (click, type
// key by key so validators, length limits and textEdited take part, wait for
// a web view's page), and the account drivers against the stand-in platform.

#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "login/LoginScreen.h"
#include "login/LoginScreen_LoginButton.h"
#include "platform-sim/SessionState.h"
#include "platform/MachineIdentity.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/KeyTyping.h"
#include "support/WebPageScript.h"
#include "widgets/kit/edits/MyQLineEdit_C.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

void VoqInitResources();

namespace logintest {

// Emissions of a signal, counted with a context the test owns.
template <class Obj, class Signal>
std::shared_ptr<int> Count(Obj *sender, Signal signal, QObject *context)
{
    auto n = std::make_shared<int>(0);
    QObject::connect(sender, signal, context, [n] { ++*n; });
    return n;
}


// The account and session drivers and the UI hub against the stand-in
// platform with its demo accounts, as start-up makes them, with no remembered
// login (the singletons outlive a test).
class SignInPlatformTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        machine = std::make_shared<FakeMachineIdentitySource>();
        MachineIdentity::SetSource(machine);
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        VoqInitResources();
        // The process-wide store follows this test's data folder.
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        // The drivers and the client identity, on this thread, as start-up makes them.
        hub->Init();
        session = MMSCMibSingleton<Login_DataDriver>::instance();
        account = MMSCMibSingleton<Login2_DataDriver>::instance();
        session->ClearSession();
        account->ClearSession();
        hub->SaveLastLogin("", "");
        hub->SetAutoLogin(false);
    }

    void TearDown() override
    {
        session->ClearSession();
        account->ClearSession();
        DemoPlatformTest::TearDown();
        MachineIdentity::SetSource(nullptr);
    }

    std::shared_ptr<FakeMachineIdentitySource> machine;
    UiDriverManager *hub = nullptr;
    Login_DataDriver *session = nullptr;
    Login2_DataDriver *account = nullptr;
};

// A login window on show, as the hub makes it; the hub's start of a session
// is left out (its queued slot is disconnected), so a sign-in ends with the
// window's own signals.
class LoginWindowTest : public SignInPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignInPlatformTest::SetUp());
        login = std::make_unique<LoginScreen>();
        QObject::disconnect(login.get(), &LoginScreen::signal_call_login_after_succ, hub, nullptr);
        QObject::connect(login.get(), &LoginScreen::signal_call_login_after_succ, login.get(),
                         [this] { ++sessionStarts; });
        login->show();
    }

    void TearDown() override
    {
        login.reset();
        SignInPlatformTest::TearDown();
    }

    // Signs in with the login page's fields as they are, by its button; true
    // when the window handed the session to the hub.
    bool SignInThroughTheWindow(const QString &password)
    {
        const int before = sessionStarts;
        Type(login->passwordEdit(), password);
        QTest::mouseClick(login->loginButton(), Qt::LeftButton, {}, QPoint(2, 2));
        login->WaitForAttempt();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return sessionStarts == before + 1;
    }

    template <class F>
    auto State(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        return f(server->sim().area<sim::SessionState>());
    }

    // The code the stand-in sent by SMS for the purpose ("register", "forget").
    QString SmsCode(const std::string &purpose, const QString &mobile)
    {
        return QString::fromStdString(
            State([&](sim::SessionState &s) { return s.smsCodes[purpose + "|" + mobile.toStdString()]; }));
    }

    // The code the captcha of this cookie shows; empty for an unknown one.
    QString PictureCode(const QString &cookieValue)
    {
        return QString::fromStdString(State([&](sim::SessionState &s) {
            const auto it = s.captchas.find(cookieValue.toStdString());
            return it == s.captchas.end() ? std::string() : it->second;
        }));
    }

    int Sent(const std::string &path) { return int(server->sim().requestsTo(path).size()); }

    // The error lines on show, as "name:text", in the given order.
    template <class Page>
    static QStringList ShownLines(Page *page, const QStringList &names)
    {
        QStringList out;
        for (int i = 0; i < names.size(); ++i) {
            QLabel *line = page->errorLine(typename Page::ErrorLine(i));
            if (line->isVisibleTo(page))
                out << names[i] + ":" + line->text();
        }
        return out;
    }

    std::unique_ptr<LoginScreen> login;
    int sessionStarts = 0;
};

} // namespace logintest
