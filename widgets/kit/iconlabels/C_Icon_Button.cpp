/*
 * A press emits this class's own clicked(), which hides the push button's signal of that name.
 */
#include "widgets/kit/iconlabels/C_Icon_Button.h"

C_Icon_Button::C_Icon_Button(const QString &text) : IconMenuEntry(text) {}

void C_Icon_Button::mousePressEvent(QMouseEvent *)
{
    emit clicked();
}

#include "moc_C_Icon_Button.cpp"
