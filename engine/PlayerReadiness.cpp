#include "engine/PlayerReadiness.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "engine/ProcessCheckHelper.h"
#include "platform/ProcessStarter.h"
#include "data/session/UiHub.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QRunnable>

namespace {

const char kWindowClass[] = "UnrealWindow";

} // namespace

WindowFinder::Handle PlayerReadiness::FindWindow(const char *title, const char *otherTitle)
{
    WindowFinder *finder = WindowFinder::Current();
    if (WindowFinder::Handle window = finder->Find(kWindowClass, title))
        return window;
    return finder->Find(kWindowClass, otherTitle);
}

bool PlayerReadiness::IsRunning(const PlayerProcesses &player, WindowFinder::Handle window)
{
    ProcessCheckHelper check(player, nullptr);
    return check.IsRunning() && window != 0;
}

bool PlayerReadiness::Check(const PlayerProcesses &player, WindowFinder::Handle window, bool toFront)
{
    return Report(IsRunning(player, window), window, toFront);
}

bool PlayerReadiness::Report(bool running, WindowFinder::Handle window, bool toFront)
{
    if (!running) {
        UiHub::Instance()->ShowAppTrayMessage(QStringLiteral("等待启动场景..."), true);
        return false;
    }
    UiHub::Instance()->ShowAppTrayMessage(QStringLiteral("已经启动场景"), true);
    if (toFront) {
        WindowFinder::Current()->Restore(window);
        WindowFinder::Current()->Raise(window);
    }
    return true;
}

void PlayerReadiness::LookOffThread(QObject *context, const PlayerProcesses &player,
                                    std::function<WindowFinder::Handle()> findWindow,
                                    std::function<void(const Look &)> done)
{
    OffThreadJob::RunThrough(
        [](auto work) { Pool()->start(QRunnable::create(std::move(work))); }, context,
        [player, findWindow = std::move(findWindow)] {
            Look seen;
            seen.window = findWindow();
            seen.running = IsRunning(player, seen.window);
            return seen;
        },
        std::move(done));
}

PlayerReadiness::ReadyCheck PlayerReadiness::CheckOffThread(QObject *context, const PlayerProcesses &player,
                                                            const char *title, const char *otherTitle, bool toFront,
                                                            std::function<bool()> wanted,
                                                            std::function<void(const Look &)> seen,
                                                            std::function<void()> up)
{
    return [=](std::function<void(bool)> answer) {
        LookOffThread(
            context, player, [title, otherTitle] { return FindWindow(title, otherTitle); },
            [=](const Look &look) {
                if (!wanted())
                    return;
                if (seen)
                    seen(look);
                if (!Report(look.running, look.window, toFront)) {
                    answer(false);
                    return;
                }
                up();
                answer(true);
            });
    };
}

QThreadPool *PlayerReadiness::Pool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool();
        made->setMaxThreadCount(2);
        return made;
    }();
    return pool;
}

void PlayerReadiness::StartOffThread(const QString &program, const QStringList &arguments, const QString &who)
{
    Pool()->start(QRunnable::create([program, arguments, who] {
        if (!ProcessStarter::StartDetached(program, arguments))
            qDebug().noquote() << who << ": cannot start" << program;
    }));
}

void PlayerReadiness::RunTraced(const QString &program, const QStringList &arguments)
{
    qDebug().noquote() << "Call ue4 =>" << program;
    qDebug().noquote() << "Call ue4 args =>" << arguments.join(QLatin1Char(' '));
    ProcessStarter::StartDetached(program, arguments);
    qDebug() << "Call ue4 done";
}

qint64 PlayerReadiness::Now(const Clock &clock)
{
    if (clock)
        return clock();
    static QElapsedTimer steady = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return steady.elapsed();
}

PlayerReadiness::ReadyCheck PlayerReadiness::TakesMessagesOffThread(QObject *context, const PlayerProcesses &player,
                                                                    const char *title, const char *otherTitle,
                                                                    std::function<bool()> listening)
{
    return [=](std::function<void(bool)> answer) {
        LookOffThread(
            context, player, [title, otherTitle] { return FindWindow(title, otherTitle); },
            [listening, answer](const Look &look) { answer(look.running && look.window != 0 && listening()); });
    };
}

namespace {

void Poll(qint64 start, const PlayerReadiness::ReadyCheck &check, const PlayerReadiness::Pause &pause,
          const std::function<void(bool)> &done, const PlayerReadiness::Clock &clock)
{
    check([start, check, pause, done, clock](bool up) {
        if (up) {
            done(true);
            return;
        }
        pause(PlayerReadiness::kPollWaitMs, [start, check, pause, done, clock] {
            if (PlayerReadiness::Now(clock) - start < PlayerReadiness::kStartWaitMs) {
                Poll(start, check, pause, done, clock);
                return;
            }
            UiHub::Instance()->ShowAppTrayMessage(QStringLiteral("启动场景失败::Error 10000"), true);
            LogWarn(QStringLiteral("启动场景失败:Error 10000"));
            done(false);
        });
    });
}

} // namespace

void PlayerReadiness::PollUntilUp(ReadyCheck check, Pause pause, std::function<void(bool up)> done, Clock clock)
{
    Poll(Now(clock), check, pause, done, clock);
}

void PlayerReadiness::PollUntilUp(qint64 since, ReadyCheck check, Pause pause, std::function<void(bool up)> done,
                                  Clock clock)
{
    Poll(since, check, pause, done, clock);
}
