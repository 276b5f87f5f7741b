#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QVariant>

// Records every emission of one signal with its arguments, on whatever thread
// it is emitted (the log is its own context object, so the connection goes
// with it). wait() runs the GUI thread's events until a new emission comes.
class SignalLog : public QObject
{
public:
    template <class Sender, class SignalOwner, class... Args>
    SignalLog(Sender *sender, void (SignalOwner::*signal)(Args...))
    {
        connect(
            sender, signal, this,
            [this](Args... args) {
                QMutexLocker lock(&m_mutex);
                m_calls.append(QList<QVariant>{QVariant::fromValue(args)...});
            },
            Qt::DirectConnection);
    }

    int count() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls.size();
    }
    QList<QVariant> at(int i) const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls.value(i);
    }
    QList<QVariant> last() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls.isEmpty() ? QList<QVariant>() : m_calls.last();
    }
    // True when a new emission came within the bound (a bound for a hung
    // test, not a timing of the code under test).
    bool wait(int boundMs = 20000)
    {
        const int before = count();
        QElapsedTimer waited;
        waited.start();
        while (count() == before && waited.elapsed() < boundMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return count() > before;
    }

private:
    mutable QMutex m_mutex;
    QList<QList<QVariant>> m_calls;
};
