/*
 * Turns SIGTERM, SIGHUP and SIGINT into Qt signals. Catch opens a non-blocking socket pair and
 * installs OnEndSignal, which writes each signal's number as one byte. The one EndSignals object
 * recorded in g_endHolder watches the other end, and ReadSignals emits Received for each byte
 * outside the signal handler, where ordinary code may run. Catch may be called before that object
 * exists, as the bytes wait in the pair. The holder's destructor restores the old actions and
 * closes both ends.
 */
#include "platform/EndSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kEndSignalCount = int(sizeof kEndSignals / sizeof kEndSignals[0]);

// The socket pair's ends: the handler writes to the first, the notifier reads
// the second. -1 while the signals are not caught.
std::atomic<int> g_endWriteEnd{-1};
int g_endReadEnd = -1;
struct sigaction g_endPrevious[kEndSignalCount];
// g_endPrevious[i] holds a valid action only where this is true, so the destructor restores just
// those.
bool g_endReplaced[kEndSignalCount] = {};
// The object that reads the pair; nullptr while none does.
EndSignals *g_endHolder = nullptr;
std::atomic<EndSignals::ArrivalHook> g_endArrivalHook{nullptr};
static_assert(std::atomic<EndSignals::ArrivalHook>::is_always_lock_free, "read in the handler");

void OnEndSignal(int signalNumber)
{
    // The hook and write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    if (const EndSignals::ArrivalHook hook = g_endArrivalHook.load())
        hook(signalNumber);
    const int fd = g_endWriteEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signalNumber);
        // Non-blocking: with the pair full, the ends already waiting are enough.
        ssize_t ignored = ::write(fd, &number, 1);
        (void)ignored;
    }
    errno = saved;
}

// Tells whether the signal was set to be ignored, as nohup does with SIGHUP; Catch then leaves it
// so.
bool EndSignalIgnoredNow(int signalNumber)
{
    struct sigaction current = {};
    if (::sigaction(signalNumber, nullptr, &current) != 0)
        return false;
    // The two handler fields may share storage, so sa_handler counts only without SA_SIGINFO.
    return !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN;
}

} // namespace

bool EndSignals::Catch()
{
    if (g_endWriteEnd.load() >= 0)
        return true;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0)
        return false;
    // Both ends are in place before the first sigaction, so a signal that arrives at once has
    // somewhere to go.
    g_endReadEnd = pair[1];
    g_endWriteEnd.store(pair[0]);

    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    // Calls of other threads go on where the signal finds them.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kEndSignalCount; ++i) {
        g_endReplaced[i] = false;
        if (EndSignalIgnoredNow(kEndSignals[i]))
            continue;
        if (::sigaction(kEndSignals[i], &action, &g_endPrevious[i]) != 0)
            continue;
        g_endReplaced[i] = true;
    }
    return true;
}

void EndSignals::SetArrivalHook(ArrivalHook hook)
{
    g_endArrivalHook.store(hook);
}

EndSignals::EndSignals(QObject *parent) : QObject(parent)
{
    // A second object stays without a notifier and emits nothing.
    if (g_endHolder || !Catch())
        return;
    g_endHolder = this;
    // The notifier sees what arrived before it was made as well: the pair
    // is still readable then.
    m_notifier = new QSocketNotifier(g_endReadEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::ReadSignals);
    for (int i = 0; i < kEndSignalCount; ++i) {
        if (g_endReplaced[i])
            m_handled.append(kEndSignals[i]);
    }
}

EndSignals::~EndSignals()
{
    if (g_endHolder != this)
        return;
    g_endHolder = nullptr;
    for (int i = 0; i < kEndSignalCount; ++i) {
        if (g_endReplaced[i])
            ::sigaction(kEndSignals[i], &g_endPrevious[i], nullptr);
        g_endReplaced[i] = false;
    }
    // Set to -1 before the close, so the handler no longer picks up a number that may soon belong
    // to another file, and a later Catch opens a new pair.
    const int writeEnd = g_endWriteEnd.exchange(-1);
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
    m_notifier = nullptr;
    ::close(writeEnd);
    ::close(g_endReadEnd);
    g_endReadEnd = -1;
}

// Delivers waiting signals at once, without a turn of the event loop.
void EndSignals::ReadArrived()
{
    if (m_notifier)
        ReadSignals();
}

QString EndSignals::Name(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGHUP: return QStringLiteral("SIGHUP");
    case SIGINT: return QStringLiteral("SIGINT");
    default: return QStringLiteral("signal %1").arg(signalNumber);
    }
}

void EndSignals::ReadSignals()
{
    unsigned char numbers[64];
    // Reads until the pair is empty; being non-blocking, read then fails and the loop ends.
    for (;;) {
        const ssize_t n = ::read(g_endReadEnd, numbers, sizeof numbers);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i)
            emit Received(int(numbers[i]));
    }
}

#include "moc_EndSignals.cpp"
