#pragma once

#include <QString>

// Why a download failed, as far as this machine can tell: the disk had no room
// for the file, the folder could not be written, the connection was cut (or
// stalled past its time-out), no connection came about, the server answered
// with something that is not the file, the server would not give the part of
// the file that was asked for, or the download was stopped on purpose.
// The log names it with the system's own error; the user is told it where he
// can do something about it.
class DownloadFailure
{
public:
    enum Cause { None, NoRoom, NoRight, ConnectionCut, NoConnection, Refused, RangeRefused, Stopped, Other };

    DownloadFailure() = default;
    DownloadFailure(Cause cause, int errorNumber = 0) : m_cause(cause), m_errorNumber(errorNumber) {}

    // A file that could not be opened, written, synced or renamed, by the
    // errno of the call that failed.
    static DownloadFailure OfFile(int errorNumber);
    // A reply's error (QNetworkReply::NetworkError).
    static DownloadFailure OfNetwork(int networkError);

    Cause GetCause() const { return m_cause; }
    int GetErrorNumber() const { return m_errorNumber; }
    bool IsKnown() const { return m_cause != None; }

    // For the log: the cause in words and, for a file, the system's error
    // ("磁盘空间不足(errno 28: No space left on device)"); empty when none is known.
    QString LogText() const;
    // For the user, where he can act on it ("下载目录所在磁盘空间不足") or
    // must know why a download cannot go on (the server gives no part of the
    // file); empty for the other causes (a server's refusal, a stop he asked for).
    QString UserText() const;

private:
    Cause m_cause = None;
    int m_errorNumber = 0;
};
