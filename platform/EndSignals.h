#pragma once

#include <QList>
#include <QObject>

class QSocketNotifier;

// The signals that ask a program to end (SIGTERM from a service manager or a
// session's log-out, SIGHUP from a closed terminal, SIGINT from Ctrl+C),
// turned into a Qt signal on the thread that made the object, so the program
// ends the way it always does rather than by the default action.
//
// The handler itself only writes the signal's number to a socket pair (all a
// handler may safely do); a socket notifier reads it in the event loop and
// emits Received. Catch() sets the handlers up before any Qt object exists
// (the application object takes a while, and the default action would end
// the program meanwhile); what arrives before the object is made waits in the
// pair for it. A signal that was ignored when they were set up (SIGINT of a
// job started in the background) stays ignored. One object at a time holds
// the handlers; the previous actions come back when it goes.
class EndSignals : public QObject
{
    Q_OBJECT

public:
    // Catches the end signals for the process from now on, holding what
    // arrives until an object is made. Needs no application object; call on
    // the main thread before other threads start. True when they are caught
    // (already, or now); false without a socket pair.
    static bool Catch();

    // Runs inside the handler at each signal's arrival, before the signal
    // waits for the object's thread: async-signal-safe calls only. What must
    // start whatever the threads are doing (the end's clock, its watchdog)
    // starts here. Null: nothing.
    using ArrivalHook = void (*)(int signalNumber);
    static void SetArrivalHook(ArrivalHook hook);

    // Catches the signals (when Catch() has not yet) and reads them here.
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals &) = delete;
    EndSignals &operator=(const EndSignals &) = delete;

    // The signals this object handles (those not ignored when they were
    // caught); empty when it could not be set up (another object holds them,
    // or no socket pair).
    QList<int> Handled() const { return m_handled; }

    // Emits Received now for each signal that has arrived and was not read
    // yet, without waiting for the event loop.
    void ReadArrived();

    // "SIGTERM", "SIGHUP", "SIGINT"; "signal N" for any other.
    static QString Name(int signalNumber);

signals:
    // Each signal that arrived, in order, on the object's thread.
    void Received(int signalNumber);

private:
    void ReadSignals();

    QList<int> m_handled;
    QSocketNotifier *m_notifier = nullptr;
};
