#include "support/ListLoads.h"

#include "widgets/lists/ListBuilds.h"
#include "widgets/lists/ListTableCore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

#include <gtest/gtest.h>

void WaitForListLoads()
{
    // A bound for a hung load, not a timing: loads end within the transport's
    // time limits.
    QElapsedTimer waited;
    waited.start();
    while (ListTableCore::running_loads() > 0 && waited.elapsed() < 120000)
        QThread::msleep(2);
    EXPECT_EQ(ListTableCore::running_loads(), 0) << "a list load did not end";
    QCoreApplication::sendPostedEvents();
    // Rows built a few at a time: their turns run to the end.
    while (PendingListBuilds() > 0 && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
