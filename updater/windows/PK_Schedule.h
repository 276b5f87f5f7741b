#pragma once

#include "widgets/kit/controls/ScheduleBar.h"

// A progress bar drawn from pictures: a grey track of two caps and a
// stretching middle, and over it a fill row of two caps and a middle whose
// width follows the value. Fixed to (length + 18) x height.
class PK_Schedule : public ScheduleBar
{
    Q_OBJECT

public:
    PK_Schedule(QWidget *parent, int length, int height);

    // Shows percent of the length filled; a value looks the same whatever
    // came before it.
    void SetValue(int percent);
    // Size setters no running path calls: the bar's width alone, or the bar
    // and its fill row.
    void SetLength(int length);
    void SetLengthWithFill(int length);

private:
    static const int kExtraWidth = 18;

    int m_length = 0;
    int m_height = 0;
};
