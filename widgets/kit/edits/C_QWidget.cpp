#include "widgets/kit/edits/C_QWidget.h"

#include <QMouseEvent>

C_QWidget::C_QWidget(QWidget *parent) : QWidget(parent) {}

void C_QWidget::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    emit signalsMousePEvent(e);
}

void C_QWidget::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    emit signalsMouseREvent(e);
}

void C_QWidget::enterEvent(QEvent *e)
{
    emit signalsenterEvent(e);
}

void C_QWidget::leaveEvent(QEvent *e)
{
    emit signalsleaveEvent(e);
}

#include "moc_C_QWidget.cpp"
