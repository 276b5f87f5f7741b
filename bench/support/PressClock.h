#pragma once

#include "bench/support/BenchPairs.h"

#include <QEvent>
#include <QObject>

namespace bench {

// The time the first mouse press reached the program, once armed.
class PressClock : public QObject
{
public:
    double pressed = -1;
    bool armed = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (armed && pressed < 0 && event->type() == QEvent::MouseButtonPress)
            pressed = bench::Now();
        return false;
    }
};

} // namespace bench
