#include "player-sim/PlayerSimFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace playersim {

namespace {

bool Append(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(bytes) == bytes.size();
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool CopyExecutable(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    return QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                         | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                         | QFileDevice::ExeOther);
}

} // namespace

Switches Switches::FromEnvironment()
{
    const QString file = qEnvironmentVariable(kSwitchesVariable);
    return file.isEmpty() ? Switches() : Parse(ReadAll(file));
}

Switches Switches::Parse(const QByteArray &text)
{
    Switches s;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const int equals = line.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? line : line.left(equals).trimmed();
        const QString value = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        if (key == QLatin1String("log"))
            s.log = value;
        else if (key == QLatin1String("silent"))
            s.silent = true;
        else if (key == QLatin1String("garbage"))
            s.garbage = true;
        else if (key == QLatin1String("info"))
            s.info = value;
        else if (key == QLatin1String("title"))
            s.sm4Title = value == QLatin1String("SM4");
        else if (key == QLatin1String("window"))
            s.window = value != QLatin1String("none");
        else if (key == QLatin1String("delay"))
            s.delayMs = qMax(0, value.toInt());
        else if (key == QLatin1String("lifetime"))
            s.lifetimeMs = qMax(0, value.toInt());
        else if (key == QLatin1String("setup"))
            s.setupFails = value == QLatin1String("fail");
        else if (key == QLatin1String("toollog"))
            s.toolLog = value;
        else if (key == QLatin1String("ports"))
            s.portLog = value;
    }
    return s;
}

QByteArray Switches::ToText() const
{
    QByteArray text;
    if (!log.isEmpty())
        text += "log=" + log.toUtf8() + "\n";
    if (silent)
        text += "silent\n";
    if (garbage)
        text += "garbage\n";
    text += "info=" + info.toUtf8() + "\n";
    if (sm4Title)
        text += "title=SM4\n";
    if (!window)
        text += "window=none\n";
    if (delayMs > 0)
        text += "delay=" + QByteArray::number(delayMs) + "\n";
    if (lifetimeMs > 0)
        text += "lifetime=" + QByteArray::number(lifetimeMs) + "\n";
    if (setupFails)
        text += "setup=fail\n";
    if (!toolLog.isEmpty())
        text += "toollog=" + toolLog.toUtf8() + "\n";
    if (!portLog.isEmpty())
        text += "ports=" + portLog.toUtf8() + "\n";
    return text;
}

bool AppendDatagram(const QString &logPath, const QByteArray &datagram)
{
    return Append(logPath, "datagram " + QByteArray::number(datagram.size()) + "\n" + datagram + "\n");
}

QList<QByteArray> ReadDatagrams(const QString &logPath)
{
    const QByteArray all = ReadAll(logPath);
    QList<QByteArray> out;
    int at = 0;
    while (at < all.size()) {
        const int lineEnd = all.indexOf('\n', at);
        if (lineEnd < 0 || !all.mid(at, lineEnd - at).startsWith("datagram "))
            break;
        bool ok = false;
        const int size = all.mid(at + 9, lineEnd - at - 9).toInt(&ok);
        if (!ok || size < 0 || lineEnd + 1 + size + 1 > all.size())
            break;
        out.append(all.mid(lineEnd + 1, size));
        at = lineEnd + 1 + size + 1;
    }
    return out;
}

bool AppendPortReport(const QString &logPath, const PortReport &report)
{
    if (report.state == PortReport::None)
        return false;
    return Append(logPath, (report.state == PortReport::Bound ? "bound " : "taken ") + QByteArray::number(report.port)
                               + "\n");
}

PortReport ReadPortReport(const QString &logPath)
{
    PortReport last;
    QList<QByteArray> lines = ReadAll(logPath).split('\n');
    lines.removeLast();  // empty, or a line still being written
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.split(' ');
        bool ok = false;
        const uint port = words.size() == 2 ? words[1].toUInt(&ok) : 0;
        if (!ok || port > 65535 || (words[0] != "bound" && words[0] != "taken"))
            continue;
        last.state = words[0] == "bound" ? PortReport::Bound : PortReport::Taken;
        last.port = quint16(port);
    }
    return last;
}

bool AppendCommandLine(const QString &logPath, const QStringList &arguments)
{
    return Append(logPath, QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + "\n");
}

QList<QStringList> ReadCommandLines(const QString &logPath)
{
    QList<QStringList> out;
    for (const QByteArray &line : ReadAll(logPath).split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList arguments;
        for (const QJsonValue &v : QJsonDocument::fromJson(line).array())
            arguments << v.toString();
        out << arguments;
    }
    return out;
}

QString LauncherPath(const QString &buildFolder)
{
    return QDir(buildFolder).filePath(QStringLiteral("Nimbrel.exe"));
}

QString ShippingPath(const QString &buildFolder)
{
    return QDir(buildFolder).filePath(QStringLiteral("Nimbrel/Binaries/Win32/Nimbrel-Win32-Shipping"));
}

bool InstallPlayer(const QString &program, const QString &buildFolder)
{
    return CopyExecutable(program, LauncherPath(buildFolder)) && CopyExecutable(program, ShippingPath(buildFolder));
}

} // namespace playersim
