#pragma once

#include <csignal>

// Holds SIGPIPE back on this thread for its lifetime: a program that ended
// before reading its input makes a write to it fail with EPIPE, and the signal
// that comes with it must not end this process. A SIGPIPE raised meanwhile is
// taken off again; the thread's signal mask is restored at the end.
class BrokenPipeGuard
{
public:
    BrokenPipeGuard();
    ~BrokenPipeGuard();
    BrokenPipeGuard(const BrokenPipeGuard &) = delete;
    BrokenPipeGuard &operator=(const BrokenPipeGuard &) = delete;

private:
    sigset_t m_old;
};
