#pragma once

#include "app/OffThreadJob.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QMetaObject>

// Lets every picture read on the job pool end and its answer reach the GUI
// thread, taken or not: what a test then sees is all that will come.
inline bool SettlePictureLoads()
{
    OffThreadJob::WaitForAll();
    // Posted after every answer the pool's jobs posted: run after them.
    bool reached = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    return WaitUntil([&] { return reached; });
}
