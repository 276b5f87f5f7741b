#pragma once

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
};
