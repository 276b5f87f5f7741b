/*
 * Fixes the entry's height and answers the press itself, without waiting for the release.
 */
#include "widgets/kit/iconlabels/C_Icon_Label.h"

C_Icon_Label::C_Icon_Label(const QString &text) : IconMenuEntry(text)
{
    setFixedHeight(20);
}

void C_Icon_Label::mousePressEvent(QMouseEvent *)
{
    emit clicked();
}

#include "moc_C_Icon_Label.cpp"
