// Qt's locks, posts and threads as ThreadSanitizer sees them, for the thread
// build only (VOQ_SANITIZE=thread links this into every program of it).
//
// Qt is not built with ThreadSanitizer: its locks (futexes and atomics inside
// libQt5Core) and its hand-over of posted events are invisible to it, so every
// field our code guards with a QMutex or hands over by a post would be reported.
// The program's own definitions below take the place of Qt's exported ones for
// the calls of our code (and of Qt's other libraries): each calls Qt's own
// function and tells ThreadSanitizer the order that Qt makes there, no wider,
// so that what Qt does not order is still reported:
//
// - QMutex (and QRecursiveMutex) and QSemaphore: an unlock or a release
//   releases the object's key, a lock or an acquire once taken acquires it.
// - QReadWriteLock as ThreadSanitizer treats its own read-write locks: a
//   writer's unlock orders every later lock; a reader's unlock orders a later
//   writer only, never another reader.
// - QWaitCondition::wait lets the caller's lock go and takes it again inside
//   Qt: a release before, an acquire after, as an unlock and a lock.
// - A posted event is delivered after its post: keyed by the event itself,
//   released where it is posted and acquired in the thread that delivers it,
//   just before (Qt's callback before each delivery). Our code's posts and
//   Qt's other libraries' come through QCoreApplication::postEvent. The events
//   Qt's core library makes and posts inside itself (a queued signal's or
//   queued call's QMetaCallEvent, deleteLater's, a future's call-outs, a moved
//   timer's) pass no function we can stand in front of: every block that
//   library allocates is released at its allocation, by the allocating thread,
//   before anyone can post it. A block that never becomes a delivered event is
//   never acquired, and its key goes with it when it is freed (ThreadSanitizer
//   forgets what it knew of a freed block). So a queued call is ordered after
//   what its sender did before it, and nothing that sender did later is. A
//   queued signal's arguments are copied after its event is made, each into a
//   block of its own that the core library allocates (QMetaType::create),
//   before the post: the call's delivery acquires each copy's key too, so the
//   slot reads what the emitting thread (a thread of Qt's or a plain one) put
//   there, and nothing later.
// - A function object handed to Qt (a connection's, a queued invokeMethod's,
//   a single-shot timer's) is made in one thread, called in others and freed
//   by whichever thread lets go of it last, counted inside Qt (a queued call
//   never delivered is freed with its receiver or the application): it is
//   wrapped so that its making and each call's end release and its freeing
//   acquires. So is the last hold of a future's shared results
//   (QFutureInterfaceBase::derefT), whose holder frees them.
// - A job handed to a thread pool is wrapped: its start acquires what the
//   caller released when handing it over, its end releases what waitForDone
//   acquires.
// - A QThread's start is ordered by pthread_create, which ThreadSanitizer sees
//   itself; its end (after its finished signal, its last deferred deletes and
//   its QThreadStorage values' end, just before Qt wakes its waiters) releases
//   what QThread::wait acquires.
//
// Less order than Qt makes (a report of a race that is not one, to be modelled
// here when a run meets it): an event Qt merges into one already posted (Qt's
// own kinds: a widget's update, a layout request) is ordered after the first
// post only; what the poster of a core-made event did between allocating and
// posting it beyond allocating the argument copies (a type of our own that a
// queued signal carries, whose copy constructor writes into its block after
// the allocation);
// the deletion of an event of our own kind that was never delivered (its
// receiver's end, the application's); what a function run by a blocking
// queued call did, for its caller; a wake-up of a wait condition by a thread
// that did not hold the waiter's lock; a future's end for a waitForFinished
// that read nothing through the future's results; an object's end in one
// thread against another thread's disconnect from it (Qt orders both by the
// objects' own locks).
#include <QCoreApplication>
#include <QFutureInterfaceBase>
#include <QMetaObject>
#include <QMutex>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QThreadStorage>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWaitCondition>

// QMetaCallEvent: where a queued call keeps its arguments' copies.
#include <QtCore/private/qobject_p.h>

#include <dlfcn.h>
#include <link.h>
#include <sanitizer/tsan_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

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

// The keys. A lock's (and a thread's, a pool's, a wrapped function's) is its
// own address; a read-write lock's readers' one past it; an event's (or any
// block the core library allocates) two past its start; a future's last
// hold, one past its mutex: no key of one meaning is ever acquired as
// another's.
void *Key(const void *object, int offset = 0)
{
    return const_cast<char *>(static_cast<const char *>(object)) + offset;
}

void *ReadersKey(const QReadWriteLock *lock) { return Key(lock, 1); }
void *EventKey(const void *event) { return Key(event, 2); }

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

namespace {

// How this thread holds each read-write lock it holds, newest last: the
// unlock does not say which way the lock was taken.
thread_local std::vector<std::pair<const QReadWriteLock *, bool>> t_readWriteHeld;

void ReadWriteTaken(const QReadWriteLock *lock, bool forWriting)
{
    __tsan_acquire(Key(lock));
    if (forWriting)
        __tsan_acquire(ReadersKey(lock));
    t_readWriteHeld.emplace_back(lock, forWriting);
}

// Answers whether it was held for writing.
bool ReadWriteLetGo(const QReadWriteLock *lock)
{
    auto &held = t_readWriteHeld;
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        if (it->first != lock)
            continue;
        const bool forWriting = it->second;
        __tsan_release(forWriting ? Key(lock) : ReadersKey(lock));
        held.erase(std::next(it).base());
        return forWriting;
    }
    // Let go by a thread that did not take it, which Qt does not allow.
    __tsan_release(Key(lock));
    __tsan_release(ReadersKey(lock));
    return true;
}

} // namespace

void QReadWriteLock::lockForRead()
{
    static const auto own = QtOwn<Void>("_ZN14QReadWriteLock11lockForReadEv");
    own(this);
    ReadWriteTaken(this, false);
}

bool QReadWriteLock::tryLockForRead()
{
    static const auto own = QtOwn<BoolVoid>("_ZN14QReadWriteLock14tryLockForReadEv");
    const bool taken = own(this);
    if (taken)
        ReadWriteTaken(this, false);
    return taken;
}

bool QReadWriteLock::tryLockForRead(int timeout)
{
    static const auto own = QtOwn<BoolInt>("_ZN14QReadWriteLock14tryLockForReadEi");
    const bool taken = own(this, timeout);
    if (taken)
        ReadWriteTaken(this, false);
    return taken;
}

void QReadWriteLock::lockForWrite()
{
    static const auto own = QtOwn<Void>("_ZN14QReadWriteLock12lockForWriteEv");
    own(this);
    ReadWriteTaken(this, true);
}

bool QReadWriteLock::tryLockForWrite()
{
    static const auto own = QtOwn<BoolVoid>("_ZN14QReadWriteLock15tryLockForWriteEv");
    const bool taken = own(this);
    if (taken)
        ReadWriteTaken(this, true);
    return taken;
}

bool QReadWriteLock::tryLockForWrite(int timeout)
{
    static const auto own = QtOwn<BoolInt>("_ZN14QReadWriteLock15tryLockForWriteEi");
    const bool taken = own(this, timeout);
    if (taken)
        ReadWriteTaken(this, true);
    return taken;
}

void QReadWriteLock::unlock()
{
    static const auto own = QtOwn<Void>("_ZN14QReadWriteLock6unlockEv");
    ReadWriteLetGo(this);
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

// A wait lets the caller's lock go and takes it again, inside Qt.
bool QWaitCondition::wait(QMutex *lockedMutex, QDeadlineTimer deadline)
{
    static const auto own = QtOwn<bool (*)(QWaitCondition *, QMutex *, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    __tsan_release(lockedMutex);
    const bool woken = own(this, lockedMutex, deadline);
    __tsan_acquire(lockedMutex);
    return woken;
}

bool QWaitCondition::wait(QMutex *lockedMutex, unsigned long time)
{
    static const auto own = QtOwn<bool (*)(QWaitCondition *, QMutex *, unsigned long)>(
        "_ZN14QWaitCondition4waitEP6QMutexm");
    __tsan_release(lockedMutex);
    const bool woken = own(this, lockedMutex, time);
    __tsan_acquire(lockedMutex);
    return woken;
}

bool QWaitCondition::wait(QReadWriteLock *lockedReadWriteLock, QDeadlineTimer deadline)
{
    static const auto own = QtOwn<bool (*)(QWaitCondition *, QReadWriteLock *, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer");
    const bool forWriting = ReadWriteLetGo(lockedReadWriteLock);
    const bool woken = own(this, lockedReadWriteLock, deadline);
    ReadWriteTaken(lockedReadWriteLock, forWriting);
    return woken;
}

bool QWaitCondition::wait(QReadWriteLock *lockedReadWriteLock, unsigned long time)
{
    static const auto own = QtOwn<bool (*)(QWaitCondition *, QReadWriteLock *, unsigned long)>(
        "_ZN14QWaitCondition4waitEP14QReadWriteLockm");
    const bool forWriting = ReadWriteLetGo(lockedReadWriteLock);
    const bool woken = own(this, lockedReadWriteLock, time);
    ReadWriteTaken(lockedReadWriteLock, forWriting);
    return woken;
}

namespace {

// Runs in the receiving thread before each event it delivers (or is sent);
// false lets Qt deliver it as always.
bool BeforeDelivery(void **data)
{
    auto *event = static_cast<QEvent *>(data[1]);
    if (!event)
        return false;
    __tsan_acquire(EventKey(event));
    if (event->type() != QEvent::MetaCall)
        return false;
    // A queued call's argument copies (none in a blocking call's event, whose
    // arguments are its caller's): their count is where the types follow them.
    if (auto *call = dynamic_cast<QMetaCallEvent *>(event)) {
        void **args = call->args();
        const std::ptrdiff_t count = args ? reinterpret_cast<void **>(call->types()) - args : 0;
        for (std::ptrdiff_t i = 1; i < count; ++i) {
            if (args[i])
                __tsan_acquire(EventKey(args[i]));
        }
    }
    return false;
}

const bool g_registered = QInternal::registerCallback(QInternal::EventNotifyCallback, BeforeDelivery);

// The executable code of Qt's core library, whose allocations are released
// (see the top). Found at start-up; zero, so nothing, before.
std::atomic<std::uintptr_t> g_coreCodeBegin{0};
std::atomic<std::uintptr_t> g_coreCodeEnd{0};

bool FindCoreCode()
{
    struct Search {
        std::uintptr_t inside;
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
    } search{reinterpret_cast<std::uintptr_t>(
        QtOwn<void *>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi"))};
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) -> int {
            auto *search = static_cast<Search *>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr) &segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X))
                    continue;
                const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
                if (search->inside >= begin && search->inside < begin + segment.p_memsz) {
                    search->begin = begin;
                    search->end = begin + segment.p_memsz;
                    return 1;
                }
            }
            return 0;
        },
        &search);
    if (!search.end) {
        std::fprintf(stderr, "QtLocksSeen: Qt's core library's code not found\n");
        std::abort();
    }
    g_coreCodeBegin.store(search.begin, std::memory_order_relaxed);
    g_coreCodeEnd.store(search.end, std::memory_order_relaxed);
    return true;
}

const bool g_coreCodeFound = FindCoreCode();

} // namespace

// Every allocation of the program; the core library's are released.
void *operator new(std::size_t size)
{
    using New = void *(*)(std::size_t);
    static std::atomic<New> next{nullptr};
    New own = next.load(std::memory_order_relaxed);
    if (!own) {
        own = QtOwn<New>("_Znwm");
        next.store(own, std::memory_order_relaxed);
    }
    void *block = own(size);
    const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    if (caller >= g_coreCodeBegin.load(std::memory_order_relaxed)
        && caller < g_coreCodeEnd.load(std::memory_order_relaxed))
        __tsan_release(EventKey(block));
    return block;
}

namespace {

// A function object handed to Qt for a call in another thread, seen by
// ThreadSanitizer from its making and its call to its end, which may come
// in any thread: the call's, the caller's, or the one that deletes it
// uncalled (its receiver's end, the application's).
class SeenSlot : public QtPrivate::QSlotObjectBase
{
public:
    explicit SeenSlot(QtPrivate::QSlotObjectBase *inner)
        : QSlotObjectBase(&Impl)
        , m_inner(inner)
    {
        __tsan_release(this);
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
        case Compare:  // a disconnect by the slot's own function finds it
            if (ret)
                *ret = me->m_inner->compare(args);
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
    if (event)
        __tsan_release(EventKey(event));
    own(receiver, event, priority);
}

bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type, void *ret)
{
    static const auto own = QtOwn<bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *)>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    QtPrivate::QSlotObjectBase *seen = slot ? new SeenSlot(slot) : slot;
    return own(object, seen, type, ret);
}

// A connection to a function object or a member function: its calls, in
// whichever threads, and its end, in whichever thread lets go of it last.
QMetaObject::Connection QObject::connectImpl(const QObject *sender, void **signal, const QObject *receiver,
                                             void **slotPtr, QtPrivate::QSlotObjectBase *slot,
                                             Qt::ConnectionType type, const int *types,
                                             const QMetaObject *senderMetaObject)
{
    static const auto own = QtOwn<QMetaObject::Connection (*)(const QObject *, void **, const QObject *, void **,
                                                              QtPrivate::QSlotObjectBase *, Qt::ConnectionType,
                                                              const int *, const QMetaObject *)>(
        "_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject");
    QtPrivate::QSlotObjectBase *seen = slot ? new SeenSlot(slot) : slot;
    return own(sender, signal, receiver, slotPtr, seen, type, types, senderMetaObject);
}

void QTimer::singleShotImpl(int msec, Qt::TimerType timerType, const QObject *receiver, QtPrivate::QSlotObjectBase *slotObj)
{
    static const auto own = QtOwn<void (*)(int, Qt::TimerType, const QObject *, QtPrivate::QSlotObjectBase *)>(
        "_ZN6QTimer14singleShotImplEiN2Qt9TimerTypeEPK7QObjectPN9QtPrivate15QSlotObjectBaseE");
    QtPrivate::QSlotObjectBase *seen = slotObj ? new SeenSlot(slotObj) : slotObj;
    own(msec, timerType, receiver, seen);
}

bool QFutureInterfaceBase::derefT() const
{
    static const auto own = QtOwn<bool (*)(const void *)>("_ZNK20QFutureInterfaceBase6derefTEv");
    void *key = Key(mutex(), 1);
    __tsan_release(key);
    const bool held = own(this);
    if (!held)
        __tsan_acquire(key);
    return held;
}

namespace {

// A QThread's end as its waiters see it: Qt wakes them once the thread has
// sent its finished signal, deleted what was left to delete later and ended
// its QThreadStorage values. A value left at finished releases the thread's
// key as it ends.
class ThreadEnd
{
public:
    explicit ThreadEnd(const QThread *thread)
        : m_thread(thread)
    {
    }

    ~ThreadEnd() { __tsan_release(Key(m_thread)); }

private:
    const QThread *m_thread;
};

QThreadStorage<ThreadEnd *> &ThreadEnds()
{
    static auto *ends = new QThreadStorage<ThreadEnd *>;  // never deleted: threads may end after the statics
    return *ends;
}

} // namespace

void QThread::start(Priority priority)
{
    static const auto own = QtOwn<void (*)(QThread *, Priority)>("_ZN7QThread5startENS_8PriorityE");
    connect(this, &QThread::finished, this, [this] { ThreadEnds().setLocalData(new ThreadEnd(this)); },
            Qt::DirectConnection);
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
