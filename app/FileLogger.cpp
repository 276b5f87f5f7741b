#include "app/FileLogger.h"

#include "app/AppPaths.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/UserConfig.h"
#include "app/MMSCMibSingleton.h"

#include <QMutexLocker>

#include <cstdio>

namespace {

// The short escape of a line break, carriage return or tab; null for any other.
const char *ShortEscape(uint c)
{
    switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return nullptr;
    }
}

bool IsByteControl(uint c)
{
    return c < 0x20 || c == 0x7F;
}

// "\xNN" (two digits) or "\uNNNN" (four).
QString HexEscape(uint c, int digits)
{
    const QString mark = digits == 2 ? QStringLiteral("\\x") : QStringLiteral("\\u");
    return mark + QStringLiteral("%1").arg(c, digits, 16, QLatin1Char('0'));
}

// The GBK line with its control bytes escaped. No byte of a GBK (or GB18030)
// character of more than one byte is below 0x30 or 0x7F, so such a byte is
// always a character of its own.
std::string EscapedLine(const std::string &line)
{
    std::string out;
    out.reserve(line.size());
    for (const char byte : line) {
        const uint c = uchar(byte);
        if (!IsByteControl(c)) {
            out += byte;
        } else if (const char *escape = ShortEscape(c)) {
            out += escape;
        } else {
            out += HexEscape(c, 2).toStdString();
        }
    }
    return out;
}

} // namespace

QString EscapedLogText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const uint c = ch.unicode();
        if (IsByteControl(c)) {
            const char *escape = ShortEscape(c);
            out += escape ? QString::fromLatin1(escape) : HexEscape(c, 2);
        } else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            out += HexEscape(c, 4);
        } else {
            out += ch;
        }
    }
    return out;
}

void FileLogger::Log(const QString &text, int level)
{
    const char *prefix = nullptr;
    if (level == Info)
        prefix = "[Info]";
    else if (level == Warn)
        prefix = "[Warn]";
    if (!prefix)
        return;
    WriteLine(prefix + QStringToGbk(EscapedLogText(text)));
}

void FileLogger::WriteLine(const std::string &text)
{
    const std::string line = EscapedLine(text);
    QMutexLocker lock(&m_mutex);
    const UserConfig config;
    const QString time = ThisLogCommon::EntryTime();
    ThisLogCommon::AppendEntry(config.logDir, config.testLogFile, time, line);
    if (!m_echo)
        return;

    const QByteArray timeBytes = time.toLatin1();
    const std::string shown = ThisLogCommon::ConsoleBytes(GbkToQString(line), ThisLogCommon::StdoutIsTerminal());
    std::fprintf(stdout, "%s#####@%s\n", timeBytes.constData(), shown.c_str());
    std::fflush(stdout);
}

void FileLogger::SetConsoleEcho(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_echo = on;
}

void LogDebug(const QString &text)
{
    MMSCMibSingleton<FileLogger>::instance()->Log(text, FileLogger::Debug);
}

void LogInfo(const QString &text)
{
    MMSCMibSingleton<FileLogger>::instance()->Log(text, FileLogger::Info);
}

void LogWarn(const QString &text)
{
    MMSCMibSingleton<FileLogger>::instance()->Log(text, FileLogger::Warn);
}
