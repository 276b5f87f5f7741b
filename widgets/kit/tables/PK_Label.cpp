#include "widgets/kit/tables/PK_Label.h"

#include "widgets/kit/tables/C_IconText.h"

#include <QMouseEvent>

// File names and sizes: shown as text (the detail line escapes its own).
PK_Label::PK_Label(C_IconText *owner) : QLabel(nullptr), m_owner(owner)
{
    setTextFormat(Qt::PlainText);
}

void PK_Label::enterEvent(QEvent *event)
{
    QLabel::enterEvent(event);
    m_owner->childEnterEvent(event);
}

void PK_Label::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    m_owner->childLeaveEvent(event);
}

// The row has had the press or release through the hand-over: taken here,
// it does not reach the row a second time as an unhandled event of its text.
void PK_Label::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    m_owner->childMousePressEvent(event);
    event->accept();
}

void PK_Label::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    m_owner->childMouseReleaseEvent(event);
    event->accept();
}

#include "moc_PK_Label.cpp"
