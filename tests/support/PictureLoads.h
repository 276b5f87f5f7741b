#pragma once

#include "app/OffThreadJob.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QMetaObject>

// Lets every picture read on the job pool end and its answer reach the GUI
// thread, taken or not, and the jobs those answers start in turn (a look in
// the cache, then the picture's decode): what a test then sees is all that
// will come.
inline bool SettlePictureLoads()
{
    // A job the answers start may end before this looks at the pool, its own
    // answer still on its way: settled once a few rounds in a row found the
    // pool idle (a picture's way takes at most three hops: a look, a removal,
    // a decode).
    for (int round = 0, quiet = 0; quiet < 4; ++round) {
        if (round >= 100)
            return false;
        OffThreadJob::WaitForAll();
        // Posted after every answer the pool's jobs posted: run after them.
        bool reached = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
        if (!WaitUntil([&reached] { return reached; }))
            return false;
        quiet = OffThreadJob::Pool()->activeThreadCount() == 0 ? quiet + 1 : 0;
    }
    return true;
}
