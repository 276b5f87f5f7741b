/*
 * Replaces the hover handlers so that the text is never redrawn; leaving still clears m_pressed,
 * which cancels a started click.
 */
#include "widgets/kit/labels/C_TextButton_A.h"

C_TextButton_A::C_TextButton_A(QWidget *parent) : C_TextButton(parent) {}

void C_TextButton_A::enterEvent(QEvent *)
{
    if (m_enabled)
        emit mouseIn();
}

void C_TextButton_A::leaveEvent(QEvent *)
{
    if (!m_enabled)
        return;
    m_pressed = false;
    emit mouseOut();
}

#include "moc_C_TextButton_A.cpp"
