#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class c_Move_Box;

// One column box of the resizable table head: the column's name and, at its
// right edge, a drag handle. Each width it is given is reported with the
// column's index through signalchangewidth(int,int).
class C_Box_Change : public QWidget
{
    Q_OBJECT

public:
    // The narrowest a column gets, dragged by its handle or set by the head.
    static constexpr int Narrowest = 80;

    C_Box_Change(int id, int style);
    ~C_Box_Change() override;

    void setText(const QString &text);
    void setId(int id) { m_id = id; }
    int id() const { return m_id; }
    // Fixed width := w, then signalchangewidth(id, w).
    void setWidth(int w);

    QLabel *nameLabel() const { return m_name; }
    c_Move_Box *handle() const { return m_handle; }

signals:
    void signalchangewidth(int id, int w);

private:
    int m_style = 0;
    int m_id = 0;
    QLabel *m_name = nullptr;
    QGridLayout *m_grid = nullptr;
    QHBoxLayout *m_handleBox = nullptr;
    c_Move_Box *m_handle = nullptr;
};
