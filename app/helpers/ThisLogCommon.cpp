#include "app/helpers/ThisLogCommon.h"

#include "app/AppPaths.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/UserConfig.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextCodec>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace ThisLogCommon {

QString LoggedHead(const QString &text, const std::function<QString(const QString &)> &mask, const QStringList &whole)
{
    if (text.size() <= kLoggedHeadChars)
        return mask ? mask(text) : text;
    int cut = kLoggedHeadChars;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    // A text of `whole` that would straddle the cut is left out whole; that
    // may bring another to straddle the new cut.
    for (bool moved = true; moved;) {
        moved = false;
        for (const QString &part : whole) {
            if (part.isEmpty())
                continue;
            const int at = text.indexOf(part, qMax(0, cut - part.size() + 1));
            if (at >= 0 && at < cut) {
                cut = at;
                moved = true;
            }
        }
    }
    const QString head = text.left(cut);
    return (mask ? mask(head) : head) + QStringLiteral("...(共%1字符)").arg(text.size());
}

// Built from the parts: Qt's date-time formatting can come back empty when
// several threads format for the first time at once, and every thread logs.
QString EntryTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return QString::asprintf("%02d-%02d %02d:%02d:%02d:%03d", date.month(), date.day(), time.hour(), time.minute(),
                             time.second(), time.msec());
}

std::string ConsoleBytes(const QString &text, bool terminal)
{
    if (!terminal)
        return QStringToGbk(text);
    const QByteArray bytes = QTextCodec::codecForLocale()->fromUnicode(text);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

bool StdoutIsTerminal()
{
    return isatty(fileno(stdout)) == 1;
}

void ConsoleLine(const QString &text)
{
    const std::string line = ConsoleBytes(text, StdoutIsTerminal()) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void AppendEntry(const QString &logDir, const QString &file, const QString &time,
                 const std::string &gbkLine)
{
    // No data folder yet (or none at all, as in the updater): a relative log
    // folder would land in whatever the working folder is.
    if (QDir::isRelativePath(logDir))
        return;
    MakePrivateDir(logDir);
    QFile out(file);
    const bool existed = out.exists();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    if (!existed)
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QByteArray entry = time.toLatin1();
    entry += "\r\n";
    entry.append(gbkLine.data(), int(gbkLine.size()));
    entry += "\r\n";
    out.write(entry);
    out.close();
}

namespace {

bool AppendTo(const QString &file, const QString &text)
{
    const UserConfig config;
    AppendEntry(config.logDir, file, EntryTime(), QStringToGbk(text));
    return true;
}

QString ErrorLabel(int type)
{
    switch (type) {
    case 0:
        return QString::fromUtf8("致命——错误: ");
    case 1:
        return QString::fromUtf8("错误: ");
    case 2:
        return QString::fromUtf8("警告: ");
    default:
        return QString::fromUtf8("其他: ");
    }
}

} // namespace

bool AppendErrorLog(const QString &text)
{
    return AppendTo(UserConfig().errorLogFile, text);
}

bool AppendFatalErrorLog(const QString &text)
{
    return AppendTo(UserConfig().fatalErrorLogFile, text);
}

bool WriteErrorLog(int type, int n1, int n2, int n3, const QString &text)
{
    const QString entry = ErrorLabel(type) + "_" + QString::number(n1) + "_" + QString::number(n2) + "_"
                          + QString::number(n3) + "_" + text;
    if (type == 0)
        AppendFatalErrorLog(entry);
    return AppendErrorLog(entry);
}

bool WriteErrorLog(int type, int n1, int n2, int n3, const std::string &text)
{
    return WriteErrorLog(type, n1, n2, n3, GbkToQString(text));
}

bool WriteErrorLog(int type, int n1, int n2, int n3, const char *text)
{
    return WriteErrorLog(type, n1, n2, n3, GbkToQString(text ? std::string(text) : std::string()));
}

bool WriteErrorLog(int type, int n1, int n2, int n3, char *text)
{
    return WriteErrorLog(type, n1, n2, n3, static_cast<const char *>(text));
}

} // namespace ThisLogCommon

DebugStream DebugStream::operator<<(const std::string &text) const
{
    if (m_enabled)
        std::fputs(text.c_str(), stdout);
    return DebugStream(m_level);
}

DebugStream DebugStream::operator<<(const QString &text) const
{
    if (m_enabled)
        std::fputs(ThisLogCommon::ConsoleBytes(text, ThisLogCommon::StdoutIsTerminal()).c_str(), stdout);
    return DebugStream(m_level);
}

DebugStream DebugStream::operator<<(const char *text) const
{
    if (m_enabled && text) {
        char buffer[1025];
        SafeCopyString(buffer, text, sizeof buffer);
        std::fputs(buffer, stdout);
    }
    return DebugStream(m_level);
}

DebugStream DebugStream::operator<<(int value) const
{
    if (m_enabled)
        std::printf("%d", value);
    return DebugStream(m_level);
}

void DebugStream::End() const
{
    // Nothing is ever buffered while the stream is off, so there is nothing to clear.
    if (m_enabled)
        std::fputs("\n", stdout);
}
