#pragma once

// Switches of the tests' build of the program (VOQVR_testbuild) only: the
// start-up tests run copies of the program side by side, make it crash and
// answer its boxes. The shipped VOQVR has none of them.

// VOQVR_EXE_NAME: the executable name counted among the running processes
// instead of "VOQVR.exe", so copies of the tests do not count each other.
void ApplyTestExecutableName();

// VOQVR_TEST_CRASH, right after the crash handler is installed: "abort" calls
// abort(), "throw" leaves an uncaught exception, any other text makes an
// invalid memory access.
void CrashIfTestAsks();

// VOQVR_TEST_ANSWER: the program's modal boxes are answered in the person's
// place with that button (its index in the box), after the box has waited as
// long as a person reading it would, with the event loop turning meanwhile:
// VOQVR_TEST_ANSWER_WAIT_MS, by default longer than start-up's wait for the
// first paint, so that what start-up runs after it runs during the question.
// Each question's title and text go to the end of the file named by
// VOQVR_TEST_QUESTIONS, one line each (the text's line breaks as "\n").
void AnswerBoxesIfTestAsks();

// VOQVR_TEST_HOLD_GUI: a file the GUI thread syncs at the first turn of the
// program's event loop, logged first ("ProgramTestHooks: the GUI thread syncs
// <file>"): with the slow disk's syncs never returning, the GUI thread is
// held for good from then on, as a call on a disk that never answers holds it.
void HoldGuiThreadIfTestAsks();

// VOQVR_TEST_SHADER_LINKED: right after the application object is made, the
// GUI thread links an OpenGL shader program as Qt's scene graph makes its own
// (a cacheable one) and writes "yes" or "no" (linked or not) to that file:
// what Qt's disk cache of shader programs would keep, were it on, is below
// $XDG_CACHE_HOME by then.
void LinkShaderIfTestAsks();

// VOQVR_TEST_HOLD_READ_AHEAD: the read-ahead of the program's code starts
// with a reader that, at the first range it is given, makes that file and
// returns only once a file of that name with ".release" added exists; it
// ignores the program's end meanwhile, as a read on a disk that never answers
// does. The other ranges it leaves unread. Called right before main() starts
// the read-ahead.
void HoldCodeReadAheadIfTestAsks();
