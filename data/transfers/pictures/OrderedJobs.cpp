#include "data/transfers/pictures/OrderedJobs.h"

#include "app/OffThreadJob.h"
#include "app/helpers/ThisSystemCommon.h"

#include <QMutexLocker>
#include <QRunnable>

#include <utility>

void OrderedJobs::Post(std::function<void()> job)
{
    {
        QMutexLocker guard(&m_lock);
        m_jobs.push_back(std::move(job));
        // One pool thread at a time takes the jobs, in order.
        if (m_running)
            return;
        m_running = true;
    }
    OffThreadJob::Pool()->start(QRunnable::create([this] { Drain(); }));
}

void OrderedJobs::Drain()
{
    for (;;) {
        std::function<void()> job;
        {
            QMutexLocker guard(&m_lock);
            if (m_jobs.empty()) {
                m_running = false;
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // No exception leaves the pool thread, and the jobs after it still run.
        ThisSystemCommon::RunCaught(m_name, job);
    }
}
