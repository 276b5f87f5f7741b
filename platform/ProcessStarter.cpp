/*
 * Launches other programs through QProcess and prepares command lines for logging. StartDetached
 * leaves the child on its own and reports whether it started, while StartConsole works on the
 * caller's QProcess, which then delivers the output. The masking functions only build text and
 * play no part in launching.
 */
#include "platform/ProcessStarter.h"

#include <QProcess>

namespace ProcessStarter {

bool StartDetached(const QString &program, const QStringList &arguments, const QString &workingDir, qint64 *pid)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached(pid);
}

void StartConsole(QProcess *process, const QString &program, const QStringList &arguments, const QByteArray &input)
{
    process->setProcessChannelMode(QProcess::MergedChannels);
    if (input.isEmpty()) {
        // The null device gives end-of-file at the first read, so a program that asks a question
        // does not wait for an answer.
        process->setStandardInputFile(QProcess::nullDevice());
        process->start(program, arguments, QIODevice::ReadOnly);
        return;
    }
    process->start(program, arguments, QIODevice::ReadWrite);
    // A start that has already failed leaves no process to write to; the caller learns of it from
    // the QProcess.
    if (process->state() == QProcess::NotRunning)
        return;
    // Written once the program runs; the channel closes after the last byte.
    process->write(input);
    process->closeWriteChannel();
}

QString MaskedArgument(const QString &argument)
{
    // A bare "-p" carries no value and stays as it is, while "-pabc" becomes "-p***", which hides
    // the length too.
    if (argument.size() > 2 && argument.startsWith(QLatin1String("-p")))
        return QStringLiteral("-p***");
    return argument;
}

QString MaskedCommandLine(const QString &program, const QStringList &arguments)
{
    QStringList parts;
    parts << program;
    for (const QString &argument : arguments)
        parts << MaskedArgument(argument);
    return parts.join(QLatin1Char(' '));
}

} // namespace ProcessStarter
