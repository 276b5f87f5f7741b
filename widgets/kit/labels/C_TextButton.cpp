#include "widgets/kit/labels/C_TextButton.h"

C_TextButton::C_TextButton(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void C_TextButton::setText(const QString &text)
{
    m_text = text;
    QLabel::setText(text);
}

void C_TextButton::setId(int id)
{
    m_id = id;
}

void C_TextButton::setClickEnabled(bool on)
{
    m_enabled = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void C_TextButton::mousePressEvent(QMouseEvent *)
{
    if (!m_enabled)
        return;
    m_pressed = true;
    emit dowm_clicked();
}

void C_TextButton::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_enabled || !m_pressed)
        return;
    emit clicked();
    emit Dclicked(m_id);
    m_pressed = false;
}

void C_TextButton::enterEvent(QEvent *)
{
    if (!m_enabled)
        return;
    emit mouseIn();
    QLabel::setText("<u>" + m_text + "</u>");
}

void C_TextButton::leaveEvent(QEvent *)
{
    if (!m_enabled)
        return;
    m_pressed = false;
    emit mouseOut();
    QLabel::setText(m_text);
}

#include "moc_C_TextButton.cpp"
