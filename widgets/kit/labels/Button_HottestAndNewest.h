#pragma once

#include "widgets/kit/labels/Button_LeftTxtRightIcon.h"

// A 46 x 24 sort entry: grey text that turns blue with the order icon's
// hover frame. No page of the program creates it.
class Button_HottestAndNewest : public Button_LeftTxtRightIcon
{
    Q_OBJECT

public:
    explicit Button_HottestAndNewest(QWidget *parent);
};
