// Races the thread run must report, and orders it must see: its check of the
// model that tells ThreadSanitizer what Qt orders (tools/sanitizers/
// QtLocksSeen.cpp), run by tools/sanitizers/run_threads_probe_test.py.
//
//   thread-run-probe RACE plain|atomic   a race between the two marked lines
//                                        (plain), or the same program with the
//                                        int atomic (atomic, nothing to report)
//   thread-run-probe ordered             every order Qt makes, each handing a
//                                        plain int from one thread to another
//                                        (the last at the application's end)
//
// RACE is one of:
//   signal   the GUI thread writes, emits a signal nobody receives; a worker
//            reads in its own timer afterwards
//   event    a worker reads in an event the GUI thread posted before writing,
//            delivered after the GUI thread posted another event
//   queued   a worker reads in the queued call of a signal the GUI thread
//            emitted before writing, delivered after the same signal's next
//            emission
//   argument the same with a signal that carries an argument (Qt copies it
//            after it made the call's event): the copy orders nothing more
//   readers  two threads each under a read lock of the same read-write lock,
//            one writing, then the other reading
//
// A thread that waits for another here spins on a relaxed atomic flag, which
// orders nothing, so that the order a case checks comes from Qt alone.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QMutex>
#include <QObject>
#include <QReadWriteLock>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The int two threads share: plain, or atomic for the run that must pass.
struct Shared {
    bool atomic = false;
    int plain = 0;
    std::atomic<int> value{0};
};

void Write(Shared &shared)
{
    if (shared.atomic)
        shared.value.store(1, std::memory_order_relaxed);
    else
        shared.plain = 1;  // the racing write
}

int Read(const Shared &shared)
{
    if (shared.atomic)
        return shared.value.load(std::memory_order_relaxed);
    return shared.plain;  // the racing read
}

// A flag that one thread raises and another waits for, ordering nothing.
class Flag
{
public:
    void Raise() { m_up.store(true, std::memory_order_relaxed); }
    bool Up() const { return m_up.load(std::memory_order_relaxed); }

    void Wait() const
    {
        while (!Up())
            std::this_thread::yield();
    }

    // Waits in an event loop of the calling thread, delivering its events
    // (deferred deletes too).
    void WaitDelivering() const
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (Up())
                loop.quit();
        });
        poll.start(1);
        loop.exec();
    }

private:
    std::atomic<bool> m_up{false};
};

// An event whose delivery runs a function.
class CallEvent : public QEvent
{
public:
    static QEvent::Type Kind()
    {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }

    explicit CallEvent(std::function<void()> call)
        : QEvent(Kind())
        , m_call(std::move(call))
    {
    }

    void Run() { m_call(); }

private:
    std::function<void()> m_call;
};

class Receiver : public QObject
{
    Q_OBJECT
public:
    std::function<void()> onPing;
    std::function<void(int)> onTake;

    bool event(QEvent *e) override
    {
        if (e->type() != CallEvent::Kind())
            return QObject::event(e);
        static_cast<CallEvent *>(e)->Run();
        return true;
    }

public slots:
    void Ping()
    {
        if (onPing)
            onPing();
    }
    void Take(int value)
    {
        if (onTake)
            onTake(value);
    }
};

class Emitter : public QObject
{
    Q_OBJECT
signals:
    void Pinged();
    void Sent(int value);
};

void Post(QObject *receiver, std::function<void()> call)
{
    QCoreApplication::postEvent(receiver, new CallEvent(std::move(call)));
}

// A worker thread with a receiver living in it; it ends (and the receiver is
// deleted) when the worker quits its loop.
struct Worker {
    QThread thread;
    Receiver *receiver = new Receiver;

    Worker()
    {
        receiver->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, receiver, &QObject::deleteLater);
    }

    void Quit() { thread.quit(); }

    ~Worker()
    {
        thread.quit();
        thread.wait();
    }
};

int SignalRace(Shared &shared)
{
    Emitter emitter;
    Worker worker;
    Flag written;
    Flag timing;
    // The worker's timer, started by a post made before the write.
    Post(worker.receiver, [&] {
        auto *timer = new QTimer(worker.receiver);
        QObject::connect(timer, &QTimer::timeout, worker.receiver, [&, timer] {
            timing.Raise();
            if (!written.Up())
                return;
            timer->stop();
            std::printf("read %d\n", Read(shared));
            worker.Quit();
        });
        timer->start(1);
    });
    worker.thread.start();
    timing.Wait();
    Write(shared);
    emit emitter.Pinged();
    written.Raise();
    worker.thread.wait();
    return 0;
}

int EventRace(Shared &shared)
{
    Worker worker;
    Flag blocking;
    Flag go;
    // Both posted before the worker starts, so both are delivered in the
    // worker's first pass over its events, with no wake-up between them.
    Post(worker.receiver, [&] {
        blocking.Raise();
        go.Wait();
    });
    Post(worker.receiver, [&] { std::printf("read %d\n", Read(shared)); });
    worker.thread.start();
    blocking.Wait();
    Write(shared);
    Post(worker.receiver, [&] { worker.Quit(); });
    go.Raise();
    worker.thread.wait();
    return 0;
}

int QueuedRace(Shared &shared)
{
    Emitter emitter;
    Worker worker;
    Flag blocking;
    Flag go;
    int calls = 0;
    worker.receiver->onPing = [&] {
        if (++calls == 1)
            std::printf("read %d\n", Read(shared));
        else
            worker.Quit();
    };
    QObject::connect(&emitter, &Emitter::Pinged, worker.receiver, &Receiver::Ping, Qt::QueuedConnection);
    Post(worker.receiver, [&] {
        blocking.Raise();
        go.Wait();
    });
    emit emitter.Pinged();
    worker.thread.start();
    blocking.Wait();
    Write(shared);
    emit emitter.Pinged();
    go.Raise();
    worker.thread.wait();
    return 0;
}

int ArgumentRace(Shared &shared)
{
    Emitter emitter;
    Worker worker;
    Flag blocking;
    Flag go;
    int calls = 0;
    worker.receiver->onTake = [&](int) {
        if (++calls == 1)
            std::printf("read %d\n", Read(shared));
        else
            worker.Quit();
    };
    QObject::connect(&emitter, &Emitter::Sent, worker.receiver, &Receiver::Take, Qt::QueuedConnection);
    Post(worker.receiver, [&] {
        blocking.Raise();
        go.Wait();
    });
    emit emitter.Sent(1);
    worker.thread.start();
    blocking.Wait();
    Write(shared);
    emit emitter.Sent(2);
    go.Raise();
    worker.thread.wait();
    return 0;
}

int ReadersRace(Shared &shared)
{
    QReadWriteLock lock;
    Flag written;
    std::unique_ptr<QThread> other(QThread::create([&] {
        QReadLocker reading(&lock);
        Write(shared);
        reading.unlock();
        written.Raise();
    }));
    other->start();
    written.Wait();
    {
        QReadLocker reading(&lock);
        std::printf("read %d\n", Read(shared));
    }
    other->wait();
    return 0;
}

// Each case below writes a plain int on one side, hands it over the way it
// names, and reads it on the other side: a missing order is a report. What
// counts the failures is atomic, outside what is checked.
std::atomic<int> failed{0};

void Check(const char *name, int value)
{
    if (value == 1)
        return;
    std::printf("ordered %s: read %d, not 1\n", name, value);
    ++failed;
}

// A case's state, kept apart until the end: a case on the stack would reuse
// the memory of the one before, whose last read nothing orders before the
// next write (the flags order nothing).
struct Case {
    int plain = 0;
    int inside = 0;
    Flag done;
};

Case &NewCase()
{
    static std::vector<std::unique_ptr<Case>> kept;
    kept.push_back(std::make_unique<Case>());
    return *kept.back();
}

int OrderedHandOvers()
{
    Emitter emitter;
    Worker worker;
    worker.thread.start();
    Receiver here;

    {
        Case &c = NewCase();
        c.plain = 1;
        Post(worker.receiver, [&c] {
            Check("post", c.plain);
            c.done.Raise();
        });
        c.done.Wait();
    }
    {
        Case &c = NewCase();
        worker.receiver->onPing = [&c] {
            Check("queued signal", c.plain);
            c.done.Raise();
        };
        QObject::connect(&emitter, &Emitter::Pinged, worker.receiver, &Receiver::Ping, Qt::QueuedConnection);
        c.plain = 1;
        emit emitter.Pinged();
        c.done.Wait();
        // The model wraps a connection's function; a disconnect by the
        // function still finds it.
        if (!QObject::disconnect(&emitter, &Emitter::Pinged, worker.receiver, &Receiver::Ping)) {
            std::printf("ordered: the queued signal's connection is not found to disconnect\n");
            ++failed;
        }
    }
    {
        Case &c = NewCase();
        c.plain = 1;
        QMetaObject::invokeMethod(
            worker.receiver,
            [&c] {
                Check("queued call", c.plain);
                c.done.Raise();
            },
            Qt::QueuedConnection);
        c.done.Wait();
    }
    {
        Case &c = NewCase();
        here.onPing = [&c] {
            Check("queued signal back", c.plain);
            c.done.Raise();
        };
        Post(worker.receiver, [&c, &here] {
            Emitter there;
            QObject::connect(&there, &Emitter::Pinged, &here, &Receiver::Ping, Qt::QueuedConnection);
            c.plain = 1;
            emit there.Pinged();
        });
        c.done.WaitDelivering();
    }
    {
        // A signal of an object here emitted in a thread Qt did not start (a
        // list's load runs on a thread of its own), to a slot here: what the
        // thread wrote before, and the copy Qt made of the argument.
        Case &c = NewCase();
        Emitter table;
        here.onTake = [&c](int value) {
            Check("queued signal from a plain thread", c.plain);
            Check("queued signal's argument from a plain thread", value);
            c.done.Raise();
        };
        QObject::connect(&table, &Emitter::Sent, &here, &Receiver::Take);
        std::thread load([&c, &table] {
            c.plain = 1;
            emit table.Sent(1);
        });
        c.done.WaitDelivering();
        load.join();
    }
    {
        // The same by the signal's and the slot's names.
        Case &c = NewCase();
        Emitter table;
        here.onTake = [&c](int value) {
            Check("queued signal by name from a plain thread", c.plain);
            Check("queued signal's argument by name from a plain thread", value);
            c.done.Raise();
        };
        QObject::connect(&table, SIGNAL(Sent(int)), &here, SLOT(Take(int)));
        std::thread load([&c, &table] {
            c.plain = 1;
            emit table.Sent(1);
        });
        c.done.WaitDelivering();
        load.join();
    }
    {
        // A worker's signal with an argument, queued to a slot here.
        Case &c = NewCase();
        here.onTake = [&c](int value) {
            Check("queued signal's argument back", value);
            Check("queued signal with an argument back", c.plain);
            c.done.Raise();
        };
        Post(worker.receiver, [&c, &here] {
            Emitter there;
            QObject::connect(&there, &Emitter::Sent, &here, &Receiver::Take, Qt::QueuedConnection);
            c.plain = 1;
            emit there.Sent(1);
        });
        c.done.WaitDelivering();
    }
    {
        Case &c = NewCase();
        Post(worker.receiver, [&c, &here] {
            c.plain = 1;
            QTimer::singleShot(0, &here, [&c] {
                Check("single-shot timer", c.plain);
                c.done.Raise();
            });
        });
        c.done.WaitDelivering();
    }
    {
        // deleteLater from the worker: the destructor runs here.
        struct Reads : QObject {
            Case *c = nullptr;
            ~Reads() override
            {
                Check("deleteLater", c->plain);
                c->done.Raise();
            }
        };
        Case &c = NewCase();
        auto *reads = new Reads;
        reads->c = &c;
        Post(worker.receiver, [&c, reads] {
            c.plain = 1;
            reads->deleteLater();
        });
        c.done.WaitDelivering();
    }
    {
        static QMutex mutex;
        Case &c = NewCase();
        Post(worker.receiver, [&c] {
            QMutexLocker locked(&mutex);
            c.plain = 1;
            locked.unlock();
            c.done.Raise();
        });
        c.done.Wait();
        QMutexLocker locked(&mutex);
        Check("mutex", c.plain);
    }
    {
        static QReadWriteLock lock;
        Case &c = NewCase();
        Post(worker.receiver, [&c] {
            QWriteLocker locked(&lock);
            c.plain = 1;
            locked.unlock();
            c.done.Raise();
        });
        c.done.Wait();
        QReadLocker locked(&lock);
        Check("read-write lock", c.plain);
    }
    {
        static QSemaphore semaphore;
        Case &c = NewCase();
        Post(worker.receiver, [&c] {
            c.plain = 1;
            semaphore.release();
        });
        semaphore.acquire();
        Check("semaphore", c.plain);
    }
    {
        // The waiter's mutex is let go and taken again inside Qt.
        static QMutex mutex;
        static QWaitCondition condition;
        Case &c = NewCase();
        QMutexLocker locked(&mutex);
        Post(worker.receiver, [&c] {
            QMutexLocker inner(&mutex);
            c.plain = 1;
            c.inside = 1;
            condition.wakeOne();
        });
        while (!c.inside)
            condition.wait(&mutex);
        Check("wait condition", c.plain);
    }
    {
        Case &c = NewCase();
        c.plain = 1;
        std::unique_ptr<QThread> thread(QThread::create([&c] {
            Check("thread start", c.plain);
            c.inside = 1;
        }));
        thread->start();
        thread->wait();
        Check("thread end", c.inside);
    }
    {
        static QThreadPool pool;
        Case &c = NewCase();
        c.plain = 1;
        pool.start([&c] {
            Check("pool job start", c.plain);
            c.inside = 1;
        });
        pool.waitForDone();
        Check("pool job end", c.inside);
    }
    {
        // A future's result, and its watcher's finished signal here.
        Case &c = NewCase();
        QFutureInterface<int> future;
        future.reportStarted();
        QFutureWatcher<int> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &here, [&c, &watcher] {
            Check("future finished", c.plain);
            Check("future result", watcher.result());
            c.done.Raise();
        });
        watcher.setFuture(future.future());
        QThreadPool::globalInstance()->start([&c, future]() mutable {
            c.plain = 1;
            future.reportResult(1);
            future.reportFinished();
        });
        c.done.WaitDelivering();
        QThreadPool::globalInstance()->waitForDone();
    }
    worker.Quit();
    return failed.load() == 0 ? 0 : 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: thread-run-probe signal|event|queued|argument|readers plain|atomic | ordered\n");
    return 2;
}

} // namespace

// A queued call from a plain thread, never delivered: Qt deletes it, and
// what it holds, with the application, in this thread; the thread is joined
// only after.
std::thread PostNeverDelivered()
{
    Flag posted;
    std::thread poster([&posted] {
        auto held = std::make_shared<int>(1);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [held] { Check("never delivered", *held); }, Qt::QueuedConnection);
        posted.Raise();
    });
    posted.Wait();
    return poster;
}

int main(int argc, char **argv)
{
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "ordered") == 0) {
        const int result = OrderedHandOvers();
        std::thread poster = PostNeverDelivered();
        app.reset();
        poster.join();
        return result;
    }
    if (argc != 3 || (std::strcmp(argv[2], "plain") != 0 && std::strcmp(argv[2], "atomic") != 0))
        return Usage();
    Shared shared;
    shared.atomic = std::strcmp(argv[2], "atomic") == 0;
    const std::string race = argv[1];
    if (race == "signal")
        return SignalRace(shared);
    if (race == "event")
        return EventRace(shared);
    if (race == "queued")
        return QueuedRace(shared);
    if (race == "argument")
        return ArgumentRace(shared);
    if (race == "readers")
        return ReadersRace(shared);
    return Usage();
}

#include "ThreadRunProbe.moc"
