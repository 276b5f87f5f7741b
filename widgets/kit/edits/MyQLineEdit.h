#pragma once

#include <QLineEdit>

class QLabel;

// An earlier hint edit: the hint label follows focus only, so text set by the
// program does not hide it. No page of the program creates it.
class MyQLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MyQLineEdit(QWidget *parent);

    void setPlaceholder(const QString &text, const QString &style, const QRect &geometry);
    QLabel *placeholderLabel() const { return m_placeholder; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QLabel *m_placeholder = nullptr;
};
