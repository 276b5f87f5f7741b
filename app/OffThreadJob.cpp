#include "app/OffThreadJob.h"

#include "app/FileLogger.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

void OffThreadJob::WaitAtProgramEnd()
{
    QThreadPool *pool = Pool();
    const int bound = ProgramEndBudget::Left(ProgramEndWaitMs());
    if (pool->waitForDone(bound))
        return;
    // Past the bound nothing more starts: a job begun now would run while
    // the program's statics go. What is queued is dropped, the ones running
    // are left to exit's first step.
    pool->clear();
    LogWarn(QStringLiteral("OffThreadJob: %1 job(s) still running at the program's end after %2 ms; the jobs not "
                           "begun are dropped, and the process ends before its statics while one runs")
                .arg(pool->activeThreadCount())
                .arg(bound));
    // Registered now, so it runs before every exit handler and static
    // destructor registered before (all of the program's).
    static bool registered = false;
    if (!registered)
        registered = ::on_exit(&OffThreadJob::EndBeforeStatics, nullptr) == 0;
}

void OffThreadJob::EndBeforeStatics(int status, void *)
{
    // One may have ended meanwhile: then exit goes on as always.
    if (Pool()->activeThreadCount() == 0)
        return;
    LogWarn(QStringLiteral("OffThreadJob: a job still runs at exit: the process ends before its statics go"));
    FileLogger::EndOfProcess();
    std::fflush(nullptr);
    ::_exit(status);
}
