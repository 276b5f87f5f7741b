#pragma once

// The start-up work that waits for the first window's first paint
// (AfterFirstPaint), in this order: the formats library loaded on a worker,
// the install path records and the open time in tmp.ini, the update check (it
// ends the program with 0 when it started the updater), the single-instance
// listener, then the catalogue driver with its downloader threads (a sign-in
// attempt that comes first makes it itself). The person sees the window
// without waiting for the disk, the update service or those threads.
//
// The program registers it once, before its first window; a benchmark that
// builds the program's windows itself registers the same work.
void StartAfterFirstPaintWork(bool startedByAutoStart);
