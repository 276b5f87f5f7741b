#pragma once

#include "updater/UpdateFileOps.h"
#include "updater/UpdaterHooks.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class Down_loading_show_new;
class DownUrlFile;

// The first phase of an update run: downloads the incremental package (a zip),
// waits until the main program is closed, unpacks the package beside the
// program files, moves every program entry the package replaces into a
// backup folder, copies the package's entries in, and starts the main program
// again. Whatever fails after the first move, the program folder is put back
// exactly as it was: what the run put in goes, what it moved out comes back,
// and the folder's own times are those it had before the run.
// Only when that roll-back itself fails is the backup folder kept (its path
// is written to standard output).
//
// signal_updata_over() comes exactly once, whatever the outcome; IsSuccess()
// tells it. Never shown; GUI thread only.
class SN_Updata : public QWidget
{
    Q_OBJECT

public:
    // programCode "v" and "s" mean the main program "VOQVR.exe"; anything
    // else is the main program's executable name itself.
    SN_Updata(bool automatic, const QString &programCode, bool manual, QWidget *parent = nullptr);
    ~SN_Updata() override;

    // Automatic: downloads at once and returns whether the phase already
    // ended inside the call. Otherwise shows the update window, whose start
    // button begins the download, and returns false.
    bool start(const QString &url, const QString &md5);
    bool BeginDownload(const QString &url, const QString &md5);
    bool IsSuccess() const { return m_success; }
    virtual void DeleteWindow();
    Down_loading_show_new *Window() const { return m_window; }

    // The main program's executable name as the process list shows it
    // ("VOQVR.exe" names the executable "VOQVR").
    QString MainExecutable() const { return m_mainExecutable; }

    // What the phase would otherwise take from the running program; tests set them.
    void SetProgramDir(const QString &dir) { m_programDir = dir; }
    void SetFileOps(UpdateFileOps *ops) { m_ops = ops; }
    void SetPrompter(UpdatePrompter prompter) { m_prompter = std::move(prompter); }
    void SetStarter(UpdateStarter starter) { m_starter = std::move(starter); }
    void SetQuitter(UpdateQuitter quitter) { m_quitter = std::move(quitter); }
    void SetInactivityLimitMs(int ms) { m_inactivityLimitMs = ms; }

    // The file steps (true on success). The backup and the package copy keep
    // a record of what they moved and made, which RestoreBackup undoes.
    bool BackupTargets(const QString &programDir, const QString &unpacked, const QString &backup);
    bool ApplyPackage(const QString &unpacked, const QString &programDir);
    bool RestoreBackup(const QString &backup, const QString &programDir);
    bool CopyEntriesOver(const QString &source, const QString &target);
    bool CopyFolderOver(const QString &source, const QString &target, bool overwrite);
    bool RemoveFolder(const QString &path);
    bool RemoveFile(const QString &path);

signals:
    void signal_updata_over();

public slots:
    void slot_down_start(const QString &url, const QString &md5);
    virtual void slot_downOver(int code);
    virtual void slot_updateDataReadProgress(qint64 received, qint64 total);

protected:
    // Ends the phase once.
    void Over();
    // received * 100 / total, or -1 when the pair says nothing.
    static int Percent(qint64 received, qint64 total);
    // The unpacking of a zip into a folder that does not exist yet; non-zero on success.
    static int Unpack(const QString &zipPath, const QString &folder);

    DownUrlFile *m_downloader = nullptr;
    bool m_automatic = false;
    bool m_success = false;
    UpdateFileOps *m_ops = nullptr;
    UpdateStarter m_starter;

private:
    // The entries a copy takes: neither hidden (a name starting with ".")
    // nor a system file. False when the folder cannot be listed.
    bool VisibleEntries(const QString &folder, QStringList *names);
    // Everything after a good download; true when the package was applied.
    // A failed one puts the program folder's own times back.
    bool Apply(const QString &packagePath);
    bool ReplaceAndRestart(const QString &packagePath);
    bool WaitForMainProgramToClose();

    Down_loading_show_new *m_window = nullptr;
    QString m_mainExecutable;
    bool m_manual = false;

    QString m_programDir;
    UpdatePrompter m_prompter;
    UpdateQuitter m_quitter;
    int m_inactivityLimitMs = 0;
    bool m_over = false;

    // Names of the program folder's top-level entries this run moved into the
    // backup, and those it made there, in order.
    QStringList m_moved;
    QStringList m_made;
};
