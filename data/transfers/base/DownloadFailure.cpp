/*
 * Sorts errno values and QNetworkReply errors into a few causes, then words each cause once for
 * the log and once for the user. RangeRefused comes from neither sorting function, so a caller has
 * to construct it directly.
 */
#include "data/transfers/base/DownloadFailure.h"

#include <QNetworkReply>

#include <cerrno>

DownloadFailure DownloadFailure::OfFile(int errorNumber)
{
    // The errno is kept beside the cause, so the log can still tell a full disk from an exceeded
    // quota. An errno of 0 becomes Other, which counts as known.
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // past the largest file the disk (or a limit) allows
        return DownloadFailure(NoRoom, errorNumber);
    case EACCES:
    case EPERM:
    case EROFS:
        return DownloadFailure(NoRight, errorNumber);
    default:
        return DownloadFailure(Other, errorNumber);
    }
}

DownloadFailure DownloadFailure::OfNetwork(int networkError)
{
    switch (networkError) {
    // Gives cause None, so IsKnown() is false.
    case QNetworkReply::NoError:
        return DownloadFailure();
    case QNetworkReply::RemoteHostClosedError:
    // A time-out counts as a cut even if no connection had come about yet.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownNetworkError:
        return DownloadFailure(ConnectionCut);
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::UnknownProxyError:
        return DownloadFailure(NoConnection);
    // QNetworkReply reports this after abort().
    case QNetworkReply::OperationCanceledError:
        return DownloadFailure(Stopped);
    default:
        // The server answered, with an error of its own.
        return DownloadFailure(Refused);
    }
}

QString DownloadFailure::LogText() const
{
    QString text;
    // There is no default case: a cause added to the enum needs its own text here, or the log line
    // lacks its words.
    switch (m_cause) {
    case None:
        return QString();
    case NoRoom:
        text = QStringLiteral("磁盘空间不足");
        break;
    case NoRight:
        text = QStringLiteral("没有写入权限");
        break;
    case ConnectionCut:
        text = QStringLiteral("网络连接中断");
        break;
    case NoConnection:
        text = QStringLiteral("无法连接服务器");
        break;
    case Refused:
        text = QStringLiteral("服务器未提供文件");
        break;
    case RangeRefused:
        text = QStringLiteral("服务器未提供所需的文件片段");
        break;
    case Stopped:
        text = QStringLiteral("已停止");
        break;
    case Other:
        text = QStringLiteral("文件错误");
        break;
    }
    // Network causes carry errno 0 and so get no suffix. The number is filled in before the
    // system's text, so a percent sign in that text is not taken for a placeholder.
    if (m_errorNumber != 0)
        text += QStringLiteral("(errno %1: %2)").arg(m_errorNumber).arg(qt_error_string(m_errorNumber));
    return text;
}

QString DownloadFailure::UserText() const
{
    switch (m_cause) {
    case NoRoom:
        return QStringLiteral("下载目录所在磁盘空间不足");
    case NoRight:
        return QStringLiteral("没有写入下载目录的权限");
    case ConnectionCut:
        return QStringLiteral("网络连接中断");
    case NoConnection:
        return QStringLiteral("无法连接服务器");
    case RangeRefused:
        return QStringLiteral("服务器不支持分段下载");
    // None, Refused, Stopped and Other all end here, so an empty text does not mean that nothing
    // failed.
    default:
        return QString();
    }
}
