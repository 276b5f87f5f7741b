#pragma once

#include <QMutex>
#include <QString>

#include <string>

// The general log: LOG_TEXT/test_log.pk in the user data folder. Every entry is
// a time line "MM-dd hh:mm:ss:zzz" and the text line, each ended by CR LF, in
// GBK. Reached through MMSCMibSingleton<FileLogger>; any thread may log.
//
// Texts carry names and replies from outside: a control character in one
// (a line break above all) is written escaped (EscapedLogText), so each entry
// stays one text line and no outside text starts a line of its own.
//
// Never pass a secret (password, token, verify code, pass phrase) to the log.
class FileLogger
{
public:
    enum Level { Debug = 0, Info = 1, Warn = 2 };

    // Level 1 writes "[Info]" + text, level 2 "[Warn]" + text; debug (0) and any
    // other level write nothing.
    void Log(const QString &text, int level);

    // Appends one entry (a GBK line, its control bytes escaped) to the general
    // log and echoes it to standard output. Entries of concurrent writers
    // never interleave.
    void WriteLine(const std::string &line);

    // Whether entries are echoed to standard output (they are unless told
    // otherwise). The updater turns it off: its standard output is read as
    // its progress lines alone.
    void SetConsoleEcho(bool on);

private:
    QMutex m_mutex;
    bool m_echo = true;
};

// The text with every control character written out: "\\n", "\\r" and "\\t" for
// those three, "\\xNN" for the other C0 ones and DEL, "\\uNNNN" for the C1 ones
// (U+0085 among them) and the line and paragraph separators U+2028 and U+2029.
QString EscapedLogText(const QString &text);

// Shorthand for MMSCMibSingleton<FileLogger>::instance()->Log(text, level).
void LogDebug(const QString &text);
void LogInfo(const QString &text);
void LogWarn(const QString &text);
