#pragma once

#include "widgets/kit/iconlabels/IconLabelEntry.h"

#include <QString>

// A point entry of the older kit: a 23 x 23 icon and a plain text on a fixed
// background, 25 pixels high. A press always emits clicked(int) with its id;
// hover changes nothing; select and unselect only change the picture and the
// flag.
class C_Icon_Label_B : public IconLabelEntry
{
    Q_OBJECT

public:
    C_Icon_Label_B(const QString &text, int id);
};
