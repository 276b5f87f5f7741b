#include "app/AppPaths.h"
#include "app/helpers/DesktopOpener.h"
#include "app/startup/AppStartup.h"
#include "app/startup/CodeReadAhead.h"
#include "app/startup/ProgramEnd.h"
#include "app/startup/ProgramEndWatchdog.h"
#include "app/ServerConfig.h"
#include "app/startup/StartupHousekeeping.h"
#include "app/startup/StartupAfterPaint.h"
#include "app/startup/StartupPreparations.h"
#include "app/startup/StartupWarmUp.h"
#include "app/startup/WindowStartup.h"
#include "app/MMSCMibSingleton.h"
#include "app/helpers/EarlyPictures.h"
#include "drivers/settings/QSS_DataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "platform/Registry.h"

#include <QApplication>

// The tests' build of the program (VOQVR_testbuild) adds switches of its
// own; the shipped program is built without them.
#ifdef VOQ_TEST_HOOKS
#include "support/program/ProgramTestHooks.h"
#include "support/program/StopBeforeApplication.h"
#endif

void VoqInitResources();

namespace {

// Start-up ends before the windows (a second copy, an end signal): what it
// started on workers for them ends first, before the application object.
int EndBeforeTheWindows(int status)
{
    EarlyPictures::Settle();
    return status;
}

// Everything but the end's last step; returns main's status.
int RunProgram(int argc, char **argv)
{
#ifdef VOQ_TEST_HOOKS
    StopBeforeApplicationIfTestAsks();
#endif
    // No shader cache on disk, synced on the GUI thread at a first paint.
    AppStartup::SetApplicationAttributes();
    // The application object. The OpenGL context the web engine's pages
    // share is made with the engine's load (WebEngine), after the first
    // paint, which does not wait for a context it does not draw with.
    QApplication app(argc, argv);
    // The read-ahead of the program's code stops at the end's first moment;
    // nothing waits for it.
    CodeReadAhead::AbandonAtTheEnd();
    // However main leaves, the application object's end comes next: the
    // end's own thread says so, should it be held there.
    struct ApplicationEndMark
    {
        ~ApplicationEndMark() { ProgramEndWatchdog::Reached(ProgramEndWatchdog::Stage::ApplicationEnd); }
    } applicationEnd;
    // The signals end the program as the tray's quit does, once the event
    // loop below runs (start-up's questions closed with their safe answers,
    // it ends at start-up's next step); one that came already ends it here,
    // with 0: nothing of the user's is open yet, and a whole start-up only to
    // end it would keep the asker waiting (and might stop at a box).
    ProgramEnd::EndOnSignals(QuitAsTheTrayDoes, true);
    if (ProgramEnd::EndedBeforeStart())
        return 0;
    // The font database and, on X, the OpenGL driver of the first window's
    // surface start on workers; this ends (waiting for them) before the
    // application object.
    StartupWarmUp warmUp;
    VoqInitResources();
#ifdef VOQ_TEST_HOOKS
    ApplyTestExecutableName();
    AnswerBoxesIfTestAsks();
    HoldGuiThreadIfTestAsks();
    LinkShaderIfTestAsks();
#endif

    // The open time goes into tmp.ini after the first paint (see below).
    AppPaths::SetOpenTimeRecordedLater(true);
    // The settings files are written by a thread of their own: whatever ends
    // the program (a second copy's return too), the application object's end
    // waits a bounded time for what is still queued.
    qAddPostRoutine(&AppPaths::FinishWritesAtProgramEnd);

    // Arguments and the start flags.
    const QStringList args = AppStartup::BuildArgumentList(argc, argv);
    const bool startedByAutoStart = AppStartup::ReadStartupFlags(args);

    // First count of running copies; a second copy forwards its command
    //    line and returns 1. The named mutex, taken here, picks the copy that
    //    stays when copies start at the same moment.
    if (ForwardToRunningCopy(args, startedByAutoStart))
        return 1;

    // The first window's large pictures decode on workers meanwhile.
    PrepareFirstWindowPictures();
    // Their threads started, the OpenGL driver of the first window's surface
    // starts loading (on X).
    warmUp.StartOpenGL();

    // A command line from outside is kept for the UI hub.
    AppStartup::StoreExternalArgs(args);

    // GBK for every 8-bit text, converted explicitly; file names,
    //    arguments and the environment keep the system's encoding.
    AppStartup::PrepareTextCodecs();

    // The user data folder, with the data of older versions moved out of
    //    the program folder when the folder is new.
    MigrateUserDataFolder();
    AppStartup::SetUserDataDir();
    // The log has its file now: the lines that waited for it go in.
    ProgramEnd::LogHeldLines();

    // Server addresses: the defaults, or servers.ini beside the program and
    // the file named by VOQVR_SERVERS_INI. Read before anything talks to a server.
    ServerConfig::LoadOnce();
    // DNS check of the platform's hosts.
    CheckApiHostsDns();
    // Crash handler.
    InstallStartupCrashHandler();
#ifdef VOQ_TEST_HOOKS
    CrashIfTestAsks();
#endif
    // Named mutex.
    CreateProgramMutex();

    // The program folder.
    AppStartup::SetAppDir();

    // Start-up housekeeping.
    StartupHousekeeping();
    // Firewall exceptions.
    AddStartupFirewallExceptions(args.value(0));
    // Qt translation.
    InstallQtTranslation(app);
    // Web addresses go to the desktop's opener from a worker.
    DesktopOpener::InstallForWebAddresses();
    // Second count of running copies: the already-running dialog, then 1
    // (0 when a signal closed it: the program ends as on every signal).
    if (SecondCountFindsRunningCopy(startedByAutoStart))
        return EndBeforeTheWindows(ProgramEnd::EndsDuringStartUp() ? 0 : 1);
    // A copy that runs without the named mutex is told so.
    TellOfMissingProgramMutex();
    // A signal closes start-up's boxes with their safe answers: the program
    // ends here, before it makes anything more.
    if (ProgramEnd::EndsDuringStartUp())
        return EndBeforeTheWindows(0);

    // Application style sheet; the program keeps running without windows.
    AppStartup::ApplyStyleSheet(app);
    // Qt looks for its icon engines' plug-ins in the library folders at the
    // first icon made from a file (a style sheet's icon, on a page made after
    // the first paint): start-up makes that look.
    StartupWarmUp::FindIconEngines();

    // The local store comes into being on its first use (the UI hub's drivers
    // below, the update check). A file it cannot use is put to the user here,
    // first: no object is being built yet, and nothing that the question's
    // wait runs can reach the store. Its look waits for the warm-up's SQL
    // step, which is done by then.
    CheckLocalStoreFile();
    if (ProgramEnd::EndsDuringStartUp())
        return EndBeforeTheWindows(0);

    // After the first window's first paint (StartupAfterPaint): the
    // install path records and the open time in tmp.ini, the update
    // check, the single-instance listener, the catalogue driver.
    StartAfterFirstPaintWork(startedByAutoStart);

    // The first widget of the windows (the client identity's) asks for a font
    // next; a question box before it waited for the fonts itself.
    warmUp.WaitForFonts();

    // The process-wide singletons, in this order.
    MMSCMibSingleton<AppPaths>::instance();
    // The registry's values are read once, here, and kept in memory: the
    // windows read them there, the program's writes keep them current, and
    // what another program writes is read in again on the settings writer's
    // thread (StartupAfterPaint, the sibling tool's set-up).
    Registry::Current()->Load();
    StartUiHub();
    MMSCMibSingleton<QSS_DataDriver>::instance();
    // The download folder is looked at once here, before the first window:
    // the GUI thread takes that look's verdict from then on.
    MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();

    // The main window, never deleted.
    OpenMainWindow(startedByAutoStart);

    // Application font.
    QApplication::setFont(AppStartup::ApplicationFont());

    // The event loop.
    ProgramEnd::MainLoopRuns();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    // Before any thread starts: the local time zone is read once, not looked
    // at again at every local time.
    AppStartup::ReadLocalTimeZoneOnce();
    // Before anything is written: a console or reader that went away must
    // not end the program.
    AppStartup::IgnoreBrokenPipes();
    // The program's code and its libraries' are read in from the disk on a
    // worker while the start-up runs, so that neither the first window nor
    // the main window's slices behind it wait for the disk at each piece of
    // code they meet (after other programs' files pushed them out of
    // memory). First of the threads: everything else the start-up does
    // comes after it.
#ifdef VOQ_TEST_HOOKS
    HoldCodeReadAheadIfTestAsks();
#endif
    CodeReadAhead::StartForProgram();
    // The end's bound is kept by a thread of its own, whatever the GUI
    // thread and the disk are doing; it waits for the end's first moment.
    ProgramEndWatchdog::Start();
    // SIGTERM, SIGHUP and SIGINT are caught from the first instant: making
    // the application object takes a while (the display, the plugins).
    ProgramEnd::CatchSignals();
    const int status = RunProgram(argc, argv);
    ProgramEnd::LogHeldLines();
    ProgramEndWatchdog::Reached(ProgramEndWatchdog::Stage::Exit);
    return status;
}
