#include "app/startup/AppStartup.h"
#include "app/startup/ProgramEnd.h"
#include "formats/FormatsEntry.h"
#include "platform/Formats.h"
#include "updater/UpdaterConsole.h"
#include "updater/UpdaterHooks.h"
#include "updater/UpdaterRun.h"

#include <QApplication>

#ifdef VOQ_TEST_HOOKS
#include "support/program/StopBeforeApplication.h"
#include "support/program/UpdaterTestHooks.h"
#endif

void VoqInitResources();

// The updater program: started by VOQVR with one argument, it ends with the
// exit code of its run. Texts on standard output are GBK.
int main(int argc, char **argv)
{
    // Before the first line: the main program that started the updater and
    // reads its lines may quit first; a line no one reads must not end an
    // update halfway.
    AppStartup::IgnoreBrokenPipes();
    // SIGTERM, SIGHUP and SIGINT are caught from the first instant: making
    // the application object takes a while (the display, the plugins).
    ProgramEnd::CatchSignals();
#ifdef VOQ_TEST_HOOKS
    CountOnlyThisRunsProcesses();
    StopBeforeApplicationIfTestAsks();
#endif
    QApplication app(argc, argv);
    VoqInitResources();
    UpdaterLogToFileOnly();
    // The signals end the updater as its windows' quit does (status 0),
    // which writes out the log first; the updater has no main loop, only the
    // local loops of its phases. One that came already ends it here, with 0:
    // nothing is touched yet.
    ProgramEnd::EndOnSignals([] { UpdaterHooks::Quit(0); }, false);
    if (ProgramEnd::EndedBeforeStart())
        return 0;
    // The updater carries the formats it unpacks with, rather than loading
    // them from the folder it is replacing.
    Formats::Provide(voq_formats_face());
    // QApplication decodes argv with the system's encoding, which is what
    // the main program's starter used to encode the argument.
    UpdaterRun run;
    return run.Run(QCoreApplication::arguments());
}
