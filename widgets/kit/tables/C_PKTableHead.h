#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;

// The resizable table head of the older kit: a row of column boxes of 120
// pixels (C_Box_Change), each reporting its width changes with its index, and
// a filler that takes the width left over.
class C_PKTableHead : public QWidget
{
    Q_OBJECT

public:
    explicit C_PKTableHead(int style);
    ~C_PKTableHead() override;

    // Appends one box per name (indices from 0 on each call), each given 120
    // pixels, then moves the filler to the end.
    virtual void setColumns(const QStringList &names);
    // An index past the last column changes nothing; widths below 80 give 80.
    void setColumnWidth(unsigned index, int width);
    void clearColumns();
    void addColumn(QWidget *column);
    void addFiller();
    QList<QWidget *> columns() const { return m_columns; }
    QStringList names() const { return m_names; }
    bool flag() const { return m_flag; }
    void setFlag(bool on) { m_flag = on; }

protected:
    int style() const { return m_style; }
    void setNames(const QStringList &names) { m_names = names; }

private:
    QHBoxLayout *m_row = nullptr;
    QList<QWidget *> m_columns;
    QWidget *m_filler = nullptr;
    bool m_flag = false;
    int m_style = 0;
    QStringList m_names;
};
