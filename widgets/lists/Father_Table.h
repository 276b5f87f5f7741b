#pragma once

#include "widgets/lists/ListTableCore.h"

#include <memory>

class QVBoxLayout;

// The vertical list: rows in a box layout inside a scroll area. A finished
// load sets the ready flag (set_ready), and a 500 ms timer, when switched on,
// builds at its next tick; the constructor sets the flag, so the first tick
// builds once without any load. Scroll styles 1 to 4 (ListScrollStyle).
class Father_Table : public ListTableCore
{
    Q_OBJECT

public:
    enum { TickMs = 500 };

    Father_Table(QWidget *parent, int scrollStyle, bool useTimer);
    ~Father_Table() override;

    int timer_id() const { return m_timerId; }
    QVBoxLayout *box_layout() const;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    int m_timerId = 0;
    std::unique_ptr<boost::mutex> m_buildMutex;
};
