#include "platform/AutoStartEntries.h"

#include "platform/archives/ArchiveEntryGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace AutoStartEntries {

namespace {

// One file name that reaches the disk as written (no "/", no dot folder).
bool IsPlainName(const QString &name)
{
    return ArchiveEntryGuard::FaithfulComponent(name);
}

QString QuoteArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString text;
    for (const QChar c : argument) {
        if (needsQuotes && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
                            || c == QLatin1Char('\\')))
            text += QLatin1Char('\\');
        text += c;
        if (c == QLatin1Char('%'))
            text += QLatin1Char('%'); // field codes start with '%'
    }
    return needsQuotes ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

// Desktop file values escape the backslash itself once more.
QString EscapeValue(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return text;
}

QString UnescapeValue(const QString &value)
{
    QString text;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == QLatin1Char('s'))
            text += QLatin1Char(' ');
        else if (next == QLatin1Char('t'))
            text += QLatin1Char('\t');
        else if (next == QLatin1Char('n'))
            text += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            text += QLatin1Char('\r');
        else
            text += next;
    }
    return text;
}

} // namespace

QString Folder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart");
}

QString EntryFile(const QString &name)
{
    return Folder() + QLatin1Char('/') + name + QStringLiteral(".desktop");
}

QString ExecLine(const QString &program, const QStringList &arguments)
{
    QStringList parts;
    parts << QuoteArgument(program);
    for (const QString &argument : arguments)
        parts << QuoteArgument(argument);
    return parts.join(QLatin1Char(' '));
}

QStringList SplitExecLine(const QString &commandLine)
{
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool started = false;
    for (int i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < commandLine.size())
                current += commandLine.at(++i);
            else if (c == QLatin1Char('"'))
                inQuotes = false;
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            inQuotes = started = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
        if (c == QLatin1Char('%') && i + 1 < commandLine.size() && commandLine.at(i + 1) == QLatin1Char('%'))
            ++i;
    }
    if (started)
        arguments << current;
    return arguments;
}

bool Write(const QString &name, const QString &program, const QStringList &arguments)
{
    if (!IsPlainName(name) || program.isEmpty())
        return false;
    QStringList parts = arguments;
    parts << program;
    for (const QString &part : qAsConst(parts)) {
        if (part.contains(QLatin1Char('\n')) || part.contains(QLatin1Char('\r')))
            return false;
    }
    if (!QDir().mkpath(Folder()))
        return false;

    QSaveFile file(EntryFile(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << name << "\n"
        << "Exec=" << EscapeValue(ExecLine(program, arguments)) << "\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    out.flush();
    return file.commit();
}

bool Read(const QString &name, QString *commandLine)
{
    if (!IsPlainName(name))
        return false;
    QFile file(EntryFile(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inMainGroup && line.startsWith(QLatin1String("Exec="))) {
            if (commandLine)
                *commandLine = UnescapeValue(line.mid(5));
            return true;
        }
    }
    return false;
}

bool Remove(const QString &name)
{
    if (!IsPlainName(name))
        return false;
    const QString path = EntryFile(name);
    return QFile::remove(path) || !QFileInfo::exists(path);
}

} // namespace AutoStartEntries
