#pragma once

// A switch of the tests' builds of the program and the updater only: with
// VOQVR_TEST_STOP_BEFORE_APP set, the program stops itself (SIGSTOP) right
// before it makes its application object, so a test can send it signals at
// that instant and let it go on (SIGCONT) without racing its start.

#include <QtGlobal>

#include <csignal>

inline void StopBeforeApplicationIfTestAsks()
{
    if (qEnvironmentVariableIsSet("VOQVR_TEST_STOP_BEFORE_APP"))
        ::raise(SIGSTOP);
}
