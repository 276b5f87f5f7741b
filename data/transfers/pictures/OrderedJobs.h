#pragma once

#include <QMutex>

#include <deque>
#include <functional>

// Jobs that run one after another in the order they were handed in, on the
// job pool (OffThreadJob), never on the caller's thread: at most one of them
// runs at any time. Safe from any thread. An instance must outlive its jobs
// (its users keep one that is never deleted).
class OrderedJobs
{
public:
    explicit OrderedJobs(const char *name) : m_name(name) {}
    OrderedJobs(const OrderedJobs &) = delete;
    OrderedJobs &operator=(const OrderedJobs &) = delete;

    void Post(std::function<void()> job);

private:
    void Drain();

    const char *m_name;
    QMutex m_lock;
    std::deque<std::function<void()>> m_jobs;
    bool m_running = false;
};
