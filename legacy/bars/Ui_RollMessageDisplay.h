#pragma once

#include <QPointer>
#include <QPropertyAnimation>
#include <QString>
#include <QWidget>

class C_TextButton;
class My_button_Style_B;
class QGridLayout;

// A one-line ticker of the platform's rolling messages (a short title with a
// link), taken from the UI hub: a new title drops in from above every 11
// seconds while rolling, the two buttons step back (the title rises in from
// below) or forward, and a click on the title opens its link when it is a web
// address.
class Ui_RollMessageDisplay : public QWidget
{
    Q_OBJECT

public:
    enum { TickMs = 1000, MaxTitleLength = 25, SlideMs = 500 };

    explicit Ui_RollMessageDisplay(QWidget *parent);
    ~Ui_RollMessageDisplay() override;

    // On: shows the ticker and starts its one-second timer (a second start
    // keeps the timer that runs); off: hides it and stops the timer.
    void SetRolling(bool on);
    // The next (forward) or previous title from the hub, slid in.
    void ShowNextMessage(bool forward);

    C_TextButton *TitleLink() const { return m_title; }
    My_button_Style_B *UpButton() const { return m_up; }
    My_button_Style_B *DownButton() const { return m_down; }
    QString Link() const { return m_link; }
    int TimerId() const { return m_timerId; }
    int Counter() const { return m_counter; }
    // The title's slide while it runs, else null.
    QPropertyAnimation *Slide() const { return m_slide; }

public slots:
    void slot_btn_show_up_clicked();
    void slot_btn_show_down_clicked();
    void slot_btn_msg_txt_clicked();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    C_TextButton *m_title = nullptr;
    QWidget *m_parent = nullptr;
    QString m_link;
    QPointer<QPropertyAnimation> m_slide;
    int m_timerId = 0;
    int m_counter = 20;
    My_button_Style_B *m_up = nullptr;
    My_button_Style_B *m_down = nullptr;
};
