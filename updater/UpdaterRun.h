#pragma once

#include "updater/UpdaterHooks.h"

#include <QString>
#include <QStringList>

#include <memory>

class QEventLoop;
class SN_Install;
class SN_Updata;

// Appends one delimiter to the text, then cuts it at every delimiter from left
// to right, appending each piece (empty ones included) to `out`: "a##b" gives
// "a", "", "b"; "a#" gives "a", ""; "" gives "".
void SplitString(const QString &text, const QString &delimiter, QStringList &out);

// One run of the updater program, from its command line to its exit code:
// the argument contract with the main program, the single running copy, the
// incremental update and, when that does not succeed, the full reinstall.
//
// The argument is one text of eight '#'-separated fields: the mode ("YES"
// automatic, "MAN" manual, anything else interactive), then the relative
// path, URL and MD5 of the incremental package, the same of the full
// installer package, then the program code. Exit codes: 1 for a missing
// argument, fewer than eight fields or a second running copy; 0 otherwise.
class UpdaterRun
{
public:
    // The updater's own executable name, as the main program starts it.
    static const char kOwnName[];

    UpdaterRun();
    ~UpdaterRun();

    // arguments as the program got them (the program's path first), decoded
    // with the system's encoding, as the main program's starter encodes them.
    int Run(const QStringList &arguments);

    // What the run would otherwise take from the running program; tests set them.
    void SetProgramDir(const QString &dir) { m_programDir = dir; }
    void SetPrompter(UpdatePrompter prompter) { m_prompter = std::move(prompter); }
    void SetStarter(UpdateStarter starter) { m_starter = std::move(starter); }
    // Called when the user quits from an update window; the real one ends the
    // process. One that returns makes Run return its code at once.
    void SetQuitter(UpdateQuitter quitter) { m_quitter = std::move(quitter); }
    void SetInactivityLimitMs(int ms) { m_inactivityLimitMs = ms; }

    // The phases of the last run, kept (with their windows) until the run object goes.
    SN_Updata *Incremental() const { return m_updata.get(); }
    SN_Install *Reinstall() const { return m_install.get(); }

private:
    // Runs a local event loop until the phase ends (or the user quits).
    template <class Phase>
    bool WaitFor(Phase *phase, bool endedAtOnce);

    QString m_programDir;
    UpdatePrompter m_prompter;
    UpdateStarter m_starter;
    UpdateQuitter m_quitter;
    int m_inactivityLimitMs = 0;
    int m_quitCode = -1;
    QEventLoop *m_loop = nullptr;
    std::unique_ptr<SN_Updata> m_updata;
    std::unique_ptr<SN_Install> m_install;
};
