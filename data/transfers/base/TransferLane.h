#pragma once

// Which way a transfer's work goes through the threads it shares with other
// transfers: the download thread (DownloadThread), the thread of the moves
// (FileMoveThread) and the job pool (OffThreadJob). Work the user asked for
// (a scene package, a model file, a project's files) has threads of its own
// and goes first in the pool, so it never waits behind the background's (the
// pictures of the pages, the caches), however slow the disk makes those.
enum class TransferLane
{
    Background,
    User,
};
