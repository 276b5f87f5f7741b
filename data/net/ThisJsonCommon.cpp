#include "data/net/ThisJsonCommon.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace ThisJsonCommon {

bool Parse(const std::string &text, Json::Value *out)
{
    Json::Value parsed;
    bool ok = false;
    try {
        Json::Reader reader;
        ok = !text.empty() && reader.parse(text, parsed, false);
    } catch (const std::exception &) {
        ok = false;
    }
    if (out)
        *out = ok ? parsed : Json::Value();
    return ok;
}

bool Parse(const QString &text, Json::Value *out)
{
    return Parse(text.toUtf8().toStdString(), out);
}

bool ParseObject(const QString &text, Json::Value *out)
{
    Json::Value parsed;
    if (!Parse(text, &parsed) || !parsed.isObject()) {
        if (out)
            *out = Json::Value();
        return false;
    }
    if (out)
        *out = parsed;
    return true;
}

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

bool OptInt(const Json::Value &object, const char *key, int &out)
{
    const Json::Value &v = Member(object, key);
    out = 0;
    if (v.isNull())
        return true;
    if (v.isBool() || !v.isInt())
        return false;
    out = v.asInt();
    return true;
}

bool OptString(const Json::Value &object, const char *key, QString &out)
{
    const Json::Value &v = Member(object, key);
    out.clear();
    if (v.isNull())
        return true;
    if (!v.isString())
        return false;
    out = QString::fromStdString(v.asString());
    return true;
}

bool OptBool(const Json::Value &object, const char *key, bool &out)
{
    const Json::Value &v = Member(object, key);
    out = false;
    if (v.isNull())
        return true;
    if (!v.isBool())
        return false;
    out = v.asBool();
    return true;
}

bool OptArray(const Json::Value &object, const char *key, Json::Value &out)
{
    const Json::Value &v = Member(object, key);
    out = v.isNull() ? Json::Value(Json::arrayValue) : v;
    return out.isArray();
}

} // namespace ThisJsonCommon
