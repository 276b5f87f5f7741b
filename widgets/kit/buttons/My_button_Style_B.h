#pragma once

#include "widgets/kit/buttons/My_button.h"

// A picture button whose frame only its owner sets (two-frame tick boxes,
// icons inside other controls, the loading mask's close button): hover and
// press change no frame, the clickable flag is not looked at, no Iclicked(int).
// Its press is never handed to the parent; its release always is.
class My_button_Style_B : public My_button
{
    Q_OBJECT

public:
    My_button_Style_B(int frameCount, QWidget *parent);
};
