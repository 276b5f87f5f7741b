#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <sys/types.h>

class QSocketNotifier;
class QTimer;

// A console program run as ProcessStarter::StartConsole runs one (arguments as
// given, output and errors merged into one channel, the given input and then
// end-of-file, or no input at all), reporting through QProcess's signals with
// QProcess's texts, but started with posix_spawn: the child shares this
// process's memory until it runs the program, so the start costs the same
// whatever this process's size. QProcess forks, and a fork copies the page
// tables of the whole process while every thread of it that touches memory
// waits: tens of milliseconds for a large, busy client, on whichever thread
// starts the program.
//
// The program is the client's own job: it is started by JobChildLauncher and
// ends when this process ends, however it ends, whichever thread started it.
// The start is handed to the launcher's thread and this call returns at once;
// until its outcome is back the program counts as running.
//
// Like QProcess, it needs the event loop of its thread: output, the end of the
// program and a program that cannot be started are reported from there.
// Deleting it kills a program that still runs (or is being started) and
// waits for its end at most kEndWaitMs: a program held in a call that a
// signal does not cut short (a disk that does not answer) ends later, and is
// reaped then by the launcher's thread, never left a zombie.
//
// The program's output pipe holds kPipeBytes where the system allows it, so a
// program that prints much (a listing of tens of thousands of entries) writes
// on while this thread is busy; each turn of the event loop hands on at most
// kReadBytesPerTurn of it, so a program that prints faster than this thread
// reads never holds the thread for the whole of its output.
class ConsoleProcess : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPipeBytes = 1024 * 1024;
    static constexpr int kReadBytesPerTurn = 64 * 1024;
    // How long deleting it waits for a killed program's end.
    static constexpr int kEndWaitMs = 20;

    explicit ConsoleProcess(QObject *parent = nullptr);
    ~ConsoleProcess() override;

    // The environment of the next start; without one, this process's own.
    void setProcessEnvironment(const QProcessEnvironment &environment);

    // Starts the program. A name without a slash is looked up on the PATH.
    // Ignored while a program runs.
    void start(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray());

    // The output read so far and not yet taken.
    QByteArray readAll();
    QString errorString() const { return m_errorString; }
    bool isRunning() const { return m_launch != nullptr || m_pid > 0; }

signals:
    void readyRead();
    void finished(int exitCode, QProcess::ExitStatus exitStatus);
    void errorOccurred(QProcess::ProcessError error);

private:
    struct Launch;

    void FailToStart(const QString &text);
    // The launcher's outcome, on this object's thread: the program runs, or
    // could not be started (error).
    void Started(pid_t pid, int error);
    // Reads what waits in the pipe, at most `limit` bytes; how many it took.
    qint64 ReadOutput(qint64 limit);
    // After the program's end: hands on what its pipe held then, a share a
    // turn, then tells the end.
    void DrainAndEnd();
    void WriteInput();
    void Reap();
    void CloseInput();
    void CloseOutput();
    void StopWatchingEnd();

    std::shared_ptr<Launch> m_launch;  // a start whose outcome is not back yet
    QProcessEnvironment m_environment;
    bool m_ownEnvironment = false;
    QString m_errorString;
    pid_t m_pid = 0;
    int m_output = -1;              // read end of the program's output
    int m_input = -1;               // write end of its input
    int m_endFd = -1;               // a pidfd: readable once the program ended
    QByteArray m_pendingInput;
    int m_inputSent = 0;            // bytes of it written so far
    QByteArray m_buffer;
    QSocketNotifier *m_outputNotifier = nullptr;
    QSocketNotifier *m_inputNotifier = nullptr;
    QSocketNotifier *m_endNotifier = nullptr;
    QTimer *m_endPoll = nullptr;    // where the kernel gives no pidfd
    // The program's end, told once what its pipe held at the end is read.
    qint64 m_drainLeft = 0;
    int m_endCode = -1;
    QProcess::ExitStatus m_endStatus = QProcess::NormalExit;
};
