/*
 * Supplies a form with a free width and plain text; the hover picture may be null because an entry
 * that does not follow the pointer never reads it.
 */
#include "widgets/kit/iconlabels/C_Icon_Label_B.h"

C_Icon_Label_B::C_Icon_Label_B(const QString &text, int id)
    : IconLabelEntry(text, id, {23, ":/images/sys_lan_group_point.png", ":/images/middle_centre_bg.png", 0, false,
                                  {":/images/button_A_out.png", nullptr, ":/images/button_A_select.png", false}})
{
}

#include "moc_C_Icon_Label_B.cpp"
