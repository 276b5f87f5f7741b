#pragma once

#include <QWidget>

class My_button_Style_B;
class QGridLayout;

// A tick box with a text picture beside it: its strip frame is its state,
// 1 at first; a click flips the state and sends id and new state.
class Ui_Tick_Chooser : public QWidget
{
    Q_OBJECT

public:
    Ui_Tick_Chooser(QWidget *parent, int id);

    // Shows that frame; the kept state stays as it is.
    void SetState(int state);
    // State 1 and frame 1.
    void Reset();
    int State() const { return m_state; }
    My_button_Style_B *TickButton() const { return m_tick; }

signals:
    void signal_btn_clicked(int id, int state);

public slots:
    void slot_tick_btn_clicked();

private:
    QGridLayout *m_grid = nullptr;
    My_button_Style_B *m_tick = nullptr;
    QWidget *m_textPicture = nullptr;
    QWidget *m_parent = nullptr;
    int m_state = 1;
    int m_id = 0;
};
