#include "app/startup/ProgramEndWatchdog.h"

#include "app/FileLogger.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <semaphore.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace ProgramEndWatchdog {

namespace {

// Posted by the end's first moment, which may come in a signal's handler:
// sem_post is async-signal-safe.
sem_t g_begun;
std::atomic<bool> g_started{false};
std::atomic<int> g_stage{int(Stage::Quitting)};
// The line is being handed to the log, which reads the program's objects.
std::atomic<bool> g_telling{false};
// How long Reached(Exit) waits at most for a hand-off under way.
constexpr int kHandOffWaitMs = 200;

void OnBegin()
{
    ::sem_post(&g_begun);
}

void SleepMs(long long ms)
{
    const timespec step{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    ::nanosleep(&step, nullptr);
}

// Until the end has run spentMs (a signal that cuts the sleep short only
// makes it look again).
void SleepUntilSpent(long long spentMs)
{
    for (long long left = spentMs - ProgramEndBudget::SpentMs(); left > 0;
         left = spentMs - ProgramEndBudget::SpentMs())
        SleepMs(left);
}

const char *StageText(Stage stage)
{
    switch (stage) {
    case Stage::Quitting: return "its event loop not yet left (the GUI thread held)";
    case Stage::AboutToQuit: return "at aboutToQuit (the store's queued writes)";
    case Stage::ApplicationEnd:
        return "at the application object's end (the downloads being saved, a file move, the settings files' writes)";
    case Stage::Exit: return "at exit (the log's last entries)";
    }
    return "";
}

// Standard error may be a pipe nobody reads: this call may hang, and the
// thread that makes it with it.
void WriteToStandardError(const std::string &text)
{
    const char *data = text.data();
    std::size_t length = text.size();
    while (length > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        length -= std::size_t(n);
    }
}

// On a thread of its own: the log's hand-off or standard error may hang, the
// bound is kept without it.
void Tell(Stage stage, long long spentMs, int boundMs)
{
    char line[400];
    std::snprintf(line, sizeof line,
                  "ProgramEnd: %lld ms into the end, still %s: the process ends at %d ms with status 0; what is not "
                  "done by then is left undone, for the next start",
                  spentMs, StageText(stage), boundMs);
    g_telling.store(true);
    if (g_stage.load() < int(Stage::Exit))
        LogWarn(QString::fromUtf8(line));
    g_telling.store(false);
    WriteToStandardError(std::string(line) + "\n");
}

void BlockEndSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&set, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

[[noreturn]] void Watch(int boundMs)
{
    // The end's signals go to the other threads: none cuts into this one.
    BlockEndSignals();
    while (::sem_wait(&g_begun) != 0) {
    }
    SleepUntilSpent(boundMs > kTellMs ? boundMs - kTellMs : 0);
    const Stage stage = Stage(g_stage.load());
    const long long spent = ProgramEndBudget::SpentMs();
    try {
        std::thread([stage, spent, boundMs] { Tell(stage, spent, boundMs); }).detach();
    } catch (const std::system_error &) {
        // No thread to say it: the bound is kept all the same.
    }
    SleepUntilSpent(boundMs);
    ::_exit(0);
}

} // namespace

void Start(int boundMs)
{
    if (g_started.exchange(true))
        return;
    if (::sem_init(&g_begun, 0, 0) != 0)
        return;
    try {
        std::thread([boundMs] { Watch(boundMs); }).detach();
    } catch (const std::system_error &) {
        return;
    }
    ProgramEndBudget::SetBeginHook(&OnBegin);
    // An end that began before the hook was there.
    if (ProgramEndBudget::SpentMs() >= 0)
        OnBegin();
}

void Reached(Stage stage)
{
    g_stage.store(int(stage));
    if (stage != Stage::Exit)
        return;
    // Either the line's thread sees Exit and leaves the log alone, or this
    // sees it at the log and gives it a moment before the objects it reads go.
    for (int waited = 0; g_telling.load() && waited < kHandOffWaitMs; ++waited)
        SleepMs(1);
}

} // namespace ProgramEndWatchdog
