#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class MyHttpDownloader;

// Fetches one file for the update re-check: the URL's body into a target
// path, through the download base (MyHttpDownloader), so its rules hold here
// too: "http" addresses only, redirects followed, a silence time-out, a body
// that is missing or shorter than announced is a failure.
//
// The target is replaced only by a complete file: the body goes to a name
// beside the target ("<target>.download") and is moved over the target when
// the transfer ended without error and, where an MD5 is expected, the file's
// MD5 matches. Otherwise the target stays as it was and nothing is left
// beside it. Every start that returned true, and every one that returned
// false, ends with exactly one dowm_finish().
class DowmUrlFile : public QWidget
{
    Q_OBJECT

public:
    explicit DowmUrlFile(QWidget *parent = nullptr);
    ~DowmUrlFile() override;

    // Starts the download of url into filePath; expectedMd5 (empty: none) is
    // compared with GetFileMd5 of the body before it is put in place. False
    // when it cannot start (dowm_finish() has then been emitted already).
    bool StartDownload(const QString &url, const QString &filePath, const QString &expectedMd5 = QString());

    // Whether the last download put its file in place, and why not.
    bool IsSucceeded() const { return m_succeeded; }
    bool IsMd5Mismatch() const { return m_md5Mismatch; }
    QString GetErrorText() const { return m_errorText; }
    QString GetFilePath() const { return m_filePath; }
    QString GetUrl() const { return m_url; }

    // Read time-out of the transfer (the download base's default otherwise).
    void SetTimeoutMilliseconds(int milliseconds);

    // MD5 of a file read whole, as 32 upper-case hex digits; empty ("file
    // open error." to the debug output) when the file cannot be read
    // (UpdatePackageDigest, the updater's rule too).
    static QString GetFileMd5(const QString &filePath);
    // Whether GetFileMd5 of the file is not empty and equals md5 exactly.
    static bool CheckFileMd5(const QString &filePath, const QString &md5);

signals:
    void dowm_finish();

private slots:
    void slotFinished(int id, QString url, bool hasError, MyHttpDownloader *loader);

private:
    QString PartPath() const { return m_filePath + QStringLiteral(".download"); }
    void End(bool succeeded, const QString &errorText);

    std::unique_ptr<MyHttpDownloader> m_transfer;
    QString m_filePath;
    QString m_url;
    QString m_expectedMd5;
    QString m_errorText;
    bool m_succeeded = false;
    bool m_md5Mismatch = false;
    bool m_running = false;
};
