#pragma once

// The switch of the tests' build of the updater (UpDate_testbuild) only; the
// shipped updater has none.

// VOQ_TEST_RUN_MARK: the updater sees only the processes that carry the same
// mark in their environment (RunMarkProcessTable), so the copies of its name
// that other test runs on the machine start at the same time are not counted
// as its own running copies, and the main programs it waits for or ends are
// its test's alone.
void CountOnlyThisRunsProcesses();
