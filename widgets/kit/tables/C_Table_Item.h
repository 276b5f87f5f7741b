#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;

// One cell of a list table: it holds one widget (kind 1 a text label, 2 a
// file item row, 3 anything else), at the left or centred, and fits it to the
// column width: a label's text is cut with an ellipsis, a row is told its
// new width.
class C_Table_Item : public QWidget
{
    Q_OBJECT

public:
    // centred 0 puts everything at the left; otherwise all but rows are centred.
    C_Table_Item(int tag, int centred);

    // Deletes the widget held so far. Always true.
    bool setWidget(QWidget *widget, int kind);
    QWidget *widget() const { return m_widget; }
    void setCellWidth(int width);

    int kind() const { return m_kind; }
    QGridLayout *gridLayout() const { return m_layout; }

private:
    int m_centred = 0;
    int m_tag = 0;
    int m_kind = 1;
    QGridLayout *m_layout = nullptr;
    QWidget *m_widget = nullptr;
    QString m_fullText;
};
