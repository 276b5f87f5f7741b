/*
 * Judges a reply by its status and headers alone, without reading its body. Covers and
 * UnsatisfiableSize parse Content-Range, for a 206 and a 416 answer. Validator and
 * NamesOtherVersion clean the headers through the same helpers, so a header sent unchanged
 * compares equal byte for byte. No state is kept between calls.
 */
#include "data/transfers/base/RangeAnswer.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace {

constexpr int kMaxValidatorBytes = 256;

// Printable ASCII only: a server's text that goes into a request header.
QByteArray PlainHeaderText(const QByteArray &value)
{
    const QByteArray text = value.trimmed();
    if (text.isEmpty() || text.size() > kMaxValidatorBytes)
        return QByteArray();
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned, the second stops them. Line breaks are refused too.
        if (c < 0x20 || c > 0x7e)
            return QByteArray();
    }
    return text;
}

bool IsEntityTag(const QByteArray &validator)
{
    // A Last-Modified date has no leading quote, so this one character tells the two kinds apart.
    return validator.startsWith('"');
}

// The answer's strong entity tag; a weak one ("W/...") may stand for other
// bytes and cannot vouch for a range.
QByteArray StrongTag(const QNetworkReply *reply)
{
    const QByteArray tag = PlainHeaderText(reply->rawHeader("ETag"));
    // A lone quote both starts and ends with a quote, hence the size test.
    return IsEntityTag(tag) && tag.size() >= 2 && tag.endsWith('"') ? tag : QByteArray();
}

} // namespace

bool RangeAnswer::Covers(const QNetworkReply *reply, qint64 from, qint64 to, qint64 fileSize, qint64 *bytes)
{
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 206)
        return false;
    // "bytes <first>-<last>/<size or *>"
    static const QRegularExpression re(QStringLiteral("^\\s*bytes\\s+(\\d{1,18})-(\\d{1,18})/(\\d{1,18}|\\*)\\s*$"));
    const auto match = re.match(QString::fromLatin1(reply->rawHeader("Content-Range")));
    if (!match.hasMatch())
        return false;
    // At most 18 digits match, so these conversions cannot overflow.
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last = match.captured(2).toLongLong();
    const qint64 named = match.captured(3) == QLatin1String("*") ? -1 : match.captured(3).toLongLong();
    if (first != from || last < first || (named >= 0 && fileSize >= 0 && named != fileSize))
        return false;
    const qint64 size = named >= 0 ? named : fileSize;
    // Asked for 100..299 of a 250-byte file, "bytes 100-249/250" passes as last is 249; "bytes
    // 100-199/250" does not.
    const bool atFileEnd = size >= 0 && last == size - 1;
    // A shorter answer would leave a hole; only the file's end may cut the range.
    const bool covers = to >= 0 ? last == to || (atFileEnd && last < to) : size < 0 || atFileEnd;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!covers || (length.isValid() && length.toLongLong() != last - first + 1))
        return false;
    if (bytes)
        *bytes = last - first + 1;
    return true;
}

QByteArray RangeAnswer::Validator(const QNetworkReply *reply)
{
    const QByteArray tag = StrongTag(reply);
    return !tag.isEmpty() ? tag : PlainHeaderText(reply->rawHeader("Last-Modified"));
}

bool RangeAnswer::NamesOtherVersion(const QNetworkReply *reply, const QByteArray &validator)
{
    if (validator.isEmpty())
        return false;
    const QByteArray own =
        IsEntityTag(validator) ? StrongTag(reply) : PlainHeaderText(reply->rawHeader("Last-Modified"));
    // False also when the answer has no usable validator of that kind, so it does not prove the
    // same version.
    return !own.isEmpty() && own != validator;
}

qint64 RangeAnswer::UnsatisfiableSize(const QNetworkReply *reply)
{
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 416)
        return -1;
    static const QRegularExpression re(QStringLiteral("^\\s*bytes\\s+\\*/(\\d{1,18})\\s*$"));
    const auto match = re.match(QString::fromLatin1(reply->rawHeader("Content-Range")));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}
