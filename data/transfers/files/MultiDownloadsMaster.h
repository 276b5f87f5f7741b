#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QSaveFile;

// Downloads one URL into one file in a fixed number of parts: the size from a
// HEAD request, then the parts one after another as byte-range requests, each
// waited for in a local event loop (the call blocks its thread while events go
// on). Sizes and offsets are 64-bit. The file is written under a temporary
// name and renamed into place only when every part arrived whole: a failed part
// fails the whole download, and a file that was there before stays untouched.
class MultiDownloadsMaster : public QObject
{
    Q_OBJECT
public:
    explicit MultiDownloadsMaster(int partCount, QObject *parent = nullptr);
    ~MultiDownloadsMaster() override;

    // The number of parts on success, -1 on failure (GetErrorText tells why).
    int DownloadFile(const QString &url, const QString &filePath);
    // The size the server announces for a HEAD request; 0 when it announces none.
    qint64 GetFileSize(const QUrl &url);
    QString GetErrorText() const { return m_errorText; }

    // The byte range of part `index` (0-based) of `count` for a file of `size`
    // bytes. Neighbouring parts overlap by two bytes (written twice with the same
    // content) and the last one ends at the size itself; the server cuts it.
    static void PartRange(qint64 size, int count, int index, qint64 &start, qint64 &end);

    // The silence after which the size request or a part fails.
    void SetTimeoutMilliseconds(int ms) { m_timeoutMs = ms; }

signals:
    void FileDownloadFinished();

public slots:
    void SubPartFinished();

private:
    int Fail(const QString &text);

    int m_partCount = 0;
    int m_finishedParts = 0;
    qint64 m_fileSize = 0;
    QUrl m_url;
    std::unique_ptr<QSaveFile> m_file;
    QString m_errorText;
    int m_timeoutMs = 130000;
};
