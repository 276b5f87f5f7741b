#include "widgets/kit/edits/C_PKLineEdit.h"

C_PKLineEdit::C_PKLineEdit() : QLineEdit(nullptr) {}

void C_PKLineEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    emit signal_focusIn(e);
}

void C_PKLineEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    emit signal_focusOut(e);
}

#include "moc_C_PKLineEdit.cpp"
