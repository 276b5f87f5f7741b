#include "widgets/kit/edits/C_PKTextEdit.h"

#include <QKeyEvent>

C_PKTextEdit::C_PKTextEdit(QWidget *parent) : QTextEdit(parent), m_sendMode(2) {}

void C_PKTextEdit::keyPressEvent(QKeyEvent *e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool send = enter && (m_sendMode == 1 || (m_sendMode == 2 && (e->modifiers() & Qt::ControlModifier)));
    if (!send) {
        QTextEdit::keyPressEvent(e);
        return;
    }
    e->accept();
    emit triggerSignal();
}

void C_PKTextEdit::focusInEvent(QFocusEvent *e)
{
    QTextEdit::focusInEvent(e);
    emit signal_focusIn(e);
}

void C_PKTextEdit::focusOutEvent(QFocusEvent *e)
{
    QTextEdit::focusOutEvent(e);
    emit signal_focusOut(e);
}

#include "moc_C_PKTextEdit.cpp"
