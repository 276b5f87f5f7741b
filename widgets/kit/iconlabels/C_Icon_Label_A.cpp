/*
 * Passes the shared group form with width 0, which leaves the width free.
 */
#include "widgets/kit/iconlabels/C_Icon_Label_A.h"

C_Icon_Label_A::C_Icon_Label_A(const QString &text, int id)
    : IconLabelEntry(text, id, groupForm(0))
{
}

#include "moc_C_Icon_Label_A.cpp"
