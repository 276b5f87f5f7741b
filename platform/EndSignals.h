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
// emits Received. A signal that was ignored when the object was made (SIGINT
// of a job started in the background) stays ignored. One object at a time
// holds the handlers; the previous actions come back when it goes.
class EndSignals : public QObject
{
    Q_OBJECT

public:
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals &) = delete;
    EndSignals &operator=(const EndSignals &) = delete;

    // The signals this object handles (those not ignored when it was made);
    // empty when it could not be set up (another object holds them, or no
    // socket pair).
    QList<int> Handled() const { return m_handled; }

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
