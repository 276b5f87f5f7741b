#include "support/program/UpdaterTestHooks.h"

#include "support/RunMarkProcessTable.h"

void CountOnlyThisRunsProcesses()
{
    const QByteArray mark = qgetenv(RunMarkProcessTable::kVariable);
    if (mark.isEmpty())
        return;
    // Lives as long as the program: the table stays installed to its end.
    static RunMarkProcessTable table(mark);
    ProcessTable::SetCurrent(&table);
}
