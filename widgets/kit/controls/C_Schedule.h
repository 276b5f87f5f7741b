#pragma once

#include "widgets/kit/controls/ScheduleBar.h"

#include <QString>

class QGridLayout;
class QLabel;

// A small progress bar of the older kit drawn from pictures: a track of two
// caps and a stretching middle, a fill of the same kinds laid over it that
// grows one pixel per unit of the value, and the percentage at the right
// end. Track width 100 at first: (100 + 18 + 36) x 11.
class C_Schedule : public ScheduleBar
{
    Q_OBJECT

public:
    C_Schedule();

    // Percentage = value x 100 / track width (truncated), shown from 0 to 100.
    void setValue(int value);
    void setText(const QString &text);
    // The track width is the divisor of the percentage: 0 or less is refused
    // and the width kept (false). Otherwise the bar becomes w + 18 + 36 wide,
    // its fill layer follows and a full fill reaches w + 18 pixels.
    bool setTrackWidth(int w);
    int trackWidth() const { return m_trackWidth; }

    QLabel *percentLabel() const { return m_percent; }

private:
    int m_leftWidth = 18;
    int m_rightWidth = 36;
    int m_trackWidth = 100;
    int m_height = 11;
    QGridLayout *m_track = nullptr;
    QLabel *m_percent = nullptr;
};
