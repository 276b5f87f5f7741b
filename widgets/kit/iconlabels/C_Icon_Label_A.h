#pragma once

#include "widgets/kit/iconlabels/IconLabelEntry.h"

#include <QString>

// A group entry of the older kit: a 23 x 23 icon and a bold blue text on a
// button picture, 25 pixels high. While not selected it follows the pointer
// with its hover picture and a press emits clicked(int) with its id; while
// selected it keeps the selected picture and ignores the mouse. The owner of
// a group selects the pressed entry and unselects the others.
class C_Icon_Label_A : public IconLabelEntry
{
    Q_OBJECT

public:
    C_Icon_Label_A(const QString &text, int id);
};
