/*
 * Passes the shared group form with width 125, which fixes the width.
 */
#include "widgets/kit/iconlabels/C_Icon_Label_C.h"

C_Icon_Label_C::C_Icon_Label_C(const QString &text, int id)
    : IconLabelEntry(text, id, groupForm(125))
{
}

#include "moc_C_Icon_Label_C.cpp"
