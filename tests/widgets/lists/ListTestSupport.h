#pragma once

#include "support/WaitUntil.h"
#include "widgets/lists/ListLoadGate.h"
#include "widgets/lists/ListTableCore.h"
#include "widgets/lists/rows/ListRowCore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

// Waits for every list load of the process without running any event (so
// the timer tables' real ticks and posted hand-overs wait too).
inline bool WaitForLoadsOnly()
{
    QElapsedTimer waited;
    waited.start();
    while (ListTableCore::running_loads() > 0) {
        if (waited.elapsed() > 20000)
            return false;
        QThread::msleep(1);
    }
    return true;
}

// Waits for every list load of the process and delivers what they posted.
inline bool FinishLoads()
{
    const bool ended = WaitUntil([] { return ListTableCore::running_loads() == 0; });
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return ended;
}

// A row that records the null leave events of unselect.
template <class RowBase>
class RecordingRow : public RowBase
{
public:
    explicit RecordingRow(QWidget *table) : RowBase(table) { this->setFixedSize(60, 40); }
    int nullLeaves = 0;

protected:
    void leaveEvent(QEvent *event) override
    {
        if (!event)
            ++nullLeaves;
        RowBase::leaveEvent(event);
    }
};
