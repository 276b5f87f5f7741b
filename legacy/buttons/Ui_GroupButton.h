#pragma once

#include <QWidget>

class MyButtonAlphaBack;
class QGridLayout;

// A centred pair of exclusive text buttons ("软装" and "硬装" unless set):
// exactly one is selected, and every click (also on the selected one) selects
// it and sends its index, 1 or 2.
class Ui_GroupButton : public QWidget
{
    Q_OBJECT

public:
    explicit Ui_GroupButton(QWidget *parent);

    void SetTexts(QString first, QString second);
    // The first button selected for 1, else the second.
    void Select(int index);

    int SelectedIndex() const { return m_index; }
    MyButtonAlphaBack *FirstButton() const { return m_first; }
    MyButtonAlphaBack *SecondButton() const { return m_second; }

signals:
    void signal_btn_clicked(int index);

public slots:
    void slot_first_btn_clicked();
    void slot_second_btn_clicked();

private:
    QGridLayout *m_grid = nullptr;
    MyButtonAlphaBack *m_first = nullptr;
    MyButtonAlphaBack *m_second = nullptr;
    QWidget *m_parent = nullptr;
    int m_index = 1;
};
