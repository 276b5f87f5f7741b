#pragma once

#include "data/transfers/base/TransferLane.h"

#include <functional>

class QThread;

// The threads finished downloads are moved into place on
// (TransferPaths::MoveReplacing, see PicLoopDownLoader::PlaceFile): a move
// across file systems copies and syncs the whole file, and a rename on a
// slow disk takes as long as the disk does; neither may hold the window,
// nor wait behind the syncs and decodings of the job pool (OffThreadJob).
// One thread a lane (TransferLane), each started at its first move: the
// moves of a lane run in the order they were asked for, and a download the
// user asked for is finished on the user's thread, never behind the
// pictures the background places on its own (each a measure, a folder's
// look and a rename, seconds on a slow disk). At the application object's
// end they stop taking moves and are waited for a short while; a move the
// process's end cuts short leaves the file where it was (a rename is one
// step; a copy goes to an unnamed file first and removes the source only
// once that is in place).
class FileMoveThread
{
public:
    // The lane's thread, started at the first call; null when none can be
    // started (asked again at the next call).
    static QThread *Get(TransferLane lane = TransferLane::Background);
    // Runs work() on the lane's thread, queued; false (and nothing) when
    // there is no thread. Any thread.
    static bool Post(std::function<void()> work, TransferLane lane = TransferLane::Background);
};
