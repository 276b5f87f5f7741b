#pragma once

#include "platform/ProcessTable.h"

#include <QList>
#include <QString>

#include <string>

// Counts the running processes whose executable file name equals a name, as
// given ("VOQVR.exe" matches the executable "VOQVR" here). The comparison is
// exact and case-sensitive. The constructor does all the work.
class PK_ProcessCout
{
public:
    explicit PK_ProcessCout(const char *exeName);

    // 0 also when the process list could not be read.
    int GetCount() const { return m_count; }

private:
    int m_count = 0;
};

// The number of running processes whose executable file name equals exeName
// (GBK, cut to 1024 bytes), by the same rule as PK_ProcessCout; 0 when
// the process list cannot be read.
int CountProcessesByName(const char *exeName);

// The running processes whose executable file name equals exeName (GBK), by
// the same rule; false when the process list cannot be read.
bool ProcessesByName(const char *exeName, QList<ProcessEntry> *out);

// Ends the first process whose executable file name equals exeName by the same
// exact, case-sensitive rule, whichever process that is (the caller too).
// 1 once it was told to end, 0 when nothing matched or the process list cannot
// be read.
int KillProcessByExactName(const std::wstring &exeName);

// Ends the first process whose executable file name equals exeName, compared
// in lower case. When that first match is the calling process, nothing is
// ended. True when a process was ended.
bool KillProcessByName(const QString &exeName);
