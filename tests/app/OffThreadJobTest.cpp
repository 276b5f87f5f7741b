// The job pool's order: the user's own work (a download's save, an install's
// step, the look a download the user pressed needs) goes ahead of every job
// the background queued (the pages' pictures, caches, checks).

#include "app/OffThreadJob.h"
#include "support/WaitUntil.h"

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSemaphore>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every thread of the pool held in a job of its own until let go, one by
// one or (at the end, whatever happened) all together.
class HeldPool
{
public:
    HeldPool()
    {
        const int threads = OffThreadJob::Pool()->maxThreadCount();
        for (int i = 0; i < threads; ++i) {
            OffThreadJob::Pool()->start(QRunnable::create([gates = m_gates] {
                gates->held.release();
                AcquireWithin(gates->open);
            }));
        }
        m_holding = m_gates->held.tryAcquire(threads, 30000);
    }
    ~HeldPool() { m_gates->open.release(OffThreadJob::Pool()->maxThreadCount()); }
    HeldPool(const HeldPool &) = delete;
    HeldPool &operator=(const HeldPool &) = delete;

    bool Holding() const { return m_holding; }
    // One thread goes on: it takes the queued jobs one after the other.
    void LetOneGo() { m_gates->open.release(); }

private:
    struct Gates
    {
        QSemaphore held, open;
    };
    const std::shared_ptr<Gates> m_gates = std::make_shared<Gates>();
    bool m_holding = false;
};

TEST(OffThreadJobOrder, TheUsersWorkGoesAheadOfTheBackgroundsQueuedJobs)
{
    QObject context;
    QMutex lock;
    QStringList order;
    const auto ran = [&](const QString &what) {
        QMutexLocker guard(&lock);
        order << what;
        return true;
    };
    {
        HeldPool pool;
        ASSERT_TRUE(pool.Holding());
        const struct
        {
            const char *what;
            bool user;
        } queued[] = {
            {"picture 1", false}, {"picture 2", false}, {"package", true}, {"picture 3", false}, {"install", true},
        };
        for (const auto &job : queued) {
            const QString what = QString::fromLatin1(job.what);
            if (job.user)
                OffThreadJob::RunFirst(&context, [ran, what] { return ran(what); }, [](bool) {});
            else
                OffThreadJob::Run(&context, [ran, what] { return ran(what); }, [](bool) {});
        }
        pool.LetOneGo();
        ASSERT_TRUE(WaitUntil([&] {
            QMutexLocker guard(&lock);
            return order.size() == 5;
        }));
    }
    // The user's in the order asked, then the background's in theirs.
    EXPECT_EQ(order, (QStringList{"package", "install", "picture 1", "picture 2", "picture 3"}));
    OffThreadJob::WaitForAll();
}

} // namespace
