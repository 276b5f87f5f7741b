#pragma once

#include "widgets/kit/buttons/My_button.h"

// A picture button with a small hint picture (a notice dot) over it that the
// owner shows and hides. Events as My_button.
class MyButtonStyleHint : public My_button
{
    Q_OBJECT

public:
    // The hint picture is painted as the background of a child widget at
    // (x, y) with size w x h; it is visible with the button until hidden.
    MyButtonStyleHint(int frameCount, QWidget *parent, const QString &hintPicture, int w, int h, int x, int y);

    void setHintHidden(bool hidden);
    QWidget *hintWidget() const { return m_hint; }

private:
    QWidget *m_hint = nullptr;
};
