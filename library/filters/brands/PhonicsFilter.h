#pragma once

#include <QLabel>
#include <QMap>

class MyButtonAlphaBack;
class QGridLayout;

// The row of initial letters A to Z of the all-brands popups. A click selects
// its letter (which then ignores clicks) and reports it.
class PhonicsFilter : public QLabel
{
    Q_OBJECT

public:
    explicit PhonicsFilter(QWidget *parent);

    MyButtonAlphaBack *Button(int index) const { return m_buttons.value(index, nullptr); }
    QString Letter(int index) const { return m_letters.value(index); }

signals:
    void signal_now_select(QString letter);

public slots:
    void slot_item_clicked(int index);
    void Slot_ClearSelected();

private:
    QGridLayout *m_grid = nullptr;
    QMap<int, QString> m_letters;
    QMap<int, MyButtonAlphaBack *> m_buttons;
    QWidget *m_parent = nullptr;
};
