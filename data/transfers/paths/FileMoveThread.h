#pragma once

#include <functional>

class QThread;

// The thread finished downloads are moved into place on
// (TransferPaths::MoveReplacing, see PicLoopDownLoader::PlaceFile): a move
// across file systems copies and syncs the whole file, and a rename on a
// slow disk takes as long as the disk does; neither may hold the window,
// nor wait behind the syncs and decodings of the job pool (OffThreadJob).
// One thread, started at the first move: the moves run in the order they
// were asked for. At the application object's end it stops taking moves and
// is waited for a short while; a move the process's end cuts short leaves
// the file where it was (a rename is one step; a copy goes to an unnamed
// file first and removes the source only once that is in place).
class FileMoveThread
{
public:
    // The thread, started at the first call; null when none can be started
    // (asked again at the next call).
    static QThread *Get();
    // Runs work() on the thread, queued; false (and nothing) when there is
    // no thread. Any thread.
    static bool Post(std::function<void()> work);
};
