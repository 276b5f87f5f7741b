#pragma once

#include <QStringList>
#include <QWidget>

class QTextEdit;

// The panel of the update window that lists every release note.
class Down_loading_show_waiting_detail : public QWidget
{
    Q_OBJECT

public:
    explicit Down_loading_show_waiting_detail(QWidget *parent = nullptr);

    // Lists the lines after the first (the version label), each shortened to
    // a width of 36 after "· "; fewer than two lines change nothing.
    void AddLines(const QStringList &lines);
    QTextEdit *TextBox() const { return m_text; }

private:
    QTextEdit *m_text = nullptr;
};
