#pragma once

#include <QMutex>
#include <QString>

#include <string>

// The general log: LOG_TEXT/test_log.pk in the user data folder. Every entry is
// a time line "MM-dd hh:mm:ss:zzz" and the text line, each ended by CR LF, in
// GBK. Reached through MMSCMibSingleton<FileLogger>; any thread may log.
//
// Never pass a secret (password, token, verify code, pass phrase) to the log.
class FileLogger
{
public:
    enum Level { Debug = 0, Info = 1, Warn = 2 };

    // Level 1 writes "[Info]" + text, level 2 "[Warn]" + text; debug (0) and any
    // other level write nothing.
    void Log(const QString &text, int level);

    // Appends one entry (a GBK line) to the general log and echoes it to
    // standard output. Entries of concurrent writers never interleave.
    void WriteLine(const std::string &line);

    // Whether entries are echoed to standard output (they are unless told
    // otherwise). The updater turns it off: its standard output is read as
    // its progress lines alone.
    void SetConsoleEcho(bool on);

private:
    QMutex m_mutex;
    bool m_echo = true;
};

// Shorthand for MMSCMibSingleton<FileLogger>::instance()->Log(text, level).
void LogDebug(const QString &text);
void LogInfo(const QString &text);
void LogWarn(const QString &text);
