#include "widgets/kit/labels/Clickable_QLabel.h"

Clickable_QLabel::Clickable_QLabel(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Tags, names and rows of server lists come through here: shown as text.
    // A label of our own markup says so with setTextFormat(Qt::RichText).
    setTextFormat(Qt::PlainText);
}

void Clickable_QLabel::SetIndex(int index)
{
    m_index = index;
}

void Clickable_QLabel::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    m_pressed = true;
}

void Clickable_QLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (!m_pressed)
        return;
    m_pressed = false;
    emit clicked();
    emit Iclicked(m_index);
}

void Clickable_QLabel::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
}

void Clickable_QLabel::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
}

#include "moc_Clickable_QLabel.cpp"
