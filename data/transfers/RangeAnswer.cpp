/*
 * Checks a reply's status, Content-Range and Content-Length in turn against the range asked for,
 * and hands out the byte count only when all of them agree.
 */
#include "data/transfers/RangeAnswer.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

bool RangeAnswer::Covers(const QNetworkReply *reply, qint64 from, qint64 to, qint64 fileSize, qint64 *bytes)
{
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 206)
        return false;
    // "bytes <first>-<last>/<size or *>"
    static const QRegularExpression re(QStringLiteral("^\\s*bytes\\s+(\\d{1,18})-(\\d{1,18})/(\\d{1,18}|\\*)\\s*$"));
    // A missing header reads as empty and fails the match; at most 18 digits per number keeps each
    // within qint64.
    const auto match = re.match(QString::fromLatin1(reply->rawHeader("Content-Range")));
    if (!match.hasMatch())
        return false;
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last = match.captured(2).toLongLong();
    const qint64 named = match.captured(3) == QLatin1String("*") ? -1 : match.captured(3).toLongLong();
    if (first != from || last < first || (named >= 0 && fileSize >= 0 && named != fileSize))
        return false;
    const qint64 size = named >= 0 ? named : fileSize;
    // Asked for 900-1999 of a 1500-byte file, an answer ending at 1499 passes with 600 bytes; with
    // the size unknown it is refused.
    const bool atFileEnd = size >= 0 && last == size - 1;
    // A shorter answer would leave a hole; only the file's end may cut the range.
    const bool covers = to >= 0 ? last == to || (atFileEnd && last < to) : size < 0 || atFileEnd;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!covers || (length.isValid() && length.toLongLong() != last - first + 1))
        return false;
    // On a refusal *bytes keeps its old value.
    if (bytes)
        *bytes = last - first + 1;
    return true;
}
