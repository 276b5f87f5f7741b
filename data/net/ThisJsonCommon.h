#pragma once

#include <QByteArray>
#include <QString>

#include <json/value.h>

#include <string>

// Guarded reading of outside JSON (server replies, downloaded packages, files
// in the user's folders). jsoncpp's asInt()/asString() and get() throw on a
// value of the wrong type, and its reader throws past 1000 levels of nesting;
// these never throw and give the default instead, so a malformed text is
// refused by its reader rather than ending the program.
namespace ThisJsonCommon {

// Nesting of arrays and objects deeper than this is refused before the
// library reads it: no reply or file of ours comes near it, and the library
// recurses once per level.
constexpr int kMaxDepth = 256;

// Parses `text`; false (and `out` null) when it is empty, not JSON or nested
// deeper than kMaxDepth.
bool Parse(const std::string &text, Json::Value *out);
bool Parse(const QString &text, Json::Value *out);
// Parses UTF-8 bytes exactly as Parse(QString::fromUtf8(bytes)) would (one
// leading byte order mark dropped, a malformed sequence read as U+FFFD), but
// without the two copies of a well-formed text.
bool ParseUtf8(const QByteArray &bytes, Json::Value *out);
// Parses and requires an object at the top.
bool ParseObject(const QString &text, Json::Value *out);
// Parses the bytes as Parse(std::string) does and requires an array at the
// top (`out` keeps what was parsed either way).
bool ParseArray(const QByteArray &bytes, Json::Value *out);

// The member `key` of `object`, or a null value when `object` is not an object
// or has no such member.
const Json::Value &Member(const Json::Value &object, const char *key);

// Integers (and doubles, cut toward zero, within int range) and booleans as
// 0/1; anything else gives `def`.
int ToInt(const Json::Value &value, int def = 0);
qint64 ToInt64(const Json::Value &value, qint64 def = 0);
// Any number; anything else gives `def`.
double ToDouble(const Json::Value &value, double def = 0.0);
// Strings only (UTF-8).
QString ToString(const Json::Value &value, const QString &def = QString());
// Booleans only.
bool ToBool(const Json::Value &value, bool def = false);
// Strings as they are, numbers and booleans as their text; others empty.
QString ToText(const Json::Value &value);

// The room API's reading of "success" and "code", which servers send in
// several shapes. Lenient boolean: true for boolean true, a non-zero number, a
// non-empty string (so "false" too), a non-empty array or object; false for
// everything else, null included. Lenient integer: an integer as it is, any
// other value through its text ("7" is 7; "x", null and objects are 0).
bool ToLenientBool(const Json::Value &value);
int ToLenientInt(const Json::Value &value);

inline int GetInt(const Json::Value &o, const char *key, int def = 0) { return ToInt(Member(o, key), def); }
inline qint64 GetInt64(const Json::Value &o, const char *key, qint64 def = 0) { return ToInt64(Member(o, key), def); }
inline double GetDouble(const Json::Value &o, const char *key, double def = 0.0) { return ToDouble(Member(o, key), def); }
inline QString GetString(const Json::Value &o, const char *key, const QString &def = QString())
{
    return ToString(Member(o, key), def);
}
inline bool GetBool(const Json::Value &o, const char *key, bool def = false) { return ToBool(Member(o, key), def); }

// Strict optional members, for replies whose shape is part of the answer: a
// missing or null member gives the type's empty value (0, "", false) and true;
// a member of another type gives false, so the caller can refuse the reply.
bool OptInt(const Json::Value &object, const char *key, int &out);
bool OptString(const Json::Value &object, const char *key, QString &out);
bool OptBool(const Json::Value &object, const char *key, bool &out);
// A list member: missing or null gives an empty array.
bool OptArray(const Json::Value &object, const char *key, Json::Value &out);
// An object member: missing or null gives an empty object.
bool OptObject(const Json::Value &object, const char *key, Json::Value &out);
// A text member as its bytes, for files whose texts are not UTF-8 (GBK).
bool OptBytes(const Json::Value &object, const char *key, std::string &out);

// Styled and compact JSON text of a value.
std::string Styled(const Json::Value &value);
std::string Compact(const Json::Value &value);
// The styled writer's text (keys in byte order, three blanks a level, short
// arrays of plain values on one line, a final line break) with the bytes of
// every string as they are: only '"', '\\' and control bytes are escaped.
// The library's writer escapes every byte above 0x7F, which turns the GBK
// text of the player messages into other characters.
std::string StyledBytes(const Json::Value &value);

} // namespace ThisJsonCommon
