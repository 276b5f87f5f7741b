#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkReply;
class QSaveFile;
class MultiDownloads;

// Downloads one URL into one file in a fixed number of parts: the size from a
// HEAD request, then the parts one after another as byte-range requests. Each
// step goes on from the answer of the one before (no local event loop: the
// thread's own loop runs meanwhile), and DownloadEnded tells the end. Sizes
// and offsets are 64-bit. The file is written under a temporary name and
// renamed into place only when every part arrived whole: a failed part fails
// the whole download, and a file that was there before stays untouched.
class MultiDownloadsMaster : public QObject
{
    Q_OBJECT
public:
    explicit MultiDownloadsMaster(int partCount, QObject *parent = nullptr);
    ~MultiDownloadsMaster() override;

    // Starts the download and returns at once. DownloadEnded tells the end,
    // always later and once: the number of parts on success, -1 on failure
    // (GetErrorText tells why). False, and nothing else happens, while a
    // download runs already.
    bool DownloadFile(const QString &url, const QString &filePath);
    bool IsRunning() const { return m_running; }
    QString GetErrorText() const { return m_errorText; }

    // The byte range of part `index` (0-based) of `count` for a file of `size`
    // bytes. Neighbouring parts overlap by two bytes (written twice with the same
    // content) and the last one ends at the size itself; the server cuts it.
    static void PartRange(qint64 size, int count, int index, qint64 &start, qint64 &end);

    // The silence after which the size request or a part fails.
    void SetTimeoutMilliseconds(int ms) { m_timeoutMs = ms; }

signals:
    // The whole file is in place (before DownloadEnded).
    void FileDownloadFinished();
    void DownloadEnded(int result);

public slots:
    void SubPartFinished();

private:
    // The size the server announces for a HEAD request; FileSizeKnown takes
    // it (0 when it announces none).
    void GetFileSize(const QUrl &url);
    void FileSizeKnown(qint64 size);
    void StartPart(int index);
    void PartEnded(MultiDownloads *part, int index);
    void Commit();
    void Succeed();
    void Fail(const QString &text);
    // Ends the run with result, from the event loop: never inside the call
    // that started it.
    void End(int result);

    int m_partCount = 0;
    int m_finishedParts = 0;
    qint64 m_fileSize = 0;
    QUrl m_url;
    QString m_filePath;
    std::unique_ptr<QSaveFile> m_file;
    QString m_errorText;
    int m_timeoutMs = 130000;
    bool m_running = false;
};
