#pragma once

#include <QLineEdit>

class QLabel;

// A line edit whose grey hint is a child label (not QLineEdit's own
// placeholder): hidden while the edit has focus or holds text, also text set
// by the program. Every text change is passed on by signal_this_txt_changed.
class MyQLineEdit_B : public QLineEdit
{
    Q_OBJECT

public:
    explicit MyQLineEdit_B(QWidget *parent);

    // Style sheet, text and geometry of the hint, in this order.
    void setPlaceholder(const QString &text, const QString &style, const QRect &geometry);
    void setPlaceholderText(const QString &text);
    QLabel *placeholderLabel() const { return m_placeholder; }

signals:
    void signal_this_txt_changed(QString);

public slots:
    void slot_this_txt_changed(QString text);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The hint's label at its set height, or shorter where the edit ends.
    void FitHintHeight();

    QLabel *m_placeholder = nullptr;
    int m_hintHeight = 28;
};
