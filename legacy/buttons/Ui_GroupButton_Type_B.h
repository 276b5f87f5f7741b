#pragma once

#include <QWidget>

class My_button_Style_B;
class QGridLayout;

// A two-state toggle of the older filter bar (the "local only" switch): its
// strip frame is its state, 2 at first; a click flips the state and sends
// id and new state.
class Ui_GroupButton_Type_B : public QWidget
{
    Q_OBJECT

public:
    Ui_GroupButton_Type_B(QWidget *parent, int id);

    // Shows that frame; the kept state stays as it is.
    void SetState(int state);
    int State() const { return m_state; }
    My_button_Style_B *Toggle() const { return m_toggle; }

signals:
    void signal_btn_clicked(int id, int state);

public slots:
    void slot_btn_group_clicked();

private:
    QGridLayout *m_grid = nullptr;
    My_button_Style_B *m_toggle = nullptr;
    QWidget *m_parent = nullptr;
    int m_state = 2;
    int m_id = 0;
};
