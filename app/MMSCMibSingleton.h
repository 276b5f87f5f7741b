#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

// The one way the program reaches its process-wide objects: the first call to
// instance() creates T with its default constructor, every later call returns
// the same object. Nothing ever deletes or replaces an instance.
//
// The creation mutex is created by a static initialiser before main runs. The
// instance pointer is published only after the constructor has returned, so
// the unlocked first test sees either null or the finished object. T's
// constructor runs under T's mutex and so must never ask for its own instance.
// A constructor that throws lets go of the mutex and publishes nothing: the
// exception reaches the caller, and a later call tries to build T again.
//
// SingletonTestAccess is declared here and defined only by the tests, which
// start each test from fresh objects; the program itself has no such access.
template <class T>
class SingletonTestAccess;

template <class T>
class MMSCMibSingleton;

// How many instance() calls are building their object on this thread right
// now. A question box, a file dialog or any other wait in a nested event loop
// must not run while it is above 0: what the loop runs meanwhile may ask for
// the object being built, whose mutex this thread holds (MessageAsker refuses).
class SingletonConstruction
{
public:
    static int Depth() { return s_depth; }

private:
    template <class T>
    friend class MMSCMibSingleton;

    struct Scope
    {
        Scope() { ++s_depth; }
        ~Scope() { --s_depth; }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };

    static inline thread_local int s_depth = 0;
};

template <class T>
class MMSCMibSingleton
{
public:
    static T *instance()
    {
        T *existing = s_instance.load(std::memory_order_acquire);
        if (existing)
            return existing;
        const QMutexLocker lock(s_mutex);
        existing = s_instance.load(std::memory_order_relaxed);
        if (!existing) {
            const SingletonConstruction::Scope building;
            existing = new T();
            s_instance.store(existing, std::memory_order_release);
        }
        return existing;
    }

    // The instance if it was created already, or null; never creates it.
    static T *existing() { return s_instance.load(std::memory_order_acquire); }

private:
    friend class SingletonTestAccess<T>;

    static std::atomic<T *> s_instance;
    static QMutex *const s_mutex;
};

template <class T>
std::atomic<T *> MMSCMibSingleton<T>::s_instance{nullptr};

template <class T>
QMutex *const MMSCMibSingleton<T>::s_mutex = new QMutex();
