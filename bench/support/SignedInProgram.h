#pragma once

// The program's windows in this process, for the benchmarks that time what a
// person meets in them: started as app/main.cpp starts them (the read-ahead
// of the program's code, the first window's pictures decoding on workers, the text codecs, the user data
// folder, the program folder, the start-up housekeeping, the Qt translation,
// the style sheet, the work after the first paint: the formats library, the
// install path records and the open time, the update check, the
// single-instance listener and the catalogue driver with its downloaders;
// the UI hub with its data drivers, the main window that opens the login
// window, the application font), with the web engine's library beside the
// benchmark as beside the program (the login window's banner and every other
// web view load it as they do there), signed in through the login window as a
// person signs in, and the main window shown with the scene library's grid as
// it builds it from the stand-in's first page. A card is clicked as a person
// clicks it: on an X display the real pointer moves over the card (its button
// shows) and presses there (xdotool); on the offscreen platform the same
// events are sent to the card and its button. Text is typed into a box the
// same way (Type).
//
// What main.cpp does about other copies of the program (the forwarded command
// line, the named mutex, the crash handler, the firewall and DNS repairs) is
// left out: it does not touch the windows, and copies of this benchmark may
// run side by side. The process's environment names the single-instance ports
// (VOQVR_TWINS_PORTS: PortsEnvironment) so that its listener does not meet
// another copy's.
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
#include "bench/support/BenchPairs.h"
#include "app/MMSCMibSingleton.h"
#include "app/ServerConfig.h"
#include "app/startup/AppStartup.h"
#include "app/startup/CodeReadAhead.h"
#include "app/startup/StartupAfterPaint.h"
#include "app/startup/StartupHousekeeping.h"
#include "app/startup/StartupPreparations.h"
#include "app/startup/WindowStartup.h"
#include "drivers/AllDataDriverManager.h"
#include "drivers/settings/QSS_DataDriver.h"
#include "library/scenes/PageVRSceneLibListView.h"
#include "library/scenes/PageVRSceneLibListView_RowItem.h"
#include "library/scenes/PageVRSceneLibListView_ViewTable.h"
#include "login/LoginScreen.h"
#include "shell/MainWindow.h"
#include "shell/UiDriverManager.h"
#include "support/XvfbDisplay.h"
#include "widgets/kit/buttons/My_button.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QTimer>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStandardPaths>
#include <QUdpSocket>

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <functional>
#include <string>
#include <thread>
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
        if (!StartWindows(origin))
            return false;
        UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
        LoginScreen *login = hub->GetLoginScreen();
        if (!login || !Wait([login] { return login->isVisible(); }))
            return false;
        login->SetUserAndPassword(Account(), Password());
        login->m_Login(0);
        return Wait([this] { return LibraryShown(); });
    }

    // The demo account's name and password.
    static const char *Account() { return "demo"; }
    static const char *Password() { return "demo123"; }

    // The windows started against the stand-in at origin, as the program
    // starts them, up to its login window opened (shown by the event loop
    // that runs next: its first paint is still to come).
    bool StartWindows(const std::string &origin)
    {
        // In main.cpp's order.
        CodeReadAhead::StartForProgram();
        CodeReadAhead::AbandonAtTheEnd();
        AppPaths::SetOpenTimeRecordedLater(true);
        PrepareFirstWindowPictures();
        AppStartup::PrepareTextCodecs();
        AppStartup::SetUserDataDir();
        ServerConfig::UseOrigin(origin);
        // The player bridges listen on free ports (as the tests do): copies
        // of the program and of the benchmarks run beside this one.
        ServerConfig::SetPlayerListenPort(0);
        ServerConfig::SetFrandleListenPort(0);
        ServerConfig::SetFrandlePlayerPort(0);
        AppStartup::SetAppDir();
        StartupHousekeeping();
        InstallQtTranslation(*qApp);
        AppStartup::ApplyStyleSheet(*qApp);
        StartAfterFirstPaintWork(false);
        MMSCMibSingleton<AppPaths>::instance();
        StartUiHub();
        MMSCMibSingleton<QSS_DataDriver>::instance();
        OpenMainWindow(false);
        QApplication::setFont(AppStartup::ApplicationFont());
        return MMSCMibSingleton<UiDriverManager>::instance()->GetLoginScreen() != nullptr;
    }

    // The main window shows the library's grid with its cards, each with
    // its own picture.
    bool LibraryShown() const
    {
        MainWindow *window = MMSCMibSingleton<UiDriverManager>::instance()->GetMainWindow();
        // One list: begin() and end() of two lists made one after the
        // other walk memory that is neither's.
        const QList<PageVRSceneLibListView_RowItem *> cards = Cards();
        return window && window->isVisible() && !cards.isEmpty()
               && std::none_of(cards.begin(), cards.end(), [](PageVRSceneLibListView_RowItem *card) {
                      return card->HasPictureDownloader() || !card->isVisible();
                  });
    }

    // The cards of the library's page (not the spare cards made ahead, which are hidden and in no page).
    QList<PageVRSceneLibListView_RowItem *> Cards() const
    {
        MainWindow *window = MMSCMibSingleton<UiDriverManager>::instance()->GetMainWindow();
        auto *grid = window ? window->findChild<PageVRSceneLibListView *>() : nullptr;
        return grid && grid->View() ? grid->View()->Cards() : QList<PageVRSceneLibListView_RowItem *>();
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
        return Hover(card, [card] { return card->OperationButton()->isVisible(); });
    }

    // The pointer over the middle of any widget, until shown() holds (a
    // button that shows on hover). False, without asking shown() again, once
    // the widget is gone: a list that applies a newer answer replaces its
    // cards, the one under the pointer too.
    bool Hover(QWidget *widget, const std::function<bool()> &shown)
    {
        const QPointer<QWidget> alive(widget);
        const QPoint middle = widget->mapToGlobal(widget->rect().center());
        if (OnX()) {
            if (QCursor::pos() == middle
                && !RunXdotool({"mousemove", "--sync", std::to_string(middle.x() + 5), std::to_string(middle.y() + 5)}))
                return false;
            if (!RunXdotool({"mousemove", "--sync", std::to_string(middle.x()), std::to_string(middle.y())}))
                return false;
        } else {
            QEnterEvent enter(widget->rect().center(), widget->rect().center(), middle);
            QApplication::sendEvent(widget, &enter);
        }
        return alive && Wait([&] { return !alive || shown(); }) && alive;
    }

    // The pointer over the widget find() names, until shown() holds for it;
    // when a newer answer of its list replaced it meanwhile, find() is asked
    // again (a person moves the pointer onto the new one), five times at
    // most. The widget under the pointer, or null.
    template <typename W>
    QPointer<W> HoverFound(const std::function<W *()> &find, const std::function<bool(W *)> &shown)
    {
        for (int tries = 0; tries < 5; ++tries) {
            const QPointer<W> widget = find();
            if (!widget)
                return nullptr;
            if (Hover(widget, [&widget, &shown] { return shown(widget); }) && widget)
                return widget;
            if (widget)
                return nullptr;  // there all along, its button never showed
        }
        return nullptr;
    }

    // A press and release in the middle of the widget. Returns before the
    // program has them: they reach it through its event loop, as a person's.
    bool Click(QWidget *widget)
    {
        const QPoint local = widget->rect().center();
        const QPoint global = widget->mapToGlobal(local);
        if (OnX()) {
            // A move "--sync" to where the pointer already is waits for ever
            // for a motion: the pointer leaves first (a run before may have
            // left it there).
            if (QCursor::pos() == global
                && !RunXdotool({"mousemove", "--sync", std::to_string(global.x() + 5), std::to_string(global.y() + 5)}))
                return false;
            if (!RunXdotool({"mousemove", "--sync", std::to_string(global.x()), std::to_string(global.y())}))
                return false;
            const std::shared_ptr<std::atomic<pid_t>> click = SpawnXdotool({"click", "1"});
            return Wait([&click] { return click->load() != 0; }, 10000) && click->load() > 0;
        }
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
        return true;
    }

    // Text typed into a line edit as a person types it, in place of what it
    // holds: on an X display the box clicked, its text selected and the
    // keys sent through the X server (xdotool); on the offscreen platform
    // the same edit made through the box's own editing. True once the box
    // holds the text.
    bool Type(QLineEdit *box, const QString &text)
    {
        if (OnX()) {
            if (!Click(box) || !Wait([box] { return box->hasFocus(); }, 10000)
                || !RunXdotool({"key", "--clearmodifiers", "ctrl+a"})
                || !RunXdotool({"type", "--delay", "1", text.toStdString()}))
                return false;
        } else {
            box->setFocus();
            box->selectAll();
            box->insert(text);
        }
        return Wait([box, text] { return box->text() == text; }, 10000);
    }

    static bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // What the benchmark's child needs in its environment to run the
    // program's windows as the program runs them: two free ports for the
    // single-instance listener, and as root the web engine without its
    // sandbox (as the roads and tools/run.sh start the program); on the
    // offscreen platform its pages drawn in software.
    static std::vector<std::string> Environment(bool offscreen)
    {
        std::vector<std::string> env;
        QUdpSocket a, b;
        if (a.bind(QHostAddress(QHostAddress::LocalHost), 0) && b.bind(QHostAddress(QHostAddress::LocalHost), 0))
            env.push_back("VOQVR_TWINS_PORTS=" + std::to_string(a.localPort()) + "," + std::to_string(b.localPort()));
        if (geteuid() == 0)
            env.push_back("QTWEBENGINE_DISABLE_SANDBOX=1");
        if (offscreen)
            env.push_back("QT_QUICK_BACKEND=software");
        return env;
    }

    // The environment Environment() names, set in this process (the child
    // that runs the program's windows).
    static void SetEnvironment()
    {
        for (const std::string &entry : Environment(qEnvironmentVariableIsEmpty("DISPLAY"))) {
            const size_t equals = entry.find('=');
            qputenv(entry.substr(0, equals).c_str(), QByteArray::fromStdString(entry.substr(equals + 1)));
        }
    }

    // The benchmark run again as a child process of its own (its first
    // argument "--run"), which ends without taking the program's windows and
    // singletons down (as the program's own end does not), while this process
    // keeps the Xvfb it started until then; `pressing` names what xdotool
    // presses, for the message when it is missing. The child's exit code.
    static int RunInChildOnItsDisplay(int argc, char **argv, const char *pressing)
    {
        std::unique_ptr<XvfbDisplay> xvfb;
        std::vector<std::string> env;
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            // A screen of a laptop's size: the main window (1130 x 760) fits whole.
            xvfb = std::make_unique<XvfbDisplay>("1366x768x24");
            if (!xvfb->isRunning())
                xvfb.reset();
            env.push_back(xvfb ? "VOQ_BENCH_OWN_XVFB=1" : "QT_QPA_PLATFORM=offscreen");
        }
        if ((xvfb || !qEnvironmentVariableIsEmpty("DISPLAY"))
            && QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            std::fprintf(stderr, "needs xdotool on the PATH to press %s on the X display\n", pressing);
            return 2;
        }
        std::vector<std::string> args{SelfPath(), "--run"};
        args.insert(args.end(), argv + 1, argv + argc);
        const ChildResult run = RunChild(args, env);
        std::fputs(run.allOutput.c_str(), stdout);
        return run.exitCode < 0 ? 1 : run.exitCode;
    }

    // Runs the event loop until done() or limitMs.
    // The loop sleeps until an event comes, a 5 ms tick at the latest (for a
    // condition no event tells, such as a child's end): the time-limited
    // processEvents never waits and kept this thread spinning on a processor.
    static bool Wait(const std::function<bool()> &done, int limitMs = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        QTimer tick;
        tick.start(5);
        while (!done()) {
            if (clock.elapsed() > limitMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

private:
    // Started without forking this process (it holds the windows and a
    // gibibyte of address space), and from a thread of its own: the spawn
    // holds its caller until the new program runs, which on a loaded machine
    // takes tens of milliseconds the GUI thread would have spent as a stall
    // of the program's. The pid comes when it is known (-1: not started);
    // the event loop runs meanwhile, and while it works.
    static std::shared_ptr<std::atomic<pid_t>> SpawnXdotool(const std::vector<std::string> &args)
    {
        auto pid = std::make_shared<std::atomic<pid_t>>(0);
        std::vector<std::string> all{"xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        std::thread([pid, all]() mutable {
            std::vector<char *> argv;
            for (std::string &a : all)
                argv.push_back(&a[0]);
            argv.push_back(nullptr);
            pid_t started = 0;
            *pid = posix_spawnp(&started, "xdotool", nullptr, nullptr, argv.data(), environ) == 0 ? started : -1;
        }).detach();
        return pid;
    }

    static bool RunXdotool(const std::vector<std::string> &args)
    {
        const std::shared_ptr<std::atomic<pid_t>> pid = SpawnXdotool(args);
        int status = 0;
        if (!Wait([&] { return *pid != 0 && (*pid < 0 || waitpid(*pid, &status, WNOHANG) == *pid); }, 10000) || *pid < 0)
            return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

} // namespace bench
