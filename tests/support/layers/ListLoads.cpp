#include "support/ListLoads.h"

#include "support/WaitUntil.h"
#include "widgets/lists/ListBuilds.h"
#include "widgets/lists/ListTableCore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>

#include <gtest/gtest.h>

namespace {

// A bound for a hung load, not a timing: loads end within the transport's
// time limits.
const int kLoadBoundMs = 120000;

} // namespace

void WaitForListLoads()
{
    EXPECT_TRUE(WaitWithoutEvents([] { return ListTableCore::running_loads() == 0; }, kLoadBoundMs))
        << "a list load did not end";
    QCoreApplication::sendPostedEvents();
    // Rows built a few at a time: their turns run to the end.
    EXPECT_TRUE(WaitUntil([] { return PendingListBuilds() == 0; }, kLoadBoundMs))
        << "rows built in turns were not all built";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool FirstBuildTurnRan(const std::function<int()> &rows)
{
    if (!WaitWithoutEvents([] { return ListTableCore::running_loads() == 0; }, kLoadBoundMs))
        return false;
    QCoreApplication::sendPostedEvents();  // the load's build request
    const QDeadlineTimer bound(kLoadBoundMs);
    while (rows() == 0) {
        if (bound.hasExpired())
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}
