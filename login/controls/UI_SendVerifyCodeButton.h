#pragma once

#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QMap>
#include <QString>

class QMouseEvent;
class QTimerEvent;

// The button that asks for an SMS verify code. Once a code was sent it counts
// down 60 seconds, one tick a second, showing the seconds left and letting no
// click through, and then offers itself again. It carries two looks: the
// waiting look (plain set) and the ready look (new set), which its form
// switches as the inputs a request needs become valid or not.
class UI_SendVerifyCodeButton : public MyButtonAlphaBack
{
    Q_OBJECT

public:
    enum { CountdownSeconds = 60, TickMs = 1000 };

    explicit UI_SendVerifyCodeButton(QWidget *parent);

    // Stores the six styles and applies the plain set.
    void SetStyles(const QString &enter_style, const QString &leave_style, const QString &txt_style,
                   const QString &enter_style_new, const QString &leave_style_new,
                   const QString &txt_style_cool_down);
    // ready: the new set (a code may be requested); otherwise the plain set.
    void SetStyleSet(bool ready);

    bool IsClickable() const { return m_clickable; }
    // The running countdown timer; 0 when none runs.
    int TimerId() const { return m_timerId; }
    int SecondsLeft() const { return m_secondsLeft; }
    QString Style(const QString &key) const { return m_styles.value(key); }
    // The tick of the countdown (1000 ms); tests that deliver the ticks
    // themselves set it long, so no real tick comes between.
    void SetTickInterval(int ms) { m_tickMs = ms; }

public slots:
    // Starts the countdown unless one runs.
    void Slot_start_cool_down();

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_clickable = true;
    QMap<QString, QString> m_styles;
    int m_timerId = 0;
    int m_secondsLeft = CountdownSeconds;
    int m_tickMs = TickMs;
};
