#pragma once

#include "app/startup/UpdatePackageInfo.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class DowmUrlFile;

// The start-up update check. After the first window's first paint it posts
// the last login account and the running version to the REST host's
// "pub/published/"; when the first published package is newer and names both
// of its files, it writes the release notes to the file "v" of the user data
// folder and starts the updater ("VOQVR_Updater_" + version, beside the
// program) with one argument of eight '#'-separated fields, and start-up ends.
//
// Nothing of it waits on the GUI thread: the account is read on the local
// store's thread, the request runs on a worker (with the transport's time
// limit, so a silent server cannot hold the check for ever), the notes are
// written on a worker, and each answer comes back queued. updateChecked tells
// the end of the check, once.
//
// The hand-over happens only when it can work: the updater must exist and must
// have been started, and every server text that goes into the argument must be
// free of "#" and, where the updater needs a value, not empty. Otherwise the
// check logs why and start-up goes on.
//
// The label is never shown; it is the object the check lives in.
//
// The re-check path: once its timer runs (nothing in the program starts it),
// every tick repeats the request, one at a time; when the first package is
// newer and names a first file, the timer stops and that file is fetched into
// the updater's folder (UpdatePackageDir of the data folder), where the updater
// finds it, under its URL's file name (DowmUrlFile, which puts it in place
// only when complete and of the published MD5). A fetched package sets
// readyToUpdate on the shared object and emits signal_ReadyToSoftUpdate(0); a
// package that did not arrive whole starts the timer again while retries are
// left; a download that cannot start starts the timer again in any case.
class LogoLoad : public QLabel
{
    Q_OBJECT

public:
    // Interval of the re-check timer: 15 minutes.
    static constexpr int kRecheckIntervalMs = 900000;

    // Starts a program with an argument list, not waiting for it; true when
    // it was started.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;

    explicit LogoLoad(bool autoStart, QWidget *parent = nullptr);
    ~LogoLoad() override;

    // Starts the check and returns at once; updateChecked tells its end.
    void CheckUpdate();
    // Parses a reply text into `packages` and `releaseNotes`. True when the
    // text was a JSON object of the expected form.
    bool finishedSlot(const QString &replyText);
    // Decides and hands over; updateChecked tells the end (at once when
    // there is nothing to hand over, after the notes' write otherwise).
    void loadOver();

    // The argument for the updater from the first package (tables of the
    // update check). Empty when a field is refused; `why` then says which.
    QString BuildUpdaterArgument(QString *why = nullptr) const;
    // Whether a field text would break the updater's '#'-joined argument
    // (it would shift the fields after it).
    static bool BreaksArgumentField(const QString &value);
    // Program folder + "/" + the updater's executable name for `version`.
    static QString UpdaterPath(const QString &programDir, const QString &version);
    // The running program's version, which an offered package must be newer than.
    UpdateVersion RunningVersion() const;

    // What the check would otherwise take from the running program; tests set them.
    void SetProgramDir(const QString &dir) { programDir = dir; }
    void SetDataDir(const QString &dir) { dataDir = dir; }
    void SetRunningVersion(int32_t number, const QString &text)
    {
        runningVersionNumber = number;
        runningVersion = text;
    }
    void SetStarter(Starter starter) { starter_ = std::move(starter); }

    const QList<UpdatePackageInfo> &Packages() const { return packages; }
    QString ReleaseNotes() const { return releaseNotes; }
    QString PostBody() const { return postBody; }
    QString RequestUrl() const { return requestUrl; }

    // "name=" + account + "&ver=" + number; the account as it is.
    static QString BuildPostBody(const std::string &account, int32_t versionNumber);

    // The shared check object of the re-check path, made on first use
    // (on the GUI thread) and never destroyed.
    static LogoLoad *instance();

    // Starts the re-check timer; the interval also serves the timers the
    // path starts again.
    void StartRecheckTimer(int intervalMs = kRecheckIntervalMs);
    bool IsRecheckTimerActive() const { return timerId != 0; }
    // A re-check (its request or its download) is on its way.
    bool IsRechecking() const { return rechecking; }
    int RetriesLeft() const { return retriesLeft; }
    bool IsReadyToUpdate() const { return readyToUpdate; }

signals:
    void showmainfrom();
    void signal_ReadyToSoftUpdate(int);
    // The check's end: true when the updater was started (the caller then
    // ends the process), false when start-up goes on.
    void updateChecked(bool updaterStarted);

public slots:
    void tavrin_close();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // Posts postBody to requestUrl on a worker; then(finishedSlot of the
    // answer) runs here, queued.
    void RequestPackages(std::function<void(bool parsed)> then);
    // One tick of the re-check path; it ends in EndRecheck.
    void Recheck();
    void EndRecheck();
    // Fetches the first file of the newest package; Fetched tells the end.
    void FetchPackage(const UpdateFileEntry &entry);
    void StartFetch(const QString &url, const QString &target, const QString &md5);
    // started: whether the download could start at all; fetched: whether the
    // package is in place.
    void Fetched(bool started, bool fetched);
    void RestartRecheckTimer();

    QString requestUrl;
    bool autoStart = false;
    QList<UpdatePackageInfo> packages;
    QString releaseNotes;
    int timerId = 0;
    std::string lastAccount;
    bool readyToUpdate = false;
    QString programCode = QStringLiteral("v");
    int retriesLeft = 3;
    QString postBody;
    int recheckIntervalMs = kRecheckIntervalMs;
    bool rechecking = false;
    QPointer<DowmUrlFile> download;

    QString programDir;
    QString dataDir;
    int32_t runningVersionNumber = 0;
    QString runningVersion;
    Starter starter_;
};
