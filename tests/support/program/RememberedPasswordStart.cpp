// One start of the client's login side, for the tests of where the remembered
// password is kept: the UI hub as start-up makes it (the client identity loads
// the configuration and starts its password's keeper), then one of
//
//   sign-in ACCOUNT PASSWORD   the "记住密码" switch is turned on and the login
//                              thread keeps the login it signed in with
//   show [TYPED]               the login window is opened and filled from the
//                              remembered login (with TYPED, the person types
//                              that password at once, before anything answers)
//
// It prints what came of it, a "key=value" line each (place, account,
// password), once the keeper has nothing left to do. An optional last argument
// --answer-timeout-ms=N shortens the time the keyring may take to answer.
// Run with QT_QPA_PLATFORM=offscreen; the servers point at a closed port.
#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/startup/AppStartup.h"
#include "app/startup/WindowStartup.h"
#include "data/session/CommonDataDriver.h"
#include "data/session/RememberedPassword.h"
#include "login/LoginScreen.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "widgets/kit/edits/MyQLineEdit_C.h"
#include "widgets/kit/web/WebEngine.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

void VoqInitResources();

namespace {

const char *PlaceName(RememberedPassword::Place place)
{
    switch (place) {
    case RememberedPassword::Place::Keyring:
        return "keyring";
    case RememberedPassword::Place::PrivateStore:
        return "private-store";
    case RememberedPassword::Place::Undecided:
        break;
    }
    return "undecided";
}

void Print(const QString &key, const QString &value)
{
    std::printf("result %s=%s\n", key.toUtf8().constData(), value.toUtf8().constData());
}

// Runs then() on the event loop once the keeper is settled and has nothing
// left to write.
void WhenQuiet(RememberedPassword *kept, std::function<void()> then)
{
    auto *poll = new QTimer(kept);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, kept, [kept, poll, then] {
        if (!kept->IsSettled() || kept->IsBusy())
            return;
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start();
}

int Usage()
{
    std::fprintf(stderr, "usage: remembered_password_start sign-in ACCOUNT PASSWORD | show [TYPED] [--answer-timeout-ms=N]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    VoqInitResources();
    QStringList args = app.arguments().mid(1);
    int answerTimeoutMs = 0;
    if (!args.isEmpty() && args.last().startsWith("--answer-timeout-ms=")) {
        answerTimeoutMs = args.takeLast().section('=', 1).toInt();
    }
    const QString mode = args.value(0);
    if (!(mode == "show" && args.size() <= 2) && !(mode == "sign-in" && args.size() == 3))
        return Usage();

    // Never longer than this, whatever the keyring does.
    QTimer::singleShot(60000, [] {
        std::fprintf(stderr, "remembered_password_start: no end within 60 s\n");
        std::_Exit(3);
    });

    WebEngine::Provide(nullptr);
    AppStartup::SetUserDataDir();
    ServerConfig::UseOrigin("http://127.0.0.1:9");
    ServerConfig::SetPlayerListenPort(0);
    ServerConfig::SetFrandleListenPort(0);
    StartUiHub();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    CommonDataDriver *identity = hub->GetCommonDataDriver();
    RememberedPassword *kept = identity ? identity->GetRememberedPassword() : nullptr;
    if (!kept) {
        std::fprintf(stderr, "remembered_password_start: no client identity\n");
        return 4;
    }
    if (answerTimeoutMs > 0)
        kept->SetAnswerTimeoutMs(answerTimeoutMs);

    if (mode == "sign-in") {
        hub->SetAutoLogin(true);
        // The login thread's texts are the local 8-bit (GBK) form.
        const std::string account = QStringToGbk(args.value(1));
        const std::string password = QStringToGbk(args.value(2));
        // As the login thread does after both services accepted the login.
        std::thread([hub, account, password] { hub->SaveLastLogin(account, password); }).join();
        WhenQuiet(kept, [kept] {
            MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
            Print("place", PlaceName(kept->place()));
            QCoreApplication::quit();
        });
    } else {
        hub->showAutoLogin();
        LoginScreen *login = hub->GetLoginScreen();
        Print("filled-at-once", login->passwordEdit()->text().isEmpty() ? "no" : "yes");
        if (args.size() == 2)
            login->passwordEdit()->setText(args.value(1));
        WhenQuiet(kept, [kept, login] {
            Print("place", PlaceName(kept->place()));
            Print("account", login->accountEdit()->text());
            Print("password", login->passwordEdit()->text());
            QCoreApplication::quit();
        });
    }
    const int code = app.exec();
    std::fflush(stdout);
    // Ended here, without the teardown: the login window's public scene list
    // may still be asked for on a worker, which the teardown would pull the
    // network layer from under. The keeper's writes are done by now; what it
    // logged is put in the file first (the test reads it), however slow the
    // machine.
    if (FileLogger *logger = MMSCMibSingleton<FileLogger>::existing())
        logger->Flush(30000);
    std::_Exit(code);
}
