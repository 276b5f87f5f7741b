#pragma once

#include <QLineEdit>

// A line edit that reports its focus changes as signals, after its own
// focus handling, so an owner can react without subclassing it.
class C_PKLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    C_PKLineEdit();

signals:
    void signal_focusIn(QFocusEvent *e);
    void signal_focusOut(QFocusEvent *e);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};
