#pragma once

// The program's windows in this process, for the benchmarks that time what a
// person meets in them: started as the program starts them (the UI hub with
// its data drivers, the style sheet, the main window that opens the login
// window, the application font, the catalogue driver with its downloaders),
// signed in through the login window as a person signs in, and the main
// window shown with the scene library's grid as it builds it from the
// stand-in's first page. A card is clicked as a person clicks it: on an X
// display the real pointer moves over the card (its button shows) and
// presses there (xdotool); on the offscreen platform the same events are
// sent to the card and its button.
//
// The process's HOME holds the user data folder, the store and the model
// download folder (with the player's engine folder in it).
//
//   bench::SignedInProgram program;
//   if (!program.Start(origin)) ...;
//   PageVRSceneLibListView_RowItem *card = program.Card(1);
//   program.Hover(card);
//   program.Click(card->OperationButton());  // then run the event loop

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "app/ServerConfig.h"
#include "app/startup/AppStartup.h"
#include "app/startup/WindowStartup.h"
#include "drivers/AllDataDriverManager.h"
#include "drivers/settings/QSS_DataDriver.h"
#include "library/scenes/PageVRSceneLibListView_RowItem.h"
#include "login/LoginScreen.h"
#include "shell/MainWindow.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

extern char **environ;

namespace bench {

class SignedInProgram
{
public:
    // Starts the windows against the stand-in at origin and signs the demo
    // account in; true once the library's grid shows its first page with
    // every card's picture.
    bool Start(const std::string &origin)
    {
        AppStartup::PrepareTextCodecs();
        AppStartup::SetUserDataDir();
        ServerConfig::UseOrigin(origin);
        AppStartup::ApplyStyleSheet(*qApp);
        MMSCMibSingleton<AppPaths>::instance();
        StartUiHub();
        MMSCMibSingleton<QSS_DataDriver>::instance();
        OpenMainWindow(false);
        QApplication::setFont(AppStartup::ApplicationFont());
        MMSCMibSingleton<AllDataDriverManager>::instance()->StartCatalogueDriver();
        UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
        LoginScreen *login = hub->GetLoginScreen();
        if (!login || !Wait([login] { return login->isVisible(); }))
            return false;
        login->SetUserAndPassword("demo", "demo123");
        login->m_Login(0);
        return Wait([this, hub] {
            MainWindow *window = hub->GetMainWindow();
            return window && window->isVisible() && !Cards().isEmpty()
                   && std::none_of(Cards().begin(), Cards().end(), [](PageVRSceneLibListView_RowItem *card) {
                          return card->HasPictureDownloader() || !card->isVisible();
                      });
        });
    }

    QList<PageVRSceneLibListView_RowItem *> Cards() const
    {
        MainWindow *window = MMSCMibSingleton<UiDriverManager>::instance()->GetMainWindow();
        return window ? window->findChildren<PageVRSceneLibListView_RowItem *>() : QList<PageVRSceneLibListView_RowItem *>();
    }

    PageVRSceneLibListView_RowItem *Card(int sceneId) const
    {
        for (PageVRSceneLibListView_RowItem *card : Cards()) {
            if (card->SceneId() == sceneId)
                return card;
        }
        return nullptr;
    }

    // The pointer over the card, until its button shows.
    bool Hover(PageVRSceneLibListView_RowItem *card)
    {
        const QPoint middle = card->mapToGlobal(card->rect().center());
        if (OnX()) {
            if (!RunXdotool({"mousemove", "--sync", std::to_string(middle.x()), std::to_string(middle.y())}))
                return false;
        } else {
            QEnterEvent enter(card->rect().center(), card->rect().center(), middle);
            QApplication::sendEvent(card, &enter);
        }
        return Wait([card] { return card->OperationButton()->isVisible(); });
    }

    // A press and release in the middle of the widget. Returns before the
    // program has them: they reach it through its event loop, as a person's.
    bool Click(QWidget *widget)
    {
        const QPoint local = widget->rect().center();
        const QPoint global = widget->mapToGlobal(local);
        if (OnX()) {
            if (!RunXdotool({"mousemove", "--sync", std::to_string(global.x()), std::to_string(global.y())}))
                return false;
            return SpawnXdotool({"click", "1"}) > 0;
        }
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
        return true;
    }

    static bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // Runs the event loop until done() or limitMs.
    static bool Wait(const std::function<bool()> &done, int limitMs = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > limitMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        return true;
    }

private:
    // Started without forking this process (it holds the windows and a
    // gibibyte of address space); the event loop runs while it works.
    static pid_t SpawnXdotool(const std::vector<std::string> &args)
    {
        std::vector<std::string> all{"xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char *> argv;
        for (std::string &a : all)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        pid_t pid = 0;
        return posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
    }

    static bool RunXdotool(const std::vector<std::string> &args)
    {
        const pid_t pid = SpawnXdotool(args);
        int status = 0;
        if (pid <= 0 || !Wait([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000))
            return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

} // namespace bench
