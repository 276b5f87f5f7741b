#include "app/IniFileText.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// A key or a group's name: letters, digits and "_-." as they are, "/" as
// "\", the rest as %XX (Latin-1) or %UXXXX.
void AppendKey(const QString &key, QByteArray &out)
{
    for (const QChar ch : key) {
        uint c = ch.unicode();
        if (c == '/') {
            out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
                   || c == '.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kHexDigits[c / 16];
            out += kHexDigits[c % 16];
        } else {
            out += "%U";
            char digits[4];
            for (int i = 3; i >= 0; --i) {
                digits[i] = kHexDigits[c % 16];
                c >>= 4;
            }
            out.append(digits, 4);
        }
    }
}

bool IsHexDigit(uint c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A text as QSettings stores a QString: one with a NUL in it as @String(...),
// one that starts with "@" with another "@" before it.
QString StoredForm(const QString &value)
{
    if (value.contains(QChar::Null))
        return QStringLiteral("@String(") + value + QLatin1Char(')');
    if (value.startsWith(QLatin1Char('@')))
        return QLatin1Char('@') + value;
    return value;
}

// The value escaped; in double quotes when it holds ";", "," or "=", or
// starts or ends with a blank.
void AppendValue(const QString &value, QByteArray &out)
{
    const int start = out.size();
    bool needsQuotes = false;
    // After a \x escape a hex digit would read as part of it.
    bool escapeNextIfHex = false;
    for (const QChar ch : StoredForm(value)) {
        const uint c = ch.unicode();
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        if (escapeNextIfHex && IsHexDigit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextIfHex = false;
        switch (c) {
        case '\0': out += "\\0"; escapeNextIfHex = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1F || c >= 0x7F) {
                out += "\\x" + QByteArray::number(c, 16);
                escapeNextIfHex = true;
            } else {
                out += char(c);
            }
        }
    }
    if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

} // namespace

QByteArray IniFileText::Of(const QMap<QString, QString> &values)
{
    // By group, each group's keys in order; the keys without a group first.
    QMap<QString, QMap<QString, QString>> groups;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            groups[QString()].insert(it.key(), it.value());
        else
            groups[it.key().left(slash)].insert(it.key().mid(slash + 1), it.value());
    }
    QByteArray text;
    bool first = true;
    for (auto group = groups.constBegin(); group != groups.constEnd(); ++group) {
        QByteArray head;
        AppendKey(group.key(), head);
        if (head.isEmpty())
            head = "[General]";
        else if (qstricmp(head.constData(), "general") == 0)
            head = "[%General]";
        else
            head = '[' + head + ']';
        if (!first)
            text += '\n';
        first = false;
        text += head + '\n';
        for (auto it = group->constBegin(); it != group->constEnd(); ++it) {
            AppendKey(it.key(), text);
            text += '=';
            AppendValue(it.value(), text);
            text += '\n';
        }
    }
    return text;
}
