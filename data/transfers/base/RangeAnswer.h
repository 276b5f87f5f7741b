#pragma once

#include <QByteArray>
#include <QtGlobal>

class QNetworkReply;

// How a server answered a byte-range request.
class RangeAnswer
{
public:
    // True when `reply` carries exactly bytes from..to of the file (to -1: to
    // its end): status 206, a Content-Range that starts at `from` and ends at
    // `to` or, where the range reaches past the file, at the file's last byte,
    // and a Content-Length (when given) of that many bytes. With a known
    // fileSize (else -1) the Content-Range must name that size. `bytes`
    // receives the number of bytes the answer must deliver.
    static bool Covers(const QNetworkReply *reply, qint64 from, qint64 to, qint64 fileSize, qint64 *bytes);
    // What names the version of the file an answer carries, to be sent back
    // as "If-Range": its ETag when that is a strong one, else its
    // Last-Modified date; empty when it has neither, or one that is no plain
    // header text (it goes back into a request as it stands).
    static QByteArray Validator(const QNetworkReply *reply);
    // Whether the answer names a version other than `validator` (one taken by
    // Validator): it carries a validator of the same kind with another value.
    static bool NamesOtherVersion(const QNetworkReply *reply, const QByteArray &validator);
    // The file's size a 416 answer names ("Content-Range: bytes */<size>");
    // -1 for any other answer.
    static qint64 UnsatisfiableSize(const QNetworkReply *reply);
};
