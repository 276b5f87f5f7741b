// Qt's locks as ThreadSanitizer sees them, for the thread build only
// (VOQ_SANITIZE=thread links this into every program of it).
//
// Qt is not built with ThreadSanitizer: QMutex, QRecursiveMutex,
// QReadWriteLock and QSemaphore lock with futexes and atomics inside
// libQt5Core, where it cannot look. Without this, every field our code
// guards with one of them would be reported as a race (two threads touch it
// and nothing it can see orders them). The program's own definitions below
// take the place of Qt's exported ones for the calls of our code: each calls
// Qt's own function and tells ThreadSanitizer what it did, a release before
// a lock is let go and an acquire once it is taken, keyed by the lock's
// address. Locking itself is still Qt's.
//
// Posted events and queued calls are the same case: the poster hands the
// event over under the receiving thread's queue lock, inside Qt. Each post
// our code makes (postEvent, a queued invokeMethod, a signal, a single-shot
// timer with a context) releases the receiving thread's key before Qt's own
// function runs, and every event a thread delivers acquires its thread's key
// first (Qt's callback before each delivery). A signal does not say which
// threads its queued receivers live in, so it releases one key that every
// delivery acquires: a little more order than there is, never less.
//
// A queued call of a function object (invokeMethod, a single-shot timer)
// is run in one thread and freed by whichever thread lets go of it last,
// counted inside Qt: the call is wrapped so that its end releases and its
// freeing acquires. So is the last hold of a future's shared results
// (QFutureInterfaceBase::derefT), whose holder frees them. A job handed to a
// thread pool is wrapped the same way: its start acquires what the caller
// released, its end releases what waitForDone acquires. A QThread's end
// (its finished signal, sent in that thread before Qt wakes its waiters)
// releases what QThread::wait acquires.
#include <QCoreApplication>
#include <QFutureInterfaceBase>
#include <QMetaObject>
#include <QMutex>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QDeadlineTimer>
#include <QTimer>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

#include <cstdio>
#include <cstdlib>

namespace {

template <typename Fn>
Fn QtOwn(const char *symbol)
{
    void *own = dlsym(RTLD_NEXT, symbol);
    if (!own) {
        std::fprintf(stderr, "QtLocksSeen: no %s in Qt\n", symbol);
        std::abort();
    }
    return reinterpret_cast<Fn>(own);
}

using Void = void (*)(void *);
using VoidInt = void (*)(void *, int);
using BoolVoid = bool (*)(void *);
using BoolInt = bool (*)(void *, int);
using BoolIntInt = bool (*)(void *, int, int);

} // namespace

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto own = QtOwn<Void>("_ZN6QMutex4lockEv");
    own(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto own = QtOwn<BoolInt>("_ZN6QMutex7tryLockEi");
    const bool taken = own(this, timeout);
    if (taken)
        __tsan_acquire(this);
    return taken;
}

void QMutex::unlock() noexcept
{
    static const auto own = QtOwn<Void>("_ZN6QMutex6unlockEv");
    __tsan_release(this);
    own(this);
}

void QReadWriteLock::lockForRead()
{
    static const auto own = QtOwn<Void>("_ZN14QReadWriteLock11lockForReadEv");
    own(this);
    __tsan_acquire(this);
}

bool QReadWriteLock::tryLockForRead()
{
    static const auto own = QtOwn<BoolVoid>("_ZN14QReadWriteLock14tryLockForReadEv");
    const bool taken = own(this);
    if (taken)
        __tsan_acquire(this);
    return taken;
}

bool QReadWriteLock::tryLockForRead(int timeout)
{
    static const auto own = QtOwn<BoolInt>("_ZN14QReadWriteLock14tryLockForReadEi");
    const bool taken = own(this, timeout);
    if (taken)
        __tsan_acquire(this);
    return taken;
}

void QReadWriteLock::lockForWrite()
{
    static const auto own = QtOwn<Void>("_ZN14QReadWriteLock12lockForWriteEv");
    own(this);
    __tsan_acquire(this);
}

bool QReadWriteLock::tryLockForWrite()
{
    static const auto own = QtOwn<BoolVoid>("_ZN14QReadWriteLock15tryLockForWriteEv");
    const bool taken = own(this);
    if (taken)
        __tsan_acquire(this);
    return taken;
}

bool QReadWriteLock::tryLockForWrite(int timeout)
{
    static const auto own = QtOwn<BoolInt>("_ZN14QReadWriteLock15tryLockForWriteEi");
    const bool taken = own(this, timeout);
    if (taken)
        __tsan_acquire(this);
    return taken;
}

void QReadWriteLock::unlock()
{
    static const auto own = QtOwn<Void>("_ZN14QReadWriteLock6unlockEv");
    __tsan_release(this);
    own(this);
}

void QSemaphore::acquire(int n)
{
    static const auto own = QtOwn<VoidInt>("_ZN10QSemaphore7acquireEi");
    own(this, n);
    __tsan_acquire(this);
}

bool QSemaphore::tryAcquire(int n)
{
    static const auto own = QtOwn<BoolInt>("_ZN10QSemaphore10tryAcquireEi");
    const bool taken = own(this, n);
    if (taken)
        __tsan_acquire(this);
    return taken;
}

bool QSemaphore::tryAcquire(int n, int timeout)
{
    static const auto own = QtOwn<BoolIntInt>("_ZN10QSemaphore10tryAcquireEii");
    const bool taken = own(this, n, timeout);
    if (taken)
        __tsan_acquire(this);
    return taken;
}

void QSemaphore::release(int n)
{
    static const auto own = QtOwn<VoidInt>("_ZN10QSemaphore7releaseEi");
    __tsan_release(this);
    own(this, n);
}

namespace {

// The key every signal releases and every delivery acquires.
char g_signals;

void *ThreadKey(const QObject *receiver)
{
    return receiver ? static_cast<void *>(receiver->thread()) : nullptr;
}

void Posted(const QObject *receiver)
{
    if (void *key = ThreadKey(receiver))
        __tsan_release(key);
}

// Runs in the receiving thread before each event it delivers; false lets Qt
// deliver it as always.
bool BeforeDelivery(void **)
{
    __tsan_acquire(QThread::currentThread());
    __tsan_acquire(&g_signals);
    return false;
}

const bool g_registered = QInternal::registerCallback(QInternal::EventNotifyCallback, BeforeDelivery);

// A function object handed to Qt for a call in another thread, seen by
// ThreadSanitizer from its call to its end.
class SeenSlot : public QtPrivate::QSlotObjectBase
{
public:
    explicit SeenSlot(QtPrivate::QSlotObjectBase *inner)
        : QSlotObjectBase(&Impl)
        , m_inner(inner)
    {
    }

private:
    static void Impl(int which, QSlotObjectBase *self, QObject *receiver, void **args, bool *ret)
    {
        auto *me = static_cast<SeenSlot *>(self);
        switch (which) {
        case Destroy:
            __tsan_acquire(me);
            me->m_inner->destroyIfLastRef();
            delete me;
            break;
        case Call:
            me->m_inner->call(receiver, args);
            __tsan_release(me);
            break;
        case Compare:
            if (ret)
                *ret = false;
            break;
        }
    }

    QtPrivate::QSlotObjectBase *m_inner;
};

// A job handed to a thread pool, seen from its handing over to its end.
class SeenRunnable : public QRunnable
{
public:
    SeenRunnable(QRunnable *inner, QThreadPool *pool)
        : m_inner(inner)
        , m_pool(pool)
    {
        setAutoDelete(true);
    }

    void run() override
    {
        __tsan_acquire(this);
        m_inner->run();
        if (m_inner->autoDelete())
            delete m_inner;
        __tsan_release(m_pool);
    }

    // Handed to the pool: what the caller did before is seen by the job.
    void HandOver() { __tsan_release(this); }

private:
    QRunnable *m_inner;
    QThreadPool *m_pool;
};

} // namespace

void QThreadPool::start(QRunnable *runnable, int priority)
{
    static const auto own = QtOwn<void (*)(QThreadPool *, QRunnable *, int)>("_ZN11QThreadPool5startEP9QRunnablei");
    if (!runnable)
        return own(this, runnable, priority);
    auto *seen = new SeenRunnable(runnable, this);
    seen->HandOver();
    own(this, seen, priority);
}

void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    if (!functionToRun)
        return;
    start(QRunnable::create(std::move(functionToRun)), priority);
}

bool QThreadPool::tryStart(QRunnable *runnable)
{
    static const auto own = QtOwn<bool (*)(QThreadPool *, QRunnable *)>("_ZN11QThreadPool8tryStartEP9QRunnable");
    if (!runnable)
        return own(this, runnable);
    auto *seen = new SeenRunnable(runnable, this);
    seen->HandOver();
    if (own(this, seen))
        return true;
    delete seen;  // the caller keeps its job
    return false;
}

bool QThreadPool::waitForDone(int msecs)
{
    static const auto own = QtOwn<bool (*)(QThreadPool *, int)>("_ZN11QThreadPool11waitForDoneEi");
    const bool done = own(this, msecs);
    __tsan_acquire(this);
    return done;
}

void QCoreApplication::postEvent(QObject *receiver, QEvent *event, int priority)
{
    static const auto own = QtOwn<void (*)(QObject *, QEvent *, int)>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    Posted(receiver);
    own(receiver, event, priority);
}

bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type, void *ret)
{
    static const auto own = QtOwn<bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *)>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    QtPrivate::QSlotObjectBase *seen = slot ? new SeenSlot(slot) : slot;
    Posted(object);
    return own(object, seen, type, ret);
}

bool QMetaObject::invokeMethod(QObject *obj, const char *member, Qt::ConnectionType type, QGenericReturnArgument ret,
                               QGenericArgument val0, QGenericArgument val1, QGenericArgument val2,
                               QGenericArgument val3, QGenericArgument val4, QGenericArgument val5,
                               QGenericArgument val6, QGenericArgument val7, QGenericArgument val8,
                               QGenericArgument val9)
{
    static const auto own = QtOwn<bool (*)(QObject *, const char *, Qt::ConnectionType, QGenericReturnArgument,
                                           QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                                           QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                                           QGenericArgument, QGenericArgument)>(
        "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    Posted(obj);
    return own(obj, member, type, ret, val0, val1, val2, val3, val4, val5, val6, val7, val8, val9);
}

void QMetaObject::activate(QObject *sender, const QMetaObject *m, int local_signal_index, void **argv)
{
    static const auto own = QtOwn<void (*)(QObject *, const QMetaObject *, int, void **)>("_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    __tsan_release(&g_signals);
    own(sender, m, local_signal_index, argv);
}

void QMetaObject::activate(QObject *sender, int signal_offset, int local_signal_index, void **argv)
{
    static const auto own = QtOwn<void (*)(QObject *, int, int, void **)>("_ZN11QMetaObject8activateEP7QObjectiiPPv");
    __tsan_release(&g_signals);
    own(sender, signal_offset, local_signal_index, argv);
}

void QTimer::singleShotImpl(int msec, Qt::TimerType timerType, const QObject *receiver, QtPrivate::QSlotObjectBase *slotObj)
{
    static const auto own = QtOwn<void (*)(int, Qt::TimerType, const QObject *, QtPrivate::QSlotObjectBase *)>(
        "_ZN6QTimer14singleShotImplEiN2Qt9TimerTypeEPK7QObjectPN9QtPrivate15QSlotObjectBaseE");
    QtPrivate::QSlotObjectBase *seen = slotObj ? new SeenSlot(slotObj) : slotObj;
    Posted(receiver);
    own(msec, timerType, receiver, seen);
}

bool QFutureInterfaceBase::derefT() const
{
    static const auto own = QtOwn<bool (*)(const void *)>("_ZNK20QFutureInterfaceBase6derefTEv");
    void *key = mutex();
    __tsan_release(key);
    const bool held = own(this);
    if (!held)
        __tsan_acquire(key);
    return held;
}

void QThread::start(Priority priority)
{
    static const auto own = QtOwn<void (*)(QThread *, Priority)>("_ZN7QThread5startENS_8PriorityE");
    connect(this, &QThread::finished, this, [this] { __tsan_release(this); }, Qt::DirectConnection);
    own(this, priority);
}

bool QThread::wait(unsigned long time)
{
    static const auto own = QtOwn<bool (*)(QThread *, unsigned long)>("_ZN7QThread4waitEm");
    const bool ended = own(this, time);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static const auto own = QtOwn<bool (*)(QThread *, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = own(this, deadline);
    if (ended)
        __tsan_acquire(this);
    return ended;
}
