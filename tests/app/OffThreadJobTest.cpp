// A job off the GUI thread hands its result back to its context's thread,
// and only while the context lives; handing it back asks nothing of the
// system (a future's watcher asks the number of processors, which glibc
// reads from /sys, each time one is made).
//
// And the job pool's order: the user's own work (a download's save, an
// install's step, the look a download the user pressed needs) goes ahead of
// every job the background queued (the pages' pictures, caches, checks).

#include "app/OffThreadJob.h"
#include "support/QStringPrinter.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>

// Named apart: the test sources are compiled in batches.
namespace offthreadjob {
extern std::atomic<bool> g_countingAsks;
extern std::atomic<int> g_processorAsks;
extern pthread_t g_countedThread;
} // namespace offthreadjob

// glibc's own (not through the dynamic linker, which a sanitizer's runtime
// may not have set up yet when it asks).
extern "C" long __sysconf(int name) noexcept;

extern "C" __attribute__((no_sanitize_thread)) long sysconf(int name) noexcept
{
    if ((name == _SC_NPROCESSORS_ONLN || name == _SC_NPROCESSORS_CONF)
        && offthreadjob::g_countingAsks.load(std::memory_order_acquire)
        && pthread_equal(pthread_self(), offthreadjob::g_countedThread))
        offthreadjob::g_processorAsks.fetch_add(1, std::memory_order_relaxed);
    return __sysconf(name);
}

namespace offthreadjob {

const int kJobs = 20;

TEST(OffThreadJob, EachResultComesBackOnceOnTheContextsThread)
{
    QObject context;
    QList<int> answers;
    QList<bool> onContextsThread;
    for (int i = 0; i < kJobs; ++i) {
        OffThreadJob::Run(
            &context, [i] { return i * 10; },
            [&](int result) {
                answers << result;
                onContextsThread << (QThread::currentThread() == context.thread());
            });
    }
    ASSERT_TRUE(WaitUntil([&] { return answers.size() == kJobs; }));
    std::sort(answers.begin(), answers.end());
    QList<int> expected;
    for (int i = 0; i < kJobs; ++i)
        expected << i * 10;
    EXPECT_EQ(answers, expected);
    EXPECT_FALSE(onContextsThread.contains(false));
    // Each answer's object goes with its answer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(context.children().isEmpty());
}

TEST(OffThreadJob, AContextThatGoesGetsNoAnswerAndTheJobRunsToItsEnd)
{
    QSemaphore started, go;
    std::atomic<bool> ended{false};
    bool answered = false;
    auto context = std::make_unique<QObject>();
    OffThreadJob::Run(
        context.get(),
        [&] {
            started.release();
            go.acquire();
            ended = true;
            return QString("late");
        },
        [&answered](const QString &) { answered = true; });
    started.acquire();
    context.reset();
    go.release();
    OffThreadJob::WaitForAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(answered);
}

TEST(OffThreadJob, AnAnswerMayEndItsOwnContext)
{
    auto *context = new QObject;
    QPointer<QObject> watched(context);
    int answers = 0;
    OffThreadJob::Run(context, [] { return 1; }, [&](int) {
        ++answers;
        delete context;
    });
    ASSERT_TRUE(WaitUntil([&] { return answers == 1; }));
    EXPECT_TRUE(watched.isNull());
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 1);
}

// The GUI thread's asks for the number of processors while a test counts
// them: glibc's sysconf reads it from /sys, and this program's own sysconf
// (found before glibc's by every library) counts those of the thread that
// armed it, then asks glibc's.
std::atomic<bool> g_countingAsks{false};
std::atomic<int> g_processorAsks{0};
pthread_t g_countedThread;

TEST(OffThreadJob, HandingAJobsResultBackAsksTheSystemNothingOnTheContextsThread)
{
    // The pool is made (and asks once) before the count starts.
    OffThreadJob::Pool();
    QObject context;
    int answers = 0;
    g_countedThread = pthread_self();
    g_processorAsks = 0;
    g_countingAsks = true;
    for (int i = 0; i < kJobs; ++i)
        OffThreadJob::Run(&context, [i] { return i; }, [&answers](int) { ++answers; });
    const bool ended = WaitUntil([&] { return answers == kJobs; });
    g_countingAsks = false;
    ASSERT_TRUE(ended);
    // The count sees such asks at all...
    const int before = g_processorAsks;
    g_countingAsks = true;
    QThread::idealThreadCount();
    g_countingAsks = false;
    EXPECT_EQ(g_processorAsks, before + 1);
    // ... and the jobs made none.
    EXPECT_EQ(before, 0);
}

} // namespace offthreadjob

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
    // Each case: the jobs queued, in the order posted, while every thread of
    // the pool is busy ("+" marks the user's own work), and the order they
    // run in once one thread goes on.
    const struct
    {
        const char *what;
        QStringList posted;
        QStringList ran;
    } cases[] = {
        {"the user's mixed among the background's",
         {"picture 1", "picture 2", "+package", "picture 3", "+install"},
         {"package", "install", "picture 1", "picture 2", "picture 3"}},
        {"the user's posted last, behind the background's",
         {"picture 1", "picture 2", "picture 3", "picture 4", "+open"},
         {"open", "picture 1", "picture 2", "picture 3", "picture 4"}},
        {"the background's alone keep their order", {"picture 1", "picture 2"}, {"picture 1", "picture 2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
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
            for (const QString &job : c.posted) {
                const QString what = job.startsWith('+') ? job.mid(1) : job;
                if (job.startsWith('+'))
                    OffThreadJob::RunFirst(&context, [ran, what] { return ran(what); }, [](bool) {});
                else
                    OffThreadJob::Run(&context, [ran, what] { return ran(what); }, [](bool) {});
            }
            pool.LetOneGo();
            ASSERT_TRUE(WaitUntil([&] {
                QMutexLocker guard(&lock);
                return order.size() == c.posted.size();
            }));
        }
        // The user's in the order asked, then the background's in theirs.
        EXPECT_EQ(order.join(", "), c.ran.join(", "));
        OffThreadJob::WaitForAll();
    }
}

} // namespace
