/*
 * Turns JSON text into jsoncpp values, reads typed data out of them and writes them back as text.
 * The parse functions all end in ParseRange, which checks the nesting before the reader runs and
 * turns exceptions into a refusal. Typed reading starts at Member, whose null stands for a missing
 * member, and converts either with a default or strictly with a success flag. Writing uses the
 * library's writers or ByteStyledWriter, which keeps string bytes as they are.
 */
#include "data/net/ThisJsonCommon.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace ThisJsonCommon {

namespace {

// Whether the arrays and objects of the text nest deeper than kMaxDepth.
// Brackets inside texts and comments (the reader takes "//" and "/* */") do
// not count, so neither can hide a level.
bool NestsTooDeep(const char *p, const char *end)
{
    int depth = 0;
    while (p != end) {
        const char c = *p++;
        if (c == '"') {
            // A backslash takes the next byte with it, so an escaped quote does not end the text;
            // a lone backslash at the very end advances by one, which keeps p from passing end.
            while (p != end && *p != '"')
                p += (*p == '\\' && end - p > 1) ? 2 : 1;
            if (p != end)
                ++p;
        } else if (c == '/' && p != end && *p == '/') {
            while (p != end && *p != '\n')
                ++p;
        } else if (c == '/' && p != end && *p == '*') {
            ++p;
            while (p != end && !(*p == '*' && end - p > 1 && p[1] == '/'))
                ++p;
            p = p == end ? end : p + 2;
        } else if (c == '[' || c == '{') {
            // The 256th open level still passes; the 257th is refused.
            if (++depth > kMaxDepth)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closing brackets do not take the depth below zero, or they would buy extra
            // levels for later opening ones.
            --depth;
        }
    }
    return false;
}

// Parses the bytes from begin up to, not including, end. The result is built in a local value and
// handed over at the end, so a failed parse leaves out null, not half filled. out may be null when
// only the verdict matters.
bool ParseRange(const char *begin, const char *end, Json::Value *out)
{
    Json::Value parsed;
    bool ok = false;
    try {
        Json::Reader reader;
        // The order matters: the depth is checked before the reader starts to recurse. The last
        // argument tells the reader not to collect comments.
        ok = begin != end && !NestsTooDeep(begin, end) && reader.parse(begin, end, parsed, false);
    } catch (...) {
        ok = false;
    }
    // A page of a few thousand objects is handed over, not copied.
    if (out) {
        if (ok)
            out->swap(parsed);
        else
            *out = Json::Value();
    }
    return ok;
}

// Well-formed UTF-8: no overlong form, no surrogate, nothing above U+10FFFF,
// no cut sequence. Such a text comes back unchanged from QString.
bool IsWellFormedUtf8(const unsigned char *p, const unsigned char *end)
{
    while (p != end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned char low = 0x80, high = 0xBF;  // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            // After E0 a second byte below A0 would be overlong, and after ED one above 9F would
            // make a surrogate: ED A0 80 would be U+D800 and is refused.
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            // F0 needs at least 90 next to reach U+10000, and F4 at most 8F to stay within
            // U+10FFFF.
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The length test comes first, so that p[1] and the bytes after it are read only when they
        // lie before end.
        if (end - p <= more || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += more + 1;
    }
    return true;
}

} // namespace

bool Parse(const std::string &text, Json::Value *out)
{
    return ParseRange(text.data(), text.data() + text.size(), out);
}

bool Parse(const QString &text, Json::Value *out)
{
    const QByteArray bytes = text.toUtf8();
    return ParseRange(bytes.constData(), bytes.constData() + bytes.size(), out);
}

bool ParseUtf8(const QByteArray &bytes, Json::Value *out)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = begin + bytes.size();
    if (!IsWellFormedUtf8(begin, end))
        return Parse(QString::fromUtf8(bytes), out);
    // QString drops one leading byte order mark.
    if (end - begin >= 3 && begin[0] == 0xEF && begin[1] == 0xBB && begin[2] == 0xBF)
        begin += 3;
    return ParseRange(reinterpret_cast<const char *>(begin), reinterpret_cast<const char *>(end), out);
}

bool ParseObject(const QString &text, Json::Value *out)
{
    Json::Value parsed;
    // Parses into a local value first, so that valid JSON of another kind, such as "[1]", also
    // leaves out null.
    if (!Parse(text, &parsed) || !parsed.isObject()) {
        if (out)
            *out = Json::Value();
        return false;
    }
    if (out)
        out->swap(parsed);
    return true;
}

bool ParseArray(const QByteArray &bytes, Json::Value *out)
{
    return Parse(bytes.toStdString(), out) && out->isArray();
}

// Returns a reference, not a copy: a found member lives only as long as object does and is left
// unchanged, while every miss shares one static null.
const Json::Value &Member(const Json::Value &object, const char *key)
{
    static const Json::Value null;
    if (!object.isObject())
        return null;
    const Json::Value *found = object.find(key, key + std::strlen(key));
    return found ? *found : null;
}

int ToInt(const Json::Value &value, int def)
{
    // The smallest 64-bit value marks "no number"; it lies outside the int range, so no valid
    // result is lost. 3000000000 is read whole and then gives def, while 2.9 gives 2.
    const qint64 wide = ToInt64(value, std::numeric_limits<qint64>::min());
    if (wide == std::numeric_limits<qint64>::min() || wide < std::numeric_limits<int>::min()
        || wide > std::numeric_limits<int>::max())
        return def;
    return int(wide);
}

qint64 ToInt64(const Json::Value &value, qint64 def)
{
    switch (value.type()) {
    case Json::intValue:
        return value.asInt64();
    case Json::uintValue:
        return value.asUInt64() > Json::UInt64(std::numeric_limits<qint64>::max()) ? def : qint64(value.asUInt64());
    case Json::realValue: {
        const double d = value.asDouble();
        // The bounds stay just inside the 64-bit range (about 9.22e18), because converting a
        // double beyond it is undefined; NaN and the infinities are turned away first.
        if (!std::isfinite(d) || d <= -9.2e18 || d >= 9.2e18)
            return def;
        return qint64(d);
    }
    case Json::booleanValue:
        return value.asBool() ? 1 : 0;
    default:
        return def;
    }
}

double ToDouble(const Json::Value &value, double def)
{
    switch (value.type()) {
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return value.asDouble();
    default:
        return def;
    }
}

QString ToString(const Json::Value &value, const QString &def)
{
    if (!value.isString())
        return def;
    const std::string text = value.asString();
    return QString::fromUtf8(text.data(), int(text.size()));
}

bool ToBool(const Json::Value &value, bool def)
{
    return value.isBool() ? value.asBool() : def;
}

QString ToText(const Json::Value &value)
{
    switch (value.type()) {
    case Json::stringValue:
        return ToString(value);
    case Json::intValue:
        return QString::number(value.asInt64());
    case Json::uintValue:
        return QString::number(value.asUInt64());
    case Json::realValue:
        // Fifteen significant digits keep binary rounding noise out: 0.1 gives "0.1", not
        // "0.10000000000000001".
        return QString::number(value.asDouble(), 'g', 15);
    case Json::booleanValue:
        return value.asBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

bool ToLenientBool(const Json::Value &value)
{
    switch (value.type()) {
    case Json::booleanValue:
        return value.asBool();
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return value.asDouble() != 0.0;
    case Json::stringValue:
        return !value.asString().empty();
    case Json::arrayValue:
    case Json::objectValue:
        return value.size() > 0;
    default:
        return false;
    }
}

int ToLenientInt(const Json::Value &value)
{
    if (value.isInt())
        return value.asInt();
    // Anything else goes through its text: the string " 7 " is trimmed and gives 7, while 3.5
    // becomes "3.5", which is no integer, and gives 0.
    bool ok = false;
    const int number = ToText(value).trimmed().toInt(&ok);
    return ok ? number : 0;
}

std::string Styled(const Json::Value &value)
{
    Json::StyledWriter writer;
    return writer.write(value);
}

std::string Compact(const Json::Value &value)
{
    Json::FastWriter writer;
    return writer.write(value);
}

namespace {

// The layout of Json::StyledWriter, written again so that strings keep their bytes.
class ByteStyledWriter
{
public:
    std::string Write(const Json::Value &root)
    {
        m_document.clear();
        m_indent.clear();
        m_collect = false;
        WriteValue(root);
        m_document += '\n';
        return m_document;
    }

private:
    static const unsigned kIndentSize = 3;
    static const unsigned kRightMargin = 74;

    static std::string Quoted(const char *begin, const char *end)
    {
        static const char hex[] = "0123456789abcdef";
        std::string out = "\"";
        for (const char *p = begin; p != end; ++p) {
            // Unsigned, so that bytes from 0x80 up do not compare as negative and fall into the
            // control character branch below.
            const unsigned char c = static_cast<unsigned char>(*p);
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += char(c);
                }
            }
        }
        out += '"';
        return out;
    }

    // Numbers, booleans and null as the library writes them.
    static std::string Plain(const Json::Value &value)
    {
        std::string text = Json::FastWriter().write(value);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    void Push(const std::string &text)
    {
        if (m_collect)
            m_children.push_back(text);
        else
            m_document += text;
    }

    void WriteIndent()
    {
        // A trailing blank means the place is already set, by " : " or by an indent, so nothing is
        // added. Otherwise a new line is begun, unless one has just been.
        if (!m_document.empty()) {
            const char last = m_document.back();
            if (last == ' ')
                return;
            if (last != '\n')
                m_document += '\n';
        }
        m_document += m_indent;
    }

    void WriteWithIndent(const std::string &text)
    {
        WriteIndent();
        m_document += text;
    }

    void Indent() { m_indent += std::string(kIndentSize, ' '); }
    void Unindent() { m_indent.resize(m_indent.size() - kIndentSize); }

    void WriteValue(const Json::Value &value)
    {
        switch (value.type()) {
        case Json::stringValue: {
            const char *begin = nullptr;
            const char *end = nullptr;
            Push(value.getString(&begin, &end) ? Quoted(begin, end) : std::string());
            break;
        }
        case Json::arrayValue:
            WriteArray(value);
            break;
        case Json::objectValue:
            WriteObject(value);
            break;
        default:
            Push(Plain(value));
        }
    }

    void WriteObject(const Json::Value &value)
    {
        const Json::Value::Members members = value.getMemberNames();
        if (members.empty()) {
            Push("{}");
            return;
        }
        // For {"a":1} this writes "{", then a line of three blanks and "a" : 1, then "}" on a line
        // of its own.
        WriteWithIndent("{");
        Indent();
        for (size_t i = 0; i < members.size(); ++i) {
            const std::string &name = members[i];
            WriteWithIndent(Quoted(name.data(), name.data() + name.size()));
            m_document += " : ";
            WriteValue(value[name]);
            if (i + 1 < members.size())
                m_document += ',';
        }
        Unindent();
        WriteWithIndent("}");
    }

    // Decides the layout of a non-empty array. For a short one it leaves the text of each element
    // in m_children, which WriteArray then joins.
    bool IsMultiLine(const Json::Value &value)
    {
        const Json::ArrayIndex size = value.size();
        // Each element is taken to need at least three characters, so 25 elements (75) go on
        // several lines without being measured, while 24 (72) are looked at further.
        bool multi = size * 3 >= kRightMargin;
        m_children.clear();
        for (Json::ArrayIndex i = 0; i < size && !multi; ++i) {
            const Json::Value &child = value[i];
            multi = (child.isArray() || child.isObject()) && !child.empty();
        }
        if (!multi) {
            m_children.reserve(size);
            // Only plain values and empty containers get here, so each WriteValue below pushes
            // exactly one text and m_children[i] belongs to element i. A filled container would
            // write to the document instead.
            m_collect = true;
            // Four for the brackets with their blanks, two for each separator: [1, 2, 3] gives 4 +
            // 4 + 3 = 11. The array must not be empty, or size - 1 would wrap around.
            Json::ArrayIndex length = 4 + (size - 1) * 2;
            for (Json::ArrayIndex i = 0; i < size; ++i) {
                WriteValue(value[i]);
                length += Json::ArrayIndex(m_children[i].size());
            }
            m_collect = false;
            multi = length >= kRightMargin;
        }
        return multi;
    }

    void WriteArray(const Json::Value &value)
    {
        const Json::ArrayIndex size = value.size();
        if (size == 0) {
            Push("[]");
            return;
        }
        if (!IsMultiLine(value)) {
            m_document += "[ ";
            for (Json::ArrayIndex i = 0; i < size; ++i) {
                if (i > 0)
                    m_document += ", ";
                m_document += m_children[i];
            }
            m_document += " ]";
            return;
        }
        WriteWithIndent("[");
        Indent();
        // Texts are there only if IsMultiLine got as far as measuring; they are then reused. The
        // answer is taken before the loop, because a nested array clears and refills m_children.
        const bool measured = !m_children.empty();
        for (Json::ArrayIndex i = 0; i < size; ++i) {
            if (measured) {
                WriteWithIndent(m_children[i]);
            } else {
                // The indent comes first, so that a nested object or array opens on this line: its
                // own WriteIndent finds the trailing blank and adds nothing.
                WriteIndent();
                WriteValue(value[i]);
            }
            if (i + 1 < size)
                m_document += ',';
        }
        Unindent();
        WriteWithIndent("]");
    }

    std::string m_document;
    std::string m_indent;
    std::vector<std::string> m_children;
    // While set, Push gathers texts in m_children instead of appending them to the document.
    bool m_collect = false;
};

} // namespace

std::string StyledBytes(const Json::Value &value)
{
    return ByteStyledWriter().Write(value);
}

namespace {

// A member of one plain type: missing or null gives the type's empty value
// and true; a member of another type gives false.
template <typename T, typename Is, typename As>
bool OptPlain(const Json::Value &object, const char *key, Is is, As as, T &out)
{
    const Json::Value &v = Member(object, key);
    // Reset before the type check, so that a refused member leaves the empty value and not what
    // the caller had there.
    out = T();
    if (v.isNull())
        return true;
    if (!is(v))
        return false;
    out = as(v);
    return true;
}

} // namespace

bool OptInt(const Json::Value &object, const char *key, int &out)
{
    // Booleans are turned away by name, so that true cannot pass as 1.
    return OptPlain(
        object, key, [](const Json::Value &v) { return !v.isBool() && v.isInt(); },
        [](const Json::Value &v) { return v.asInt(); }, out);
}

bool OptString(const Json::Value &object, const char *key, QString &out)
{
    std::string bytes;
    // A refused member leaves bytes empty, so out becomes empty too.
    const bool ok = OptBytes(object, key, bytes);
    out = QString::fromStdString(bytes);
    return ok;
}

bool OptBool(const Json::Value &object, const char *key, bool &out)
{
    return OptPlain(
        object, key, [](const Json::Value &v) { return v.isBool(); }, [](const Json::Value &v) { return v.asBool(); },
        out);
}

namespace {

// A list or object member: missing or null gives an empty one of the kind.
bool OptOfKind(const Json::Value &object, const char *key, Json::ValueType kind, Json::Value &out)
{
    const Json::Value &v = Member(object, key);
    // Unlike in the plain readers, a member of the wrong kind is still copied to out although the
    // answer is false.
    out = v.isNull() ? Json::Value(kind) : v;
    return out.type() == kind;
}

} // namespace

bool OptArray(const Json::Value &object, const char *key, Json::Value &out)
{
    return OptOfKind(object, key, Json::arrayValue, out);
}

bool OptObject(const Json::Value &object, const char *key, Json::Value &out)
{
    return OptOfKind(object, key, Json::objectValue, out);
}

bool OptBytes(const Json::Value &object, const char *key, std::string &out)
{
    return OptPlain(
        object, key, [](const Json::Value &v) { return v.isString(); },
        [](const Json::Value &v) { return v.asString(); }, out);
}

} // namespace ThisJsonCommon
