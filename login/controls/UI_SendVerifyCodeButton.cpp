#include "login/controls/UI_SendVerifyCodeButton.h"

#include "app/helpers/ThisLogCommon.h"

#include <QMouseEvent>
#include <QTimerEvent>

UI_SendVerifyCodeButton::UI_SendVerifyCodeButton(QWidget *parent) : MyButtonAlphaBack(parent, 1, false) {}

void UI_SendVerifyCodeButton::SetStyles(const QString &enter_style, const QString &leave_style,
                                        const QString &txt_style, const QString &enter_style_new,
                                        const QString &leave_style_new, const QString &txt_style_cool_down)
{
    m_styles.insert("enter_style", enter_style);
    m_styles.insert("leave_style", leave_style);
    m_styles.insert("txt_style", txt_style);
    m_styles.insert("enter_style_new", enter_style_new);
    m_styles.insert("leave_style_new", leave_style_new);
    m_styles.insert("txt_style_cool_down", txt_style_cool_down);
    SetStyleSet(false);
}

void UI_SendVerifyCodeButton::SetStyleSet(bool ready)
{
    if (ready) {
        setStyles(m_styles.value("enter_style_new"), m_styles.value("leave_style_new"));
        setTextStyle(m_styles.value("txt_style_cool_down"));
    } else {
        setStyles(m_styles.value("enter_style"), m_styles.value("leave_style"));
        setTextStyle(m_styles.value("txt_style"));
    }
}

void UI_SendVerifyCodeButton::Slot_start_cool_down()
{
    if (m_timerId != 0)
        return;
    m_secondsLeft = CountdownSeconds;
    m_timerId = startTimer(m_tickMs);
}

void UI_SendVerifyCodeButton::timerEvent(QTimerEvent *event)
{
    if (m_timerId == 0 || event->timerId() != m_timerId) {
        MyButtonAlphaBack::timerEvent(event);
        return;
    }
    // The first tick comes a second after the start: until then the button
    // keeps its text and still clicks.
    if (m_secondsLeft >= 1) {
        m_clickable = false;
        SetStyleSet(false);
        setText(QString::fromUtf8("%1s后重新获取").arg(m_secondsLeft));
    } else {
        killTimer(m_timerId);
        m_timerId = 0;
        m_clickable = true;
        SetStyleSet(true);
        setText(QString::fromUtf8("获取验证码"));
    }
    --m_secondsLeft;
}

void UI_SendVerifyCodeButton::mousePressEvent(QMouseEvent *event)
{
    if (m_clickable) {
        MyButtonAlphaBack::mousePressEvent(event);
        return;
    }
    (DebugStream() << "UI_SendVerifyCodeButton::mousePressEvent-NOT").End();
}

void UI_SendVerifyCodeButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_clickable)
        MyButtonAlphaBack::mouseReleaseEvent(event);
}
