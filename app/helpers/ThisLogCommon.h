#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

// The error log (LOG_TEXT/error.pk) and the fatal-error log
// (LOG_TEXT/fatal_error.pk), written on the crash path without a lock. Their
// entries have the general log's form: time line, text line, CR LF each.
namespace ThisLogCommon {

bool AppendErrorLog(const QString &text);
bool AppendFatalErrorLog(const QString &text);

// Entry text: label by type ("致命——错误: " for 0, "错误: " for 1, "警告: " for 2,
// "其他: " otherwise), then "_n1_n2_n3_" and the text. Type 0 also goes to the
// fatal-error log. Returns the error log's result.
bool WriteErrorLog(int type, int n1, int n2, int n3, const QString &text);
bool WriteErrorLog(int type, int n1, int n2, int n3, const std::string &text);
bool WriteErrorLog(int type, int n1, int n2, int n3, const char *text);
bool WriteErrorLog(int type, int n1, int n2, int n3, char *text);

// The shared writing step: creates logDir (0700) when missing and appends
// time CR LF line CR LF to file (0600). A failure loses the entry silently; a
// relative logDir (no data folder set) writes nothing.
void AppendEntry(const QString &logDir, const QString &file, const QString &time,
                 const std::string &gbkLine);

// The current local time as "MM-dd hh:mm:ss:zzz".
QString EntryTime();

// Console text in the encoding its reader expects: the locale's when standard
// output is a terminal (a person reads it there), GBK when it is piped or
// redirected (whatever reads it has always had GBK).
std::string ConsoleBytes(const QString &text, bool terminal);
bool StdoutIsTerminal();

// One console line on standard output, encoded as ConsoleBytes says,
// flushed at once.
void ConsoleLine(const QString &text);

// The most characters of one reply, body or datagram a log line carries.
constexpr int kLoggedHeadChars = 2000;

// A reply, a body or a datagram as a log line carries it: whole when it has
// at most kLoggedHeadChars characters; else its first kLoggedHeadChars
// (fewer when one of `whole` would be cut in two there: it is left out
// whole, so the masking still finds it), then "...(共%1字符)" with its full
// length. `mask` runs over what is kept, before the note. Every log line
// built from such text goes through here (SessionSecrets::Masked).
QString LoggedHead(const QString &text, const std::function<QString(const QString &)> &mask = {},
                   const QStringList &whole = QStringList());

} // namespace ThisLogCommon

// A console trace stream that is built switched off: nothing written through it
// is printed or stored. Kept so trace call sites read as they always have.
class DebugStream
{
public:
    explicit DebugStream(int level = 0) : m_level(level) {}

    DebugStream operator<<(const std::string &text) const;
    DebugStream operator<<(const QString &text) const;
    DebugStream operator<<(const char *text) const;
    DebugStream operator<<(int value) const;

    // Clears the trace buffer; prints a line end only when enabled.
    void End() const;

    bool isEnabled() const { return m_enabled; }
    int level() const { return m_level; }

private:
    bool m_enabled = false;
    int m_level = 0;
};
