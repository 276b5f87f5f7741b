#pragma once

#include "widgets/kit/iconlabels/IconLabelEntry.h"

#include <QString>

// The group entry of C_Icon_Label_A at a fixed width of 125 pixels: a
// 23 x 23 icon and a bold blue text on a button picture, 25 pixels high.
// While not selected it follows the pointer with its hover picture and a
// press emits clicked(int) with its id; while selected it keeps the selected
// picture and ignores the mouse.
class C_Icon_Label_C : public IconLabelEntry
{
    Q_OBJECT

public:
    C_Icon_Label_C(const QString &text, int id);
};
