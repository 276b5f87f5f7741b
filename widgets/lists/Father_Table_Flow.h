#pragma once

#include "widgets/lists/ListTableCore.h"

#include <memory>

class FlowLayout;

// The card grid on a timer: cards in a FlowLayout inside a scroll area on a
// white table with a light grey inner widget. A 500 ms timer always runs and
// builds when a load has set the ready flag (set at construction too).
// Scrolling onto the end emits signal_collide_bottom(). Scroll styles 1 and 2.
class Father_Table_Flow : public ListTableCore
{
    Q_OBJECT

public:
    enum { TickMs = 500 };

    Father_Table_Flow(QWidget *parent, int scrollStyle);
    ~Father_Table_Flow() override;

    int timer_id() const { return m_timerId; }
    FlowLayout *flow_layout() const;

signals:
    void signal_collide_bottom();

public slots:
    void slot_scroll_value_changed(int value);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    int m_timerId = 0;
    std::unique_ptr<boost::mutex> m_buildMutex;
};
