#pragma once

// The start-up work that waits for the first window's first paint
// (AfterFirstPaint), in this order: the formats library loaded on a worker,
// the install path records and the open time set in tmp.ini (both written by
// the settings writer's thread), the update check, then at its answer (queued) either
// the end of the program with 0 when it started the updater, or the
// single-instance listener and the catalogue driver with its downloader
// threads (a sign-in attempt that comes first makes it itself). The person
// sees the window without waiting for the disk, the update service or those
// threads, and the GUI thread never waits for them either.
//
// The program registers it once, before its first window; a benchmark that
// builds the program's windows itself registers the same work.
void StartAfterFirstPaintWork(bool startedByAutoStart);
