#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPropertyAnimation;

// A one-line toast drawn from three pictures ("共享成功" at first).
// showMessage shows a text at full opacity and fades the toast out over
// 3000 ms, then closes it; each call starts its own fade (which stops an
// earlier one, so a new message always gets its full time). waitAndUnshow shows
// the toast, counts down the seconds given to setWaitSeconds on the toast's
// own timer (the GUI thread never sleeps; a toast that is destroyed takes its
// timer with it) and then emits signalUnshow(), which hides the toast.
class C_showMessage : public QWidget
{
    Q_OBJECT

public:
    explicit C_showMessage(QWidget *parent);
    ~C_showMessage() override;

    void showMessage(const QString &text);
    void waitAndUnshow();
    // The seconds waitAndUnshow waits (0 at first: it emits at once).
    void setWaitSeconds(int seconds);
    int count() const { return m_count; }
    bool isWaiting() const { return m_waiting; }
    int waitTimerId() const { return m_timerId; }

    QLabel *messageLabel() const { return m_message; }
    // The fade that the last showMessage started (null before the first).
    QPropertyAnimation *lastFade() const { return m_lastFade; }

signals:
    void signalUnshow();

public slots:
    void slotUnshow();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void FinishWait();

    QLabel *m_message = nullptr;
    QLabel *m_left = nullptr;
    QLabel *m_right = nullptr;
    QGridLayout *m_grid = nullptr;
    bool m_waiting = false;
    int m_count = 0;
    int m_timerId = 0;
    QPropertyAnimation *m_lastFade = nullptr;
};
