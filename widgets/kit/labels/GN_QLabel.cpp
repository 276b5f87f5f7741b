#include "widgets/kit/labels/GN_QLabel.h"

// The caption of the style-sheet buttons, which name tags, albums and
// entries of server lists: shown as text.
GN_QLabel::GN_QLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void GN_QLabel::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
}

void GN_QLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

void GN_QLabel::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
}

void GN_QLabel::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
}

#include "moc_GN_QLabel.cpp"
