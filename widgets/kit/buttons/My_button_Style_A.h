#pragma once

#include "widgets/kit/buttons/My_button.h"

// A two-state toggle: changes its frame only when told (setStateOnce) or,
// with the first constructor, on its own click (frames 2 and 3 alternate).
// Events as My_button_Style_B (its frame follows no mouse). No page of the program creates it.
class My_button_Style_A : public My_button
{
    Q_OBJECT

public:
    My_button_Style_A(int frameCount, QWidget *parent);
    // With a picture strip and without the click toggle.
    My_button_Style_A(const QString &picture, int frameCount, QWidget *parent);

    void setStateOnce(int n);
    int lastShownFrame() const { return m_lastFrame; }

public slots:
    void slot_clicked();

private:
    int m_lastFrame = -1;
};
