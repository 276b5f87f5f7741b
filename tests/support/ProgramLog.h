#pragma once

// The program's general log (LOG_TEXT/test_log.pk) is written by a thread of
// the logger's own, a moment after a line is logged. A test that reads the
// file, or removes it to start afresh, first lets that thread write what was
// logged so far.
void FlushProgramLog();
