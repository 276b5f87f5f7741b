#pragma once

#include <QString>
#include <QWidget>

class My_button_Style_B;
class QGridLayout;
class QLabel;

// A tick box drawn from a two-frame picture (1 unticked, 2 ticked) with a
// text beside it; a click on the tick toggles it.
class MyCheckBox : public QWidget
{
    Q_OBJECT

public:
    MyCheckBox(QString tickPicture, QWidget *parent);

    void setText(QString text);
    // Unticked, frame 1, no signal.
    void reset();
    bool isUnticked() const { return m_state == 1; }
    My_button_Style_B *tick() const { return m_tick; }
    QLabel *label() const { return m_label; }

signals:
    // True when the box is now ticked.
    void signal_btn_clicked(bool ticked);

public slots:
    void slot_tick_btn_clicked();

private:
    QGridLayout *m_grid = nullptr;
    My_button_Style_B *m_tick = nullptr;
    QLabel *m_label = nullptr;
    int m_state = 1;
    QString m_tickPicture;
};
