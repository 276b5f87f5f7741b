#include "engine/PlayerReadiness.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "engine/ProcessCheckHelper.h"
#include "platform/ProcessStarter.h"
#include "data/session/UiHub.h"

#include <QDebug>
#include <QEventLoop>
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

bool PlayerReadiness::IsRunning(const QString &processName, WindowFinder::Handle window)
{
    ProcessCheckHelper check(processName, nullptr);
    return check.IsRunning() && window != 0;
}

bool PlayerReadiness::Check(const QString &processName, WindowFinder::Handle window, bool toFront)
{
    return Report(IsRunning(processName, window), window, toFront);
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

PlayerReadiness::Look PlayerReadiness::LookWhileWaiting(const QString &processName,
                                                        const std::function<WindowFinder::Handle()> &findWindow)
{
    QEventLoop loop;
    Look look;
    OffThreadJob::RunThrough(
        [](auto work) { Pool()->start(QRunnable::create(std::move(work))); }, &loop,
        [processName, findWindow] {
            Look seen;
            seen.window = findWindow();
            seen.running = IsRunning(processName, seen.window);
            seen.made = true;
            return seen;
        },
        [&loop, &look](const Look &seen) {
            look = seen;
            loop.quit();
        });
    loop.exec();
    return look;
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

bool PlayerReadiness::PollUntilUp(const std::function<bool()> &check, const std::function<void(int)> &wait)
{
    for (int poll = 0; poll < kStartPolls; ++poll) {
        if (check())
            return true;
        wait(kPollWaitMs);
    }
    UiHub::Instance()->ShowAppTrayMessage(QStringLiteral("启动场景失败::Error 10000"), true);
    LogWarn(QStringLiteral("启动场景失败:Error 10000"));
    return false;
}
