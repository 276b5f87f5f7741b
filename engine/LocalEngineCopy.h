#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// The copy of the player shipped with the program into the download folder,
// made after each sign-in (UpdateEngineToLocal). A pool worker compares the
// installed executable's time with the shipped one's and, when it is missing
// or differs, a worker copies the engine folder: the window waits for
// neither. What needs the copied player or its scene folder (an opening, a
// package's install) asks WhenReady and goes on once the copy has ended; so
// the check and the copy go before the background's jobs in the pool
// (OffThreadJob::RunFirst).
//
// The bridge (UE4_Caller) owns the one instance; GUI thread only.
class LocalEngineCopy : public QObject
{
    Q_OBJECT

public:
    explicit LocalEngineCopy(QObject *parent = nullptr);

    // Starts the check, and the copy when it is needed; returns at once. A
    // start while one runs is made again once that one has ended: the
    // download folder may have changed in between.
    void Start(const QString &shippedDir, const QString &targetDir, const QString &installedExe,
               const QString &shippedExe);
    // The check or the copy runs.
    bool IsRunning() const { return m_state != State::Idle; }
    // The check found the installed player out of date, and the copy runs.
    bool IsCopying() const { return m_state == State::Copying; }
    // Runs then at once when nothing runs, else once the copy (and a start
    // asked meanwhile) has ended, in the order asked; not at all when
    // context is gone by then.
    void WhenReady(QObject *context, std::function<void()> then);

    // The workers' parts. Current: the installed executable is there with
    // the shipped one's modification time (a missing shipped one has none,
    // and so always differs).
    static bool IsCurrent(const QString &installedExe, const QString &shippedExe);
    // Copies the shipped folder over the target one, overwriting and stopping
    // at the first failure. The installed executable gets the shipped time
    // last, once everything else is in place: a copy cut short (a failure,
    // the program's end, a crash) leaves it differing, so the next sign-in
    // copies again.
    static bool Copy(const QString &shippedDir, const QString &targetDir, const QString &installedExe,
                     const QString &shippedExe);

signals:
    // The check found the installed player out of date: the copy begins.
    void Signal_CopyStarted();
    // The end: copied tells whether a copy was needed, ok whether it was
    // made (true when none was needed).
    void Signal_CopyEnded(bool copied, bool ok);

private:
    enum class State { Idle, Checking, Copying };
    struct Paths
    {
        QString shippedDir;
        QString targetDir;
        QString installedExe;
        QString shippedExe;
    };
    struct Waiting
    {
        QPointer<QObject> context;
        std::function<void()> then;
    };

    void Check(const Paths &paths);
    void CopyNow(const Paths &paths);
    void End(bool copied, bool ok);

    State m_state = State::Idle;
    bool m_startAgain = false;
    Paths m_nextPaths;
    QList<Waiting> m_waiting;
};
