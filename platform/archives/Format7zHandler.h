#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class ConsoleProcess;
class Format7zJob;

// Packs folders into 7z archives and unpacks archives into folders by running
// the 7-Zip console program as a separate process. The call returns at once;
// the console output arrives chunk by chunk through Signal_OutLogText (and the
// receiver's slot_CalledProcessLog(QString) when a receiver is given), and
// once the program has ended, Signal_return_back_handle_result reports the
// outcome judged on the whole output and the exit code: success needs exit
// code 0 and "Everything is Ok". Callers wait for that signal before using
// an archive or an unpacked folder.
//
// Before unpacking, the archive's listing is read and the archive is refused
// whole when an entry would land outside the target folder (a ".." component,
// an absolute or drive path, a path through a link, a link that leads out).
// Links the program made are checked again on disk after it ended, and what
// it wrote is brought to ordinary modes (ArchiveEntryGuard::OrdinaryMode:
// never an archive's set-id, sticky or world-writable bits).
//
// The pass phrase reaches the program on its standard input, never on its
// command line (which every local user can read); after it, or at once without
// one, the input ends, so any other question (a pass phrase it was not given)
// ends the run with a failure instead of waiting. A phrase holding a line
// break cannot be given so and fails the call.
class Format7zHandler : public QObject
{
    Q_OBJECT
public:
    // An empty program path uses the configured 7-Zip program; so does a path
    // to a file that is not there (the shipped name on a system that has the
    // program elsewhere).
    Format7zHandler(const QString &programPath, const QString &password, QObject *receiver);
    ~Format7zHandler() override;

    void SetExePath(const QString &path);
    void SetPassword(const QString &password);
    QString GetExePath() const { return exePath; }

    // Packing (compress set): a is the folder or file to pack, b the archive
    // to write. Unpacking: a is the archive, b the target folder.
    void Call7zWithArgs(bool compress, const QString &a, const QString &b);

    // The same call made from the event loop a moment later; the call itself
    // never blocks, so the caller is free at once either way.
    void Call7zWithArgsAsync(bool compress, const QString &a, const QString &b);

    // The program's argument list for a call, exactly as it is started: with
    // a pass phrase, packing gets "-p" alone (ask for it) and the phrase
    // itself goes to standard input.
    static QStringList BuildArguments(bool compress, const QString &a, const QString &b, const QString &password);

    // The program that a call starts: the given path, or the configured one
    // when the given path is empty or names a missing file.
    QString ProgramToStart() const;
    // The same judged for any path; it looks at the disk and reads the
    // settings file, so a worker calls it for a handler of the GUI thread,
    // which then takes its answer as it stands (SetProgramResolved).
    static QString ResolveProgram(const QString &programPath);
    void SetProgramResolved(bool resolved) { m_programResolved = resolved; }

    // Whether a call is still under way, and the exit code of the last call
    // that ended (-1 before any ended, or when the program crashed or could
    // not start).
    bool IsBusy() const { return !m_job.isNull(); }
    int GetLastExitCode() const { return m_lastExitCode; }

signals:
    void Signal_OutLogText(QString _ret);
    void Signal_return_back_handle_result(bool _is_success, QString _ret);

public slots:
    // Passes on what the running program has written so far.
    void slot_OutProcessLog();

private:
    friend class Format7zJob;

    QObject *receiver = nullptr;
    QString exePath;
    QString password;
    QPointer<ConsoleProcess> process; // the running program of the last call
    QPointer<Format7zJob> m_job;
    int m_lastExitCode = -1;
    bool m_programResolved = false;  // exePath is the program to start, as it stands
};
