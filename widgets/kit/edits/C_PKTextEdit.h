#pragma once

#include <QTextEdit>

// A text edit that reports its focus changes and a send key: in send mode 1
// Enter (with any modifiers) sends, in mode 2 (the default) Ctrl+Enter sends
// and Enter alone breaks the line, in any other mode nothing sends. A send
// emits triggerSignal() and the key does not reach the text.
class C_PKTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit C_PKTextEdit(QWidget *parent);

    void setSendMode(int mode) { m_sendMode = mode; }
    int sendMode() const { return m_sendMode; }
    QString plainText() const { return toPlainText(); }

signals:
    void signal_focusIn(QFocusEvent *e);
    void signal_focusOut(QFocusEvent *e);
    void triggerSignal();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    int m_sendMode = 2;
};
