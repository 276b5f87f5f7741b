#pragma once

// Switches of the tests' build of the program (VOQVR_testbuild) only: the
// start-up tests run copies of the program side by side and make it crash.
// The shipped VOQVR has neither.

// VOQVR_EXE_NAME: the executable name counted among the running processes
// instead of "VOQVR.exe", so copies of the tests do not count each other.
void ApplyTestExecutableName();

// VOQVR_TEST_CRASH, right after the crash handler is installed: "abort" calls
// abort(), "throw" leaves an uncaught exception, any other text makes an
// invalid memory access.
void CrashIfTestAsks();
