#include "platform/BrokenPipeGuard.h"

#include <ctime>
#include <pthread.h>

namespace {

sigset_t PipeSignal()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

} // namespace

BrokenPipeGuard::BrokenPipeGuard()
{
    const sigset_t pipeSignal = PipeSignal();
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &m_old);
}

BrokenPipeGuard::~BrokenPipeGuard()
{
    const sigset_t pipeSignal = PipeSignal();
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) && !sigismember(&m_old, SIGPIPE)) {
        const timespec none{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
}
