#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;

// Starting other programs. Every argument reaches the program as one argument,
// as given: no shell ever reads a command line, so blanks, quotes and shell
// characters in paths and values need no quoting and change nothing.
namespace ProcessStarter {

// Starts the program detached (it outlives this process), with its standard
// input on the null device. False when it could not be started.
bool StartDetached(const QString &program, const QStringList &arguments,
                   const QString &workingDir = QString(), qint64 *pid = nullptr);

// Starts a console program whose output the caller reads: output and errors
// merged into one channel. Its standard input gives the program `input` (a
// pass phrase it asks for: a command line is readable by every local user)
// and then end-of-file, so a further question ends the run instead of
// waiting forever; without input it is closed at once. The program is not
// ended with this process: for a set-up the user asked for, which runs on by
// itself. A program whose work is the client's own job goes through
// ConsoleProcess (or JobChildLauncher), which ends it with the client.
void StartConsole(QProcess *process, const QString &program, const QStringList &arguments,
                  const QByteArray &input = QByteArray());

// The command line for a log line: program and arguments joined by blanks,
// with the value of every pass phrase switch ("-p<phrase>") masked.
QString MaskedCommandLine(const QString &program, const QStringList &arguments);

// The argument with a pass phrase switch's value masked; others unchanged.
QString MaskedArgument(const QString &argument);

} // namespace ProcessStarter
